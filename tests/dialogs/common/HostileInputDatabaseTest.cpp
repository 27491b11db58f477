#include "db/DbConnection.h"
#include "db/DbQuery.h"
#include "support/DialogDriver.h"
#include "support/EveryDialog.h"
#include "support/FilterLiterals.h"
#include "support/HostileInputs.h"
#include "support/MessageAnswerer.h"
#include "support/StoredBranchNumbers.h"
#include "support/TestConfig.h"
#include "support/TestDatabase.h"

#include <tarnex/CTarnex.h>
#include <tarnex/tarnex.h>

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

// Whatever reaches a typed field of any dialog (typed or pasted), the filter is the one the same field gives
// for the text an operator could have meant: the text without quotes, backslashes, NUL and unpaired
// surrogates. Each filter then runs on the database as one statement whose literals the database reads as
// the bound values they stand for, and " and 1=0" after it finds nothing. A dialog joins by a row of the
// opening table; its fields are found by themselves. TARNEX_HOSTILE_INPUTS sets how many generated inputs
// follow the hand-made ones (the long run: 250, about 11,000 field inputs a database).
namespace {

using EveryDialog::Opening;
using namespace HostileInputs;

const QList<qint16> kIds{1, 2, 3};
const QStringList kNames{QStringLiteral("存款"), QStringLiteral("取款"), QStringLiteral("转账")};

using FilterLiterals::Parsed;

Parsed parse(const QString &sql, bool backslashEscapes)
{
    return FilterLiterals::read(sql, backslashEscapes ? FilterLiterals::Reading::BackslashEscapes
                                                      : FilterLiterals::Reading::QuotesOnly);
}

std::vector<std::string> withoutBlanks(const QStringList &literals)
{
    std::vector<std::string> out;
    for (const QString &l : literals)
        out.push_back(QString(l).remove(QLatin1Char(' ')).toStdString());
    return out;
}

const QSet<QString> kKeywords{"where", "and", "or", "like", "between", "in", "not", "is", "null"};

class HostileInputOn : public ::testing::TestWithParam<TestDatabase::Backend>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam(), QStringLiteral("hostile"));
        ASSERT_TRUE(m_db->ok()) << m_db->skipReason().toStdString();
        ASSERT_TRUE(m_db->exec(QStringLiteral("create table WDDZ (WDH varchar(40), MASTERNO varchar(40))")));
        ASSERT_TRUE(m_db->insertRows(QStringLiteral("WDDZ"), {"WDH", "MASTERNO"},
                                     {{"000", ""}, {"001", "000"}, {"0011", "001"}}));
        ASSERT_TRUE(m_db->exec(QStringLiteral("create table hostile (id integer)")));
        m_config = std::make_unique<TestConfig>(m_db->sealIni());
        m_db->openComponentConnection(m_connection);
        ASSERT_EQ(m_connection.errorCode(), 0);
    }

    // Adds the columns a filter names to the scratch log table, and a row holding the values it looks for.
    void prepareTable(const Parsed &parsed)
    {
        static const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        QStringList columns;
        for (auto m = identifier.globalMatch(parsed.shape); m.hasNext();) {
            const QString name = m.next().captured().toLower();
            if (!kKeywords.contains(name) && !m_columns.contains(name)) {
                m_columns.insert(name);
                const QString type = GetParam() == TestDatabase::MariaDb
                                         ? QStringLiteral("text character set utf8mb4")
                                         : QStringLiteral("text");
                ASSERT_TRUE(
                    m_db->exec(QStringLiteral("alter table hostile add column %1 %2").arg(name, type)));
            }
        }
    }

    qint64 count(const QString &sql, const QVariantList &values = {})
    {
        const QStringList n = TestDatabase::column(m_connection, sql, QStringLiteral("n"), values);
        return n.isEmpty() ? -1 : n.first().toLongLong();
    }

    void runOnDatabase(const QString &what, const QString &filter)
    {
        const bool mysql = GetParam() == TestDatabase::MariaDb;
        const Parsed parsed = parse(filter, mysql);
        ASSERT_TRUE(parsed.closed) << what.toStdString() << ": a literal runs to the end";
        prepareTable(parsed);
        const QString head = QStringLiteral("select count(*) as n from hostile");
        // The bound form of the same conditions: every literal a bound value.
        QString bound = head + parsed.shape;
        QVariantList values;
        for (const QString &l : parsed.literals)
            values << l;
        try {
            const qint64 literal = count(head + filter);
            EXPECT_EQ(literal, count(bound, values)) << what.toStdString();
            EXPECT_EQ(count(head + filter + QStringLiteral(" and 1=0")), 0) << what.toStdString();
        } catch (const tarnex::Error &e) {
            ADD_FAILURE() << what.toStdString() << ": the statement fails: " << e.description().toStdString();
        }
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestConfig> m_config;
    db::DbConnection m_connection;
    QSet<QString> m_columns;
};

} // namespace

