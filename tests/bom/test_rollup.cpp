/*
 * Checks how costs and labour climb from bill lines through nested assemblies. Each test stores
 * assemblies, lines and tasks through the fixture, calls reload() and then runs the code under
 * test. rollUpPanels and propagateCost leave their results in the tables, so those are read back
 * with field(), partField() or sql(), while labour is read from the panels or from laborCost.
 */
#include "bomfixture.h"

#include "bom/rollup.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

class RollUpTest : public BomTest {};

TEST_F(RollUpTest, RollsUpLinesIntoAssemblyCostUnrounded)
{
    assembly(u"TOP"_s);
    assembly(u"SUB"_s);
    assembly(u"EMPTY"_s);
    // 3 x 1.5 = 4.5, which a double holds exactly, so Extended can be compared with plain equality
    // further down.
    const qint64 a = line({.assembly = u"SUB"_s, .item = u"1"_s, .part = u"R1"_s, .quantity = u"3"_s, .cost = u"1.5"_s});
    // Names the assembly in lower case: its 2 x 0.333 = 0.666 must still count towards SUB.
    line({.assembly = u"sub"_s, .item = u"2"_s, .part = u"C1"_s, .quantity = u"2"_s, .cost = u"0.333"_s});
    // The costs 9 and 5 on the TOP lines are stale on purpose, so the checks can tell a rolled-up
    // cost from one left alone.
    const qint64 subLine = line({.assembly = u"TOP"_s, .item = u"1"_s, .part = u"Sub"_s, .quantity = u"2"_s, .cost = u"9"_s});
    const qint64 emptyLine = line({.assembly = u"TOP"_s, .item = u"2"_s, .part = u"EMPTY"_s, .quantity = u"1"_s, .cost = u"5"_s});
    reload();
    GridState grid{u"BOM"_s, u"TOP"_s, {}, {}};
    int reloads = 0;
    grid.hooks.reloadGrid = [&] { ++reloads; };
    grid.panels = buildBomPanels(grid.table, grid.currentAssembly);
    // TOP and one panel for each of its two sub-assemblies. Asserted, because panels[1] is read
    // next.
    ASSERT_EQ(grid.panels.size(), 3);
    // The panel carries the spelling of the parent's line, not that of the SUB record.
    EXPECT_EQ(grid.panels[1].assembly, u"Sub"_s);
    EXPECT_EQ(grid.panels[1].parentPanel, 0);
    rollUpPanels(grid);
    // One grid reload for the whole roll-up, not one per panel.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(field(u"BOM"_s, a, u"Extended"_s).toDouble(), 4.5);
    // 5.166; a cost rounded to cents would be 5.17 and fail here.
    EXPECT_DOUBLE_EQ(partField(u"SUB"_s, u"Part Cost"_s).toDouble(), 4.5 + 0.666);
    EXPECT_DOUBLE_EQ(field(u"BOM"_s, subLine, u"Part Cost"_s).toDouble(), 4.5 + 0.666);
    // 2 x 5.166 = 10.332. The empty bill adds nothing, although its line started with a cost of 5.
    EXPECT_DOUBLE_EQ(partField(u"TOP"_s, u"Part Cost"_s).toDouble(), 2 * (4.5 + 0.666));
    // An empty bill leaves the cost empty where it is stored.
    EXPECT_EQ(partField(u"EMPTY"_s, u"Part Cost"_s), QString());
    EXPECT_EQ(field(u"BOM"_s, emptyLine, u"Part Cost"_s), QString());
}

