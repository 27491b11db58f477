#include "db/DbConnection.h"
#include "db/DbQuery.h"
#include "support/DialogDriver.h"
#include "support/EveryDialog.h"
#include "support/FilterLiterals.h"
#include "support/GTestQtPrint.h"
#include "support/MariaDbServer.h"
#include "support/StoredBranchNumbers.h"
#include "support/TestConfig.h"
#include "support/TestDatabase.h"

#include <tarnex/CTarnex.h>
#include <tarnex/tarnex.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

// The expanded branch list is part of a filter the host runs on its log database, whose kind is BASEMODE;
// the branch table may sit in another database of another kind ([HYADM] HYOPMODE=1 and [NETPARAM]), and
// MariaDB may run with or without NO_BACKSLASH_ESCAPES. For every pair of kinds, every dialog with the
// include-sub-organisations box and the hostile stored numbers, the list holds exactly the stored numbers as
// the log database reads them, the filter finds the rows of its bound-parameter form and the rows of those
// branches only, and " and 1=0" after it finds nothing. TARNEX_HOSTILE_INPUTS sets how many generated
// numbers join the hand-made ones (the generator's long run).
namespace {

using FilterLiterals::Reading;

enum class Kind
{
    Sqlite,
    MariaDb,
    MariaDbNoBackslashEscapes,
};

struct KindPair
{
    Kind log;
    Kind branches;
};

bool isMariaDb(Kind kind)
{
    return kind != Kind::Sqlite;
}

const char *nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Sqlite:
        return "Sqlite";
    case Kind::MariaDb:
        return "MariaDb";
    case Kind::MariaDbNoBackslashEscapes:
        return "MariaDbNoBackslashEscapes";
    }
    return "";
}

const QString kRoot = QStringLiteral("R3");
const QString kBranchHead = QStringLiteral(" and  ( wdh in (");

// One private MariaDB server for the program, started by the first pair that needs it. Its global sql_mode
// is the mode of every session opened afterwards, the component's own and the one standing in for the host,
// and no other test program meets it.
struct PrivateServer
{
    QTemporaryDir folder;
    std::unique_ptr<MariaDbServer> server;
    QString whyNot;
    QString defaultMode;
    bool tried = false;
};

PrivateServer &privateServer()
{
    static PrivateServer s;
    if (!s.tried) {
        s.tried = true;
        s.server = MariaDbServer::startPrivate(s.folder.filePath(QStringLiteral("server")), &s.whyNot);
    }
    return s;
}

// Closes every message box that comes up with its default answer; a refused OK then leaves the dialog open
// and the driver cancels it, so the filter is empty and the test says so.
class MessageAnswerer
{
public:
    MessageAnswerer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(w))
                shown << box->text();
            EveryDialog::answerMessage(w);
        });
        m_timer.start();
    }

    QStringList shown;

private:
    QTimer m_timer;
};

// The warnings of the component's log output while the object lives.
class WarningLog
{
public:
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::collect); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

QPushButton *okButton(QWidget *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        const QString text = b->text().remove(QLatin1Char(' '));
        if (text == QStringLiteral("确定"))
            return b;
    }
    return nullptr;
}

bool fitsInLiteral(const QString &number)
{
    return !number.contains(QChar(0)) && number.isValidUtf16();
}

std::string shown(const QStringList &list)
{
    QString out;
    for (const QString &s : list) {
        out += QLatin1Char('[');
        for (const QChar c : s)
            out += c.unicode() < 0x20 || c.unicode() > 0x7e
                       ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                       : QString(c);
        out += QLatin1String("] ");
    }
    return out.toStdString();
}

const QSet<QString> kKeywords{"where", "and", "or", "like", "between", "in", "not", "is", "null", "concat"};

class BranchKindPairs : public ::testing::TestWithParam<KindPair>
{
protected:
    static void TearDownTestSuite() { privateServer().server.reset(); }

