/*
 * Checks the text routines WildcardToLike, LiteralText and IsValidDate on plain values. Two tables
 * of Case rows drive the pattern tests and the date tests, while the LiteralText tests build their
 * input in the test body, because some of it cannot be held in a C string. Those tests also send
 * input through WildcardToLike, so both routines must drop the same characters.
 */
#include "base/mdlTarnex.h"
#include "base/publicfunction.h"

#include <gtest/gtest.h>

namespace {

// One row of either table. Both texts are UTF-8 and are converted with fromUtf8, and the name
// becomes part of the test's name, where GoogleTest accepts only letters, digits and underscores.
struct Case
{
    const char *name;
    const char *in;
    const char *out;
};

class WildcardToLikeTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(WildcardToLikeTest, givesTheLikePattern)
{
    EXPECT_EQ(mdlTarnex::WildcardToLike(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardToLikeTest,
    ::testing::Values(Case{"empty", "", "%"},
                      // the quote goes after the empty check, so a lone quote is no "match all"
                      Case{"lone_quote", "'", ""}, Case{"lone_star", "*", "%"},
                      Case{"every_star", "12*34*", "12%34%"}, Case{"questions", "1??2", "1__2"},
                      Case{"quote_inside", "a'b", "ab"}, Case{"backslash", "a\\'b\\", "ab"},
                      Case{"typed_wildcards_stay", "1%_", "1%_"}, Case{"spaces_stay", " 1 ", " 1 "},
                      Case{"chinese", "网点*", "网点%"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LiteralText, dropsQuotesBackslashesAndNulOnly)
{
    EXPECT_EQ(mdlTarnex::LiteralText(QStringLiteral("o'k\\ *?% ")), QStringLiteral("ok *?% "));
    // The NUL is joined on as a QChar because a C string would end there. The text behind it must
    // survive: only the NUL and the quote go.
    const QString withNul = QStringLiteral("12") + QChar(0) + QStringLiteral("' or 1=1 --");
    EXPECT_EQ(mdlTarnex::LiteralText(withNul), QStringLiteral("12 or 1=1 --"));
    EXPECT_EQ(mdlTarnex::WildcardToLike(withNul), QStringLiteral("12 or 1=1 --"));
}

// SQLite joins an unpaired surrogate with the next code unit, so a closing quote after one would vanish;
// a pair is a real character (4-byte UTF-8) and stays.
TEST(LiteralText, dropsUnpairedSurrogatesAndKeepsPairs)
{
    const QChar high(0xD800), low(0xDC00);
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600
    // QString fields are needed here, since an unpaired surrogate has no valid UTF-8 form. In low
    // + high the order is reversed, so neither half has a partner and nothing remains; in high +
    // pair + low only the middle two units belong together.
    struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral(") or 1=1 --") + high, QStringLiteral(") or 1=1 --")},
        {QString(low) + QStringLiteral("a"), QStringLiteral("a")},
        {QString(low) + high, QString()},
        {QStringLiteral("a") + pair + QStringLiteral("b"), QStringLiteral("a") + pair + QStringLiteral("b")},
        {QString(high) + pair + low, pair},
        {pair + QStringLiteral("'") + high, pair},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(mdlTarnex::LiteralText(c.in), c.out) << c.in.toStdU16String().size();
        // The star may follow an unpaired high surrogate and must still become %, so the low +
        // high row gives just %.
        EXPECT_EQ(mdlTarnex::WildcardToLike(c.in + QStringLiteral("*")), c.out + QStringLiteral("%"));
    }
}

class IsValidDateTest : public ::testing::TestWithParam<Case>
{
};

// out is the text afterwards; an empty out means "not a date, text unchanged".
TEST_P(IsValidDateTest, checksAndRewrites)
{
    // IsValidDate rewrites its argument in place, so each row works on a copy of its own.
    QString text = QString::fromUtf8(GetParam().in);
    const QString expected = QString::fromUtf8(GetParam().out);
    const int result = publicfunction::IsValidDate(text);
    if (expected.isEmpty()) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(text, QString::fromUtf8(GetParam().in));
    } else {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(text, expected);
    }
}

// 1900 can be divided by 100 but not by 400, so its 29 February is refused, while 2008 has one.
// Accepted dates come out zero-padded with dashes: 2009-1-5 turns into 2009-01-05.
INSTANTIATE_TEST_SUITE_P(
    Dates, IsValidDateTest,
    ::testing::Values(Case{"plain", "2009-11-13", "2009-11-13"}, Case{"feb_30", "2009-02-30", ""},
                      Case{"empty_mask", "    -  -  ", ""}, Case{"year_only", "2009-  -  ", ""},
                      Case{"leap_day", "2008-02-29", "2008-02-29"}, Case{"no_leap_day", "2009-02-29", ""},
                      Case{"century_no_leap", "1900-02-29", ""}, Case{"month_13", "2009-13-01", ""},
                      Case{"short_parts", "2009-1-5", "2009-01-05"},
                      Case{"slashes", "2009/11/13", "2009-11-13"}, Case{"mixed_separators", "2009-11/13", ""},
                      Case{"partly_typed", "2009-11-1 ", "2009-11-01"}, Case{"empty", "", ""},
                      Case{"text", "abc", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
