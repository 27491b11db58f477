#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

namespace ModalDriver {

void onNextModal(std::function<void(QWidget *)> step, int timeoutMs)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // Only the pending timer holds the poll, so a watch still waiting when the program ends is freed with
    // that timer rather than kept alive by a reference to itself.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before.data() && modal->isVisible()) {
            modal->activateWindow();
            if (QTest::qWaitForWindowActive(modal, 1000) || timer->elapsed() > timeoutMs) {
                step(modal);
                return;
            }
        }
        if (timer->elapsed() > timeoutMs)
            return;
        QTimer::singleShot(5, [next = self.lock()] {
            if (next)
                (*next)();
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

void answerNextMessage(QMessageBox::StandardButton answer, Message *out, int timeoutMs)
{
    onNextModal(
        [=](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return;
            if (out) {
                out->title = box->windowTitle();
                out->text = box->text();
                out->icon = box->icon();
                out->buttons = box->standardButtons();
                out->defaultButton =
                    box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
                out->seen = true;
            }
            if (QAbstractButton *b = box->button(answer))
                b->click();
            else
                box->reject();
        },
        timeoutMs);
}

bool reactivate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 2000);
}

QString closingAnyMessage(const std::function<void()> &body)
{
    // the timer fires inside the exec() of a box, if one shows, or right after body
    auto shown = std::make_shared<QString>();
    QTimer::singleShot(0, [shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *shown = box->text();
            box->reject();
        }
    });
    body();
    QCoreApplication::processEvents();
    return *shown;
}

} // namespace ModalDriver
