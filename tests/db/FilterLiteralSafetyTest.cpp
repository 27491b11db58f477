#include "component/mdlTarnex.h"
#include "db/DbConnection.h"
#include "support/TestDatabase.h"

#include <tarnex/tarnex.h>

#include <gtest/gtest.h>

// Whatever the operator types, the filter a dialog builds from it is one statement whose conditions are
// exactly the intended ones: the same rows as the bound-parameter form of the same conditions, on every
// database kind we can run here.
namespace {

QStringList hostileTexts()
{
    QStringList texts = {
        QStringLiteral("' or '1'='1"),
        QStringLiteral("x' or 1=1 -- "),
        QStringLiteral("abc\\"), // a backslash before the closing quote escapes it on MariaDB
        QStringLiteral("abc\\\\"),
        QStringLiteral("\\' or 1=1 #"),
        QStringLiteral("'); delete from lit; --"),
        QStringLiteral("a'' or ''='"),
        QStringLiteral("%"),
        QStringLiteral("_"),
        QStringLiteral("*"),
        QStringLiteral("?0?"),
        QStringLiteral("100%_\\%"),
        QStringLiteral("网点'号"),
        QStringLiteral("縗'"),              // its GBK form ends with the backslash byte 0x5C
        QStringLiteral("\u00bf'"),          // the classic 0xBF 0x27 pair of multi-byte character sets
        QStringLiteral("\uff07 or \u02bc"), // quote look-alikes are ordinary characters
        QStringLiteral("𠀀\\"),
        QStringLiteral("\r\n\t\x1a\x08"),
        QStringLiteral("/* */ or 1=1"),
        QStringLiteral("\"'\"'"),
        QStringLiteral("x'") + QString(3000, QLatin1Char('a')) + QStringLiteral("' or '1'='1"),
        QString(2000, QLatin1Char('\'')),
        QString(2000, QLatin1Char('\\')) + QLatin1Char('\''),
    };
    return texts;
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
        // Each pair's own row matches the intended conditions; the other rows are what an escaped literal
        // would add.
        const QStringList texts = hostileTexts();
        QList<QVariantList> rows;
        int id = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString opcode = texts.at((i + 1) % texts.size());
            QString accno = mdlTarnex::WildcardToLike(texts.at(i));
            accno.replace(QLatin1Char('%'), QLatin1Char('Z')).replace(QLatin1Char('_'), QLatin1Char('Y'));
            rows.append({++id, accno, mdlTarnex::LiteralText(opcode)});
            rows.append({++id, texts.at(i), opcode});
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

    void expectExactlyTheIntendedRows(const QString &accno, const QString &opcode)
    {
        const QString filter = literalFilter(accno, opcode);
        QStringList literal;
        try {
            literal = ids(QStringLiteral("select id from lit") + filter + QStringLiteral(" order by id"));
        } catch (const tarnex::Error &e) {
            ADD_FAILURE() << "the filter does not run: " << e.description().toStdString();
            return;
        }
        const QStringList bound =
            ids(QStringLiteral("select id from lit where  ACCNO  LIKE  ?  and (Opcode Like ?) order by id"),
                {mdlTarnex::WildcardToLike(accno), mdlTarnex::LiteralText(opcode)});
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
    const QStringList texts = hostileTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (const qsizetype shift : {qsizetype(0), qsizetype(1), qsizetype(5)}) {
            const QString accno = texts.at(i);
            const QString opcode = texts.at((i + shift) % texts.size());
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(accno.left(40), opcode.left(40)).toStdString());
            expectExactlyTheIntendedRows(accno, opcode);
        }
    }
    // Nothing the filters said was run as a statement of its own.
    EXPECT_EQ(ids(QStringLiteral("select id from lit")).size(), m_rowCount);
}

TEST_P(FilterLiteralOn, eachPairFindsItsOwnRow)
{
    // The intended condition still works: a sanitised pattern finds the row that holds the sanitised text.
    const QStringList texts = hostileTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString opcode = texts.at((i + 1) % texts.size());
        SCOPED_TRACE(texts.at(i).left(40).toStdString());
        const QStringList found =
            ids(QStringLiteral("select id from lit") + literalFilter(texts.at(i), opcode));
        EXPECT_TRUE(found.contains(QString::number(2 * i + 1))) << found.join(QLatin1Char(',')).toStdString();
    }
}

TEST_P(FilterLiteralOn, nulCharacterNeverWidensTheResult)
{
    // A NUL pasted into a field ends the statement text for SQLite, which then refuses it; it must never
    // make the filter match more than the intended conditions.
    const QString texts[] = {QStringLiteral("a") + QChar(0) + QStringLiteral("' or '1'='1"),
                             QString(QChar(0)) + QStringLiteral("%")};
    for (const QString &text : texts) {
        const QString filter = literalFilter(text, QStringLiteral("%"));
        const QStringList bound =
            ids(QStringLiteral("select id from lit where  ACCNO  LIKE  ?  and (Opcode Like ?)"),
                {mdlTarnex::WildcardToLike(text), QStringLiteral("%")});
        try {
            const QStringList literal = ids(QStringLiteral("select id from lit") + filter);
            EXPECT_LE(literal.size(), bound.size());
            for (const QString &id : literal)
                EXPECT_TRUE(bound.contains(id));
        } catch (const tarnex::Error &) {
            SUCCEED() << "refused by the database";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FilterLiteralOn,
                         ::testing::Values(TestDatabase::Sqlite, TestDatabase::MariaDb),
                         [](const ::testing::TestParamInfo<TestDatabase::Backend> &info) {
                             return std::string(TestDatabase::name(info.param));
                         });
