#include "bomfixture.h"

#include "bom/rollup.h"

namespace kestrum::test {
namespace {

class RollUpTest : public BomTest {};

TEST_F(RollUpTest, RollsUpLinesIntoAssemblyCostUnrounded)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("SUB"));
    assembly(QStringLiteral("EMPTY"));
    const qint64 a = line(QStringLiteral("SUB"), QStringLiteral("1"), QStringLiteral("R1"), QStringLiteral("3"), QStringLiteral("1.5"));
    line(QStringLiteral("sub"), QStringLiteral("2"), QStringLiteral("C1"), QStringLiteral("2"), QStringLiteral("0.333"));
    const qint64 subLine = line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("Sub"), QStringLiteral("2"), QStringLiteral("9"));
    const qint64 emptyLine = line(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("EMPTY"), QStringLiteral("1"), QStringLiteral("5"));
    reload();
    GridState grid{QStringLiteral("BOM"), QStringLiteral("TOP"), {}, {}};
    int reloads = 0;
    grid.hooks.reloadGrid = [&] { ++reloads; };
    grid.panels = buildBomPanels(grid.table, grid.currentAssembly);
    ASSERT_EQ(grid.panels.size(), 3);
    EXPECT_EQ(grid.panels[1].assembly, QStringLiteral("Sub"));
    EXPECT_EQ(grid.panels[1].parentPanel, 0);
    rollUpPanels(grid);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Extended")).toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("SUB"), QStringLiteral("Part Cost")).toDouble(), 4.5 + 0.666);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("BOM"), subLine, QStringLiteral("Part Cost")).toDouble(), 4.5 + 0.666);
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("TOP"), QStringLiteral("Part Cost")).toDouble(), 2 * (4.5 + 0.666));
    // An empty bill leaves the cost empty where it is stored.
    EXPECT_EQ(partField(QStringLiteral("EMPTY"), QStringLiteral("Part Cost")), QString());
    EXPECT_EQ(field(QStringLiteral("BOM"), emptyLine, QStringLiteral("Part Cost")), QString());
}

TEST_F(RollUpTest, PropagatesPartCostThroughEveryPathOnce)
{
    // R1 twice on MID-A, once on MID-B; both under TOP, MID-B also under a name without a record.
    for (const char* a : {"TOP", "MID-A", "MID-B"})
        assembly(QString::fromLatin1(a));
    line(QStringLiteral("MID-A"), QStringLiteral("1"), QStringLiteral("R1"), QStringLiteral("2"), QStringLiteral("2"));
    line(QStringLiteral("MID-A"), QStringLiteral("2"), QStringLiteral("r1"), QStringLiteral("1"), QStringLiteral("2"));
    line(QStringLiteral("MID-B"), QStringLiteral("1"), QStringLiteral("R1"), QStringLiteral("5"), QStringLiteral("2"));
    line(QStringLiteral("MID-B"), QStringLiteral("2"), QStringLiteral("mid-a"), QStringLiteral("1"), QStringLiteral("0"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("MID-A"), QStringLiteral("1"), QStringLiteral("0"));
    line(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("MID-B"), QStringLiteral("10"), QStringLiteral("0"));
    const qint64 orphan = line(QStringLiteral("NO-RECORD"), QStringLiteral("1"), QStringLiteral("MID-B"), QStringLiteral("1"), QStringLiteral("0"));
    line(QStringLiteral("ABOVE-ORPHAN"), QStringLiteral("1"), QStringLiteral("NO-RECORD"), QStringLiteral("1"), QStringLiteral("7"));
    reload();
    propagateCost(QStringLiteral("r1"));
    const double midA = 3 * 2, midB = 5 * 2 + midA;
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("MID-A"), QStringLiteral("Part Cost")).toDouble(), midA);
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("MID-B"), QStringLiteral("Part Cost")).toDouble(), midB);
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("TOP"), QStringLiteral("Part Cost")).toDouble(), midA + 10 * midB);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("BOM"), orphan, QStringLiteral("Extended")).toDouble(), midB);
    // The parent without a record was rolled up (its cost reached the line above) but not climbed.
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Part Cost] from BOM where [Assembly] = 'ABOVE-ORPHAN'")).toDouble(), midB);
    EXPECT_EQ(sql(QStringLiteral("Select ifnull([Extended],'none') from BOM where [Assembly] = 'ABOVE-ORPHAN'")), QStringLiteral("none"));
}

TEST_F(RollUpTest, BillsContainingEachOtherEnd)
{
    assembly(QStringLiteral("A"));
    assembly(QStringLiteral("B"));
    line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("1"));
    line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    line(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("R1"), QStringLiteral("1"), QStringLiteral("1"));
    task(QStringLiteral("A"), QStringLiteral("Solder"), QStringLiteral("1"), QStringLiteral("3"));
    task(QStringLiteral("B"), QStringLiteral("Solder"), QStringLiteral("1"), QStringLiteral("3"));
    reload();
    propagateCost(QStringLiteral("R1"));
    EXPECT_FALSE(partField(QStringLiteral("A"), QStringLiteral("Part Cost")).isEmpty());
    QList<BomPanel> panels = buildBomPanels(QStringLiteral("BOM"), QStringLiteral("A"));
    EXPECT_EQ(panels.size(), 2);
    EXPECT_FLOAT_EQ(laborCost(panels, QStringLiteral("A")), 6.0f);
}

TEST_F(RollUpTest, LaborAddsSubAssembliesWeightedByQuantity)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("SUB"));
    task(QStringLiteral("TOP"), QStringLiteral("Assembly"), QStringLiteral("2"), QStringLiteral("5"));
    task(QStringLiteral("SUB"), QStringLiteral("Test"), QStringLiteral("0.5"), QStringLiteral("8"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("SUB"), QStringLiteral("2"));
    line(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("R1"), QStringLiteral("100"));
    reload();
    GridState grid{QStringLiteral("BOM"), QStringLiteral("TOP"), {}, {}};
    reloadPanels(grid);
    ASSERT_EQ(grid.panels.size(), 2);
    EXPECT_FLOAT_EQ(grid.panels[0].labor, 18.0f);
    EXPECT_FLOAT_EQ(grid.panels[1].labor, 4.0f);
}

} // namespace
} // namespace kestrum::test