TEST_P(HostileInputOn, everyTypedFieldOfEveryDialogKeepsItsLiteral)
{
    MessageAnswerer answerer;
    bool ok = false;
    const int generated = qEnvironmentVariableIntValue("TARNEX_HOSTILE_INPUTS", &ok);
    QList<QString> inputs = handMadeInputs() + generatedInputs(ok ? generated : 6);
    int checked = 0;
    QHash<QString, int> filters;
    for (const Opening &opening : EveryDialog::openings()) {
        QStringList fields;
        {
            CTarnex t;
            DialogDriver::drive([&](QWidget *d) { fields = typedFields(d); });
            opening.call(t);
        }
        if (!fields.isEmpty())
            filters.insert(QLatin1String(opening.name), 0);
        for (const QString &field : fields) {
            for (qsizetype i = 0; i < inputs.size(); ++i) {
                const QString &input = inputs.at(i);
                const QString what =
                    QStringLiteral("%1.%2 input %3").arg(QLatin1String(opening.name), field).arg(i);
                // Typed key by key where a keyboard could type it, pasted otherwise.
                const bool typeIt =
                    input.size() <= 40 && i % 2 == 0 &&
                    std::all_of(input.begin(), input.end(), [](QChar c) { return c.unicode() >= 0x20; });
                const Outcome hostile = enter(opening, field, input, typeIt);
                const QString meant = intended(hostile.held);
                // A text that is nothing but quotes and blanks is the one case where the rules decide on the
                // text before its quotes go (a lone quote is the empty pattern, not "match all").
                if (meant != hostile.held && !meant.trimmed().isEmpty()) {
                    const Outcome clean = enter(opening, field, meant, false);
                    ASSERT_EQ(clean.held.toStdString(), meant.toStdString()) << what.toStdString();
                    // Blanks are trimmed before quotes go, so a blank after a dropped quote may stay: at
                    // the edge of its literal, or after a fixed start such as the Bank of the seal-card
                    // request log's branch; everything else is the same filter.
                    const bool mysql = GetParam() == TestDatabase::MariaDb;
                    const Parsed h = parse(hostile.filter, mysql), c = parse(clean.filter, mysql);
                    EXPECT_EQ(h.shape.toStdString(), c.shape.toStdString()) << what.toStdString();
                    EXPECT_EQ(withoutBlanks(h.literals), withoutBlanks(c.literals)) << what.toStdString();
                }
                ++checked;
                if (!hostile.filter.isEmpty() &&
                    !hostile.filter.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
                    runOnDatabase(what, hostile.filter);
                    ++filters[QLatin1String(opening.name)];
                }
                if (HasFailure())
                    return;
            }
        }
    }
    // Each dialog with a typed field reached its OK and gave filters to check (the statistics statement
    // needs a business date this database lacks; TsqlTextTest reads it).
    for (auto f = filters.cbegin(); f != filters.cend(); ++f) {
        if (f.key() != QLatin1String("SEALRESULTSTAT")) {
            EXPECT_GT(f.value(), 0) << f.key().toStdString();
        }
    }
    std::printf("hostile input: %d field inputs on %s, %d filters run\n", checked,
                TestDatabase::name(GetParam()), int(std::accumulate(filters.begin(), filters.end(), 0)));
}

// Branch numbers stored in the branch table are data; the expanded list of a branch keeps them and the
// database still reads each as one literal.
TEST_P(HostileInputOn, storedBranchNumbersInTheExpandedList)
{
    MessageAnswerer answerer;
    const QList<QString> stored = StoredBranchNumbers::hostile(20);
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < stored.size(); ++i)
        rows.append({stored.at(i), QStringLiteral("200")});
    rows.append({QStringLiteral("200"), QString()});
    ASSERT_TRUE(m_db->exec(QStringLiteral("delete from WDDZ")));
    ASSERT_TRUE(m_db->insertRows(QStringLiteral("WDDZ"), {"WDH", "MASTERNO"}, rows));
    m_config->write(m_db->sealIni("[USER]\r\nMODE=PROFILE65\r\n"));
    CTarnex t;
    DialogDriver::drive([&](QWidget *d) {
        DialogDriver::type(d, "txtWdh", QStringLiteral("200"));
        if (auto *sub = d->findChild<QWidget *>(QStringLiteral("chkSub")))
            QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(5, 5));
        DialogDriver::click(d, "BtnOk");
    });
    t.showComplex(QStringLiteral("YWRZ"), kIds, kNames, {}, {}, 2, 0, 0, 0, 0, true, false);
    const QString filter = t.SQLStr();
    ASSERT_TRUE(filter.contains(QLatin1String(" wdh in (")));
    // On MariaDB a number holding a backslash is listed in the hexadecimal text form, which the reader of
    // the list's literals knows.
    const FilterLiterals::Parsed read = FilterLiterals::read(
        filter, GetParam() == TestDatabase::MariaDb ? FilterLiterals::Reading::BackslashEscapes
                                                    : FilterLiterals::Reading::QuotesOnly);
    ASSERT_TRUE(read.closed) << "a literal runs to the end";
    prepareTable({read.shape, read.literals, read.closed});
    const QString head = QStringLiteral("select count(*) as n from hostile");
    QVariantList values;
    for (const QString &l : read.literals)
        values << l;
    try {
        EXPECT_EQ(count(head + filter), count(head + read.shape, values));
        EXPECT_EQ(count(head + filter + QStringLiteral(" and 1=0")), 0);
    } catch (const tarnex::Error &e) {
        ADD_FAILURE() << "the statement fails: " << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, HostileInputOn,
                         ::testing::Values(TestDatabase::Sqlite, TestDatabase::MariaDb),
                         [](const auto &info) { return std::string(TestDatabase::name(info.param)); });
