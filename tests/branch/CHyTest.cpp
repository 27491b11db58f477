#include "branch/CHy.h"
#include "db/DbConnection.h"
#include "db/DbQuery.h"
#include "support/ModalDriver.h"
#include "support/TestConfig.h"
#include "support/TestDatabase.h"

#include <tarnex/tarnex.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = QList<std::pair<QString, QString>>; // WDH, MASTERNO in the order the rows are stored

class CHyOn : public ::testing::TestWithParam<TestDatabase::Backend>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam(), QStringLiteral("chy"));
        if (!m_db->ok())
            GTEST_SKIP() << m_db->skipReason().toStdString();
        m_config = std::make_unique<TestConfig>(m_db->sealIni());
    }

    bool createBranches(const Rows &rows, const QString &table = QStringLiteral("WDDZ"))
    {
        if (!m_db->exec(
                QStringLiteral("create table %1 (WDH varchar(40), MASTERNO varchar(40), WDMC varchar(40))")
                    .arg(table)))
            return false;
        QList<QVariantList> values;
        for (const auto &row : rows)
            values.append({row.first, row.second, QStringLiteral("网点")});
        return values.isEmpty() || m_db->insertRows(table, {"WDH", "MASTERNO", "WDMC"}, values);
    }

    // Creating the directory with no message box expected. A zero-delay timer fires either inside the exec()
    // of a box the creation shows, which it then closes and reports, or right after the creation.
    std::unique_ptr<CHy> quietDirectory()
    {
        auto shown = std::make_shared<QString>();
        QTimer::singleShot(0, [shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                *shown = box->text();
                box->reject();
            }
        });
        auto directory = std::make_unique<CHy>();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown->isEmpty()) << "unexpected message: " << shown->toStdString();
        return directory;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestConfig> m_config;
};

const Rows ThreeLevels = {{"000", ""},     {"001", "000"},    {"0011", "001"},
                          {"0012", "001"}, {"00111", "0011"}, {"002", "000"}};

} // namespace

TEST_P(CHyOn, threeLevelTreeListsEachBranchFollowedByEverythingBelowIt)
{
    ASSERT_TRUE(createBranches(ThreeLevels));
    auto directory = quietDirectory();
    ASSERT_TRUE(directory->isConnected()) << directory->szErr.toStdString();
    EXPECT_TRUE(directory->szErr.isEmpty());
    EXPECT_TRUE(directory->sz_wdhs.isEmpty());
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("001")), QStringLiteral("'0012'"));
    EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'001','0011','00111','0012',"));
}

TEST_P(CHyOn, branchWithoutSubordinatesAndTwoExpansionsOnOneDirectory)
{
    ASSERT_TRUE(createBranches(ThreeLevels));
    auto directory = quietDirectory();
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("0012")), QStringLiteral("'0012'"));
    EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'0012',"));
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("0011")), QStringLiteral("'00111'"));
    EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'0012','0011','00111',"));
    // A number that is in no row still lists itself, as the recursive rule does.
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("999")), QStringLiteral("'999'"));
    EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'0012','0011','00111','999',"));
}

TEST_P(CHyOn, tableThatIsNoTreeEndsAndListsNoBranchTwice)
{
    // A and B name each other, C names itself, E is stored twice under two masters, D sits below A.
    ASSERT_TRUE(
        createBranches({{"A", "B"}, {"B", "A"}, {"C", "C"}, {"D", "A"}, {"E", "B"}, {"E", "D"}, {"F", "E"}}));
    auto directory = quietDirectory();
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("A")), QStringLiteral("'D'"));
    EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'A','B','E','F','D',"));
    directory->sz_wdhs.clear();
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("C")), QStringLiteral("'C'"));
    EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'C',"));
}

