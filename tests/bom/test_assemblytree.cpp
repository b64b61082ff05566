#include "bomfixture.h"

#include "bom/bomgrid.h"
#include "bom/whereused.h"

namespace kestrum::test {
namespace {

class AssemblyTreeTest : public BomTest {};

// Renders the tree as indented "text/image/entry" lines so expectations read as pictures.
QString render(const QList<TreeItem>& items, int depth = 0)
{
    QString out;
    for (const TreeItem& i : items) {
        out += QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("%1/%2/%3\n").arg(i.text).arg(i.image).arg(i.entry);
        out += render(i.children, depth + 1);
    }
    return out;
}

TEST_F(AssemblyTreeTest, LoadsAssembliesInIdOrderWithExactTypeAndStatus)
{
    assembly(QStringLiteral("A1"), QStringLiteral("Hold"));
    part(QStringLiteral("X"), {}, QStringLiteral("assembly"));  // not exactly "Assembly"
    assembly(QStringLiteral("A2"), QStringLiteral("hold"));
    assembly(QStringLiteral("A3"), QStringLiteral("Archive"));
    AssemblyList list;
    loadAssemblies(list);
    ASSERT_EQ(list.entries.size(), 3);
    EXPECT_EQ(list.entries[0].name, QStringLiteral("A1"));
    EXPECT_EQ(list.entries[0].status, 1);
    EXPECT_EQ(list.entries[1].status, 0);
    EXPECT_EQ(list.entries[2].status, 2);
    EXPECT_EQ(list.indexOf(QStringLiteral("a2")), 1);
    EXPECT_EQ(list.indexOf(QStringLiteral("X")), -1);
    list.entries.append({QStringLiteral("Late"), 0});
    EXPECT_EQ(list.indexOf(QStringLiteral("LATE")), 3);
    // Only ASCII letters fold, as the database's lower() folds them.
    list.entries.append({QStringLiteral("MOTEUR-É"), 0});
    EXPECT_EQ(list.indexOf(QStringLiteral("moteur-É")), 4);
    EXPECT_EQ(list.indexOf(QStringLiteral("moteur-é")), -1);
    reload();
    EXPECT_TRUE(isAssembly(QStringLiteral("a3")));
    EXPECT_FALSE(isAssembly(QStringLiteral("x")));
}

TEST_F(AssemblyTreeTest, EmptyPartTableGivesEmptyTree)
{
    const AssemblyTree t = fillAssemblyTree(QStringLiteral("anything"));
    EXPECT_TRUE(t.roots.isEmpty());
    EXPECT_TRUE(t.selectPath.isEmpty());
}

TEST_F(AssemblyTreeTest, NestsSubAssembliesInItemOrderWithLineTextAndImages)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("SUB-A"), QStringLiteral("Hold"));
    assembly(QStringLiteral("SUB-B"));
    assembly(QStringLiteral("LOOSE"), QStringLiteral("Archive"));
    part(QStringLiteral("R1"));
    line(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("sub-b"));
    line(QStringLiteral("top"), QStringLiteral("1"), QStringLiteral("SUB-A"));
    line(QStringLiteral("TOP"), QStringLiteral("3"), QStringLiteral("R1"));
    line(QStringLiteral("SUB-A"), QStringLiteral("1"), QStringLiteral("SUB-B"));
    // Used only on a line without an item: top-level and nested.
    line(QStringLiteral("SUB-B"), QString(), QStringLiteral("LOOSE"));
    const AssemblyTree t = fillAssemblyTree(QString());
    EXPECT_EQ(render(t.roots), QStringLiteral("TOP/0/0\n"
                                              "  SUB-A/3/1\n"
                                              "    SUB-B/1/2\n"
                                              "      LOOSE/5/3\n"
                                              "  sub-b/1/2\n"
                                              "    LOOSE/5/3\n"
                                              "LOOSE/4/3\n"));
    EXPECT_TRUE(t.selectPath.isEmpty());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(AssemblyTreeTest, SelectsTheLastItemCarryingTheName)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("MID"));
    assembly(QStringLiteral("LEAF"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("LEAF"));
    line(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("MID"));
    line(QStringLiteral("MID"), QStringLiteral("1"), QStringLiteral("Leaf"));
    AssemblyTree t = fillAssemblyTree(QStringLiteral("leaf"));
    EXPECT_EQ(t.selectPath, (QList<int>{0, 1, 0}));
    ASSERT_NE(t.itemAt(t.selectPath), nullptr);
    EXPECT_EQ(t.itemAt(t.selectPath)->text, QStringLiteral("Leaf"));
    // The entry gives the name as PART writes it.
    EXPECT_EQ(assemblyList().entries[t.itemAt(t.selectPath)->entry].name, QStringLiteral("LEAF"));
    t = fillAssemblyTree(QStringLiteral("nothing"));
    EXPECT_TRUE(t.selectPath.isEmpty());
}

