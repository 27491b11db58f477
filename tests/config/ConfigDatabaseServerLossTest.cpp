#include "support/MariaDbServer.h"
#include "support/ModalDriver.h"
#include "support/PrivateServer.h"
#include "support/TestConfig.h"

#include <tarnex/CSysCfg.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The record's connection outlives a hung server: the load that meets the silence ends within seconds, and
// the next load after the server is back connects again. A server of the test's own, since it is frozen.
TEST(ConfigDatabaseServerLoss, brokenConnectionIsOpenedAgainOnceTheServerAnswers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString whyNot;
    std::unique_ptr<MariaDbServer> server =
        MariaDbServer::startPrivate(folder.filePath(QStringLiteral("server")), &whyNot);
    if (!server)
        return PrivateServer::missing(whyNot);
    server->exportLogin();
    ASSERT_TRUE(
        server->run({QStringLiteral("create database quota"),
                     QStringLiteral("create table quota.parameter (ParamEnName varchar(40), RegionName "
                                    "varchar(40), wdh varchar(40), IsValid integer, ParamValue "
                                    "varchar(40))"),
                     QStringLiteral("insert into quota.parameter values ('DoubleSealQuota', 'SBMK', "
                                    "'01%', 1, '5000.5')")},
                    &whyNot))
        << whyNot.toStdString();
    TestConfig config(
        "[DATABASESET]\r\nBASEMODE=MYSQL\r\n[SQLSERVER]\r\nSERVER=" + server->server().toUtf8() +
        "\r\nLOCALBASE=quota\r\n[BANKPARAM]\r\nDEPARTID=0101\r\n[SBMK]\r\nDoubleSeal=1\r\n"
        "SetDoubleSealQuotaType=1\r\n");

    CSysCfg record;
    ASSERT_TRUE(record.GetParameter()) << record.LastErrorDescription().toStdString();
    ASSERT_DOUBLE_EQ(record.m_DoubleSealQuota, 5000.5);

    ASSERT_TRUE(server->silence(true));
    ModalDriver::Message message;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &message, 20000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(record.GetParameter());
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(message.seen);
    EXPECT_NE(record.LastErrorNumber(), 0);
    EXPECT_FALSE(record.LastErrorDescription().contains(server->password));

    ASSERT_TRUE(server->silence(false));
    const QString shown = ModalDriver::closingAnyMessage([&] {
        EXPECT_TRUE(record.GetParameter())
            << record.LastErrorNumber() << " " << record.LastErrorDescription().toStdString();
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_DOUBLE_EQ(record.m_DoubleSealQuota, 5000.5);

    // a server killed and restarted between two loads: its old connection is gone, and the next load meets
    // the new server at once, with no failure shown
    ASSERT_TRUE(server->kill());
    ASSERT_TRUE(server->restart());
    record.m_DoubleSealQuota = -1;
    const QString afterRestart = ModalDriver::closingAnyMessage([&] {
        EXPECT_TRUE(record.GetParameter())
            << record.LastErrorNumber() << " " << record.LastErrorDescription().toStdString();
    });
    EXPECT_TRUE(afterRestart.isEmpty()) << afterRestart.toStdString();
    EXPECT_DOUBLE_EQ(record.m_DoubleSealQuota, 5000.5);

    // a server that stopped: the load fails within seconds
    ASSERT_TRUE(server->stop());
    ModalDriver::Message stopped;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &stopped, 20000);
    timer.restart();
    EXPECT_FALSE(record.GetParameter());
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(stopped.seen);
}