    void SetUp() override
    {
        const KindPair pair = GetParam();
        if (isMariaDb(pair.log) || isMariaDb(pair.branches)) {
            PrivateServer &s = privateServer();
            if (!s.server) {
                if (!qEnvironmentVariableIsEmpty("TARNEX_MARIADB_SCRIPT"))
                    FAIL() << "the private server must be there: " << s.whyNot.toStdString();
                GTEST_SKIP() << s.whyNot.toStdString();
            }
        }
        m_log = database(pair.log, QStringLiteral("log"));
        m_branches = database(pair.branches, QStringLiteral("branches"));
        ASSERT_TRUE(m_log->ok() && m_branches->ok());
        if (isMariaDb(pair.log) || isMariaDb(pair.branches))
            setBackslashMode(pair.log == Kind::MariaDbNoBackslashEscapes ||
                             pair.branches == Kind::MariaDbNoBackslashEscapes);
        if (HasFatalFailure())
            return;
        fillBranches();
        if (HasFatalFailure())
            return;
        m_config = std::make_unique<TestConfig>(m_log->sealIni(
            "[USER]\r\nMODE=PROFILE65\r\n[HYADM]\r\nHYOPMODE=1\r\n[NETPARAM]\r\nHOSTBASEMODE=" +
            m_branches->baseMode().toUtf8() + "\r\nHOSTSERVER=" + m_branches->server().toUtf8() +
            "\r\nHOSTLOCALBASE=" + m_branches->databaseName().toUtf8() + "\r\n"));
        m_log->openComponentConnection(m_connection);
        ASSERT_EQ(m_connection.errorCode(), 0) << m_connection.errorText().toStdString();
        if (isMariaDb(pair.log)) {
            // the mode the filter is read in is the one under test
            const QString mode = TestDatabase::column(m_connection, QStringLiteral("select @@sql_mode as m"),
                                                      QStringLiteral("m"))
                                     .value(0);
            ASSERT_EQ(mode.contains(QLatin1String("NO_BACKSLASH_ESCAPES")),
                      pair.log == Kind::MariaDbNoBackslashEscapes)
                << mode.toStdString();
        }
    }

    static std::unique_ptr<TestDatabase> database(Kind kind, const QString &name)
    {
        if (!isMariaDb(kind))
            return std::make_unique<TestDatabase>(TestDatabase::Sqlite, name);
        return std::make_unique<TestDatabase>(*privateServer().server, name);
    }

    TestDatabase &mariaDb() { return isMariaDb(GetParam().log) ? *m_log : *m_branches; }

    void setBackslashMode(bool noEscapes)
    {
        PrivateServer &s = privateServer();
        QSqlQuery q(mariaDb().admin());
        if (s.defaultMode.isNull()) {
            ASSERT_TRUE(q.exec(QStringLiteral("select @@global.sql_mode")) && q.next());
            s.defaultMode = q.value(0).toString();
            ASSERT_FALSE(s.defaultMode.contains(QLatin1String("NO_BACKSLASH_ESCAPES")));
        }
        QString mode = s.defaultMode;
        if (noEscapes)
            mode += mode.isEmpty() ? QStringLiteral("NO_BACKSLASH_ESCAPES")
                                   : QStringLiteral(",NO_BACKSLASH_ESCAPES");
        ASSERT_TRUE(mariaDb().exec(QStringLiteral("set global sql_mode = ?"), {mode}));
    }

