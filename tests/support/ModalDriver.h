#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

/// Drives modal windows from a test: each step runs once the next modal window (other than the one the
/// previous step saw) is active, on a zero-delay timer, so that a blocking exec() can be answered.
///
/// No modal window holds a test: one that stays the active modal window for UnattendedLimitMs of turning
/// event loop while no step runs on it (a message box nothing answers, a dialog that should have closed or
/// never opened) fails the running test with a message naming the window and its text, and is closed. Once
/// a program has had one, later ones are closed after LaterUnattendedLimitMs.
namespace ModalDriver {

constexpr int UnattendedLimitMs = 5000;
constexpr int LaterUnattendedLimitMs = 100;

/// A step armed for the next modal window; disarm() drops it when it has not run yet.
class Armed
{
public:
    void disarm();
    bool ran() const;

private:
    friend Armed onNextModal(std::function<void(QWidget *)> step, int timeoutMs);
    struct State;
    std::shared_ptr<State> m_state;
};

/// Runs step on the next new modal widget that becomes active (waits up to timeoutMs). A wait that ends
/// with no window is reported on the error output.
Armed onNextModal(std::function<void(QWidget *)> step, int timeoutMs = 5000);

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
Armed answerNextMessage(QMessageBox::StandardButton answer, Message *out, int timeoutMs = 5000);

/// Runs body, which should show no message box; one that shows anyway is closed, and its text is returned
/// (empty when none showed).
QString closingAnyMessage(const std::function<void()> &body);

/// Does what the window manager does when a box over window closes: activates window again.
bool reactivate(QWidget *window);

/// Fails the running test (GoogleTest or QtTest) with text, and writes text to the error output.
void fail(const QString &text);

/// Starts the watch over modal windows nothing answers (see above); done once a program, on its own when
/// the application object is made.
void guardUnattendedModals();

} // namespace ModalDriver
