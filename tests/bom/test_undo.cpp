// Undo and redo of whole operations through the bill rules, derived values consistent after.
#include "bomfixture.h"

#include "bom/undo.h"

using namespace kestrum;
using namespace kestrum::test;

namespace {
// Every test starts as user ann, with TOP holding four R1 at 0.50 and one C1 at 2.00, rolled up to
// 4.00. r1 and c1 are the ids of those two lines.
class UndoTest : public BomTest {
protected:
    void SetUp() override
    {
        BomTest::SetUp();
        // Set before the edits, because undo and redo are asked for by user name.
        db().setUser(u"ann"_s);
        assembly(u"TOP"_s);
        part(u"R1"_s, u"0.50"_s);
        part(u"C1"_s, u"2.00"_s);
        r1 = line({.assembly = u"TOP"_s, .item = u"1"_s, .part = u"R1"_s, .quantity = u"4"_s, .cost = u"0.50"_s});
        c1 = line({.assembly = u"TOP"_s, .item = u"2"_s, .part = u"C1"_s, .quantity = u"1"_s, .cost = u"2.00"_s});
        GridState g = grid(u"BOM"_s, u"TOP"_s);
        ASSERT_TRUE(commit(g, u"Quantity"_s, r1, u"4"_s, u"1"_s));  // rolled up: 4 x 0.50 + 2.00
    }
    double topCost() { return partField(u"TOP"_s, u"Part Cost"_s).toDouble(); }
    qint64 r1 = 0, c1 = 0;
};
} // namespace

TEST_F(UndoTest, AnEditedCellComesBackWithTheRollUp)
{
    ASSERT_DOUBLE_EQ(topCost(), 4.0);
    GridState g = grid(u"BOM"_s, u"TOP"_s);
    ASSERT_TRUE(commit(g, u"Quantity"_s, r1, u"10"_s, u"4"_s));
    // 10 x 0.50 + 2.00.
    ASSERT_DOUBLE_EQ(topCost(), 7.0);

    const UndoOutcome undone = undoLast(u"ann"_s);
    ASSERT_TRUE(undone.done) << undone.message.toStdString();
    EXPECT_TRUE(undone.message.startsWith(u"Undo: Edit"_s)) << undone.message.toStdString();
    EXPECT_EQ(field(u"BOM"_s, r1, u"Quantity"_s), u"4"_s);
    // Undo has to restore the derived values with the cell: the line's Extended is 4 x 0.50 = 2.00
    // again, and TOP is back at 4.00.
    EXPECT_DOUBLE_EQ(topCost(), 4.0);
    EXPECT_DOUBLE_EQ(field(u"BOM"_s, r1, u"Extended"_s).toDouble(), 2.0);

    const UndoOutcome redone = redoLast(u"ann"_s);
    ASSERT_TRUE(redone.done) << redone.message.toStdString();
    EXPECT_EQ(field(u"BOM"_s, r1, u"Quantity"_s), u"10"_s);
    EXPECT_DOUBLE_EQ(topCost(), 7.0);
    // The one undone step has been redone, so nothing is left to redo.
    EXPECT_FALSE(redoLast(u"ann"_s).done);
}

TEST_F(UndoTest, DeletedLinesComeBackAndTheirPartsAreUsedAgain)
{
    GridState g = grid(u"BOM"_s, u"TOP"_s);
    // marks runs parallel to rowIds. All are cleared first, so that only the C1 line is deleted.
    g.panels[0].marks.fill(0);
    g.panels[0].marks[g.panels[0].rowIds.indexOf(c1)] = 1;
    prompts.script({MsgAnswer::Yes});
    ASSERT_TRUE(deleteSelectedRecords(g));
    ASSERT_TRUE(field(u"BOM"_s, c1, u"Part #"_s).isEmpty());
    // TOP was the only bill using C1.
    ASSERT_EQ(partField(u"C1"_s, u"Used On"_s), u"Not Used"_s);

    const UndoOutcome undone = undoLast(u"ann"_s);
    ASSERT_TRUE(undone.done) << undone.message.toStdString();
    // Read by the old id: the line returns under the id it had, not as a new one.
    EXPECT_EQ(field(u"BOM"_s, c1, u"Part #"_s), u"C1"_s);
    EXPECT_EQ(field(u"BOM"_s, c1, u"Quantity"_s), u"1"_s);
    EXPECT_EQ(partField(u"C1"_s, u"Used On"_s), u"TOP;"_s);
    EXPECT_DOUBLE_EQ(topCost(), 4.0);
}

TEST_F(UndoTest, SomeoneElsesLaterEditIsNamedAndNothingChanges)
{
    GridState g = grid(u"BOM"_s, u"TOP"_s);
    ASSERT_TRUE(commit(g, u"Quantity"_s, r1, u"10"_s, u"4"_s));
    db().setUser(u"bob"_s);
    // Bob's 12 now lies over ann's 10, so undoing her edit would put 4 over his value.
    ASSERT_TRUE(commit(g, u"Quantity"_s, r1, u"12"_s, u"10"_s));
    db().setUser(u"ann"_s);

    const UndoOutcome refused = undoLast(u"ann"_s);
    EXPECT_FALSE(refused.done);
    EXPECT_TRUE(refused.message.contains(u"Quantity changed by bob"_s)) << refused.message.toStdString();
    EXPECT_EQ(field(u"BOM"_s, r1, u"Quantity"_s), u"12"_s);
    // Still bob's 12 x 0.50 + 2.00, as a refused undo leaves the roll-up alone too.
    EXPECT_DOUBLE_EQ(topCost(), 8.0);
}