    // R3 with the probed and the hostile numbers below it. Two of them have a branch of their own, so that
    // a MASTERNO is read exactly too; f stands apart with a branch of its own, and neither may come in.
    void fillBranches()
    {
        TestDatabase &b = *m_branches;
        ASSERT_TRUE(b.exec(QStringLiteral("create table WDDZ (WDH varchar(40), MASTERNO varchar(40))")));
        const QVariant none(QMetaType::fromType<QString>());
        const QString bom = QString(QChar(0xFEFF)) + QLatin1Char('f');
        bool ok = false;
        const int generated = qEnvironmentVariableIntValue("TARNEX_HOSTILE_INPUTS", &ok);
        QList<QVariantList> rows{{kRoot, none}};
        for (const QString &number :
             StoredBranchNumbers::probed() + StoredBranchNumbers::hostile(ok ? generated : 20))
            rows.append({number, kRoot});
        rows.append({QStringLiteral("R3-1"), QStringLiteral("x\\")});
        rows.append({QStringLiteral("R3-2"), bom});
        rows.append({QStringLiteral("f"), none});
        rows.append({QStringLiteral("f-1"), QStringLiteral("f")});
        ASSERT_TRUE(b.insertRows(QStringLiteral("WDDZ"), {"WDH", "MASTERNO"}, rows));

        // What the table holds, read past every driver's decoding: SQLite hands its text over as it
        // stands, MariaDB's as hexadecimal bytes.
        QSqlQuery q(b.admin());
        const bool hex = b.backend() == TestDatabase::MariaDb;
        ASSERT_TRUE(q.exec(hex ? QStringLiteral("select hex(WDH), hex(MASTERNO), MASTERNO is null from WDDZ")
                               : QStringLiteral("select WDH, MASTERNO, MASTERNO is null from WDDZ")));
        QList<std::pair<QString, QString>> stored;
        while (q.next()) {
            const auto text = [&](int i) {
                return hex ? FilterLiterals::utf8(QByteArray::fromHex(q.value(i).toByteArray()))
                           : q.value(i).toString();
            };
            stored.append({text(0), q.value(2).toInt() ? QString() : text(1)});
        }
        // R3 and everything below it, each once: the numbers the list must hold.
        QStringList below{kRoot};
        for (qsizetype i = 0; i < below.size(); ++i)
            for (const auto &row : stored)
                if (!row.second.isNull() && row.second == below.at(i) && !below.contains(row.first))
                    below << row.first;
        for (const QString &n : below)
            (fitsInLiteral(n) ? m_expected : m_leftOut) << n;

        // The log: a row for every stored number, and texts a misread number would find.
        TestDatabase &l = *m_log;
        ASSERT_TRUE(l.exec(QStringLiteral("create table branchlog (id integer, wdh varchar(40))")));
        QList<QVariantList> logRows;
        int id = 0;
        for (const auto &row : stored)
            logRows.append({++id, row.first});
        for (const QString &decoy : {QStringLiteral("x\\\\"), QStringLiteral("x"), QString(QChar(0xFEFF)),
                                     QStringLiteral(")) or 1=1 --"), QStringLiteral("R3'")})
            logRows.append({++id, decoy});
        m_logRows = id;
        ASSERT_TRUE(l.insertRows(QStringLiteral("branchlog"), {"id", "wdh"}, logRows));
    }