TEST_P(CHyOn, existenceComparesTheNumberExactlyAsPassed)
{
    ASSERT_TRUE(createBranches(ThreeLevels));
    auto directory = quietDirectory();
    const std::pair<const char *, qint16> cases[] = {
        {"001", 1}, {"00111", 1}, {"999", 0}, {" 001 ", 0},          {" 001", 0},
        {"00*", 0}, {"00%", 0},   {"", 0},    {"001' or '1'='1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(directory->IsWdhExist(QString::fromUtf8(c.first)), c.second);
    }
}

TEST_P(CHyOn, quoteInABranchNumberIsDataAndDoubledInTheList)
{
    ASSERT_TRUE(createBranches({{"0'1", "000"}, {"0'11", "0'1"}, {"0'12", "0'1"}, {"1", "x"}}));
    auto directory = quietDirectory();
    EXPECT_EQ(directory->IsWdhExist(QStringLiteral("0'1")), 1);
    EXPECT_EQ(directory->IsWdhExist(QStringLiteral("0''1")), 0);
    EXPECT_EQ(directory->IsWdhExist(QStringLiteral("x' or WDH='1")), 0);
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("0'1")), QStringLiteral("'0'12'"));
    // The first entry is the typed branch, which loses its quote as every typed value does; the stored
    // numbers below it keep theirs.
    EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'01','0''11','0''12',"));
    // The list stands in an SQL in-list unchanged.
    db::DbConnection connection;
    m_db->openComponentConnection(connection);
    db::DbQuery query;
    QString list = directory->sz_wdhs;
    list.chop(1);
    query.open(QStringLiteral("select WDH from WDDZ where WDH in (") + list + QLatin1Char(')'), connection);
    EXPECT_EQ(query.rowCount(), 2);
}

// Stored branch numbers are data the operator never typed: on MariaDB a backslash in one would escape the
// closing quote and let the rest of the number run as SQL.
TEST_P(CHyOn, storedBranchNumbersNeverLeaveTheirLiteral)
{
    const QString injection = QStringLiteral("x\\')) or 1=1 -- ");
    const QString trailing = QStringLiteral("10\\");
    Rows rows{{"200", ""}, {injection, "200"}, {trailing, "200"}, {"2001", trailing}, {"999", ""}};
    const bool sqlite = GetParam() == TestDatabase::Sqlite;
    // A text no literal can hold; SQLite stores it as it is.
    const QString withNul = QStringLiteral("n") + QChar(0) + QStringLiteral("ul");
    if (sqlite) {
        rows.append({withNul, "200"});
        rows.append({"2002", withNul});
    }
    ASSERT_TRUE(createBranches(rows));
    ASSERT_TRUE(m_db->exec(QStringLiteral("create table branchlog (wdh varchar(40))")));
    QList<QVariantList> logRows;
    for (const auto &row : rows)
        logRows.append({row.first});
    ASSERT_TRUE(m_db->insertRows(QStringLiteral("branchlog"), {"wdh"}, logRows));

    auto directory = quietDirectory();
    directory->GetBelongedWDHS(QStringLiteral("200"));
    QString list = directory->sz_wdhs;
    list.chop(1);
    db::DbConnection connection;
    m_db->openComponentConnection(connection);
    QStringList found =
        TestDatabase::column(connection,
                             QStringLiteral("select wdh from branchlog where 1=1 and  ( wdh in (") + list +
                                 QStringLiteral(")) order by wdh"),
                             QStringLiteral("wdh"));
    found.sort();
    QStringList expected{"200", "2001", trailing, injection};
    if (sqlite)
        expected.append(QStringLiteral("2002")); // below a left-out branch, still listed
    expected.sort();
    EXPECT_EQ(found, expected);
}

// A stored number may begin with U+FEFF, which drivers and SQLite itself take for a byte-order mark: the
// number is still looked up, matched and listed as stored, and never as the branch it would be without the
// mark (f, whose branch must not come in). A bound number that begins with U+FFFE, which SQLite would read in
// the other byte order, is looked up as itself too.
TEST_P(CHyOn, numbersBeginningWithAByteOrderMarkAreThemselves)
{
    const QString bom = QString(QChar(0xFEFF)) + QLatin1Char('f');
    const QString reversed = QString(QChar(0xFFFE)) + QStringLiteral("ge");
    ASSERT_TRUE(createBranches({{"R", ""},
                                {bom, "R"},
                                {"g", "R"},
                                {"below-mark", bom},
                                {"f", ""},
                                {"below-f", "f"},
                                {reversed, ""},
                                {"ge", ""}}));
    auto directory = quietDirectory();
    EXPECT_EQ(directory->IsWdhExist(bom), 1);
    EXPECT_EQ(directory->IsWdhExist(reversed), 1);
    EXPECT_EQ(directory->IsWdhExist(QString(QChar(0xFEFF)) + QStringLiteral("ge")), 0);
    EXPECT_EQ(directory->IsWdhExist(QString(QChar(0xFEFF)) + QStringLiteral("below-f")), 0);
    directory->GetBelongedWDHS(QStringLiteral("R"));
    const QString list = QStringLiteral("'R','") + bom + QStringLiteral("','below-mark','g',");
    EXPECT_EQ(directory->sz_wdhs.toUcs4(), list.toUcs4());
    directory->sz_wdhs.clear();
    // the typed branch itself, looked up and expanded as typed
    directory->GetBelongedWDHS(bom);
    EXPECT_EQ(directory->sz_wdhs.toUcs4(),
              (QLatin1Char('\'') + bom + QStringLiteral("','below-mark',")).toUcs4());
}

