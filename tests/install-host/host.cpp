// A small host: creates CTarnex through the factory, calls one member by name and prints SQLStr.
//   tarnex-host [--auto-cancel] showClerk|showAcc|showBranch|ShowYJK LEN
//   tarnex-host [--auto-cancel] showDate
//   tarnex-host [--auto-cancel] showComplex CODE | showComplexEx CODE
//   tarnex-host --auto-cancel all     (every member with its defaults; prints the dialog each one opens)
//   tarnex-host today FOLDER          (an embedded-database installation in FOLDER: prints GetToday)
#include <tarnex/CTarnex.h>
#include <tarnex/tarnex.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

QString g_opened;

// Closes every modal window that appears, as the operator pressing Esc would.
void cancelModalsFromNowOn()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            g_opened = w->objectName();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &press);
            if (w->isVisible())
                w->close();
        }
    });
    timer->start(10);
}

bool call(QObject *t, const QString &member, const QString &arg)
{
    const QByteArray name = member.toLatin1();
    if (member == QLatin1String("showDate"))
        return QMetaObject::invokeMethod(t, "showDate");
    if (member == QLatin1String("showComplex")) {
        // Two entries in each list, as the cheque management dialog needs; the counts stay 0.
        const QList<qint16> ids{1, 2};
        const QStringList names{QStringLiteral("A"), QStringLiteral("B")};
        return QMetaObject::invokeMethod(t, "showComplex", Q_ARG(QString, arg), Q_ARG(QList<qint16>, ids),
                                         Q_ARG(QStringList, names), Q_ARG(QList<qint16>, ids),
                                         Q_ARG(QStringList, names));
    }
    if (member == QLatin1String("showComplexEx"))
        return QMetaObject::invokeMethod(t, "showComplexEx", Q_ARG(QString, arg));
    return QMetaObject::invokeMethod(t, name.constData(), Q_ARG(qint32, arg.toInt()));
}

// Sets up the embedded default database in folder (a seal.ini naming an SQLite file and that file with its
// business date, kept 1000 years ahead as the seal database keeps it), then asks the component for the date:
// the component opens the file through the Qt SQLite driver installed beside it.
int today(const QString &folder, QTextStream &out)
{
    const QString file = QDir(folder).filePath(QStringLiteral("tarnex-host.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("host-setup"));
        db.setDatabaseName(file);
        if (!db.open()) {
            out << "no SQLite driver: " << QSqlDatabase::drivers().join(QLatin1Char(' ')) << "\n";
            return 1;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("create table delcalender (curday TEXT, deadline TEXT)"));
        q.exec(QStringLiteral("insert into delcalender values ('3000-01-01', '3026-12-18')"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("host-setup"));
    QFile ini(QDir(folder).filePath(QStringLiteral("SEAL.INI")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[SQLSERVER]\r\nSERVER=localhost\r\nSEALBASE=tarnex-host.db\r\n");
    ini.close();
    qputenv("TARNEX_SYSTEM_DIR", QFile::encodeName(folder));
    std::unique_ptr<QObject> db(tarnex::createObject(QStringLiteral("CSysCfgDb")));
    QString date;
    QMetaObject::invokeMethod(db.get(), "GetToday", Q_RETURN_ARG(QString, date));
    out << "today=[" << date << "] error " << db->property("LastErrorNumber").toInt() << " "
        << db->property("LastErrorDescription").toString() << "\n";
    return date == QLatin1String("2026-12-18") ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (!args.isEmpty() && args.first() == QLatin1String("--auto-cancel")) {
        args.removeFirst();
        cancelModalsFromNowOn();
    }
    if (args.isEmpty()) {
        out << "usage: tarnex-host [--auto-cancel] MEMBER [ARG] | all\n";
        return 2;
    }
    if (args.first() == QLatin1String("today"))
        return today(args.value(1), out);
    std::unique_ptr<QObject> t(tarnex::createObject(QStringLiteral("CTarnex")));
    if (!t) {
        out << "CTarnex could not be created\n";
        return 1;
    }

    QList<QPair<QString, QString>> calls;
    if (args.first() == QLatin1String("all")) {
        for (const char *m : {"showClerk", "showAcc", "showBranch", "ShowYJK"})
            calls.append({QLatin1String(m), QStringLiteral("0")});
        calls.append({QStringLiteral("showDate"), QString()});
        for (const char *code : {"YWRZ", "YYRZ", "HYRZ", "SJRZ", "YZXCLRZ", "ZGSQRZ", "ZPGLRZ", "PJSBRZ",
                                 "SEALRESULTSTAT", "OTHER"})
            calls.append({QStringLiteral("showComplex"), QLatin1String(code)});
        calls.append({QStringLiteral("showComplexEx"), QStringLiteral("YJREQLOG")});
    } else {
        calls.append({args.value(0), args.value(1)});
    }

    int failures = 0;
    for (const auto &c : calls) {
        g_opened.clear();
        if (!call(t.get(), c.first, c.second)) {
            out << c.first << ": no such member\n";
            ++failures;
            continue;
        }
        if (t->property("LastErrorNumber").toInt() != 0) {
            out << c.first << ": error " << t->property("LastErrorNumber").toInt() << " "
                << t->property("LastErrorDescription").toString() << "\n";
            ++failures;
            continue;
        }
        out << c.first << (c.second.isEmpty() ? QString() : QLatin1Char(' ') + c.second) << " -> "
            << (g_opened.isEmpty() ? QStringLiteral("(none)") : g_opened) << " SQLStr=["
            << t->property("SQLStr").toString() << "]\n";
        out.flush();
    }
    t.reset();
    if (!tarnex::canUnloadNow()) {
        out << "objects still alive\n";
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
