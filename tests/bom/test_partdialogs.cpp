/*
 * Checks the actions behind the part dialogs without opening any window: creating an assembly,
 * copying a part or assembly, and keeping a part's approved list. The actions are called directly
 * with the texts a user would enter, and the tests compare the stored rows and the recorded
 * prompts. ApprovedParts also keeps its rows in memory, so its tests compare those with the stored
 * column, after refused writes as well.
 */
#include "bomfixture.h"

#include "bom/partdialogs.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

// Uses the shared fixture unchanged; the name only groups the dialog tests.
class PartDialogsTest : public BomTest {};

// Creating an assembly writes a PART record and a first bill line, so the new bill is not empty. A
// number that is already taken writes neither.
TEST_F(PartDialogsTest, NewAssemblyCreatesRecordAndFirstLineOnce)
{
    EXPECT_TRUE(newAssemblyOk(u"PSU-1"_s, u"Power supply"_s));
    EXPECT_EQ(partField(u"PSU-1"_s, u"Type"_s), u"Assembly"_s);
    EXPECT_EQ(partField(u"PSU-1"_s, u"Description"_s), u"Power supply"_s);
    EXPECT_EQ(sql(u"Select [Item] || '/' || [Quantity] from BOM where [Assembly] = 'PSU-1'"_s), u"1/1"_s);
    EXPECT_TRUE(isAssembly(u"psu-1"_s));
    const AssemblyTree t = fillAssemblyTree(u"PSU-1"_s);
    // PSU-1 is the only assembly, so the path to it is the first top-level node.
    EXPECT_EQ(t.selectPath, QList<int>{0});

    // The second try differs only in case and still counts as the same assembly.
    EXPECT_FALSE(newAssemblyOk(u"psu-1"_s, QString()));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].text, u"Error. Assembly already exists"_s);
    EXPECT_EQ(prompts.messages()[0].caption, u"New Assembly"_s);
    // A plain part's number: nothing, silently.
    part(u"R1"_s);
    EXPECT_FALSE(newAssemblyOk(u"R1"_s, QString()));
    EXPECT_EQ(prompts.messages().size(), 1);
    // PSU-1 and R1 are the two parts; the refused calls added no record and no line.
    EXPECT_EQ(count(u"PART"_s), 2);
    EXPECT_EQ(count(u"BOM"_s), 1);
}