TEST_P(CHyOn, expansionKeepsThePerBranchOrderWithQueriesGrowingWithDepthNotSize)
{
    // 1 + 6 + 36 + 216 + 1296 branches over five levels, stored in a shuffled order so that the database's
    // own order matters.
    Rows rows;
    std::function<void(const QString &, int)> grow = [&](const QString &parent, int depth) {
        if (depth == 4)
            return;
        for (int i = 5; i >= 0; --i) {
            const QString child = parent + QString::number((i * 7 + depth) % 6);
            rows.append({child, parent});
            grow(child, depth + 1);
        }
    };
    rows.append({QStringLiteral("R"), QString()});
    grow(QStringLiteral("R"), 0);
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows.swapItemsAt(i, (i * 7919) % rows.size());
    ASSERT_TRUE(createBranches(rows));
    auto directory = quietDirectory();

    // The reference: one query per branch, in the order of the rule, on the same database.
    db::DbConnection connection;
    m_db->openComponentConnection(connection);
    ASSERT_EQ(connection.errorCode(), 0);
    QString expected;
    std::function<void(const QString &)> expand = [&](const QString &wdh) {
        expected += QLatin1Char('\'') + wdh + QLatin1String("',");
        db::DbQuery query;
        query.open(QStringLiteral("select WDH from WDDZ where MASTERNO = ?"), connection, {wdh});
        QStringList children;
        for (; !query.isEOF(); query.moveNext())
            children << query.fieldValue(QStringLiteral("WDH"));
        for (const QString &child : children)
            expand(child);
    };
    expand(QStringLiteral("R"));

    const int before = directory->queryCount();
    directory->GetBelongedWDHS(QStringLiteral("R"));
    EXPECT_EQ(directory->sz_wdhs, expected);
    EXPECT_EQ(directory->sz_wdhs.count(QLatin1Char(',')), rows.size());
    // One statement a level (the level below the leaves included), a level of more than a few hundred
    // branches in a few: 1555 branches cost at most 8, where one a branch would cost 1555.
    EXPECT_LE(directory->queryCount() - before, 8);
}

TEST_P(CHyOn, wideLevelsReadAtOnceKeepTheOrderEndLoopsAndListNoBranchTwice)
{
    // Nine branches below R make the next level wide enough to be taken from one read of the table. Below
    // them A and B lead back to R and R1, E is stored twice (the row stored first decides its place), C
    // names itself.
    Rows rows{{"R", ""}};
    for (int i = 1; i <= 9; ++i)
        rows.append({QStringLiteral("R%1").arg(i), QStringLiteral("R")});
    rows += Rows{{"E", "R3"}, {"A", "R1"}, {"E", "R2"}, {"R", "A"}, {"B", "R2"},
                 {"R1", "B"}, {"F", "E"},  {"C", "C"},  {"C", "R9"}};
    ASSERT_TRUE(createBranches(rows));
    auto directory = quietDirectory();
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("R")), QStringLiteral("'C'"));
    EXPECT_EQ(directory->sz_wdhs,
              QStringLiteral("'R','R1','A','R2','B','R3','E','F','R4','R5','R6','R7','R8','R9','C',"));
    // A second expansion on the same directory appends, and one near the leaves still lists itself.
    EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("E")), QStringLiteral("'F'"));
    EXPECT_TRUE(directory->sz_wdhs.endsWith(QStringLiteral("'R9','C','E','F',")));
}

TEST_P(CHyOn, wideLevelsMatchMasterNumbersAsTheDatabaseCompares)
{
    // MariaDB's collation ignores letter case and trailing blanks, SQLite compares exactly; Xq and xq are
    // two branches either way.
    Rows rows{{"r", ""}};
    for (int i = 1; i <= 9; ++i)
        rows.append({QStringLiteral("k%1").arg(i), QStringLiteral("r")});
    rows += Rows{{"x1", "K1 "}, {"x2", "K2"}, {"Xq", "k3"}, {"xq", "k3"}, {"y", "xQ"}};
    ASSERT_TRUE(createBranches(rows));
    auto directory = quietDirectory();
    directory->GetBelongedWDHS(QStringLiteral("r"));
    if (GetParam() == TestDatabase::MariaDb)
        EXPECT_EQ(
            directory->sz_wdhs,
            QStringLiteral("'r','k1','x1','k2','x2','k3','Xq','y','xq','k4','k5','k6','k7','k8','k9',"));
    else
        EXPECT_EQ(directory->sz_wdhs,
                  QStringLiteral("'r','k1','k2','k3','Xq','xq','k4','k5','k6','k7','k8','k9',"));
}

