// Expanding the head office "000" of a 50,000-branch tree five levels deep. "Levels" is the directory's own
// expansion (one statement a level); "PerBranch" is the plain recursive rule, one statement a branch, on
// the same data and the same kind of connection. Both produce the same list (checked before timing).
//
// MariaDB runs on a private server started for the run (scripts/mariadb-test-server.sh); without one the
// MariaDB cases are skipped with a message.

#include "branch/CHy.h"
#include "db/DbConnection.h"
#include "db/DbQuery.h"
#include "support/MariaDbServer.h"
#include "support/TestConfig.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Branches = 50000;

struct Backend
{
    QString baseMode;
    QString server;
    QString database;
    QString user;
    QString password;
    std::unique_ptr<TestConfig> config;
    QString expected;
    bool ready = false;
    QString whyNot;
};

Backend g_sqlite;
Backend g_mariaDb;
std::unique_ptr<MariaDbServer> g_server;
QTemporaryDir *g_folder = nullptr;

// WDH / MASTERNO pairs: "000" at the top, then levels of 10, 100, 1000, 10000 and 38889 branches, each
// branch below one of the previous level's branches in turn.
QList<std::pair<QString, QString>> tree()
{
    QList<std::pair<QString, QString>> rows{{QStringLiteral("000"), QString()}};
    QStringList above{QStringLiteral("000")};
    const int sizes[] = {10, 100, 1000, 10000, Branches - 1 - 11110};
    int serial = 0;
    for (const int size : sizes) {
        QStringList level;
        for (int i = 0; i < size; ++i) {
            const QString wdh = QStringLiteral("B%1").arg(++serial, 6, 10, QLatin1Char('0'));
            rows.append({wdh, above.at(i % above.size())});
            level << wdh;
        }
        above = level;
    }
    return rows;
}

bool fill(QSqlDatabase db, QString *whyNot)
{
    QSqlQuery q(db);
    if (!q.exec(
            QStringLiteral("create table WDDZ (WDH varchar(20), MASTERNO varchar(20), WDMC varchar(40))")) ||
        !q.exec(QStringLiteral("create index WDDZ_MASTERNO on WDDZ (MASTERNO)")) ||
        !q.exec(QStringLiteral("create index WDDZ_WDH on WDDZ (WDH)"))) {
        *whyNot = q.lastError().text();
        return false;
    }
    const auto rows = tree();
    db.transaction();
    // Generated numbers only, so the rows can travel as literals, a thousand a statement.
    for (qsizetype from = 0; from < rows.size(); from += 1000) {
        QStringList values;
        for (qsizetype i = from; i < qMin(from + 1000, rows.size()); ++i)
            values << QStringLiteral("('%1','%2','branch')").arg(rows.at(i).first, rows.at(i).second);
        if (!q.exec(QStringLiteral("insert into WDDZ (WDH, MASTERNO, WDMC) values ") +
                    values.join(QLatin1Char(',')))) {
            *whyNot = q.lastError().text();
            return false;
        }
    }
    return db.commit();
}

QString perBranch(db::DbConnection &connection, const QString &root, int *queries)
{
    QString list;
    std::function<void(const QString &)> expand = [&](const QString &wdh) {
        list += QLatin1Char('\'') + wdh + QLatin1String("',");
        db::DbQuery query;
        ++*queries;
        query.open(QStringLiteral("select WDH from WDDZ where MASTERNO = ?"), connection, 3, 3, 0, 1, {wdh});
        QStringList children;
        for (; !query.isEOF(); query.moveNext())
            children << query.fieldValue(QStringLiteral("WDH"));
        query.close();
        for (const QString &child : children)
            expand(child);
    };
    expand(root);
    return list;
}

QByteArray sealIni(const Backend &b)
{
    return "[DATABASESET]\r\nBASEMODE=" + b.baseMode.toUtf8() +
           "\r\n[SQLSERVER]\r\nSERVER=" + b.server.toUtf8() + "\r\nLOCALBASE=" + b.database.toUtf8() + "\r\n";
}