TEST_F(AssemblyTreeTest, BillsThatContainEachOtherAreNotTopLevel)
{
    assembly(QStringLiteral("A"));
    assembly(QStringLiteral("B"));
    line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("B"));
    line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("A"));
    EXPECT_TRUE(fillAssemblyTree(QString()).roots.isEmpty());
}

TEST_F(AssemblyTreeTest, CycleBelowATopLevelItemStopsOnThePathAndWarns)
{
    assembly(QStringLiteral("ROOT"));
    assembly(QStringLiteral("A"));
    assembly(QStringLiteral("B"));
    line(QStringLiteral("ROOT"), QStringLiteral("1"), QStringLiteral("A"));
    line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("B"));
    line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("a"));
    const AssemblyTree t = fillAssemblyTree(QString());
    EXPECT_EQ(render(t.roots), QStringLiteral("ROOT/0/0\n  A/1/1\n    B/1/2\n      a/1/1\n"));
    EXPECT_EQ(t.cycles, QStringList{QStringLiteral("a")});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("a")));
}

TEST_F(AssemblyTreeTest, DeepAndWideTreesAreShownWhole)
{
    // Far beyond the old 32-listing limit: a chain of 60 and 40 siblings each with a child.
    {
        Database::Scope scope;
        assembly(QStringLiteral("C0"));
        for (int i = 1; i < 60; ++i) {
            assembly(QStringLiteral("C%1").arg(i));
            line(QStringLiteral("C%1").arg(i - 1), QStringLiteral("1"), QStringLiteral("C%1").arg(i));
        }
        assembly(QStringLiteral("W"));
        for (int i = 0; i < 40; ++i) {
            assembly(QStringLiteral("W%1").arg(i));
            assembly(QStringLiteral("W%1-K").arg(i));
            line(QStringLiteral("W"), QString::number(i + 1), QStringLiteral("W%1").arg(i));
            line(QStringLiteral("W%1").arg(i), QStringLiteral("1"), QStringLiteral("W%1-K").arg(i));
        }
    }
    const AssemblyTree t = fillAssemblyTree(QStringLiteral("c59"));
    ASSERT_EQ(t.roots.size(), 2);
    EXPECT_EQ(t.selectPath.size(), 60);
    const TreeItem& w = t.roots[1];
    ASSERT_EQ(w.children.size(), 40);
    for (const TreeItem& c : w.children)
        EXPECT_EQ(c.children.size(), 1) << c.text.toStdString();
}