    // The filter of the dialog with branch R3 and the box ticked; nothing for a dialog without the box.
    std::optional<QString> expandThroughDialog(const EveryDialog::Opening &opening)
    {
        CTarnex t;
        bool hasBox = false;
        DialogDriver::drive([&](QWidget *d) {
            auto *sub = d->findChild<QCheckBox *>(QStringLiteral("chkSub"));
            hasBox = sub && sub->isVisibleTo(d);
            if (!hasBox)
                return;
            DialogDriver::type(d, "txtWdh", kRoot);
            QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_TRUE(sub->isChecked());
            QPushButton *ok = okButton(d);
            ASSERT_TRUE(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        opening.call(t);
        if (!hasBox)
            return std::nullopt;
        return t.SQLStr();
    }

    // Adds the columns a filter names to the log table, with values its conditions other than the branch
    // take, so that only the branch condition chooses rows.
    void prepareColumns(const QString &shape)
    {
        static const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        for (auto m = identifier.globalMatch(shape); m.hasNext();) {
            const QString name = m.next().captured().toLower();
            if (kKeywords.contains(name) || name == QLatin1String("wdh") || m_columns.contains(name))
                continue;
            m_columns.insert(name);
            const char *value = name.contains(QLatin1String("date"))   ? "2009-11-13"
                                : name.contains(QLatin1String("time")) ? "09:00:00"
                                                                       : "5";
            ASSERT_TRUE(
                m_log->exec(QStringLiteral("alter table branchlog add column %1 varchar(40) default '%2'")
                                .arg(name, value)));
        }
    }

    QStringList ids(const QString &sql, const QVariantList &values = {})
    {
        return TestDatabase::column(m_connection, QStringLiteral("select id from branchlog") + sql,
                                    QStringLiteral("id"), values);
    }

    void check(const char *dialog, const QString &filter)
    {
        SCOPED_TRACE(dialog);
        const qsizetype at = filter.indexOf(kBranchHead);
        ASSERT_GE(at, 0) << "no expanded list in " << filter.toStdString();
        const Reading reading =
            GetParam().log == Kind::MariaDb ? Reading::BackslashEscapes : Reading::QuotesOnly;
        const FilterLiterals::Parsed whole = FilterLiterals::read(filter, reading);
        const FilterLiterals::Parsed list = FilterLiterals::read(filter.mid(at), reading);
        ASSERT_TRUE(whole.closed) << "a literal runs to the end: " << shown({filter.mid(at)});
        ASSERT_EQ(list.shape.count(QLatin1Char('?')), list.literals.size());
        prepareColumns(whole.shape);
        if (HasFatalFailure())
            return;

        // Every stored number below R3 that a literal can hold, each once, as the log database reads it.
        QStringList missed = m_expected, foreign;
        for (const QString &l : list.literals)
            if (!missed.removeOne(l))
                foreign << l;
        EXPECT_TRUE(missed.isEmpty() && foreign.isEmpty())
            << "missed: " << shown(missed) << "\nlisted but not stored below R3: " << shown(foreign);

        QStringList marks;
        QVariantList meant;
        for (const QString &n : m_expected) {
            marks << QStringLiteral("?");
            meant << n;
        }
        QVariantList bound;
        for (const QString &l : whole.literals)
            bound << l;
        try {
            EXPECT_EQ(ids(filter.left(at)).size(), m_logRows) << "only the branch condition chooses rows";
            const QString found = ids(filter).join(QLatin1Char(' '));
            EXPECT_EQ(found, ids(whole.shape, bound).join(QLatin1Char(' ')))
                << "the bound-parameter form finds other rows";
            const QString of =
                QStringLiteral(" where wdh in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
            EXPECT_EQ(found, ids(of, meant).join(QLatin1Char(' '))) << "the rows of R3's branches";
            EXPECT_EQ(ids(filter + QStringLiteral(" and 1=0")).join(QLatin1Char(' ')), QString());
        } catch (const tarnex::Error &e) {
            ADD_FAILURE() << "the filter fails on the log database: " << e.description().toStdString();
        }
    }

    std::unique_ptr<TestDatabase> m_log;
    std::unique_ptr<TestDatabase> m_branches;
    std::unique_ptr<TestConfig> m_config;
    db::DbConnection m_connection;
    QStringList m_expected;
    QStringList m_leftOut;
    int m_logRows = 0;
    QSet<QString> m_columns;
};

} // namespace

TEST_P(BranchKindPairs, everyDialogListsEveryStoredNumberAsTheLogDatabaseReadsIt)
{
    MessageAnswerer answerer;
    int dialogs = 0;
    for (const EveryDialog::Opening &opening : EveryDialog::openings()) {
        WarningLog warnings;
        WarningLog::lines().clear();
        const std::optional<QString> filter = expandThroughDialog(opening);
        if (!filter)
            continue;
        ++dialogs;
        EXPECT_EQ(answerer.shown, QStringList()) << opening.name;
        answerer.shown.clear();
        check(opening.name, *filter);
        // A number no literal can hold is left out, and the log output names it.
        const qsizetype leftOut =
            std::count_if(WarningLog::lines().begin(), WarningLog::lines().end(), [](const QString &l) {
                return l.contains(QLatin1String("left out of the branch list"));
            });
        EXPECT_EQ(leftOut, m_leftOut.size()) << opening.name;
    }
    // YWRZ, YYRZ, HYRZ and PJSBRZ
    EXPECT_EQ(dialogs, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BranchKindPairs,
    ::testing::Values(KindPair{Kind::Sqlite, Kind::Sqlite}, KindPair{Kind::Sqlite, Kind::MariaDb},
                      KindPair{Kind::Sqlite, Kind::MariaDbNoBackslashEscapes},
                      KindPair{Kind::MariaDb, Kind::Sqlite},
                      KindPair{Kind::MariaDbNoBackslashEscapes, Kind::Sqlite},
                      KindPair{Kind::MariaDb, Kind::MariaDb},
                      KindPair{Kind::MariaDbNoBackslashEscapes, Kind::MariaDbNoBackslashEscapes}),
    [](const ::testing::TestParamInfo<KindPair> &info) {
        return std::string("Log") + nameOf(info.param.log) + "_Branches" + nameOf(info.param.branches);
    });