void prepareSqlite()
{
    Backend &b = g_sqlite;
    b.baseMode = QStringLiteral("SQLITE");
    b.server = QStringLiteral("LocalFile");
    b.database = g_folder->filePath(QStringLiteral("branches.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill-sqlite"));
        db.setDatabaseName(b.database);
        b.ready = db.open() && fill(db, &b.whyNot);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill-sqlite"));
}

void prepareMariaDb()
{
    Backend &b = g_mariaDb;
    qputenv("TARNEX_MARIADB_SCRIPT", TARNEX_MARIADB_SCRIPT);
    g_server = MariaDbServer::startPrivate(g_folder->filePath(QStringLiteral("mariadb")), &b.whyNot);
    if (!g_server)
        return;
    b.baseMode = QStringLiteral("MYSQL");
    b.server = g_server->server();
    b.database = QStringLiteral("branches");
    b.user = g_server->user;
    b.password = g_server->password;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), QStringLiteral("fill-mariadb"));
        db.setHostName(g_server->host);
        db.setPort(g_server->port);
        db.setUserName(b.user);
        db.setPassword(b.password);
        if (db.open()) {
            QSqlQuery q(db);
            b.ready = q.exec(QStringLiteral("create database branches")) &&
                      q.exec(QStringLiteral("use branches")) && fill(db, &b.whyNot);
            if (!b.ready && b.whyNot.isEmpty())
                b.whyNot = q.lastError().text();
        } else {
            b.whyNot = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill-mariadb"));
}

// The login goes where the component looks for it; the configuration file points at the backend.
void use(Backend &b)
{
    qputenv("TARNEX_DB_USER", b.user.toUtf8());
    qputenv("TARNEX_DB_PASSWORD", b.password.toUtf8());
    b.config = std::make_unique<TestConfig>(sealIni(b));
}

void levels(benchmark::State &state, Backend *b)
{
    if (!b->ready) {
        state.SkipWithError(qPrintable(b->whyNot));
        return;
    }
    use(*b);
    int queries = 0;
    for (auto _ : state) {
        CHy directory;
        const int before = directory.queryCount();
        directory.GetBelongedWDHS(QStringLiteral("000"));
        queries = directory.queryCount() - before;
        if (directory.sz_wdhs != b->expected) {
            state.SkipWithError("the list differs from the per-branch expansion");
            break;
        }
        benchmark::DoNotOptimize(directory.sz_wdhs);
    }
    state.counters["queries"] = queries;
    state.counters["branches"] = Branches;
    b->config.reset();
}

void perBranch(benchmark::State &state, Backend *b)
{
    if (!b->ready) {
        state.SkipWithError(qPrintable(b->whyNot));
        return;
    }
    db::DbConnection connection;
    connection.setDatabaseKind(b->baseMode);
    connection.open(QStringLiteral("DRIVER={SQL SERVER};Server=") + b->server + QStringLiteral(";DATABASE=") +
                        b->database,
                    b->user, b->password, true);
    int queries = 0;
    for (auto _ : state) {
        queries = 0;
        const QString list = perBranch(connection, QStringLiteral("000"), &queries);
        benchmark::DoNotOptimize(list);
    }
    state.counters["queries"] = queries;
    state.counters["branches"] = Branches;
}

void expected(Backend &b)
{
    if (!b.ready)
        return;
    db::DbConnection connection;
    connection.setDatabaseKind(b.baseMode);
    connection.open(QStringLiteral("Server=") + b.server + QStringLiteral(";Database=") + b.database, b.user,
                    b.password, true);
    int queries = 0;
    b.expected = perBranch(connection, QStringLiteral("000"), &queries);
}

} // namespace

BENCHMARK_CAPTURE(levels, Sqlite, &g_sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(perBranch, Sqlite, &g_sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(levels, MariaDb, &g_mariaDb)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(perBranch, MariaDb, &g_mariaDb)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    prepareSqlite();
    prepareMariaDb();
    if (!g_mariaDb.ready)
        std::fprintf(stderr, "MariaDB cases skipped: %s\n", qPrintable(g_mariaDb.whyNot));
    expected(g_sqlite);
    expected(g_mariaDb);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
