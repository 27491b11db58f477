/*
 * Pins the exact SQL text made from typed branch patterns. Each table row runs as its own test and
 * compares whole strings, so a changed space or letter case fails too.
 */
#include "dialogs/common/BranchPattern.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    // Ends the generated test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QString typed;
    QString condition;
};

class BranchPatternLogCondition : public ::testing::TestWithParam<Case>
{
};

TEST_P(BranchPatternLogCondition, matchesUpperAndLowerCase)
{
    EXPECT_EQ(BranchPattern::logCondition(GetParam().typed), GetParam().condition);
}

// The text " 12* " is trimmed and * becomes %, giving '12%' twice since digits have no case; blank
// text or a lone star gives a bare %.
INSTANTIATE_TEST_SUITE_P(
    Cases, BranchPatternLogCondition,
    ::testing::Values(
        Case{"letters", QStringLiteral("ab*"), QStringLiteral("( wdh like 'AB%' or wdh like 'ab%')")},
        Case{"digits_trimmed", QStringLiteral(" 12* "),
             QStringLiteral("( wdh like '12%' or wdh like '12%')")},
        Case{"question_mark", QStringLiteral("0?1"), QStringLiteral("( wdh like '0_1' or wdh like '0_1')")},
        Case{"empty", QString(), QStringLiteral("%")},
        Case{"spaces_only", QStringLiteral("   "), QStringLiteral("%")},
        Case{"lone_star", QStringLiteral("*"), QStringLiteral("%")},
        // Typed text never ends the literal: quotes and backslashes go.
        Case{"quote", QStringLiteral("x') or ('a"),
             QStringLiteral("( wdh like 'X) OR (A' or wdh like 'x) or (a')")},
        Case{"backslash", QStringLiteral("a\\"), QStringLiteral("( wdh like 'A' or wdh like 'a')")},
        Case{"chinese", QStringLiteral("城东"), QStringLiteral("( wdh like '城东' or wdh like '城东')")}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(BranchPattern, bothCasesKeepsTheCallersSpelling)
{
    // Prefix and separator come out as passed; only the pattern changes case, and the call adds
    // the closing quote and bracket.
    EXPECT_EQ(BranchPattern::bothCases(QStringLiteral("aB%"), QLatin1String(" where  ( WDH LIKE '"),
                                       QLatin1String("' or  WDH LIKE '")),
              QStringLiteral(" where  ( WDH LIKE 'AB%' or  WDH LIKE 'ab%')"));
}

} // namespace
