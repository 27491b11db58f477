#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>

/// Drives modal windows from a test: each step runs once the next modal window (other than the one the
/// previous step saw) is active, on a zero-delay timer, so that a blocking exec() can be answered.
namespace ModalDriver {

/// Runs step on the next new modal widget that becomes active (waits up to timeoutMs).
void onNextModal(std::function<void(QWidget *)> step, int timeoutMs = 5000);

/// What a message box showed, captured before it is answered.
struct Message
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;
};

/// Answers the next message box with answer and records what it showed in *out.
void answerNextMessage(QMessageBox::StandardButton answer, Message *out, int timeoutMs = 5000);

/// Runs body, which should show no message box; one that shows anyway is closed, and its text is returned
/// (empty when none showed).
QString closingAnyMessage(const std::function<void()> &body);

/// Does what the window manager does when a box over window closes: activates window again.
bool reactivate(QWidget *window);

} // namespace ModalDriver
