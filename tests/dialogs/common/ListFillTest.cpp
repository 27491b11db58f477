/*
 * Fills combo boxes from parallel lists of ids and names and checks the resulting entries, the
 * selection and the refusal of lists that are too short. A helper turns a box into "text=data"
 * strings, so that one comparison covers texts, ids, order and number of entries. Refused calls
 * must throw an error with its number and source and leave the box as it was.
 */
#include "dialogs/common/ListFill.h"

#include <tarnex/tarnex.h>

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The empty leading entry has neither text nor data and comes out as "=".
QStringList entries(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i) + QLatin1Char('=') + box.itemData(i).toString();
    return out;
}

} // namespace

// The count limits what is taken: with 2, the third pair (9, "c") is ignored. The old entry has to
// go, and since the box is editable its edit text is checked besides the index.
TEST(ListFill, fillsAnEmptyEntryThenCountEntriesAndSelectsNothing)
{
    QComboBox box;
    box.setEditable(true);
    box.addItem(QStringLiteral("old"));
    ListFill::fill(box, {7, 8, 9}, {"a", "b", "c"}, 2, QStringLiteral("x.showDes()"));
    EXPECT_EQ(entries(box), QStringList({"=", "a=7", "b=8"}));
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), QString());
}

TEST(ListFill, withoutLeadingEmptyEntry)
{
    QComboBox box;
    ListFill::fill(box, {7}, {"a"}, 1, QStringLiteral("x.showDes()"), false);
    EXPECT_EQ(entries(box), QStringList({"a=7"}));
}

TEST(ListFill, zeroOrNegativeCountGivesOnlyTheEmptyEntry)
{
    QComboBox box;
    ListFill::fill(box, {}, {}, 0, QStringLiteral("x.showDes()"));
    EXPECT_EQ(entries(box), QStringList({"="}));
    // A count of -3 acts like 0 although a pair is on offer. Filling the same box again also shows
    // that entries don't pile up.
    ListFill::fill(box, {1}, {"a"}, -3, QStringLiteral("x.showDes()"));
    EXPECT_EQ(entries(box), QStringList({"="}));
}

// Lists handed in from index 1 on: entry 0 of the caller's lists is never shown.
TEST(ListFill, fromAFirstIndex)
{
    QComboBox box;
    // First index 1 and count 2 read the indexes 1 and 2.
    ListFill::fill(box, {0, 5, 6}, {"unused", "a", "b"}, 2, QStringLiteral("x.showDes()"), true, 1);
    EXPECT_EQ(entries(box), QStringList({"=", "a=5", "b=6"}));
    try {
        // The same call with lists of two: index 2 is past the end, so it throws.
        ListFill::fill(box, {0, 5}, {"unused", "a"}, 2, QStringLiteral("x.showDes()"), true, 1);
        FAIL() << "no error";
    } catch (const tarnex::Error &e) {
        EXPECT_EQ(e.number(), tarnex::Error::SubscriptOutOfRange);
    }
    // The box still holds the entries of the earlier, successful fill.
    EXPECT_EQ(entries(box), QStringList({"=", "a=5", "b=6"}));
}

// A host that hands in no list at all (the defaults) gets an empty list box, whatever the first index.
TEST(ListFill, countZeroReadsNothingFromAnyFirstIndex)
{
    QComboBox box;
    ListFill::fill(box, {}, {}, 0, QStringLiteral("x.showDes()"), true, 1);
    EXPECT_EQ(entries(box), QStringList({"="}));
    // First index 1 lies beyond the empty lists, but with a count of 0 no element is needed.
    EXPECT_NO_THROW(ListFill::checkCount({}, {}, 0, QStringLiteral("x.showDes()"), 1));
    EXPECT_NO_THROW(ListFill::checkCount({1, 2}, {"a", "b"}, 2, QStringLiteral("x.showDes()")));
    // Both lists must be long enough; here the ids suffice and the names are one short.
    EXPECT_THROW(ListFill::checkCount({1, 2}, {"a"}, 2, QStringLiteral("x.showDes()")), tarnex::Error);
}

// One call whose count asks for more than at least one of its lists holds.
struct PastTheEnd
{
    QList<qint16> ids;
    QStringList names;
    qint32 count;
};

class ListFillPastTheEnd : public ::testing::TestWithParam<PastTheEnd>
{
};

// The refusal comes before the box is touched: a caller error leaves the list as it was.
TEST_P(ListFillPastTheEnd, refusesBeforeTouchingTheBox)
{
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    try {
        ListFill::fill(box, GetParam().ids, GetParam().names, GetParam().count,
                       QStringLiteral("frm.showDes()"));
        // Reached only if fill() didn't throw.
        FAIL() << "no error";
    } catch (const tarnex::Error &e) {
        EXPECT_EQ(e.number(), tarnex::Error::SubscriptOutOfRange);
        EXPECT_EQ(e.source(), QStringLiteral("frm.showDes()"));
    }
    EXPECT_EQ(entries(box), QStringList({"old="}));
}

// In turn: both lists too short, only the ids, only the names, and both empty.
INSTANTIATE_TEST_SUITE_P(Cases, ListFillPastTheEnd,
                         ::testing::Values(PastTheEnd{{1, 2}, {"a", "b"}, 3}, PastTheEnd{{1}, {"a", "b"}, 2},
                                           PastTheEnd{{1, 2}, {"a"}, 2}, PastTheEnd{{}, {}, 1}));
