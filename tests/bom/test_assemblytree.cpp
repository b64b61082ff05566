/*
 * Checks the assembly tree built from PART and BOM rows, together with the lookups beside it:
 * status colours, used-on lists, the cycle check and selecting an entry. The tests write rows
 * straight into the fixture's store, call the function under test and compare the result, with
 * trees drawn as text by render(). An item's entry is an index into the assembly list, which
 * follows the order in which the assemblies were added. Warnings land in the fixture's prompts, so
 * a test can also check that none appeared.
 */
#include "bomfixture.h"

#include "bom/bomgrid.h"
#include "bom/whereused.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

class AssemblyTreeTest : public BomTest {};

// Renders the tree as indented "text/image/entry" lines so expectations read as pictures.
QString render(const QList<TreeItem>& items, int depth = 0)
{
    QString out;
    for (const TreeItem& i : items) {
        // Two spaces per level, so "    SUB-B/1/2" is an item at depth 2 with image 1 and entry 2.
        out += QString(depth * 2, QLatin1Char(' ')) + u"%1/%2/%3\n"_s.arg(i.text).arg(i.image).arg(i.entry);
        out += render(i.children, depth + 1);
    }
    return out;
}

TEST_F(AssemblyTreeTest, LoadsAssembliesInIdOrderWithExactTypeAndStatus)
{
    assembly(u"A1"_s, u"Hold"_s);
    part({.number = u"X"_s, .type = u"assembly"_s});  // not exactly "Assembly"
    // Status is compared with its case: "Hold" gives 1 and "Archive" 2, while "hold" counts as an
    // ordinary 0. Names are looked up without regard to case.
    assembly(u"A2"_s, u"hold"_s);
    assembly(u"A3"_s, u"Archive"_s);
    AssemblyList list;
    loadAssemblies(list);
    ASSERT_EQ(list.entries.size(), 3);
    EXPECT_EQ(list.entries[0].name, u"A1"_s);
    EXPECT_EQ(list.entries[0].status, 1);
    EXPECT_EQ(list.entries[1].status, 0);
    EXPECT_EQ(list.entries[2].status, 2);
    EXPECT_EQ(list.indexOf(u"a2"_s), 1);
    EXPECT_EQ(list.indexOf(u"X"_s), -1);
    // Appended after the first lookups, so an index built once and never renewed would miss it.
    list.entries.append({u"Late"_s, 0});
    EXPECT_EQ(list.indexOf(u"LATE"_s), 3);
    // Only ASCII letters fold, as the database's lower() folds them.
    list.entries.append({u"MOTEUR-É"_s, 0});
    EXPECT_EQ(list.indexOf(u"moteur-É"_s), 4);
    EXPECT_EQ(list.indexOf(u"moteur-é"_s), -1);
    // The checks above used a local list; this fills the shared assemblyList().
    reload();
    EXPECT_TRUE(isAssembly(u"a3"_s));
    EXPECT_FALSE(isAssembly(u"x"_s));
}

TEST_F(AssemblyTreeTest, EmptyPartTableGivesEmptyTree)
{
    const AssemblyTree t = fillAssemblyTree(u"anything"_s);
    EXPECT_TRUE(t.roots.isEmpty());
    EXPECT_TRUE(t.selectPath.isEmpty());
}

