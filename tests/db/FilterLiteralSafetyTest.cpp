#include "base/mdlTarnex.h"
#include "db/DbConnection.h"
#include "support/TestDatabase.h"

#include <tarnex/tarnex.h>

#include <gtest/gtest.h>

// Whatever the operator types, the filter a dialog builds from it is one statement whose conditions are
// exactly the intended ones: the same rows as the bound-parameter form of the same conditions, on every
// database kind we can run here.
namespace {

// What the operator types, and by hand what it must come to: the account pattern (quotes, backslashes and
// NULs dropped, * and ? as wildcards) and the literal of a text field (quotes, backslashes and NULs dropped).
struct Hostile
{
    QString typed;
    QString pattern;
    QString literal;
};

QList<Hostile> hostileTexts()
{
    const QString longA(3000, QLatin1Char('a'));
    return {
        {QStringLiteral("' or '1'='1"), QStringLiteral(" or 1=1"), QStringLiteral(" or 1=1")},
        {QStringLiteral("x' or 1=1 -- "), QStringLiteral("x or 1=1 -- "), QStringLiteral("x or 1=1 -- ")},
        // a backslash before the closing quote escapes it on MariaDB
        {QStringLiteral("abc\\"), QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("abc\\\\"), QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("\\' or 1=1 #"), QStringLiteral(" or 1=1 #"), QStringLiteral(" or 1=1 #")},
        {QStringLiteral("'); delete from lit; --"), QStringLiteral("); delete from lit; --"),
         QStringLiteral("); delete from lit; --")},
        {QStringLiteral("a'' or ''='"), QStringLiteral("a or ="), QStringLiteral("a or =")},
        {QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%")},
        {QStringLiteral("_"), QStringLiteral("_"), QStringLiteral("_")},
        {QStringLiteral("*"), QStringLiteral("%"), QStringLiteral("*")},
        {QStringLiteral("?0?"), QStringLiteral("_0_"), QStringLiteral("?0?")},
        {QStringLiteral("100%_\\%"), QStringLiteral("100%_%"), QStringLiteral("100%_%")},
        {QStringLiteral("网点'号"), QStringLiteral("网点号"), QStringLiteral("网点号")},
        // its GBK form ends with the backslash byte 0x5C
        {QStringLiteral("縗'"), QStringLiteral("縗"), QStringLiteral("縗")},
        // the classic 0xBF 0x27 pair of multi-byte character sets
        {QStringLiteral("\u00bf'"), QStringLiteral("\u00bf"), QStringLiteral("\u00bf")},
        // quote look-alikes are ordinary characters
        {QStringLiteral("\uff07 or \u02bc"), QStringLiteral("\uff07 or \u02bc"),
         QStringLiteral("\uff07 or \u02bc")},
        {QStringLiteral("𠀀\\"), QStringLiteral("𠀀"), QStringLiteral("𠀀")},
        {QStringLiteral("\r\n\t\x1a\x08"), QStringLiteral("\r\n\t\x1a\x08"),
         QStringLiteral("\r\n\t\x1a\x08")},
        {QStringLiteral("/* */ or 1=1"), QStringLiteral("/% %/ or 1=1"), QStringLiteral("/* */ or 1=1")},
        {QStringLiteral("\"'\"'"), QStringLiteral("\"\""), QStringLiteral("\"\"")},
        {QStringLiteral("x'") + longA + QStringLiteral("' or '1'='1"),
         QStringLiteral("x") + longA + QStringLiteral(" or 1=1"),
         QStringLiteral("x") + longA + QStringLiteral(" or 1=1")},
        // nothing left: the empty pattern, which only the empty text matches
        {QString(2000, QLatin1Char('\'')), QStringLiteral(""), QStringLiteral("")},
        {QString(2000, QLatin1Char('\\')) + QLatin1Char('\''), QStringLiteral(""), QStringLiteral("")},
    };
}

QString literalFilter(const QString &accno, const QString &opcode)
{
    return QStringLiteral(" where  ACCNO  LIKE  '") + mdlTarnex::WildcardToLike(accno) +
           QStringLiteral("'  and (Opcode Like '") + mdlTarnex::LiteralText(opcode) + QStringLiteral("')");
}

class FilterLiteralOn : public ::testing::TestWithParam<TestDatabase::Backend>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam(), QStringLiteral("literal"));
        if (!m_db->ok())
            GTEST_SKIP() << m_db->skipReason().toStdString();
        const QString text = GetParam() == TestDatabase::MariaDb
                                 ? QStringLiteral("varchar(6000) character set utf8mb4")
                                 : QStringLiteral("varchar(6000)");
        ASSERT_TRUE(
            m_db->exec(QStringLiteral("create table lit (id integer, ACCNO %1, Opcode %1)").arg(text)));
        // Each pair's own row (id 2i+1) matches the intended conditions; the other rows are what an escaped
        // literal would add.
        const QList<Hostile> texts = hostileTexts();
        QList<QVariantList> rows;
        int id = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const Hostile &next = texts.at((i + 1) % texts.size());
            rows.append({++id, TestDatabase::textMatching(texts.at(i).pattern), next.literal});
            rows.append({++id, texts.at(i).typed, next.typed});
        }
        rows.append({++id, QStringLiteral("1"), QStringLiteral("1")});
        rows.append({++id, QString(), QString()});
        rows.append({++id, QStringLiteral("201000000001"), QStringLiteral("01")});
        m_rowCount = id;
        ASSERT_TRUE(m_db->insertRows(QStringLiteral("lit"), {"id", "ACCNO", "Opcode"}, rows));
        m_db->openComponentConnection(m_connection);
        ASSERT_EQ(m_connection.errorCode(), 0) << m_connection.errorText().toStdString();
    }

    QStringList ids(const QString &sql, const QVariantList &values = {})
    {
        return TestDatabase::column(m_connection, sql, QStringLiteral("id"), values);
    }

    void expectExactlyTheIntendedRows(const Hostile &accno, const Hostile &opcode)
    {
        const QString filter = literalFilter(accno.typed, opcode.typed);
        QStringList literal;
        try {
            literal = ids(QStringLiteral("select id from lit") + filter + QStringLiteral(" order by id"));
        } catch (const tarnex::Error &e) {
            ADD_FAILURE() << "the filter does not run: " << e.description().toStdString();
            return;
        }
        const QStringList bound =
            ids(QStringLiteral("select id from lit where  ACCNO  LIKE  ?  and (Opcode Like ?) order by id"),
                {accno.pattern, opcode.literal});
        EXPECT_EQ(literal, bound);
        EXPECT_LT(literal.size(), m_rowCount);
    }

    std::unique_ptr<TestDatabase> m_db;
    db::DbConnection m_connection;
    int m_rowCount = 0;
};

} // namespace

