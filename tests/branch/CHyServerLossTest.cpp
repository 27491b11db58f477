#include "branch/BranchCondition.h"
#include "branch/CHy.h"
#include "support/MariaDbServer.h"
#include "support/ModalDriver.h"
#include "support/TestConfig.h"

#include <tarnex/tarnex.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// The server goes away while a directory is open: every answer afterwards is "no answer", quickly, and
// nothing crashes. A server of the test's own, so the shared one stays up for everybody else.
TEST(CHyServerLoss, stoppedServerGivesNoAnswerAndCleanFailures)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString whyNot;
    std::unique_ptr<MariaDbServer> server =
        MariaDbServer::startPrivate(folder.filePath(QStringLiteral("server")), &whyNot);
    if (!server) {
        // CTest names the server script; there a server that does not start is a fault, not a reason to skip.
        if (!qEnvironmentVariableIsEmpty("TARNEX_MARIADB_SCRIPT"))
            FAIL() << whyNot.toStdString();
        GTEST_SKIP() << whyNot.toStdString();
    }
    server->exportLogin();
    {
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), QStringLiteral("loss-admin"));
        admin.setHostName(server->host);
        admin.setPort(server->port);
        admin.setUserName(server->user);
        admin.setPassword(server->password);
        ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec(QStringLiteral("create database branches")));
        ASSERT_TRUE(
            q.exec(QStringLiteral("create table branches.WDDZ (WDH varchar(20), MASTERNO varchar(20))")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into branches.WDDZ values ('001','000'),('0011','001')")));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("loss-admin"));
    TestConfig config("[DATABASESET]\r\nBASEMODE=MYSQL\r\n[SQLSERVER]\r\nSERVER=" +
                      server->server().toUtf8() + "\r\nLOCALBASE=branches\r\n");

    CHy directory;
    ASSERT_TRUE(directory.isConnected()) << directory.szErr.toStdString();
    ASSERT_EQ(directory.IsWdhExist(QStringLiteral("001")), 1);
    ASSERT_EQ(directory.GetBelongedWDHS(QStringLiteral("001")), QStringLiteral("'0011'"));
    const QString listBefore = directory.sz_wdhs;

    ASSERT_TRUE(server->stop());

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_THROW(directory.GetBelongedWDHS(QStringLiteral("001")), tarnex::Error);
    EXPECT_EQ(directory.sz_wdhs, listBefore);

    // The dialogs' rule reports the branch as missing and leaves the filter alone.
    QWidget dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ModalDriver::Message message;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &message);
    EXPECT_FALSE(BranchCondition::build(true, QStringLiteral("001"), true, directory, &dialog).has_value());
    EXPECT_TRUE(message.seen);
    EXPECT_EQ(message.text, QStringLiteral("输入的网点号不存在，请重新输入！"));
    EXPECT_LT(timer.elapsed(), 20000);

    // A directory created now cannot connect and says so within seconds.
    ASSERT_TRUE(ModalDriver::reactivate(&dialog));
    ModalDriver::Message connectMessage;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &connectMessage, 20000);
    timer.restart();
    CHy later(&dialog);
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_FALSE(later.isConnected());
    EXPECT_TRUE(connectMessage.seen);
    EXPECT_TRUE(
        later.szErr.startsWith(QStringLiteral("连接数据库") + server->server() + QStringLiteral("失败:")))
        << later.szErr.toStdString();
    EXPECT_FALSE(later.szErr.contains(server->password));
    EXPECT_EQ(later.IsWdhExist(QStringLiteral("001")), -1);
}
