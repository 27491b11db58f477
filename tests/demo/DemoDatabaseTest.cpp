/*
 * Runs the demo database builder against throwaway folders and checks what it leaves on disk: two
 * ini files and an SQLite file of branches, tellers and logs. A test constructs a DemoDatabase for
 * a folder and a business date, sets the row count if it matters, and calls prepare(), or
 * prepareFolder() and then build(). What was built is read back through DirectSqlite, a separate
 * connection. The last two tests call activate() after prepare(), which points the process
 * environment at the folder, and only then create the component's own objects, which must find the
 * demo data by themselves.
 */
#include "DemoDatabase.h"
#include "HostLists.h"
#include "HostQuery.h"
#include "support/ScopedEnv.h"

#include "branch/CHy.h"

#include <tarnex/CSysCfg.h>
#include <tarnex/CSysCfgDb.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

// A fixed business date instead of today's, so the generated rows and the date limits checked
// below are the same on every run.
const QDate kAnchor(2025, 6, 30);

// An unreadable file and an empty one both come back as an empty array, so comparing with a
// non-empty text also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the database file directly, past the component, so that what the tests expect never depends on the
// code under test.
class DirectSqlite
{
public:
    // Qt keeps connections in one process-wide table by name. The UUID lets several of these
    // objects be open at once, as the comparison of two databases needs.
    explicit DirectSqlite(const QString &file)
        : m_name(QStringLiteral("direct-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    ~DirectSqlite()
    {
        // The false asks for the handle without opening the connection again. The handle is a
        // temporary that is gone at the end of this statement, because removeDatabase() must not
        // run while one is still held.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A statement that fails gives the same empty list as one that matches nothing, so callers
    // that need rows also check the size.
    QList<QVariantMap> rows(const QString &sql) const
    {
        QList<QVariantMap> list;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            return list;
        while (q.next()) {
            // Values are keyed by column name and the keys are case-sensitive. With a single
            // selected column, first() is that column's value.
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
            list.append(row);
        }
        return list;
    }
    QStringList columns(const QString &table) const
    {
        // An unknown table gives an empty record, and so an empty list of names.
        const QSqlRecord r = QSqlDatabase::database(m_name, false).record(table);
        QStringList names;
        for (int i = 0; i < r.count(); ++i)
            names.append(r.fieldName(i));
        return names;
    }
    bool exec(const QString &sql) const { return QSqlQuery(QSqlDatabase::database(m_name, false)).exec(sql); }

private:
    QString m_name;
};

class DemoDatabaseTest : public ::testing::Test
{
protected:
    // Two levels that do not exist at the start, so prepare() also has to create the parent
    // folder.
    QString folder() const { return QDir(m_dir.path()).filePath(QStringLiteral("nested/demo")); }
    // GoogleTest makes a new fixture object for each test, so no test sees the files of another.
    QTemporaryDir m_dir;
    // activate() sets this process-wide variable, so the fixture takes hold of it before the test
    // body runs.
    ScopedEnv m_systemDir{"TARNEX_SYSTEM_DIR", QByteArray()};
};

TEST_F(DemoDatabaseTest, folderIsTheEnvironmentSettingOrTarnexDemoInTheUsersDataFolder)
{
    {
        // The environment setting is used as the folder itself, with no tarnex-demo appended. The
        // block ends this object's life before the second case sets the variable again.
        ScopedEnv demoDir("TARNEX_DEMO_DIR", QFile::encodeName(m_dir.path()));
        EXPECT_EQ(DemoDatabase::defaultFolder(), QDir(m_dir.path()).absolutePath());
    }
    // An empty setting must fall through to the user's data folder, which XDG_DATA_HOME moves into
    // the temporary directory.
    ScopedEnv demoDir("TARNEX_DEMO_DIR", QByteArray());
    ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    EXPECT_EQ(DemoDatabase::defaultFolder(), QDir(m_dir.path()).filePath(QStringLiteral("tarnex-demo")));
}

TEST_F(DemoDatabaseTest, firstRunWritesSealIniConvertIniAndTheDatabase)
{
    DemoDatabase demo(folder(), kAnchor);
    ASSERT_TRUE(demo.prepare()) << demo.errorText().toStdString();
    EXPECT_TRUE(demo.builtDatabase());
    EXPECT_EQ(readFile(demo.sealIniPath()), DemoDatabase::sealIniText());
    const QByteArray ini = DemoDatabase::sealIniText();
    for (const char *line : {"BASEMODE=SQLITE\r\n", "LOCALBASE=tarnex-demo.db\r\n",
                             "SEALBASE=tarnex-demo.db\r\n", "YWBASE=tarnex-demo.db\r\n"})
        EXPECT_TRUE(ini.contains(line)) << line;
    // convert.ini holds nothing but the path of seal.ini, in the file system's own encoding, so
    // the whole file can be compared.
    EXPECT_EQ(readFile(demo.convertIniPath()),
              "[SYSTEM]\r\nINITCFG=" + QFile::encodeName(demo.sealIniPath()) + "\r\n");
    EXPECT_FALSE(QFile::exists(demo.databasePath() + QStringLiteral(".part")));

    demo.activate();
    EXPECT_EQ(qgetenv("TARNEX_SYSTEM_DIR"), QFile::encodeName(demo.folder()));
}

TEST_F(DemoDatabaseTest, branchTableIsATreeBelowTheHeadOffice)
{
    DemoDatabase demo(folder(), kAnchor);
    ASSERT_TRUE(demo.prepare());
    DirectSqlite db(demo.databasePath());
    // Branch number to the number of its master, so the tree can be walked upwards from any
    // branch.
    std::map<QString, QString> master;
    for (const QVariantMap &row : db.rows(QStringLiteral("select WDH, MASTERNO from WDDZ")))
        master[row.value(QStringLiteral("WDH")).toString()] =
            row.value(QStringLiteral("MASTERNO")).toString();
    ASSERT_TRUE(master.count(QStringLiteral("000")));
    int deepest = 0;
    for (const auto &[wdh, up] : master) {
        int depth = 0;
        // Climbs from the branch to 000 and counts the links: a branch directly below the head
        // office gets depth 1, and the head office itself 0.
        for (QString at = wdh; at != QLatin1String("000"); at = master[at]) {
            // Checked before the step up, since operator[] on a missing key would add an empty
            // entry to the map being iterated.
            ASSERT_TRUE(master.count(master[at])) << "branch " << wdh.toStdString() << " hangs in the air";
            // Ends the climb when masters form a ring, which would never reach 000. Nine links are
            // still accepted, the tenth fails.
            ASSERT_LT(++depth, 10) << "cycle at " << wdh.toStdString();
        }
        deepest = std::max(deepest, depth);
    }
    EXPECT_GE(deepest, 3);
    // Every logged branch and teller exists in the directories the component and the statistics read.
    EXPECT_TRUE(
        db.rows(QStringLiteral("select * from ywlog where wdh not in (select WDH from WDDZ)")).isEmpty());
    EXPECT_TRUE(
        db.rows(QStringLiteral("select * from pjsblog where opcode not in (select HYDH from HY)")).isEmpty());
}

struct LogColumns
{
    // Also serves as the test's name suffix, so it may hold only characters that GoogleTest
    // accepts in a name.
    const char *table;
    const char *columns; // the columns the dialogs' filter texts name
    const char *dateColumn;
};

// Joins the folder fixture with a parameter, so each log table is checked in a test of its own
// with a database of its own.
class DemoLogTableTest : public DemoDatabaseTest, public ::testing::WithParamInterface<LogColumns>
{
};

TEST_P(DemoLogTableTest, hasTheFilterColumnsAndAFewHundredRowsOfTextDates)
{
    const LogColumns &p = GetParam();
    DemoDatabase demo(folder(), kAnchor);
    ASSERT_TRUE(demo.prepare());
    DirectSqlite db(demo.databasePath());
    QStringList have;
    // Both sides are compared in lower case, because SQLite ignores case in column names and the
    // filter texts vary it: Opdate, opdate, OPDATE.
    for (const QString &c : db.columns(QLatin1String(p.table)))
        have.append(c.toLower());
    for (const QString &c : QString::fromLatin1(p.columns).split(u' '))
        EXPECT_TRUE(have.contains(c.toLower())) << p.table << " lacks " << c.toStdString();

    const QList<QVariantMap> rows = db.rows(QStringLiteral("select * from %1").arg(QLatin1String(p.table)));
    EXPECT_GE(rows.size(), 200);
    // Zero-padded year-month-day text sorts like the dates themselves, which is what lets the
    // filters compare it with Between.
    const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    QSet<int> years;
    for (const QVariantMap &row : rows) {
        // The map lookup is case-sensitive, so dateColumn must be spelled as the table declares
        // it. Another spelling yields an empty text, which fails the pattern.
        const QString day = row.value(QLatin1String(p.dateColumn)).toString();
        ASSERT_TRUE(shape.match(day).hasMatch()) << day.toStdString();
        // The pattern alone would accept 2025-02-30. Parsing makes that an invalid date, which
        // orders before every valid one and so fails the lower limit.
        const QDate date = QDate::fromString(day, Qt::ISODate);
        // Both ends count: 2022-06-30 to 2025-06-30.
        ASSERT_TRUE(date <= kAnchor && date >= kAnchor.addYears(-3)) << day.toStdString();
        years.insert(date.year());
    }
    // The allowed span touches four calendar years, 2022 to 2025, and the rows must fall in at
    // least three of them.
    EXPECT_GE(years.size(), 3);
    // The filter's own date range takes every row.
    EXPECT_EQ(db.rows(QStringLiteral("select * from %1 where %2 Between '1980-01-01' And '3000-01-01'")
                          .arg(QLatin1String(p.table), QLatin1String(p.dateColumn)))
                  .size(),
              rows.size());
}

// Date columns are written here in the spelling of their table. The lambda names each case after
// its table, so a failure shows which log is wrong.
INSTANTIATE_TEST_SUITE_P(
    Logs, DemoLogTableTest,
    ::testing::Values(
        LogColumns{"ywlog", "ACCNO Opcode OpName OPTYPE Opdate wdh YJKNUMBER", "Opdate"},
        LogColumns{"yylog", "Opcode ACCNO Opdate chequeno wdh YJKNumber OPTYPE Result", "Opdate"},
        LogColumns{"hylog", "Opcode OPTYPE Opdate wdh opName FhName FhCode", "Opdate"},
        LogColumns{"sjlog", "Opcode OpName APPNAME Opdate wdh", "Opdate"},
        LogColumns{"zgsqlog", "ZGCODE OPTYPE Opdate", "Opdate"},
        LogColumns{"zpgllog", "accno opcode opName zpid opdate pztype", "opdate"},
        LogColumns{"pjsblog",
                   "accno opcode OpName CHEQUENO opdate optime pztype ChequeResult wdh ChequeSeriesNo "
                   "opresult",
                   "opdate"},
        LogColumns{"ptfhlog", "ACCNO Opdate Opcode wdh YJKNUMBER", "Opdate"},
        LogColumns{"yjreqlog", "BranchNo MasterNo OPDATE", "OPDATE"}),
    [](const ::testing::TestParamInfo<LogColumns> &info) { return std::string(info.param.table); });

TEST_F(DemoDatabaseTest, descriptionsInTheLogsAreTheOnesTheHostHandsIn)
{
    DemoDatabase demo(folder(), kAnchor);
    ASSERT_TRUE(demo.prepare());
    DirectSqlite db(demo.databasePath());
    // Each statement is paired with the names its column may hold. For the authorizations mid(1)
    // leaves out entry 0, so a log row carrying that name fails.
    const struct
    {
        const char *sql;
        QStringList names;
    } uses[] = {
        {"select distinct OPTYPE from ywlog", HostLists::businessTypes().names},
        {"select distinct OPTYPE from yylog", HostLists::verifyMethods().names},
        {"select distinct Result from yylog", HostLists::verifyResults().names},
        {"select distinct OPTYPE from hylog", HostLists::tellerOperations().names},
        {"select distinct APPNAME from sjlog", HostLists::modules().names},
        {"select distinct OPTYPE from zgsqlog", HostLists::authorizations().names.mid(1)},
        {"select distinct pztype from zpgllog", HostLists::voucherTypes().names},
        {"select distinct ChequeResult from pjsblog", HostLists::recognitionResults().names},
    };
    for (const auto &use : uses) {
        const QList<QVariantMap> rows = db.rows(QLatin1String(use.sql));
        // Keeps the loop below from passing without checking anything when the statement fails or
        // the table is empty.
        EXPECT_GE(rows.size(), 2) << use.sql;
        for (const QVariantMap &row : rows)
            EXPECT_TRUE(use.names.contains(row.first().toString()))
                << use.sql << ": " << row.first().toString().toStdString();
    }
    // The recognition result's identifier is the statistics' opresult.
    const HostLists::List results = HostLists::recognitionResults();
    // ids and names run in parallel: the position of opresult in ids must be the position of the
    // row's ChequeResult in names. An identifier found at index 1 therefore has to go with
    // names[1].
    for (const QVariantMap &row :
         db.rows(QStringLiteral("select distinct opresult, ChequeResult from pjsblog")))
        EXPECT_EQ(
            results.names.at(results.ids.indexOf(qint16(row.value(QStringLiteral("opresult")).toInt()))),
            row.value(QStringLiteral("ChequeResult")).toString());
    // The supervisor dialog reads its list from index 1.
    EXPECT_EQ(HostLists::authorizationCount(), HostLists::authorizations().names.size() - 1);
}

TEST_F(DemoDatabaseTest, secondRunReusesTheDatabaseAndKeepsAnEditedSealIni)
{
    DemoDatabase first(folder(), kAnchor);
    ASSERT_TRUE(first.prepare());
    {
        // The block closes this connection before the second run opens the same file.
        DirectSqlite db(first.databasePath());
        // Only a database that was kept still has this row, since a rebuild starts from a new
        // file.
        ASSERT_TRUE(db.exec(QStringLiteral("insert into demo_info values ('marker', 'kept')")));
    }
    QFile ini(first.sealIniPath());
    // Appending leaves the generated part as it was, so the file differs from the default only by
    // an added section, as after an operator's edit.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[HYADM]\r\nHYOPMODE=0\r\n");
    // Closing flushes the buffered text, without which the read below could miss the new section.
    ini.close();
    const QByteArray edited = readFile(first.sealIniPath());
    // Unlike the edited seal.ini, a missing convert.ini has to be written again.
    QFile::remove(first.convertIniPath());

    // The business date is ten days later, 2025-07-10, and that alone must not cause a rebuild.
    DemoDatabase second(folder(), kAnchor.addDays(10));
    ASSERT_TRUE(second.prepare()) << second.errorText().toStdString();
    EXPECT_FALSE(second.builtDatabase());
    EXPECT_EQ(readFile(second.sealIniPath()), edited);
    EXPECT_TRUE(QFile::exists(second.convertIniPath()));
    DirectSqlite db(second.databasePath());
    EXPECT_EQ(db.rows(QStringLiteral("select value from demo_info where name = 'marker'")).size(), 1);
}

TEST_F(DemoDatabaseTest, aDamagedOrOutdatedDatabaseIsBuiltAgain)
{
    DemoDatabase demo(folder(), kAnchor);
    // The junk file is written before the first prepare(), so the folder has to be made here.
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        QFile junk(demo.databasePath());
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        // Lacks the header of an SQLite file, so prepare() has to notice this and build instead of
        // reporting an error.
        junk.write("not a database at all");
    }
    ASSERT_TRUE(demo.prepare()) << demo.errorText().toStdString();
    EXPECT_TRUE(demo.builtDatabase());
    {
        DirectSqlite db(demo.databasePath());
        EXPECT_EQ(db.rows(QStringLiteral("select * from WDDZ where WDH = '000'")).size(), 1);
        // A schema value other than the expected one marks the file as outdated, although its
        // tables are intact.
        ASSERT_TRUE(db.exec(QStringLiteral("update demo_info set value = '0' where name = 'schema'")));
    }
    ASSERT_TRUE(demo.prepare());
    // The same object is prepared twice, and builtDatabase() tells of the latest call.
    EXPECT_TRUE(demo.builtDatabase());
}

TEST_F(DemoDatabaseTest, anotherNumberOfBusinessRowsBuildsTheDatabaseAgain)
{
    DemoDatabase demo(folder(), kAnchor);
    ASSERT_TRUE(demo.prepare());
    // Takes effect at the next prepare(), which finds a database with a different number of rows
    // and replaces it.
    demo.setBusinessRows(2500);
    ASSERT_TRUE(demo.prepare()) << demo.errorText().toStdString();
    EXPECT_TRUE(demo.builtDatabase());
    {
        DirectSqlite db(demo.databasePath());
        EXPECT_EQ(db.rows(QStringLiteral("select ID from ywlog")).size(), 2500);
        // The browser sorts and pages by date through an index.
        EXPECT_EQ(db.rows(QStringLiteral("select name from sqlite_master where type = 'index' and "
                                         "tbl_name = 'ywlog' and sql like '%(Opdate, Optime)%'"))
                      .size(),
                  1);
    }
    ASSERT_TRUE(demo.prepare());
    // With the count unchanged the file is reused, and the flag of the earlier build is cleared.
    EXPECT_FALSE(demo.builtDatabase());
}

// Every column of the business log the browser sorts by reads the first page of a new order from an index
// (the query planner's own account), so a log of a bank's size sorts without reading all of it: under an
// account filter, and under the business log dialog's own filter, which always bounds the date (all but the
// time of day and the row number, columns of many values, which the planner then reads by the date).
TEST_F(DemoDatabaseTest, everyColumnOfTheBusinessLogSortsThroughAnIndex)
{
    DemoDatabase demo(folder(), kAnchor);
    demo.setBusinessRows(20000);
    ASSERT_TRUE(demo.prepare());
    DirectSqlite db(demo.databasePath());
    const char *const filters[] = {
        " Where AccNo like '201%'",
        " where  ACCNO  LIKE  '%'  and (Opcode Like '%')  And  OPTYPE  LIKE  '%'   And Opdate Between "
        "'1980-01-01' And '3000-01-01'"};
    for (const char *filter : filters) {
        // The columns come from the table itself, so one added to ywlog later is covered without a
        // change here.
        for (const QString &column : db.columns(QStringLiteral("ywlog"))) {
            if ((column == QLatin1String("Optime") || column == QLatin1String("ID")) &&
                QByteArray(filter).contains("Between"))
                continue;
            // SQLite can walk an index backwards, so one index has to serve both directions.
            for (const char *order : {"asc", "desc"}) {
                QStringList plan;
                // The plan is asked for without running the query. It comes as several rows, whose
                // detail texts are joined for a single search.
                for (const QVariantMap &row :
                     db.rows(QStringLiteral("explain query plan select * from (select * from ywlog%1) as "
                                            "demo_rows order by \"%2\" %3 limit 256")
                                 .arg(QLatin1String(filter), column, QLatin1String(order))))
                    plan.append(row.value(QStringLiteral("detail")).toString());
                const QString text = plan.join(u'|');
                // A statement that fails gives no plan, and an empty text would pass the next
                // check.
                EXPECT_FALSE(text.isEmpty());
                // SQLite reports a temporary B-tree when it has to sort the rows itself. Without
                // one they arrive in index order, and the limit of 256 ends the reading early.
                EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE")))
                    << filter << " by " << column.toStdString() << ": " << text.toStdString();
            }
        }
    }
}

// A folder reports whether its database is to be built before anything slow happens, and a build told to stop
// leaves no database, not even half of one.
TEST_F(DemoDatabaseTest, aStoppedBuildLeavesNoDatabase)
{
    DemoDatabase demo(folder(), kAnchor);
    demo.setBusinessRows(50000);
    // Writes the ini files and decides whether a build is due, but leaves the database to build().
    ASSERT_TRUE(demo.prepareFolder());
    EXPECT_TRUE(demo.createdSealIni());
    EXPECT_TRUE(demo.needsBuild());
    EXPECT_FALSE(QFileInfo::exists(demo.databasePath()));
    QList<qint64> told;
    // Returning false stops the build. With a total of 100 the callback agrees at 49 and refuses
    // at 50, so the stop comes with about half the work done.
    EXPECT_FALSE(demo.build([&told](qint64 done, qint64 total) {
        told.append(done);
        return done * 2 < total;
    }));
    // A build that was stopped returns false like a failed one, and only the text tells the two
    // apart.
    EXPECT_EQ(demo.errorText(), DemoDatabase::stoppedText());
    // Progress has to arrive in steps on the way, not just at the start and at the stop.
    EXPECT_GE(told.size(), 3);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_FALSE(QFileInfo::exists(demo.databasePath()));
    // The .part file beside the database must be gone too, or half a build would stay on disk.
    EXPECT_FALSE(QFileInfo::exists(demo.databasePath() + QStringLiteral(".part")));
    EXPECT_TRUE(demo.needsBuild());

    // Told to the end, it builds: the last step is the whole.
    qint64 last = 0;
    // Starts at -1 so that a callback that is never called fails below: last stays 0, and -1 * 9 /
    // 10 is 0 in integers, which 0 does not exceed.
    qint64 whole = -1;
    ASSERT_TRUE(demo.build([&](qint64 done, qint64 total) {
        last = done;
        whole = total;
        return true;
    })) << demo.errorText().toStdString();
    EXPECT_TRUE(demo.builtDatabase());
    EXPECT_FALSE(demo.needsBuild());
    // The last report may fall a little short of the total, but not by a tenth or more: for 1000
    // it must lie between 901 and 1000.
    EXPECT_GT(last, whole * 9 / 10);
    EXPECT_LE(last, whole);
    ASSERT_TRUE(demo.prepareFolder());
    // seal.ini was there already this time, so the flag from the first call must not linger.
    EXPECT_FALSE(demo.createdSealIni());
    EXPECT_FALSE(demo.needsBuild());
}

TEST_F(DemoDatabaseTest, theSameBusinessDateGivesTheSameRows)
{
    DemoDatabase a(QDir(m_dir.path()).filePath(QStringLiteral("a")), kAnchor);
    DemoDatabase b(QDir(m_dir.path()).filePath(QStringLiteral("b")), kAnchor);
    ASSERT_TRUE(a.prepare() && b.prepare());
    for (const QString &table : DemoDatabase::logTables()) {
        // Sorting by ID fixes the order, so the two lists can be compared row by row.
        const QString sql = QStringLiteral("select * from %1 order by ID").arg(table);
        // Both temporary connections live until the end of the statement, each under its own name.
        EXPECT_EQ(DirectSqlite(a.databasePath()).rows(sql), DirectSqlite(b.databasePath()).rows(sql))
            << table.toStdString();
    }
}

TEST_F(DemoDatabaseTest, aFolderThatCannotBeMadeIsReported)
{
    // A plain file stands where a folder is needed. Creating a folder below it fails for any user,
    // which permissions alone would not ensure.
    QFile blocker(QDir(m_dir.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DemoDatabase demo(QDir(m_dir.path()).filePath(QStringLiteral("file/demo")), kAnchor);
    EXPECT_FALSE(demo.prepare());
    // The message has to name the folder, so that the user can see which path failed.
    EXPECT_TRUE(demo.errorText().contains(QStringLiteral("file/demo"))) << demo.errorText().toStdString();
}

// The component itself finds the demo's seal.ini, and its database layer and branch directory read the demo
// database.
TEST_F(DemoDatabaseTest, theComponentReadsTheDemoFolder)
{
    DemoDatabase demo(folder(), kAnchor);
    ASSERT_TRUE(demo.prepare());
    // Has to come before CSysCfg is created, so that the component looks for seal.ini in the demo
    // folder.
    demo.activate();
    CSysCfg cfg;
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link.
    EXPECT_EQ(QFileInfo(cfg.iniFile()).canonicalFilePath(),
              QFileInfo(demo.sealIniPath()).canonicalFilePath());
    ASSERT_TRUE(cfg.GetParameter());
    EXPECT_EQ(cfg.BaseMode, QStringLiteral("SQLITE"));
    EXPECT_EQ(cfg.LocalBase, QStringLiteral("tarnex-demo.db"));

    // The business date the statistics dialog defaults to is the day the sample data ends.
    CSysCfgDb dictionaries;
    // The business date comes back as ISO text, here 2025-06-30.
    EXPECT_EQ(dictionaries.GetToday(), kAnchor.toString(Qt::ISODate));
    EXPECT_FALSE(dictionaries.lastError());

    const HostQuery::Result count =
        HostQuery::run(QStringLiteral("select count(*) as n from WDDZ"), {QStringLiteral("n")});
    ASSERT_TRUE(count.ok()) << count.error.toStdString();
    // One row with one column, as text: the demo has twelve branches, the head office included.
    EXPECT_EQ(count.rows, (QList<QStringList>{{QStringLiteral("12")}}));
    EXPECT_TRUE(HostQuery::columnsOf(QStringLiteral("ywlog")).contains(QStringLiteral("ACCNO")));
    // An unknown table must be reported as an error that names it, not as an empty result.
    const HostQuery::Result bad = HostQuery::run(QStringLiteral("select * from nosuchlog"), {});
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error.contains(QStringLiteral("nosuchlog"))) << bad.error.toStdString();
}

TEST_F(DemoDatabaseTest, theBranchDirectoryExpandsTheDemoBranches)
{
    DemoDatabase demo(folder(), kAnchor);
    ASSERT_TRUE(demo.prepare());
    demo.activate();
    CHy hy;
    // An empty szErr after construction means no error. The conversion to std::string makes a
    // failure print readable text.
    EXPECT_EQ(hy.szErr.toStdString(), "");
    EXPECT_EQ(hy.IsWdhExist(QStringLiteral("0011")), 1);
    EXPECT_EQ(hy.IsWdhExist(QStringLiteral("9999")), 0);
    // The result is left in sz_wdhs, not returned.
    hy.GetBelongedWDHS(QStringLiteral("001"));
    // The list begins with the branch asked for and goes depth first: 0011 is followed by 00111
    // and 00112 before 0012. Each number is quoted and followed by a comma, the last one too.
    EXPECT_EQ(hy.sz_wdhs.toStdString(), "'001','0011','00111','00112','0012',");
}

} // namespace
