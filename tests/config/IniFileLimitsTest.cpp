/*
 * Runs values of 255 to 300 UTF-16 units through CSysCfg::SetIniData on a config that TestConfig
 * makes, and expects either a value that GetINIData gives back whole, or error number 5 with the
 * config's bytes as they were.
 */
#include "support/TestConfig.h"

#include <tarnex/CSysCfg.h>

#include <QtTest/QtTest>

// What the record's SetIniData makes of a value no read could give back whole.
class IniFileLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void setIniDataRefusesAValueLongerThanAReadGivesBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("255-characters") << QString(255, QChar('G')) << false;
        QTest::newRow("256-characters") << QString(256, QChar('G')) << true;
        QTest::newRow("300-characters") << QString(300, QChar('G')) << true;
        // 254 letters and one surrogate pair make 256 UTF-16 units, one over the limit, although a
        // reader counts 255 characters. The limit is on units, so the value is refused rather than
        // cut.
        QTest::newRow("pair-across-the-limit")
            << QString(254, QChar('G')) + QString::fromUcs4(U"\U00020000", 1) << true;
    }
    void setIniDataRefusesAValueLongerThanAReadGivesBack()
    {
        QFETCH(QString, value);
        QFETCH(bool, refused);
        const QByteArray bytes("[SQLSERVER]\r\nSEALBASE=SEAL\r\n");
        TestConfig config(bytes);
        CSysCfg cfg;
        cfg.SetIniData("SQLSERVER", "SEALBASE", value, "SEAL.INI");
        if (refused) {
            QCOMPARE(cfg.LastErrorNumber(), 5);
            QVERIFY2(cfg.LastErrorDescription().contains("at most 255"),
                     qPrintable(cfg.LastErrorDescription()));
            QCOMPARE(config.read(), bytes);
        } else {
            QCOMPARE(cfg.LastErrorNumber(), 0);
            QCOMPARE(cfg.GetINIData("SQLSERVER", "SEALBASE", "none", "SEAL.INI"), value);
        }
    }
};

QTEST_MAIN(IniFileLimitsTest)
#include "IniFileLimitsTest.moc"