TEST_F(AssemblyTreeTest, NestsSubAssembliesInItemOrderWithLineTextAndImages)
{
    assembly(u"TOP"_s);
    assembly(u"SUB-A"_s, u"Hold"_s);
    assembly(u"SUB-B"_s);
    assembly(u"LOOSE"_s, u"Archive"_s);
    part(u"R1"_s);
    // The lines are written out of item order and in mixed case. The tree must sort them by item,
    // match names without case and keep the line's own spelling, as in "sub-b". R1 is no assembly
    // and is not drawn.
    line(u"TOP"_s, u"2"_s, u"sub-b"_s);
    line(u"top"_s, u"1"_s, u"SUB-A"_s);
    line(u"TOP"_s, u"3"_s, u"R1"_s);
    line(u"SUB-A"_s, u"1"_s, u"SUB-B"_s);
    // Used only on a line without an item: top-level and nested.
    line(u"SUB-B"_s, QString(), u"LOOSE"_s);
    const AssemblyTree t = fillAssemblyTree(QString());
    // The images here equal twice the status plus one when nested: SUB-A on Hold is 2 * 1 + 1 = 3,
    // and LOOSE on Archive is 4 as a root and 5 below SUB-B.
    EXPECT_EQ(render(t.roots), QStringLiteral("TOP/0/0\n"
                                              "  SUB-A/3/1\n"
                                              "    SUB-B/1/2\n"
                                              "      LOOSE/5/3\n"
                                              "  sub-b/1/2\n"
                                              "    LOOSE/5/3\n"
                                              "LOOSE/4/3\n"));
    EXPECT_TRUE(t.selectPath.isEmpty());
    // SUB-B appears twice, but on separate paths, which is no cycle.
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(AssemblyTreeTest, SelectsTheLastItemCarryingTheName)
{
    assembly(u"TOP"_s);
    assembly(u"MID"_s);
    assembly(u"LEAF"_s);
    line(u"TOP"_s, u"1"_s, u"LEAF"_s);
    line(u"TOP"_s, u"2"_s, u"MID"_s);
    line(u"MID"_s, u"1"_s, u"Leaf"_s);
    AssemblyTree t = fillAssemblyTree(u"leaf"_s);
    // LEAF sits at {0, 0} and again at {0, 1, 0}: root TOP, its second child MID, then MID's first
    // child. The later one wins.
    EXPECT_EQ(t.selectPath, (QList<int>{0, 1, 0}));
    ASSERT_NE(t.itemAt(t.selectPath), nullptr);
    EXPECT_EQ(t.itemAt(t.selectPath)->text, u"Leaf"_s);
    // The entry gives the name as PART writes it.
    EXPECT_EQ(assemblyList().entries[t.itemAt(t.selectPath)->entry].name, u"LEAF"_s);
    t = fillAssemblyTree(u"nothing"_s);
    EXPECT_TRUE(t.selectPath.isEmpty());
}

// Bills that contain each other with nothing above them: the first of them stands as a root, the
// cycle is drawn once and named; nothing vanishes from the tree.
TEST_F(AssemblyTreeTest, CycleWithoutARootIsShownAndNamed)
{
    struct Case {
        QList<std::pair<const char*, const char*>> lines;  // assembly, part
        QString tree;
        QString cycle;
    };
    // In the first case neither assembly is free of a parent, so A, the first in the list, becomes
    // the root. In the second, B is a root in its own right and comes ahead of A, which is added
    // so that it does not vanish. In the third, A is a normal root and B repeats once below
    // itself.
    const Case cases[] = {
        {{{"A", "B"}, {"B", "A"}}, u"A/0/0\n  B/1/1\n    A/1/0\n"_s, u"A"_s},
        {{{"A", "A"}}, u"B/0/1\nA/0/0\n  A/1/0\n"_s, u"A"_s},
        {{{"A", "B"}, {"B", "B"}}, u"A/0/0\n  B/1/1\n    B/1/1\n"_s, u"B"_s},
    };
    for (const Case& c : cases) {
        // Each case starts from empty tables and no messages; otherwise the count of one warning
        // would include those of earlier cases.
        sql(u"Delete from PART"_s);
        sql(u"Delete from BOM"_s);
        prompts.clear();
        assembly(u"A"_s);
        assembly(u"B"_s);
        // The name part hides the fixture's part() helper inside this loop.
        for (const auto& [a, part] : c.lines)
            line(QString::fromLatin1(a), u"1"_s, QString::fromLatin1(part));
        const AssemblyTree t = fillAssemblyTree(QString());
        EXPECT_EQ(render(t.roots), c.tree);
        EXPECT_EQ(t.cycles, QStringList{c.cycle});
        ASSERT_EQ(prompts.messages().size(), 1) << c.tree.toStdString();
        EXPECT_TRUE(prompts.messages()[0].text.contains(c.cycle));
    }
}

TEST_F(AssemblyTreeTest, CycleBelowATopLevelItemStopsOnThePathAndWarns)
{
    assembly(u"ROOT"_s);
    assembly(u"A"_s);
    assembly(u"B"_s);
    line(u"ROOT"_s, u"1"_s, u"A"_s);
    line(u"A"_s, u"1"_s, u"B"_s);
    line(u"B"_s, u"1"_s, u"a"_s);
    const AssemblyTree t = fillAssemblyTree(QString());
    // The walk stops when a name is already on its own path, ignoring case: "a" is drawn below B
    // but not opened again. The cycle is reported in the line's spelling.
    EXPECT_EQ(render(t.roots), u"ROOT/0/0\n  A/1/1\n    B/1/2\n      a/1/1\n"_s);
    EXPECT_EQ(t.cycles, QStringList{u"a"_s});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(prompts.messages()[0].text.contains(u"a"_s));
}

TEST_F(AssemblyTreeTest, DeepAndWideTreesAreShownWhole)
{
    // Far beyond the old 32-listing limit: a chain of 60 and 40 siblings each with a child.
    {
        Database::Scope scope;
        assembly(u"C0"_s);
        // Starts at 1 because each line hangs C(i) below C(i-1): 59 lines join 60 assemblies.
        for (int i = 1; i < 60; ++i) {
            assembly(u"C%1"_s.arg(i));
            line(u"C%1"_s.arg(i - 1), u"1"_s, u"C%1"_s.arg(i));
        }
        assembly(u"W"_s);
        for (int i = 0; i < 40; ++i) {
            assembly(u"W%1"_s.arg(i));
            assembly(u"W%1-K"_s.arg(i));
            line(u"W"_s, QString::number(i + 1), u"W%1"_s.arg(i));
            line(u"W%1"_s.arg(i), u"1"_s, u"W%1-K"_s.arg(i));
        }
    }
    const AssemblyTree t = fillAssemblyTree(u"c59"_s);
    ASSERT_EQ(t.roots.size(), 2);
    // The path holds one index per level, so C0 down to C59 makes 60.
    EXPECT_EQ(t.selectPath.size(), 60);
    const TreeItem& w = t.roots[1];
    ASSERT_EQ(w.children.size(), 40);
    for (const TreeItem& c : w.children)
        EXPECT_EQ(c.children.size(), 1) << c.text.toStdString();
}

TEST_F(AssemblyTreeTest, StatusColoursFollowExactStatus)
{
    assembly(u"H"_s, u"Hold"_s);
    assembly(u"AR"_s, u"Archive"_s);
    assembly(u"LH"_s, u"hold"_s);
    const Rgb grey{211, 211, 211};
    // "h" finds the assembly H, so the name ignores case, but the status does not: LH with "hold"
    // gets the ordinary colours.
    EXPECT_EQ(applyStatusColours(u"h"_s).text, (Rgb{255, 0, 0}));
    EXPECT_EQ(applyStatusColours(u"h"_s).background, grey);
    EXPECT_EQ(applyStatusColours(u"AR"_s).text, (Rgb{128, 128, 128}));
    EXPECT_EQ(applyStatusColours(u"LH"_s).text, (Rgb{0, 0, 255}));
    // Colours handed in replace the defaults for an ordinary status and for a name that is not
    // found.
    const StatusColours mine{Rgb{1, 2, 3}, Rgb{4, 5, 6}};
    EXPECT_EQ(applyStatusColours(u"LH"_s, mine).background, (Rgb{4, 5, 6}));
    EXPECT_EQ(applyStatusColours(u"missing"_s, mine).text, (Rgb{1, 2, 3}));
}

TEST_F(AssemblyTreeTest, UsedOnListsEveryParentOrNotUsed)
{
    assembly(u"A"_s);
    assembly(u"B"_s);
    part(u"R1"_s);
    // This row differs from R1 only in case and must get the same list, so it is read back by its
    // id.
    const qint64 twin = part(u"r1"_s);
    part(u"C9"_s);
    line(u"A"_s, u"1"_s, u"R1"_s);
    line(u"A"_s, u"2"_s, u"r1"_s);
    line(u"B"_s, u"1"_s, u"R1"_s);
    updateUsedOn(u"R1"_s);
    updateUsedOn(u"C9"_s);
    // A uses the part on two lines but is listed once.
    EXPECT_EQ(partField(u"R1"_s, u"Used On"_s), u"A;B;"_s);
    EXPECT_EQ(field(u"PART"_s, twin, u"Used On"_s), u"A;B;"_s);
    EXPECT_EQ(partField(u"C9"_s, u"Used On"_s), u"Not Used"_s);
}

TEST_F(AssemblyTreeTest, CycleCheckLooksAtAncestorsOnly)
{
    for (const char* a : {"TOP", "MID", "LOW", "OTHER"})
        assembly(QString::fromLatin1(a));
    part(u"R1"_s);
    line(u"TOP"_s, u"1"_s, u"mid"_s);
    line(u"MID"_s, u"1"_s, u"LOW"_s);
    // Existing bills forming a circle do not hang the walk.
    line(u"OTHER"_s, u"1"_s, u"OTHER"_s);
    // Puts the self-containing OTHER below LOW, so walking up from OTHER meets both the circle and
    // the chain LOW, MID, TOP.
    line(u"LOW"_s, u"2"_s, u"OTHER"_s);
    reload();
    // A cycle means that the part is the assembly itself or stands above it. TOP on OTHER is one,
    // while LOW on TOP is not, although LOW is already below TOP. A name without a PART row gives
    // false even against itself.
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
    assembly(u"TOP"_s);
    assembly(u"Sub-A"_s);
    line(u"TOP"_s, u"1"_s, u"SUB-a"_s);
    const AssemblyTree t = fillAssemblyTree(u"sub-a"_s);
    const TreeItem* item = t.itemAt(t.selectPath);
    ASSERT_NE(item, nullptr);
    // Starts with no current assembly; the name hides the fixture's grid() helper.
    GridState grid{u"BOM"_s, QString(), {}, {}};
    grid.hooks.reloadGrid = [&grid] { reloadPanels(grid); };
    EXPECT_TRUE(selectTreeEntry(grid, item->entry));
    EXPECT_EQ(grid.currentAssembly, u"Sub-A"_s);
    ASSERT_EQ(grid.panels.size(), 1);
    EXPECT_TRUE(grid.panels[0].active);
    // The two assemblies have entries 0 and 1, so -1 and 2 lie just outside; a refused entry
    // leaves the current assembly alone.
    EXPECT_FALSE(selectTreeEntry(grid, -1));
    EXPECT_FALSE(selectTreeEntry(grid, 2));
    EXPECT_EQ(grid.currentAssembly, u"Sub-A"_s);
}

} // namespace
} // namespace kestrum::test
