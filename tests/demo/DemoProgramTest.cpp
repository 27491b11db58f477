// The demo program as the main command runs it: first run creates the demo folder, the second reuses it.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QtTest>

class DemoProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void firstRunCreatesTheFolderAndTheSecondReusesIt();
    void unknownMemberIsRefusedBeforeAnythingIsMade();

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QStringList &arguments, const QString &folder);

    QTemporaryDir m_dir;
};

DemoProgramTest::Run DemoProgramTest::run(const QStringList &arguments, const QString &folder)
{
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNEX_DEMO_DIR"), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("TARNEX_SYSTEM_DIR"));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(TARNEX_DEMO_PROGRAM), arguments);
    Run r;
    if (!demo.waitForFinished(60000)) {
        demo.kill();
        demo.waitForFinished();
        return r;
    }
    r.exitCode = demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1;
    r.out = QString::fromUtf8(demo.readAllStandardOutput());
    r.err = QString::fromUtf8(demo.readAllStandardError());
    return r;
}

void DemoProgramTest::firstRunCreatesTheFolderAndTheSecondReusesIt()
{
    QVERIFY(m_dir.isValid());
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("demo"));
    const QString shots = QDir(m_dir.path()).filePath(QStringLiteral("shot"));
    const QString database = QDir(folder).filePath(QStringLiteral("tarnex-demo.db"));

    const Run first =
        run({QStringLiteral("--screenshot"), shots, QStringLiteral("showAcc"), QStringLiteral("19")}, folder);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    QVERIFY2(first.out.contains(QStringLiteral("created ") + database), qPrintable(first.out));
    for (const char *file : {"seal.ini", "CONVERT.INI", "tarnex-demo.db"})
        QVERIFY2(QFileInfo(QDir(folder).filePath(QLatin1String(file))).isFile(), file);
    const QImage window(shots + QStringLiteral("-window.png"));
    QVERIFY(!window.isNull());
    QVERIFY(window.width() > 600 && window.height() > 400);
    QVERIFY(QFileInfo::exists(shots + QStringLiteral("-dialog.png")));

    const QDateTime built = QFileInfo(database).lastModified();
    const Run second = run({QStringLiteral("--screenshot"), shots, QStringLiteral("showDate")}, folder);
    QVERIFY2(second.exitCode == 0, qPrintable(second.err));
    QVERIFY2(second.out.contains(QStringLiteral("using ") + database), qPrintable(second.out));
    QCOMPARE(QFileInfo(database).lastModified(), built);
}

void DemoProgramTest::unknownMemberIsRefusedBeforeAnythingIsMade()
{
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("never"));
    const Run r = run({QStringLiteral("showEverything")}, folder);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("unknown member showEverything")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_MAIN(DemoProgramTest)
#include "DemoProgramTest.moc"
