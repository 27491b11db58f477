#include "HeadlessOperator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>

namespace {

// How often the operator looks at the screen, and how long a dialog stays before it is confirmed (time for
// its picture, and for a person watching under a virtual display to see it).
constexpr int kPollMs = 100;
constexpr int kLookTicks = 5;

} // namespace

HeadlessOperator::HeadlessOperator(const QString &dialogPicture, QTextStream &out, QObject *parent)
    : QObject(parent), m_picture(dialogPicture), m_out(out)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &HeadlessOperator::look);
    m_poll.start();
}

void HeadlessOperator::startTimeLimit(int limitMs)
{
    QTimer::singleShot(limitMs, this, [this, limitMs] {
        m_poll.stop();
        m_out << "tarnex-demo: no outcome within " << limitMs / 1000 << " s; closing every open window\n";
        m_out.flush();
        emit timedOut();
        // Each close ends one modal loop; the query that waited returns and prints its outcome.
        while (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        QApplication::closeAllWindows();
        QTimer::singleShot(2000, [] {
            fflush(stdout);
            std::_Exit(3);
        });
    });
}

void HeadlessOperator::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
        m_confirmed.clear();
        return;
    }
    if (qobject_cast<QMessageBox *>(modal)) {
        answerMessage(modal);
        return;
    }
    if (modal != m_seen) {
        m_seen = modal;
        m_lookedAt = 0;
    }
    if (++m_lookedAt < kLookTicks)
        return;
    if (m_confirmed.contains(modal)) {
        // Its OK was refused (a message told why): nobody can type what it asks for, so it is cancelled.
        m_out << "tarnex-demo: " << modal->objectName() << " stays open after OK; cancelled\n";
        m_out.flush();
        m_confirmed.remove(modal);
        modal->close();
        return;
    }
    m_confirmed.insert(modal);
    m_lookedAt = 0;
    confirmDialog(modal);
}

void HeadlessOperator::answerMessage(QWidget *widget)
{
    auto *box = static_cast<QMessageBox *>(widget);
    QAbstractButton *answer = m_answerYes ? box->button(QMessageBox::Yes) : nullptr;
    if (!answer)
        answer = box->defaultButton();
    if (!answer)
        answer = box->button(QMessageBox::Ok);
    if (!answer)
        answer = box->escapeButton();
    if (!answer && !box->buttons().isEmpty())
        answer = box->buttons().first();
    m_out << "tarnex-demo: message \"" << box->windowTitle() << "\": " << box->text() << " -> "
          << (answer ? answer->text().remove(u'&') : QStringLiteral("closed")) << "\n";
    m_out.flush();
    press(answer ? static_cast<QWidget *>(answer) : box);
}

void HeadlessOperator::confirmDialog(QWidget *dialog)
{
    if (!m_picture.isEmpty()) {
        saveDialogPicture(dialog, m_picture);
        m_picture.clear();
    }
    for (const char *name : {"BtnOk", "cmdOK", "CmdYes", "Command1", "cmdOk"}) {
        if (auto *ok = dialog->findChild<QAbstractButton *>(QLatin1String(name))) {
            if (ok->isVisible() && ok->isEnabled()) {
                press(ok);
                return;
            }
        }
    }
    // The one-field dialogs confirm on Enter.
    QPointer<QWidget> target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTimer::singleShot(0, dialog, [target] {
        if (!target)
            return;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
    });
}

void HeadlessOperator::press(QWidget *control)
{
    // Outside this timer's own call: what the press opens (a message box, with its own event loop) must not
    // hold the timer that answers it. Qt never runs a timer again while its slot is still running.
    QPointer<QWidget> guard(control);
    QTimer::singleShot(0, control, [guard] {
        if (!guard)
            return;
        if (auto *button = qobject_cast<QAbstractButton *>(guard.data()))
            button->click();
        else
            guard->close();
    });
}

bool HeadlessOperator::saveDialogPicture(QWidget *dialog, const QString &file)
{
    QPixmap shot;
    QScreen *screen = dialog->screen();
    if (screen && QGuiApplication::platformName() != QLatin1String("offscreen"))
        shot = screen->grabWindow(0);
    if (shot.isNull()) {
        // No screen to take a picture of: the dialog is painted over the window where it stands.
        QWidget *window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!window && w != dialog && w->isVisible() && qobject_cast<QMainWindow *>(w))
                window = w;
        shot = window ? window->grab() : QPixmap();
        if (shot.isNull()) {
            shot = dialog->grab();
        } else {
            QPainter painter(&shot);
            const QPoint at = dialog->frameGeometry().topLeft() - window->geometry().topLeft();
            painter.drawPixmap(at, dialog->grab());
        }
    }
    return shot.save(file);
}