// Copies five lines, one of them stored under another spelling of the assembly, and checks that
// the copy is complete and the source untouched.
TEST_F(PartDialogsTest, CopiesAnAssemblyWithItsLinesAtomically)
{
    assembly(u"AMP"_s, u"Hold"_s);
    part(u"R1"_s);
    QList<qint64> ids;
    // Item and quantity both equal i, so a line that is lost, doubled or out of order shows up in
    // the comparison below.
    for (int i = 1; i <= 5; ++i)
        ids << line({.assembly = QString::fromLatin1(i == 3 ? "amp" : "AMP"), .item = QString::number(i), .part = u"R%1"_s.arg(i), .quantity = QString::number(i), .cost = u"0.5"_s});
    // A scratch table left by some earlier failure does not matter.
    sql(u"Create table TMP (x)"_s);
    reload();
    EXPECT_TRUE(copyPartOk(u"AMP"_s, u"AMP-2"_s));
    const QueryRows copied = db().select(u"Select id,[Item],[Part #],[Quantity],[Part Cost] from BOM where [Assembly] = 'AMP-2' order by id"_s);
    ASSERT_EQ(copied.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        // The copies must be new rows; a reused id would mean that a source line had been moved.
        EXPECT_FALSE(ids.contains(copied.value(i, 0).toLongLong()));
        EXPECT_EQ(copied.value(i, 1), QString::number(i + 1));
        EXPECT_EQ(copied.value(i, 3), QString::number(i + 1));
        EXPECT_EQ(copied.value(i, 4), u"0.5"_s);
    }
    // The source is on Hold, but the copy starts out as OK.
    EXPECT_EQ(partField(u"AMP-2"_s, u"Status"_s), u"OK"_s);
    EXPECT_EQ(partField(u"AMP-2"_s, u"Type"_s), u"Assembly"_s);
    EXPECT_TRUE(isAssembly(u"amp-2"_s));
    EXPECT_EQ(partField(u"R1"_s, u"Used On"_s), u"AMP;AMP-2;"_s);
    // The comparison in SQL is exact: four lines say AMP and the third still says amp, so copying
    // did not rewrite the source.
    EXPECT_EQ(count(u"BOM"_s, u"where [Assembly] = 'AMP'"_s), 4);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// A blank number and one that is taken in another spelling are refused with their own messages; a
// plain part is then copied without touching any bill.
TEST_F(PartDialogsTest, CopyRefusesBlankOrTakenNumbersAndCopiesPlainPartsAlone)
{
    part(u"C1"_s, u"0.2"_s);
    // C1 is used in a bill, so the count at the end can show that copying the part does not copy
    // its use.
    line(u"X"_s, u"1"_s, u"C1"_s);
    reload();
    struct Case {
        const char* number;
        const char* message;
    } refused[] = {{"", "Part Number can not be blank"}, {"c1", "Part Number or Assembly already exists"}};
    for (const Case& c : refused) {
        prompts.clear();
        EXPECT_FALSE(copyPartOk(u"C1"_s, QString::fromLatin1(c.number)));
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.messages()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(prompts.messages()[0].caption, u"Copy Record"_s);
    }
    EXPECT_TRUE(copyPartOk(u"C1"_s, u"C2"_s));
    EXPECT_EQ(partField(u"C2"_s, u"Part Cost"_s), u"0.2"_s);
    EXPECT_EQ(count(u"BOM"_s), 1);
    EXPECT_EQ(count(u"PART"_s), 2);
}

// The command only passes the marked part's number to the copyPart hook; without a mark it does
// nothing.
TEST_F(PartDialogsTest, CopyCommandNeedsAMarkedRowInPart)
{
    const qint64 c1 = part(u"C1"_s);
    QStringList asked;
    GridState g{u"PART"_s, QString(), {BomPanel{}}, {}};
    g.panels[0].rowIds = {c1};
    g.panels[0].marks = {0};
    g.hooks.copyPart = [&](const QString& s) { asked << s; };
    copyRecord(g);
    EXPECT_TRUE(asked.isEmpty());
    g.panels[0].marks = {1};
    copyRecord(g);
    EXPECT_EQ(asked, QStringList{u"C1"_s});
    // The mark is used up by the command, so a second call would not ask for the same part again.
    EXPECT_EQ(g.panels[0].marks, QList<int>{0});
}

// Walks one list through its whole life. The column is rewritten after each change, and Type
// follows it: Internal while the list has entries, Part when it is empty.
TEST_F(PartDialogsTest, ApprovedListAddFavoriteDelete)
{
    const qint64 a = part(u"A"_s);
    for (const char* n : {"B", "C", "D", "E"})
        part(QString::fromLatin1(n));
    assembly(u"ASSY"_s);
    // Assemblies are not offered, so ASSY is missing; the part itself is.
    EXPECT_EQ(ApprovedParts::candidates(), (QStringList{"A", "B", "C", "D", "E"}));

    ApprovedParts list(a, QString());
    EXPECT_TRUE(list.add(QString()));  // nothing chosen, nothing to store
    EXPECT_EQ(partField(u"A"_s, u"Type"_s), u"Part"_s);
    EXPECT_TRUE(list.add(u"B"_s));
    EXPECT_TRUE(list.add(u"C"_s));
    // A duplicate in another case is refused without a message, which is why the next check finds
    // only one prompt.
    EXPECT_FALSE(list.add(u"b"_s));
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), u"B;C;"_s);
    EXPECT_EQ(partField(u"A"_s, u"Type"_s), u"Internal"_s);

    EXPECT_FALSE(list.favorite({}));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].text, u"Select Part to move to the top"_s);
    EXPECT_EQ(prompts.messages()[0].caption, u"Choose Parts"_s);
    // Selections are row positions: 1 is C in the list B, C.
    EXPECT_TRUE(list.favorite({1}));
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), u"C;B;"_s);

    EXPECT_TRUE(list.add(u"D"_s));
    EXPECT_TRUE(list.add(u"E"_s));
    // The list is C, B, D, E at this point. Positions refer to the list before the call, so 0 and
    // 2 remove C and D; if the first removal shifted the second, E would go instead.
    EXPECT_TRUE(list.remove({0, 2}));
    EXPECT_EQ(list.rows(), (QStringList{"B", "E"}));
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), u"B;E;"_s);
    EXPECT_TRUE(list.remove({0, 1}));
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), QString());
    EXPECT_EQ(partField(u"A"_s, u"Type"_s), u"Part"_s);
}

// Entries are split at semicolons and only empty ones are dropped, both when reading and when
// writing, so a number of a single character survives.
TEST_F(PartDialogsTest, StoredListKeepsOneCharacterNumbers)
{
    EXPECT_EQ(ApprovedParts::parseList(u"X;R12;;Q;"_s), (QStringList{"X", "R12", "Q"}));
    EXPECT_EQ(ApprovedParts::listText({u"X"_s, QString(), u"R12"_s}), u"X;R12;"_s);
    const qint64 a = part(u"A"_s);
    ApprovedParts list(a, u"X;R12;"_s);
    EXPECT_TRUE(list.add(u"Z"_s));
    // The whole list is written, including the entries that came in through the constructor and
    // were not in the record.
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), u"X;R12;Z;"_s);
}

// A list the database refused is not shown as stored: each change is undone in the dialog too.
TEST_F(PartDialogsTest, ApprovedListThatCannotBeStoredStaysAsItWas)
{
    const qint64 a = part(u"A"_s);
    // These entries are given to the dialog only, not to the record, so the column is still empty
    // at the end.
    ApprovedParts list(a, u"X;Y;"_s);
    refuseChanges(u"PART"_s);
    // Add, move and remove each change the rows in their own way, so each needs its own way back
    // when the write fails.
    EXPECT_FALSE(list.add(u"Z"_s));
    EXPECT_FALSE(list.favorite({1}));
    EXPECT_FALSE(list.remove({0}));
    EXPECT_EQ(list.rows(), (QStringList{u"X"_s, u"Y"_s}));
    EXPECT_TRUE(prompts.texts().join(u'|').contains(u"refused"_s)) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), QString());
}

} // namespace
} // namespace kestrum::test
