#include "branch/BranchCondition.h"
#include "branch/CHy.h"
#include "support/MariaDbServer.h"
#include "support/ModalDriver.h"
#include "support/TestConfig.h"

#include <tarnex/tarnex.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A private server with a two-branch table, and seal.ini pointing at it.
struct BranchServer
{
    QTemporaryDir folder;
    std::unique_ptr<MariaDbServer> server;
    std::unique_ptr<TestConfig> config;
    QString whyNot;

    // False when the server is not there; under CTest, which names the server script, that is a failure
    // of the test, not a reason to skip it.
    bool start()
    {
        if (!startServer()) {
            if (!qEnvironmentVariableIsEmpty("TARNEX_MARIADB_SCRIPT"))
                ADD_FAILURE() << "the private server must be there: " << whyNot.toStdString();
            return false;
        }
        return true;
    }

    bool startServer()
    {
        server = MariaDbServer::startPrivate(folder.filePath(QStringLiteral("server")), &whyNot);
        if (!server)
            return false;
        server->exportLogin();
        if (!server->run(
                {QStringLiteral("create database branches"),
                 QStringLiteral("create table branches.WDDZ (WDH varchar(20), MASTERNO varchar(20))"),
                 QStringLiteral("insert into branches.WDDZ values ('001','000'),('0011','001')")},
                &whyNot))
            return false;
        config = std::make_unique<TestConfig>("[DATABASESET]\r\nBASEMODE=MYSQL\r\n[SQLSERVER]\r\nSERVER=" +
                                              server->server().toUtf8() + "\r\nLOCALBASE=branches\r\n");
        return true;
    }
};

// The dialogs' rule on a directory without an answer: the database's failure, not a missing branch, and
// no filter.
void expectDatabaseFailureShown(CHy &directory)
{
    QWidget dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ModalDriver::Message message;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &message, 20000);
    EXPECT_FALSE(BranchCondition::build(true, QStringLiteral("001"), true, directory, &dialog).has_value());
    EXPECT_TRUE(message.seen);
    EXPECT_EQ(message.title, QStringLiteral("系统提示"));
    EXPECT_TRUE(message.text.startsWith(QStringLiteral("读取网点对照表失败:"))) << message.text.toStdString();
    EXPECT_GT(message.text.size(), QStringLiteral("读取网点对照表失败:").size());
}

// A directory created while the server cannot answer fails to connect, says so over its dialog and gives
// no answer, all within 10 seconds.
void expectNewDirectoryFailsWithinTenSeconds(const MariaDbServer &server)
{
    QWidget dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ModalDriver::Message connectMessage;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &connectMessage, 20000);
    QElapsedTimer timer;
    timer.start();
    CHy later(&dialog);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(later.isConnected());
    EXPECT_TRUE(connectMessage.seen);
    EXPECT_TRUE(
        later.szErr.startsWith(QStringLiteral("连接数据库") + server.server() + QStringLiteral("失败:")))
        << later.szErr.toStdString();
    EXPECT_FALSE(later.szErr.contains(server.password));
    EXPECT_EQ(later.IsWdhExist(QStringLiteral("001")), -1);
}

// Each test has a server of its own, since it stops or freezes it; the shared one stays up for everybody
// else. The directory is connected and answers before the server's trouble begins.
class CHyServerLoss : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_branches.start())
            GTEST_SKIP() << m_branches.whyNot.toStdString();
        m_directory = std::make_unique<CHy>();
        ASSERT_TRUE(m_directory->isConnected()) << m_directory->szErr.toStdString();
        ASSERT_EQ(m_directory->IsWdhExist(QStringLiteral("001")), 1);
    }

    BranchServer m_branches;
    std::unique_ptr<CHy> m_directory;
};

} // namespace

