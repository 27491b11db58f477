#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ModalDriver {

struct Armed::State
{
    bool armed = true;
    bool ran = false;
};

void Armed::disarm()
{
    if (m_state)
        m_state->armed = false;
}

bool Armed::ran() const
{
    return m_state && m_state->ran;
}

namespace {

// The windows a step runs on at this moment (a step may run on a box over the window of another step).
QHash<QWidget *, int> &attended()
{
    static QHash<QWidget *, int> windows;
    return windows;
}

void runOn(QWidget *window, const std::function<void(QWidget *)> &step)
{
    ++attended()[window];
    step(window);
    const auto it = attended().find(window);
    if (it != attended().end() && --it.value() == 0)
        attended().erase(it);
}

QString describeWindow(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window))
        return QStringLiteral("the message box \"%1\" saying \"%2\"").arg(box->windowTitle(), box->text());
    const QString name = window->objectName().isEmpty()
                             ? QString::fromLatin1(window->metaObject()->className())
                             : window->objectName();
    return QStringLiteral("the modal window %1 \"%2\"").arg(name, window->windowTitle());
}

// Watches the active modal window on a timer, which also fires inside the exec() of that window. Time counts
// only while the event loop turns (a step that blocks in a statement holds no window open by neglect).
class UnattendedGuard : public QObject
{
public:
    explicit UnattendedGuard(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &UnattendedGuard::tick);
        m_sinceTick.start();
        // The application object may still be under construction: start once its event loop runs.
        QMetaObject::invokeMethod(&m_timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    }

private:
    void tick()
    {
        // a tick late by a busy machine counts as one tick
        const qint64 gap = std::min<qint64>(m_sinceTick.restart(), 75);
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != m_modal.data()) {
            m_modal = modal;
            m_unattended = 0;
            m_closing = false;
            return;
        }
        if (!modal || !modal->isVisible() || attended().contains(modal)) {
            m_unattended = 0;
            return;
        }
        m_unattended += gap;
        // Once a program has met one such window it is failing; later ones go sooner, so that a behaviour
        // broken for many cases fails the program in seconds rather than in a wait for each.
        if (m_unattended < (m_closing ? 1000 : s_reported == 0 ? UnattendedLimitMs : LaterUnattendedLimitMs))
            return;
        m_unattended = 0;
        if (m_closing) {
            // it refused to be rejected
            modal->hide();
            return;
        }
        m_closing = true;
        ++s_reported;
        fail(QStringLiteral("ModalDriver: %1 stayed open %2 s with no step to answer or close it (it was not "
                            "expected, or an expected close did not happen); closing it")
                 .arg(describeWindow(modal),
                      QString::number(double(s_reported == 1 ? UnattendedLimitMs : LaterUnattendedLimitMs) /
                                      1000)));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    QPointer<QWidget> m_modal;
    qint64 m_unattended = 0;
    bool m_closing = false;
    static int s_reported;
};

int UnattendedGuard::s_reported = 0;

} // namespace

Armed onNextModal(std::function<void(QWidget *)> step, int timeoutMs)
{
    guardUnattendedModals();
    Armed armed;
    armed.m_state = std::make_shared<Armed::State>();
    const std::shared_ptr<Armed::State> state = armed.m_state;
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // Only the pending timer holds the poll, so a watch still waiting when the program ends is freed with
    // that timer rather than kept alive by a reference to itself.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [=] {
        if (!state->armed)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before.data() && modal->isVisible()) {
            modal->activateWindow();
            bool active = false;
            runOn(modal, [&](QWidget *) { active = QTest::qWaitForWindowActive(modal, 1000); });
            if (active || timer->elapsed() > timeoutMs) {
                if (!state->armed)
                    return;
                state->armed = false;
                state->ran = true;
                runOn(modal, step);
                return;
            }
        }
        if (timer->elapsed() > timeoutMs) {
            std::fprintf(stderr,
                         "ModalDriver: waited %d ms for a new modal window (a dialog or a message box); none "
                         "came\n",
                         timeoutMs);
            return;
        }
        QTimer::singleShot(5, [next = self.lock()] {
            if (next)
                (*next)();
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    return armed;
}

Armed answerNextMessage(QMessageBox::StandardButton answer, Message *out, int timeoutMs)
{
    return onNextModal(
        [=](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                fail(QStringLiteral("ModalDriver: waited for a message box to answer %1, and %2 came instead")
                         .arg(QString::fromLatin1(
                                  QMetaEnum::fromType<QMessageBox::StandardButtons>().valueToKey(answer)),
                              describeWindow(w)));
                return;
            }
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

void fail(const QString &text)
{
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << text.toStdString();
    else if (QTest::currentTestFunction())
        QTest::qFail(text.toUtf8().constData(), __FILE__, __LINE__);
    else
        std::fprintf(stderr, "FAIL: %s\n", text.toUtf8().constData());
}

void guardUnattendedModals()
{
    static QPointer<QObject> guard;
    if (!guard && QCoreApplication::instance())
        guard = new UnattendedGuard(QCoreApplication::instance());
}

} // namespace ModalDriver

// Every program that drives modal windows has the watch from the start.
static void startModalGuard()
{
    ModalDriver::guardUnattendedModals();
}
Q_COREAPP_STARTUP_FUNCTION(startModalGuard)