// A table is read at once in its columns' own character set: on MariaDB utf8mb4 as stored, any other
// converted on the server. Each gives the list the level statements give, and a number in the table's own
// letters keeps them (SQLite has one kind of text).
TEST_P(CHyOn, wideLevelsReadAlikeInEveryCharacterSetOfTheTable)
{
    const std::vector<std::pair<const char *, const char *>> charsets =
        GetParam() == TestDatabase::MariaDb
            ? std::vector<std::pair<const char *, const char *>>{{"utf8mb4", "e"}, {"utf8mb4", "é"},
                                                                 {"utf8mb3", "é"}, {"latin1", "é"},
                                                                 {"gbk", "网点"},  {"ascii", "e"}}
            : std::vector<std::pair<const char *, const char *>>{{"", "e"}, {"", "网点"}};
    for (const auto &[charset, letters] : charsets) {
        SCOPED_TRACE(std::string(charset) + " " + letters);
        const QString own = QStringLiteral("R") + QString::fromUtf8(letters);
        Rows rows{{"R", ""}};
        for (int i = 1; i <= 9; ++i)
            rows.append({QStringLiteral("R%1").arg(i), QStringLiteral("R")});
        rows += Rows{{"A", "R1"}, {own, "R2"}, {"B", own}, {"C", "R9"}};
        ASSERT_TRUE(m_db->exec(QStringLiteral("drop table if exists WDDZ")));
        QString create =
            QStringLiteral("create table WDDZ (WDH varchar(40), MASTERNO varchar(40), WDMC varchar(40))");
        if (*charset)
            create += QStringLiteral(" default charset ") + QLatin1String(charset);
        ASSERT_TRUE(m_db->exec(create));
        QList<QVariantList> values;
        for (const auto &row : rows)
            values.append({row.first, row.second, QStringLiteral("x")});
        ASSERT_TRUE(m_db->insertRows(QStringLiteral("WDDZ"), {"WDH", "MASTERNO", "WDMC"}, values));
        auto directory = quietDirectory();
        EXPECT_EQ(directory->GetBelongedWDHS(QStringLiteral("R")), QStringLiteral("'C'"));
        EXPECT_EQ(directory->sz_wdhs, QStringLiteral("'R','R1','A','R2','") + own +
                                          QStringLiteral("','B','R3','R4','R5','R6','R7','R8','R9','C',"));
    }
}

TEST_P(CHyOn, emptyBranchTableIsAWarningAndTheDirectoryStaysUsable)
{
    ASSERT_TRUE(createBranches({}));
    ModalDriver::Message message;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &message);
    CHy directory;
    ASSERT_TRUE(message.seen);
    EXPECT_EQ(message.title, QStringLiteral("系统提示"));
    EXPECT_EQ(message.text, QStringLiteral("网点对照表不能为空!"));
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(message.buttons, QMessageBox::Ok);
    EXPECT_TRUE(directory.isConnected());
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), 0);
}

TEST_P(CHyOn, unreadableBranchTableIsAClearWarning)
{
    // No table WDDZ at all: creation says so and goes on; the lookups answer "no answer".
    ModalDriver::Message message;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &message);
    CHy directory;
    ASSERT_TRUE(message.seen);
    EXPECT_EQ(message.title, QStringLiteral("系统提示"));
    EXPECT_TRUE(message.text.startsWith(QStringLiteral("读取网点对照表失败:"))) << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(QStringLiteral("WDDZ"), Qt::CaseInsensitive))
        << message.text.toStdString();
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_THROW(directory.GetBelongedWDHS(QStringLiteral("001")), tarnex::Error);
    EXPECT_TRUE(directory.sz_wdhs.isEmpty());
}

