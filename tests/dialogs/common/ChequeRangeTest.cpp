/*
 * Checks how the two typed ends of a cheque number range become an SQL condition. Each table row
 * goes through take, whose result comparison writes out as text; the last test calls bound
 * directly for its length limits.
 */
#include "dialogs/common/ChequeRange.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    QString begin;
    QString end;
    // Above zero, an empty end is filled to this many characters; at zero it stays open.
    qint32 length;
    // Fills an empty upper end; an empty lower end is filled with 0 whatever this holds.
    QChar high;
    QString expected;
};

class ChequeRangeComparison : public ::testing::TestWithParam<Case>
{
};

TEST_P(ChequeRangeComparison, givesTheConditionOfTheEnds)
{
    const Case &c = GetParam();
    EXPECT_EQ(ChequeRange::comparison(QStringLiteral("chequeno"),
                                      ChequeRange::take(c.begin, c.end, c.length, c.high)),
              c.expected);
}

// With "" and "12" at length 4 only the empty end is filled, giving '0000' to '12'; the typed end
// is not padded.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChequeRangeComparison,
    ::testing::Values(
        Case{"both_empty_length_4", "", "", 4, 'z', "chequeno between '0000' and 'zzzz'"},
        Case{"both_empty_length_4_digits", "", "", 4, '9', "chequeno between '0000' and '9999'"},
        Case{"begin_only_length_4", "1234", "", 4, 'z', "chequeno between '1234' and 'zzzz'"},
        Case{"end_only_length_4", "", "12", 4, 'z', "chequeno between '0000' and '12'"},
        Case{"both_typed", "05", "10", 4, 'z', "chequeno between '05' and '10'"},
        // No limit: an empty end sets no bound, rather than a range from '' to '' that finds nothing.
        Case{"both_empty_no_limit", "", "", 0, 'z', ""},
        Case{"begin_only_no_limit", "A1", "", 0, 'z', "chequeno >= 'A1'"},
        Case{"end_only_no_limit", "", "B2", 0, 'z', "chequeno <= 'B2'"},
        Case{"both_typed_no_limit", "A1", "B2", 0, 'z', "chequeno between 'A1' and 'B2'"}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(ChequeRange, boundIsAsLongAsTheCallerSaysUpToTheLongestField)
{
    EXPECT_EQ(ChequeRange::bound(QLatin1Char('0'), 0), QString());
    EXPECT_EQ(ChequeRange::bound(QLatin1Char('0'), -1), QString());
    EXPECT_EQ(ChequeRange::bound(QLatin1Char('z'), 1), QStringLiteral("z"));
    EXPECT_EQ(ChequeRange::bound(QLatin1Char('z'), 32767).size(), 32767);
    // Longer requests are cut to 32767 characters, so even the largest signed 32-bit length gives
    // a string of bounded size.
    EXPECT_EQ(ChequeRange::bound(QLatin1Char('z'), 40000).size(), 32767);
    EXPECT_EQ(ChequeRange::bound(QLatin1Char('9'), 2147483647).size(), 32767);
}

} // namespace
