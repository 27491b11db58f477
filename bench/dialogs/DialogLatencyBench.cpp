// Median time from a CTarnex call to its dialog being shown and accepted by a scripted Enter, for showAcc and
// for every log dialog (showComplex over an SQLite branch table, showComplexEx). Run offscreen:
// QT_QPA_PLATFORM=offscreen.
#include <tarnex/CTarnex.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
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
        // The business date the statistics dialog reads.
        q.exec(QStringLiteral("create table delcalender (curday varchar(20), deadline varchar(20))"));
        q.exec(QStringLiteral("insert into delcalender values ('3000-01-01', '3009-11-13')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

// Presses Enter in the named control of the next modal dialog as soon as it is on screen, after typing text
// into the field named by prefill, if any.
void enterOnNextDialog(const char *control, const char *prefill = nullptr, const QString &text = QString())
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, control, prefill, text] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            QTimer::singleShot(0, [poll] { (*poll)(); });
            return;
        }
        if (prefill)
            modal->findChild<QLineEdit *>(QLatin1String(prefill))->setText(text);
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
    writeFile(ini, "[DATABASESET]\r\nBASEMODE=SQLITE\r\n[SQLSERVER]\r\nLOCALBASE=" + branches.toUtf8() +
                       "\r\nSEALBASE=" + branches.toUtf8() + "\r\n");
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
    const double pjsb = medianMs(runs, [&] {
        enterOnNextDialog("CmdYes");
        t.showComplex(QStringLiteral("PJSBRZ"), {1, 2}, {QStringLiteral("支票"), QStringLiteral("汇票")}, {1},
                      {QStringLiteral("识别成功")}, 2, 1, 4, 19, 8, true);
    });
    const QString pjsbResult = t.SQLStr();
    const double ptfh = medianMs(runs, [&] {
        enterOnNextDialog("BtnOk");
        t.showComplex(QStringLiteral("PTFHRZ"), {}, {}, {}, {}, 0, 0, 4, 19, 0, true, true, true);
    });
    const QString ptfhResult = t.SQLStr();
    const double yy = medianMs(runs, [&] {
        enterOnNextDialog("BtnOk");
        t.showComplex(QStringLiteral("YYRZ"), {1, 2}, {QStringLiteral("人工"), QStringLiteral("自动")},
                      {0, 1}, {QStringLiteral("通过"), QStringLiteral("不通过")}, 2, 2, 4, 19, 8, true, true);
    });
    const QString yyResult = t.SQLStr();
    const double hy = medianMs(runs, [&] {
        enterOnNextDialog("BtnOk");
        t.showComplex(QStringLiteral("HYRZ"), {1, 2, 3},
                      {QStringLiteral("新增"), QStringLiteral("删除"), QStringLiteral("修改")}, {}, {}, 3, 0,
                      4, 0, 0, true);
    });
    const QString hyResult = t.SQLStr();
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
    const double zpgl = medianMs(runs, [&] {
        enterOnNextDialog("CmdYes");
        t.showComplex(QStringLiteral("ZPGLRZ"), {1, 2}, {QStringLiteral("支票"), QStringLiteral("本票")}, {},
                      {}, 2, 0, 4, 19, 8);
    });
    const QString zpglResult = t.SQLStr();
    // An end date before today asks no question; the kept dialog loads afresh at every call.
    const double stat = medianMs(runs, [&] {
        enterOnNextDialog("cmdOK", "maskEndDate", QStringLiteral("2009-11-12"));
        t.showComplex(QStringLiteral("SEALRESULTSTAT"), {}, {}, {}, {}, 0, 0, 4);
    });
    const QString statResult = t.SQLStr();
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
                {"showComplex(YYRZ)", yy, yyResult},
                {"showComplex(HYRZ)", hy, hyResult},
                {"showComplex(SJRZ)", sj, sjResult},
                {"showComplex(ZGSQRZ)", zgsq, zgsqResult},
                {"showComplex(ZPGLRZ)", zpgl, zpglResult},
                {"showComplex(PJSBRZ)", pjsb, pjsbResult},
                {"showComplex(PTFHRZ)", ptfh, ptfhResult},
                {"showComplex(SEALRESULTSTAT)", stat, statResult},
                {"showComplexEx(YJREQLOG)", yjreq, yjreqResult}};
    bool allAccepted = true;
    for (const auto &r : rows) {
        std::printf("%-28s median %.2f ms over %d runs (%s)\n", r.call, r.ms, runs,
                    r.result.isEmpty() ? "no result!" : "accepted");
        allAccepted = allAccepted && !r.result.isEmpty();
    }
    return allAccepted ? 0 : 1;
}