TEST_P(CHyOn, tellerAdministrationWindowSendsTheDirectoryToTheHostDatabase)
{
    // The local database has no branch 001; the host database (a table of another name standing for it is
    // not possible, so a second database) has.
    ASSERT_TRUE(createBranches({{"L1", "000"}}));
    TestDatabase host(GetParam(), QStringLiteral("chyhost"));
    ASSERT_TRUE(host.ok()) << host.skipReason().toStdString();
    ASSERT_TRUE(host.exec(QStringLiteral("create table WDDZ (WDH varchar(40), MASTERNO varchar(40))")));
    ASSERT_TRUE(host.insertRows(QStringLiteral("WDDZ"), {"WDH", "MASTERNO"},
                                {{QStringLiteral("H1"), QStringLiteral("000")}}));
    const QByteArray hostKeys = "[NETPARAM]\r\nHOSTSERVER=" + host.server().toUtf8() +
                                "\r\nHOSTBASEMODE=" + host.baseMode().toUtf8() +
                                "\r\nHOSTLOCALBASE=" + host.databaseName().toUtf8() + "\r\n";
    struct Case
    {
        const char *name;
        const char *hyadm;
        const char *title; // of a visible top-level window, or none
        bool visible;
        bool host;
    };
    const Case cases[] = {
        {"no-window-local", "HYMANAGEMODE=2\r\n", nullptr, false, false},
        {"window-open-host", "HYMANAGEMODE=2\r\n", "行员管理", true, true},
        {"window-hidden-local", "HYMANAGEMODE=2\r\n", "行员管理", false, false},
        {"other-title-local", "HYMANAGEMODE=2\r\n", "行员管理 ", true, false},
        {"window-but-mode-1-local", "HYMANAGEMODE=1\r\n", "行员管理", true, false},
        {"hyopmode-1-host", "HYOPMODE=1\r\n", nullptr, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_config->write(m_db->sealIni(hostKeys + "[HYADM]\r\n" + c.hyadm));
        std::unique_ptr<QWidget> window;
        if (c.title) {
            window = std::make_unique<QWidget>();
            window->setWindowTitle(QString::fromUtf8(c.title));
            if (c.visible)
                window->show();
        }
        auto directory = quietDirectory();
        EXPECT_EQ(directory->IsWdhExist(QStringLiteral("H1")), c.host ? 1 : 0);
        EXPECT_EQ(directory->IsWdhExist(QStringLiteral("L1")), c.host ? 0 : 1);
    }
}

TEST_P(CHyOn, failedConnectionIsShownAndEveryLookupAnswersNoAnswer)
{
    const QByteArray broken =
        GetParam() == TestDatabase::Sqlite
            ? QByteArray("[DATABASESET]\r\nBASEMODE=SQLITE\r\n[SQLSERVER]\r\nSERVER=LocalFile\r\n"
                         "LOCALBASE=/nonexistent/folder/local.db\r\n")
            : "[DATABASESET]\r\nBASEMODE=MYSQL\r\n[SQLSERVER]\r\nSERVER=" + m_db->server().toUtf8() +
                  "\r\nLOCALBASE=no_such_database_here\r\n";
    m_config->write(broken);
    ModalDriver::Message message;
    ModalDriver::answerNextMessage(QMessageBox::Ok, &message);
    CHy directory;
    ASSERT_TRUE(message.seen);
    EXPECT_FALSE(directory.isConnected());
    EXPECT_EQ(message.title, QStringLiteral("系统提示"));
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(message.buttons, QMessageBox::Ok);
    EXPECT_EQ(message.text, directory.szErr);
    const QString server = GetParam() == TestDatabase::Sqlite ? QStringLiteral("LocalFile") : m_db->server();
    EXPECT_TRUE(directory.szErr.startsWith(QStringLiteral("连接数据库") + server + QStringLiteral("失败:")))
        << directory.szErr.toStdString();
    EXPECT_GT(directory.szErr.size(),
              (QStringLiteral("连接数据库") + server + QStringLiteral("失败:")).size());
    if (m_db->mariaDb()) {
        EXPECT_FALSE(directory.szErr.contains(m_db->mariaDb()->password));
    }
    EXPECT_EQ(directory.IsWdhExist(QStringLiteral("001")), -1);
    EXPECT_THROW(directory.GetBelongedWDHS(QStringLiteral("001")), tarnex::Error);
}

TEST_P(CHyOn, tenThousandDirectoriesLeaveNoConnectionBehind)
{
    ASSERT_TRUE(createBranches(ThreeLevels));
    const QStringList before = QSqlDatabase::connectionNames();
    const int rounds = GetParam() == TestDatabase::Sqlite ? 10000 : 1000;
    for (int i = 0; i < rounds; ++i) {
        CHy directory;
        ASSERT_TRUE(directory.isConnected()) << i << directory.szErr.toStdString();
        if (i % 100 == 0) {
            ASSERT_EQ(directory.IsWdhExist(QStringLiteral("001")), 1);
        }
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, CHyOn, ::testing::Values(TestDatabase::Sqlite, TestDatabase::MariaDb),
                         [](const ::testing::TestParamInfo<TestDatabase::Backend> &info) {
                             return std::string(TestDatabase::name(info.param));
                         });