TEST_F(AssemblyTreeTest, StatusColoursFollowExactStatus)
{
    assembly(QStringLiteral("H"), QStringLiteral("Hold"));
    assembly(QStringLiteral("AR"), QStringLiteral("Archive"));
    assembly(QStringLiteral("LH"), QStringLiteral("hold"));
    const Rgb grey{211, 211, 211};
    EXPECT_EQ(applyStatusColours(QStringLiteral("h")).text, (Rgb{255, 0, 0}));
    EXPECT_EQ(applyStatusColours(QStringLiteral("h")).background, grey);
    EXPECT_EQ(applyStatusColours(QStringLiteral("AR")).text, (Rgb{128, 128, 128}));
    EXPECT_EQ(applyStatusColours(QStringLiteral("LH")).text, (Rgb{0, 0, 255}));
    const StatusColours mine{Rgb{1, 2, 3}, Rgb{4, 5, 6}};
    EXPECT_EQ(applyStatusColours(QStringLiteral("LH"), mine).background, (Rgb{4, 5, 6}));
    EXPECT_EQ(applyStatusColours(QStringLiteral("missing"), mine).text, (Rgb{1, 2, 3}));
}

TEST_F(AssemblyTreeTest, UsedOnListsEveryParentOrNotUsed)
{
    assembly(QStringLiteral("A"));
    assembly(QStringLiteral("B"));
    part(QStringLiteral("R1"));
    const qint64 twin = part(QStringLiteral("r1"));
    part(QStringLiteral("C9"));
    line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("R1"));
    line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("r1"));
    line(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("R1"));
    updateUsedOn(QStringLiteral("R1"));
    updateUsedOn(QStringLiteral("C9"));
    EXPECT_EQ(partField(QStringLiteral("R1"), QStringLiteral("Used On")), QStringLiteral("A;B;"));
    EXPECT_EQ(field(QStringLiteral("PART"), twin, QStringLiteral("Used On")), QStringLiteral("A;B;"));
    EXPECT_EQ(partField(QStringLiteral("C9"), QStringLiteral("Used On")), QStringLiteral("Not Used"));
}

TEST_F(AssemblyTreeTest, CycleCheckLooksAtAncestorsOnly)
{
    for (const char* a : {"TOP", "MID", "LOW", "OTHER"})
        assembly(QString::fromLatin1(a));
    part(QStringLiteral("R1"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("mid"));
    line(QStringLiteral("MID"), QStringLiteral("1"), QStringLiteral("LOW"));
    // Existing bills forming a circle do not hang the walk.
    line(QStringLiteral("OTHER"), QStringLiteral("1"), QStringLiteral("OTHER"));
    line(QStringLiteral("LOW"), QStringLiteral("2"), QStringLiteral("OTHER"));
    reload();
    struct Case {
        const char* part;
        const char* assembly;
        bool cycle;
    } cases[] = {
        {"R1", "LOW", false},  {"low", "LOW", true},   {"MID", "LOW", true},  {"top", "LOW", true},
        {"LOW", "TOP", false}, {"OTHER", "TOP", false}, {"TOP", "OTHER", true}, {"nothing", "nothing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(createsCycle(QString::fromLatin1(c.part), QString::fromLatin1(c.assembly)), c.cycle) << c.part << " on " << c.assembly;
}

} // namespace
} // namespace kestrum::test

namespace kestrum::test {
namespace {

TEST_F(AssemblyTreeTest, SelectingAnItemShowsTheAssemblyAsPartWritesIt)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("Sub-A"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("SUB-a"));
    const AssemblyTree t = fillAssemblyTree(QStringLiteral("sub-a"));
    const TreeItem* item = t.itemAt(t.selectPath);
    ASSERT_NE(item, nullptr);
    GridState grid{QStringLiteral("BOM"), QString(), {}, {}};
    grid.hooks.reloadGrid = [&grid] { reloadPanels(grid); };
    EXPECT_TRUE(selectTreeEntry(grid, item->entry));
    EXPECT_EQ(grid.currentAssembly, QStringLiteral("Sub-A"));
    ASSERT_EQ(grid.panels.size(), 1);
    EXPECT_TRUE(grid.panels[0].active);
    EXPECT_FALSE(selectTreeEntry(grid, -1));
    EXPECT_FALSE(selectTreeEntry(grid, 2));
    EXPECT_EQ(grid.currentAssembly, QStringLiteral("Sub-A"));
}

} // namespace
} // namespace kestrum::test
