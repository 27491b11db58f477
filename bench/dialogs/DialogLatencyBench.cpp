// Median time from a CTarnex call to its dialog being shown and accepted by a scripted Enter, for showAcc and
// for the log dialogs (showComplex("YWRZ") over an SQLite branch table, "SJRZ", "ZGSQRZ", showComplexEx). Run
// offscreen: QT_QPA_PLATFORM=offscreen.
#include <tarnex/CTarnex.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void makeBranchTable(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("create table WDDZ (WDH varchar(20), MASTERNO varchar(20))"));
        q.exec(QStringLiteral("insert into WDDZ values ('001', '000')"));
        q.exec(QStringLiteral("insert into WDDZ values ('0011', '001')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

// Presses Enter in the named control of the next modal dialog as soon as it is on screen.
void enterOnNextDialog(const char *control)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, control] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            QTimer::singleShot(0, [poll] { (*poll)(); });
            return;
        }
        QWidget *target = modal->findChild<QWidget *>(QLatin1String(control));
        target->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        *poll = nullptr;
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

double medianMs(int runs, const std::function<void()> &call)
{
    call(); // the first call pays for fonts, styles and the database driver
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        call();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    QTemporaryDir dir;
    const QString branches = QDir(dir.path()).filePath(QStringLiteral("branches.db"));
    makeBranchTable(branches);
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("seal.ini"));
    writeFile(ini,
              "[DATABASESET]\r\nBASEMODE=SQLITE\r\n[SQLSERVER]\r\nLOCALBASE=" + branches.toUtf8() + "\r\n");
    writeFile(QDir(dir.path()).filePath(QStringLiteral("CONVERT.INI")),
              "[SYSTEM]\r\nINITCFG=" + QFile::encodeName(ini) + "\r\n");
    qputenv("TARNEX_SYSTEM_DIR", QFile::encodeName(dir.path()));

    CTarnex t;
    const double acc = medianMs(runs, [&] {
        enterOnNextDialog("txtAcc");
        t.showAcc(19);
    });
    const QString accResult = t.SQLStr();
    const double yw = medianMs(runs, [&] {
        enterOnNextDialog("BtnOk");
        t.showComplex(QStringLiteral("YWRZ"), {1, 2}, {QStringLiteral("Deposit"), QStringLiteral("Draw")}, {},
                      {}, 2, 0, 4, 19, 0, true, true);
    });
    const QString ywResult = t.SQLStr();
    const double sj = medianMs(runs, [&] {
        enterOnNextDialog("BtnOk");
        t.showComplex(QStringLiteral("SJRZ"), {1, 2},
                      {QStringLiteral("验印系统"), QStringLiteral("行员管理")}, {}, {}, 2, 0, 4, 19, 0, true);
    });
    const QString sjResult = t.SQLStr();
    const double zgsq = medianMs(runs, [&] {
        enterOnNextDialog("Command1");
        t.showComplex(QStringLiteral("ZGSQRZ"), {0, 1, 2},
                      {QString(), QStringLiteral("挂失授权"), QStringLiteral("销户授权")}, {}, {}, 2, 0, 4);
    });
    const QString zgsqResult = t.SQLStr();
    const double yjreq = medianMs(runs, [&] {
        enterOnNextDialog("cmdOK");
        t.showComplexEx(QStringLiteral("YJREQLOG"));
    });
    const QString yjreqResult = t.SQLStr();
    const struct
    {
        const char *call;
        double ms;
        const QString &result;
    } rows[] = {{"showAcc", acc, accResult},
                {"showComplex(YWRZ)", yw, ywResult},
                {"showComplex(SJRZ)", sj, sjResult},
                {"showComplex(ZGSQRZ)", zgsq, zgsqResult},
                {"showComplexEx(YJREQLOG)", yjreq, yjreqResult}};
    bool allAccepted = true;
    for (const auto &r : rows) {
        std::printf("%-24s median %.2f ms over %d runs (%s)\n", r.call, r.ms, runs,
                    r.result.isEmpty() ? "no result!" : "accepted");
        allAccepted = allAccepted && !r.result.isEmpty();
    }
    return allAccepted ? 0 : 1;
}
