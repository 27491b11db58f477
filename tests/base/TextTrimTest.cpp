#include "base/TextTrim.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    QString in;
    QString out;
};

class TrimSpacesTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(TrimSpacesTest, dropsOnlyTheSpacesAtTheEnds)
{
    EXPECT_EQ(TextTrim::trimSpaces(GetParam().in), GetParam().out);
}

// seal.ini values and typed text share this rule: a tab or an ideographic space is part of the value, as the
// workstations' Trim left it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrimSpacesTest,
    ::testing::Values(Case{"empty", QString(), QString()},
                      Case{"only_spaces", QStringLiteral("   "), QString()},
                      Case{"both_ends", QStringLiteral("  12 3  "), QStringLiteral("12 3")},
                      Case{"tab_stays", QStringLiteral("\t12 "), QStringLiteral("\t12")},
                      Case{"line_feed_stays", QStringLiteral(" 12\n"), QStringLiteral("12\n")},
                      Case{"ideographic_space_stays", QStringLiteral("\u300012 "),
                           QStringLiteral("\u300012")},
                      Case{"no_break_space_stays", QStringLiteral(" 12\u00a0"), QStringLiteral("12\u00a0")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
