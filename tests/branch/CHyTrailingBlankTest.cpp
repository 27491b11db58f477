#include "branch/CHy.h"
#include "support/GTestQtPrint.h"
#include "support/ModalDriver.h"
#include "support/TestConfig.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// MariaDB compares MASTERNO by its collation, which sets trailing blanks aside: a branch stored under 'k1 '
// lies below k1. Small levels are read one statement a level and wide ones from one read of the whole table;
// either way the branch is listed below its parent, at every level size and depth.

namespace {

struct Level
{
    const char *name;
    int width; // branches on the level whose first branch has the blank-stored subordinates
    int depth; // levels above that level, below the root r
};

void PrintTo(const Level &level, std::ostream *out)
{
    *out << level.width << " branches " << level.depth << " levels below the root";
}

class CHyTrailingBlank : public ::testing::TestWithParam<Level>
{
};

} // namespace

TEST_P(CHyTrailingBlank, branchStoredWithTrailingBlanksIsListedBelowItsParent)
{
    const Level level = GetParam();
    TestDatabase db(TestDatabase::MariaDb, QStringLiteral("blank"));
    if (!db.ok())
        GTEST_SKIP() << db.skipReason().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("create table WDDZ (WDH varchar(40), MASTERNO varchar(40))")));
    // r, then a chain of depth branches, then the level k1..kN below the chain's end; below k1 come x1
    // (stored as 'k1 ') and x2 (stored as 'k1   '), and below x1 comes y (stored as 'x1 ').
    QList<QVariantList> rows{{QStringLiteral("r"), QString()}};
    QString above = QStringLiteral("r");
    QString expected = QStringLiteral("'r',");
    for (int i = 1; i <= level.depth; ++i) {
        const QString chain = QStringLiteral("c%1").arg(i);
        rows.append({chain, above + QLatin1Char(' ')});
        expected += QLatin1Char('\'') + chain + QStringLiteral("',");
        above = chain;
    }
    for (int i = 1; i <= level.width; ++i) {
        rows.append({QStringLiteral("k%1").arg(i), above});
        expected += QStringLiteral("'k%1',").arg(i);
        if (i == 1)
            expected += QStringLiteral("'x1','y','x2',");
    }
    rows += QList<QVariantList>{{QStringLiteral("x1"), QStringLiteral("k1 ")},
                                {QStringLiteral("x2"), QStringLiteral("k1   ")},
                                {QStringLiteral("y"), QStringLiteral("x1 ")}};
    ASSERT_TRUE(
        db.insertRows(QStringLiteral("WDDZ"), {QStringLiteral("WDH"), QStringLiteral("MASTERNO")}, rows));
    TestConfig config(db.sealIni());
    std::unique_ptr<CHy> directory;
    const QString shown = ModalDriver::closingAnyMessage([&] { directory = std::make_unique<CHy>(); });
    ASSERT_TRUE(shown.isEmpty()) << "unexpected message: " << shown.toStdString();
    directory->GetBelongedWDHS(QStringLiteral("r"));
    EXPECT_EQ(directory->sz_wdhs, expected);
}

// 8 is the widest level still read one statement a level; 9 and more come from one read of the whole table.
INSTANTIATE_TEST_SUITE_P(Levels, CHyTrailingBlank,
                         ::testing::Values(Level{"one", 1, 0}, Level{"two", 2, 0}, Level{"eight", 8, 0},
                                           Level{"nine", 9, 0}, Level{"forty", 40, 0}, Level{"oneDeep", 1, 2},
                                           Level{"eightDeep", 8, 3}, Level{"nineDeep", 9, 2}),
                         [](const ::testing::TestParamInfo<Level> &info) {
                             return std::string(info.param.name);
                         });
