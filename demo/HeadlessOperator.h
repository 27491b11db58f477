#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTextStream>
#include <QTimer>

class QWidget;

/// Stands in for the operator where nobody can answer: confirms the query dialog as it stands once, answers
/// every message box with its default button (or OK) and prints its text, cancels a dialog that stays open
/// after its OK, and ends the run when a time limit passes, whatever is open then.
class HeadlessOperator : public QObject
{
    Q_OBJECT

public:
    /// dialogPicture is the file the picture of the first dialog goes to (none when empty); out receives a
    /// line for every message box and for a dialog it had to cancel.
    HeadlessOperator(const QString &dialogPicture, QTextStream &out, QObject *parent = nullptr);

    /// Ends the run after limitMs: open windows are closed, timedOut() is emitted; if the program is still
    /// running two seconds later it exits with code 3.
    void startTimeLimit(int limitMs);
    /// Answers a question (a box with 是) with 是 instead of its default button.
    void setAnswerYes(bool yes) { m_answerYes = yes; }

    /// The picture of the screen with the dialog (on the offscreen platform the dialog painted over its
    /// window).
    static bool saveDialogPicture(QWidget *dialog, const QString &file);

signals:
    void timedOut();

private:
    void look();
    void answerMessage(QWidget *box);
    void confirmDialog(QWidget *dialog);
    static void press(QWidget *control);

    QString m_picture;
    QTextStream &m_out;
    QTimer m_poll;
    QSet<QWidget *> m_confirmed;
    QPointer<QWidget> m_seen;
    int m_lookedAt = 0;
    bool m_answerYes = false;
};
