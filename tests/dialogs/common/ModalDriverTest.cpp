// The test drivers hold no test: a modal window nothing answers fails the running test within seconds,
// naming the window, and is closed, so that a broken dialog behaviour is a failure rather than a timeout.
#include "support/ModalDriver.h"
#include "support/DialogDriver.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

qint64 g_elapsed = 0;

void showUnansweredBox()
{
    QElapsedTimer timer;
    timer.start();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("提示信息"), QStringLiteral("nobody answers this"),
                    QMessageBox::Ok);
    box.exec();
    g_elapsed = timer.elapsed();
}

void showDialogNobodyCloses()
{
    QElapsedTimer timer;
    timer.start();
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmLeftOpen"));
    dialog.setWindowTitle(QStringLiteral("left open"));
    dialog.exec();
    g_elapsed = timer.elapsed();
}

} // namespace

// The first window a program leaves unanswered is given a few seconds, later ones a moment: the program is
// failing by then. Both in one test, in this order.
TEST(ModalDriver, unansweredWindowsFailTheTestWithinSecondsAndAreClosed)
{
    EXPECT_NONFATAL_FAILURE(showUnansweredBox(),
                            "the message box \"提示信息\" saying \"nobody answers this\" stayed open 5 s");
    EXPECT_GE(g_elapsed, ModalDriver::UnattendedLimitMs);
    EXPECT_LT(g_elapsed, ModalDriver::UnattendedLimitMs + 5000);
    EXPECT_NONFATAL_FAILURE(showDialogNobodyCloses(),
                            "the modal window frmLeftOpen \"left open\" stayed open");
    EXPECT_LT(g_elapsed, 3000);
}

// A box answerMessage waited for and that did not come leaves nothing armed behind: the next box is
// answered by its own answer only.
TEST(ModalDriver, anAnswerWhoseBoxDidNotComeAnswersNoLaterBox)
{
    QDialog dialog;
    dialog.show();
    const QString none = DialogDriver::answerMessage(&dialog, QMessageBox::Yes, [] {});
    EXPECT_EQ(none, QStringLiteral("no message"));
    ModalDriver::Message later;
    ModalDriver::answerNextMessage(QMessageBox::No, &later);
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("later"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.exec(), QMessageBox::No);
    EXPECT_TRUE(later.seen);
    EXPECT_EQ(later.text, QStringLiteral("later"));
}