// The server goes away while a directory is open: every answer afterwards is "no answer", quickly, and
// nothing crashes.
TEST_F(CHyServerLoss, stoppedServerGivesNoAnswerAndCleanFailures)
{
    MariaDbServer &server = *m_branches.server;
    CHy &directory = *m_directory;
    ASSERT_EQ(directory.GetBelongedWDHS(QStringLiteral("001")), QStringLiteral("'0011'"));
    const QString listBefore = directory.sz_wdhs;

    ASSERT_TRUE(server.stop());

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_FALSE(directory.szErr.isEmpty());
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_THROW(directory.GetBelongedWDHS(QStringLiteral("001")), tarnex::Error);
    EXPECT_EQ(directory.sz_wdhs, listBefore);
    expectDatabaseFailureShown(directory);
    EXPECT_LT(timer.elapsed(), 10000);

    // A directory created now cannot connect and says so within seconds.
    expectNewDirectoryFailsWithinTenSeconds(server);
}

// A server that accepts and never answers (frozen): no call of the directory waits 10 seconds.
TEST_F(CHyServerLoss, silentServerEndsEveryCallWithinTenSeconds)
{
    MariaDbServer &server = *m_branches.server;
    CHy &directory = *m_directory;
    ASSERT_TRUE(server.silence(true));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_LT(timer.elapsed(), 10000);
    timer.restart();
    EXPECT_THROW(directory.GetBelongedWDHS(QStringLiteral("001")), tarnex::Error);
    EXPECT_LT(timer.elapsed(), 10000);
    timer.restart();
    expectDatabaseFailureShown(directory);
    EXPECT_LT(timer.elapsed(), 10000);

    expectNewDirectoryFailsWithinTenSeconds(server);
    ASSERT_TRUE(server.silence(false));
}

namespace {

// The directory answers again as it did before the trouble: the branch exists and its list is complete.
void expectAnswersAgain(CHy &directory)
{
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), 1) << directory.szErr.toStdString();
    EXPECT_TRUE(directory.isConnected());
    const qsizetype before = directory.sz_wdhs.size();
    try {
        EXPECT_EQ(directory.GetBelongedWDHS(QStringLiteral("001")), QStringLiteral("'0011'"));
    } catch (const tarnex::Error &e) {
        ADD_FAILURE() << "the expansion failed: " << e.description().toStdString();
    }
    EXPECT_EQ(directory.sz_wdhs.mid(before), QStringLiteral("'001','0011',"));
}

} // namespace

// A server that froze and goes on again: the read that met the silence failed, the next one opens the
// connection again and answers, as an operator pressing OK a second time expects.
TEST_F(CHyServerLoss, connectionBrokenBySilenceIsOpenedAgainOnceTheServerGoesOn)
{
    MariaDbServer &server = *m_branches.server;
    CHy &directory = *m_directory;
    ASSERT_TRUE(server.silence(true));
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    ASSERT_TRUE(server.silence(false));
    expectAnswersAgain(directory);
}

// A server killed and started again while the directory is idle: its old connection is gone without the
// directory having noticed; the first read notices, opens a fresh connection and answers in the same call.
TEST_F(CHyServerLoss, serverKilledAndRestartedIsMetByAFreshConnection)
{
    MariaDbServer &server = *m_branches.server;
    CHy &directory = *m_directory;
    ASSERT_TRUE(server.kill());
    ASSERT_TRUE(server.restart());
    expectAnswersAgain(directory);

    // killed while reads fail in between: no answer while it is down, answers once it is back
    ASSERT_TRUE(server.kill());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_THROW(directory.GetBelongedWDHS(QStringLiteral("001")), tarnex::Error);
    EXPECT_LT(timer.elapsed(), 10000);
    ASSERT_TRUE(server.restart());
    expectAnswersAgain(directory);
}

// A directory created while the server was down has no connection at all; once the server is back, its
// next read connects.
TEST_F(CHyServerLoss, directoryCreatedWhileTheServerWasDownConnectsOnItsNextRead)
{
    MariaDbServer &server = *m_branches.server;
    ASSERT_TRUE(server.kill());
    QWidget dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ModalDriver::Message connectMessage;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &connectMessage, 20000);
    CHy later(&dialog);
    ASSERT_FALSE(later.isConnected());
    EXPECT_TRUE(connectMessage.seen);
    EXPECT_EQ(later.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_TRUE(later.szErr.startsWith(QStringLiteral("连接数据库"))) << later.szErr.toStdString();
    ASSERT_TRUE(server.restart());
    expectAnswersAgain(later);
}