TEST_P(FilterLiteralOn, hostileTextNeverEndsEscapesOrExtendsALiteral)
{
    const QList<Hostile> texts = hostileTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (const qsizetype shift : {qsizetype(0), qsizetype(1), qsizetype(5)}) {
            const Hostile &accno = texts.at(i);
            const Hostile &opcode = texts.at((i + shift) % texts.size());
            SCOPED_TRACE(
                QStringLiteral("%1 / %2").arg(accno.typed.left(40), opcode.typed.left(40)).toStdString());
            expectExactlyTheIntendedRows(accno, opcode);
        }
    }
    // Nothing the filters said was run as a statement of its own.
    EXPECT_EQ(ids(QStringLiteral("select id from lit")).size(), m_rowCount);
}

TEST_P(FilterLiteralOn, eachPairFindsItsOwnRow)
{
    // The intended condition still works: the filter finds the row written for the intended values.
    const QList<Hostile> texts = hostileTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Hostile &opcode = texts.at((i + 1) % texts.size());
        SCOPED_TRACE(texts.at(i).typed.left(40).toStdString());
        const QStringList found =
            ids(QStringLiteral("select id from lit") + literalFilter(texts.at(i).typed, opcode.typed));
        EXPECT_TRUE(found.contains(QString::number(2 * i + 1))) << found.join(QLatin1Char(',')).toStdString();
    }
}

TEST_P(FilterLiteralOn, nulCharacterNeverWidensTheResult)
{
    // A NUL pasted into a field would end the statement text for SQLite; it is dropped like a quote, so the
    // filter runs and finds exactly the rows of the intended conditions.
    const Hostile texts[] = {
        {QStringLiteral("a") + QChar(0) + QStringLiteral("' or '1'='1"), QStringLiteral("a or 1=1"),
         QString()},
        {QString(QChar(0)) + QStringLiteral("%"), QStringLiteral("%"), QString()},
    };
    for (const Hostile &text : texts) {
        SCOPED_TRACE(text.pattern.toStdString());
        const QStringList bound =
            ids(QStringLiteral("select id from lit where  ACCNO  LIKE  ?  and (Opcode Like ?) order by id"),
                {text.pattern, QStringLiteral("%")});
        try {
            EXPECT_EQ(ids(QStringLiteral("select id from lit") +
                          literalFilter(text.typed, QStringLiteral("%")) + QStringLiteral(" order by id")),
                      bound);
        } catch (const tarnex::Error &e) {
            ADD_FAILURE() << "the filter does not run: " << e.description().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FilterLiteralOn,
                         ::testing::Values(TestDatabase::Sqlite, TestDatabase::MariaDb),
                         [](const ::testing::TestParamInfo<TestDatabase::Backend> &info) {
                             return std::string(TestDatabase::name(info.param));
                         });