TEST_F(RollUpTest, PropagatesPartCostThroughEveryPathOnce)
{
    // R1 twice on MID-A, once on MID-B; both under TOP, MID-B also under a name without a record.
    for (const char* a : {"TOP", "MID-A", "MID-B"})
        assembly(QString::fromLatin1(a));
    line({.assembly = u"MID-A"_s, .item = u"1"_s, .part = u"R1"_s, .quantity = u"2"_s, .cost = u"2"_s});
    line({.assembly = u"MID-A"_s, .item = u"2"_s, .part = u"r1"_s, .quantity = u"1"_s, .cost = u"2"_s});
    line({.assembly = u"MID-B"_s, .item = u"1"_s, .part = u"R1"_s, .quantity = u"5"_s, .cost = u"2"_s});
    // Puts MID-A below TOP twice, directly and through MID-B, so TOP comes out right only if MID-B
    // is settled first.
    line({.assembly = u"MID-B"_s, .item = u"2"_s, .part = u"mid-a"_s, .quantity = u"1"_s, .cost = u"0"_s});
    line({.assembly = u"TOP"_s, .item = u"1"_s, .part = u"MID-A"_s, .quantity = u"1"_s, .cost = u"0"_s});
    line({.assembly = u"TOP"_s, .item = u"2"_s, .part = u"MID-B"_s, .quantity = u"10"_s, .cost = u"0"_s});
    const qint64 orphan = line({.assembly = u"NO-RECORD"_s, .item = u"1"_s, .part = u"MID-B"_s, .quantity = u"1"_s, .cost = u"0"_s});
    // The 7 must give way to the cost rolled up from NO-RECORD.
    line({.assembly = u"ABOVE-ORPHAN"_s, .item = u"1"_s, .part = u"NO-RECORD"_s, .quantity = u"1"_s, .cost = u"7"_s});
    reload();
    propagateCost(u"r1"_s);
    // MID-A is 6 and MID-B 10 + 6 = 16, so TOP comes to 6 + 10 x 16 = 166.
    const double midA = 3 * 2, midB = 5 * 2 + midA;
    EXPECT_DOUBLE_EQ(partField(u"MID-A"_s, u"Part Cost"_s).toDouble(), midA);
    EXPECT_DOUBLE_EQ(partField(u"MID-B"_s, u"Part Cost"_s).toDouble(), midB);
    EXPECT_DOUBLE_EQ(partField(u"TOP"_s, u"Part Cost"_s).toDouble(), midA + 10 * midB);
    EXPECT_DOUBLE_EQ(field(u"BOM"_s, orphan, u"Extended"_s).toDouble(), midB);
    // The parent without a record was rolled up (its cost reached the line above) but not climbed.
    EXPECT_DOUBLE_EQ(sql(u"Select [Part Cost] from BOM where [Assembly] = 'ABOVE-ORPHAN'"_s).toDouble(), midB);
    EXPECT_EQ(sql(u"Select ifnull([Extended],'none') from BOM where [Assembly] = 'ABOVE-ORPHAN'"_s), u"none"_s);
}

TEST_F(RollUpTest, BillsContainingEachOtherEnd)
{
    assembly(u"A"_s);
    assembly(u"B"_s);
    line({.assembly = u"A"_s, .item = u"1"_s, .part = u"B"_s, .quantity = u"1"_s, .cost = u"1"_s});
    line({.assembly = u"B"_s, .item = u"1"_s, .part = u"A"_s, .quantity = u"1"_s, .cost = u"1"_s});
    line({.assembly = u"B"_s, .item = u"2"_s, .part = u"R1"_s, .quantity = u"1"_s, .cost = u"1"_s});
    task(u"A"_s, u"Solder"_s, u"1"_s, u"3"_s);
    task(u"B"_s, u"Solder"_s, u"1"_s, u"3"_s);
    reload();
    // A contains B and B contains A, so the climb has to stop by itself for this call to return.
    propagateCost(u"R1"_s);
    EXPECT_FALSE(partField(u"A"_s, u"Part Cost"_s).isEmpty());
    QList<BomPanel> panels = buildBomPanels(u"BOM"_s, u"A"_s);
    // One panel each: A is not opened again below B.
    EXPECT_EQ(panels.size(), 2);
    // 1 x 3 for each of the two assemblies, with A counted once despite the loop.
    EXPECT_FLOAT_EQ(laborCost(panels, u"A"_s), 6.0f);
}

TEST_F(RollUpTest, LaborAddsSubAssembliesWeightedByQuantity)
{
    assembly(u"TOP"_s);
    assembly(u"SUB"_s);
    task(u"TOP"_s, u"Assembly"_s, u"2"_s, u"5"_s);
    task(u"SUB"_s, u"Test"_s, u"0.5"_s, u"8"_s);
    line({.assembly = u"TOP"_s, .item = u"1"_s, .part = u"SUB"_s, .quantity = u"2"_s});
    line({.assembly = u"TOP"_s, .item = u"2"_s, .part = u"R1"_s, .quantity = u"100"_s});
    reload();
    GridState grid{u"BOM"_s, u"TOP"_s, {}, {}};
    reloadPanels(grid);
    ASSERT_EQ(grid.panels.size(), 2);
    // TOP's own 2 x 5 plus two SUBs at 0.5 x 8 = 4 each. The 100 pieces of R1 are no assembly and
    // add no labour.
    EXPECT_FLOAT_EQ(grid.panels[0].labor, 18.0f);
    EXPECT_FLOAT_EQ(grid.panels[1].labor, 4.0f);
}

} // namespace
} // namespace kestrum::test
