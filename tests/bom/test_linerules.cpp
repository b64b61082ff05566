/*
 * Grid edits, inserts and deletes are driven through the line rules here, and the tests then read
 * the tables back to see what else changed. A typical test seeds PART, BOM or TASK rows with the
 * fixture's helpers, builds a GridState with grid() and runs one command on it. Side effects
 * outside the tables are gathered in state shared with the fixture: prompts holds the questions
 * and messages, refills the assemblies the tree was refilled for, repaints the redraws. An answer
 * has to be scripted before the command that asks for it.
 */
#include "bomfixture.h"

#include "bom/linerules.h"
#include "data/stamps.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

// Adds nothing to the fixture; the separate name groups these tests for the runner's output and
// filters.
class LineRulesTest : public BomTest {};

// Follows two lines of one bill as their part numbers change. Line a moves between parts that
// exist, so values flow from PART into the line; line b gets an unknown number, so values flow
// from the line into a new PART record.
TEST_F(LineRulesTest, BillLinePartNumberPullsFromCatalogueOrCreatesThePart)
{
    assembly(u"TOP"_s);
    part({.number = u"R-10K"_s, .cost = u"0.1"_s, .description = u"Resistor 10k"_s});
    part({.number = u"FREE"_s, .cost = u"0"_s});
    const qint64 a = line({.assembly = u"TOP"_s, .item = u"1"_s, .part = u"OLD-1"_s, .quantity = u"3"_s, .cost = u"2"_s});
    const qint64 b = line({.assembly = u"TOP"_s, .item = u"2"_s, .quantity = u"2"_s, .cost = u"1.25"_s});
    // Gives line b the texts that the part created for NEW-9 further down must take over.
    write(u"Update BOM set [Description] = 'Hand made', [Picture] = 'p.png' where id = ?"_s, {b});
    // OLD-1 needs a record of its own, or there would be no Used On to check once line a leaves
    // it.
    part(u"OLD-1"_s);
    GridState g = grid(u"BOM"_s, u"TOP"_s);

    // Typed in lower case on purpose: the lookup ignores case and must find R-10K rather than
    // create a second part.
    EXPECT_TRUE(commit(g, u"Part #"_s, a, u"r-10k"_s));
    EXPECT_EQ(field(u"BOM"_s, a, u"Description"_s), u"Resistor 10k"_s);
    // The part stores 0.1 and the line receives it with two decimals; 3 pieces at 0.10 then extend
    // to 0.3.
    EXPECT_EQ(field(u"BOM"_s, a, u"Part Cost"_s), u"0.10"_s);
    EXPECT_DOUBLE_EQ(field(u"BOM"_s, a, u"Extended"_s).toDouble(), 0.3);
    EXPECT_EQ(partField(u"R-10K"_s, u"Used On"_s), u"TOP;"_s);
    // The part that was replaced is recomputed too, not just the one that was put in.
    EXPECT_EQ(partField(u"OLD-1"_s, u"Used On"_s), u"Not Used"_s);

    // A zero cost and an empty description leave the line's own.
    EXPECT_TRUE(commit(g, u"Part #"_s, a, u"FREE"_s));
    EXPECT_EQ(field(u"BOM"_s, a, u"Part Cost"_s), u"0.10"_s);
    EXPECT_EQ(field(u"BOM"_s, a, u"Description"_s), u"Resistor 10k"_s);

    // No part has this number, so one is created from the line's own description, cost and
    // picture, with Type and Status set to Part and OK.
    EXPECT_TRUE(commit(g, u"Part #"_s, b, u"NEW-9"_s));
    EXPECT_EQ(partField(u"NEW-9"_s, u"Type"_s), u"Part"_s);
    EXPECT_EQ(partField(u"NEW-9"_s, u"Status"_s), u"OK"_s);
    EXPECT_EQ(partField(u"NEW-9"_s, u"Description"_s), u"Hand made"_s);
    EXPECT_EQ(partField(u"NEW-9"_s, u"Part Cost"_s), u"1.25"_s);
    EXPECT_EQ(partField(u"NEW-9"_s, u"Picture"_s), u"p.png"_s);
    // The roll-up to the assembly: line a gives 3 x 0.10 = 0.3 and line b gives 2 x 1.25 = 2.5.
    EXPECT_DOUBLE_EQ(partField(u"TOP"_s, u"Part Cost"_s).toDouble(), 0.3 + 2.5);

    // Clearing the number creates no blank part, and the part it held loses the use.
    const int parts = count(u"PART"_s);
    EXPECT_TRUE(commit(g, u"Part #"_s, b, QString()));
    EXPECT_EQ(count(u"PART"_s), parts);
    EXPECT_EQ(partField(u"NEW-9"_s, u"Used On"_s), u"Not Used"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
    // None of the numbers used here is an assembly, so the tree had no reason to be refilled.
    EXPECT_TRUE(refills.isEmpty());
}

// The chain is TOP > MID > LOW and the edited line sits in LOW. Its part may be neither LOW itself
// nor anything above it, since the cost roll-up and the tree would then have no end.
TEST_F(LineRulesTest, PartNumberThatClosesACircleIsRefusedButStamped)
{
    assembly(u"TOP"_s);
    assembly(u"MID"_s);
    assembly(u"LOW"_s);
    assembly(u"ELSE"_s);
    line(u"TOP"_s, u"1"_s, u"MID"_s);
    line(u"MID"_s, u"1"_s, u"LOW"_s);
    const qint64 l = line(u"LOW"_s, u"1"_s, u"R1"_s);
    GridState g = grid(u"BOM"_s, u"TOP"_s);
    // Covers the assembly itself, its parent and its grandparent; the first two are spelled in
    // another case, which must not get round the check.
    for (const char* refused : {"low", "Mid", "TOP"}) {
        // Puts a known value back in each round. Without it the second and third rounds would pass
        // on the stamp left by the first.
        write(u"Update BOM set [Updated] = 'then' where id = ?"_s, {l});
        prompts.clear();
        g.currentAssembly = u"LOW"_s;
        // The context is spelled out in full: table, column, row id, assembly, old text and new
        // text. The grid was opened on TOP, so both it and the context have to name LOW.
        EXPECT_FALSE(commitCell(g, EditContext{u"BOM"_s, u"Part #"_s, l, u"LOW"_s, u"R1"_s,
                                               QString::fromLatin1(refused)}));
        EXPECT_EQ(field(u"BOM"_s, l, u"Part #"_s), u"R1"_s);
        EXPECT_NE(field(u"BOM"_s, l, u"Updated"_s), u"then"_s);
        // An assertion that stops the test, because the lines below index the first message.
        ASSERT_EQ(prompts.messages().size(), 1) << refused;
        EXPECT_EQ(prompts.messages()[0].text, u"Error! Part # can not be a parent or the same as the assembly"_s);
        EXPECT_EQ(prompts.messages()[0].caption, u"BOM Insert"_s);
        EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Warning);
    }
    // A sibling assembly is fine, and a change involving an assembly refills the tree.
    EXPECT_TRUE(commit(g, EditContext{u"BOM"_s, u"Part #"_s, l, u"LOW"_s, u"R1"_s,
                                      u"ELSE"_s}));
    EXPECT_EQ(field(u"BOM"_s, l, u"Part #"_s), u"ELSE"_s);
    // The refill names the assembly being edited, not the one that was put into the line.
    EXPECT_EQ(refills.last(), u"LOW"_s);
}

// Renaming a part in PART asks whether the bills should follow. The answer decides about the BOM
// lines only; the record itself is renamed even on No.
TEST_F(LineRulesTest, RenamingAPartAsksOnceAndRenamesBillsOnYes)
{
    const qint64 r1 = part(u"R1"_s);
    // The two bills spell the number differently, so the Yes case shows that lines are matched
    // without regard to case.
    const qint64 a = line(u"X"_s, u"1"_s, u"r1"_s);
    const qint64 b = line(u"Y"_s, u"1"_s, u"R1"_s);
    GridState g = grid(u"PART"_s);
    prompts.script({MsgAnswer::No});
    // The last two arguments are the new text and then the old one; the question quotes both.
    commit(g, u"Part #"_s, r1, u"R2"_s, u"R1"_s);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].text, u"Change all BOM entries from R1 to R2?"_s);
    EXPECT_EQ(prompts.messages()[0].caption, u"BOM Update"_s);
    EXPECT_EQ(prompts.messages()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(field(u"PART"_s, r1, u"Part #"_s), u"R2"_s);
    EXPECT_EQ(field(u"BOM"_s, a, u"Part #"_s), u"r1"_s);

    prompts.clear();
    prompts.script({MsgAnswer::Yes});
    // Takes the record back to R1 directly in the table, so that the second rename starts where
    // the first did.
    write(u"Update PART set [Part #] = 'R1' where id = ?"_s, {r1});
    commit(g, u"Part #"_s, r1, u"R3"_s, u"R1"_s);
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(field(u"BOM"_s, a, u"Part #"_s), u"R3"_s);
    EXPECT_EQ(field(u"BOM"_s, b, u"Part #"_s), u"R3"_s);

    // The same text asks nothing.
    prompts.clear();
    commit(g, u"Part #"_s, r1, u"R3"_s, u"R3"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// When the assembly's tasks cannot follow, nothing is renamed: no line may point at a number
// that no part has, and no bill may lose its assembly.
TEST_F(LineRulesTest, AnAssemblyRenameThatCannotFinishChangesNothing)
{
    assembly(u"TOP"_s);
    const qint64 sub = assembly(u"SUB"_s);
    part(u"C1"_s);
    const qint64 use = line(u"TOP"_s, u"1"_s, u"SUB"_s);
    const qint64 own = line(u"SUB"_s, u"1"_s, u"C1"_s);
    // Without a task under SUB the rename would have nothing to write in TASK and the refusal
    // below would never be met.
    task(u"SUB"_s, u"Solder"_s, u"1"_s, u"2"_s);
    refuseChanges(u"TASK"_s);
    GridState g = grid(u"PART"_s);
    g.currentAssembly = u"SUB"_s;
    // Yes is scripted so that the failing write, and not the answer, is what stops the rename.
    prompts.script({MsgAnswer::Yes});
    EXPECT_FALSE(commit(g, u"Part #"_s, sub, u"SUB-2"_s, u"SUB"_s));
    EXPECT_EQ(field(u"PART"_s, sub, u"Part #"_s), u"SUB"_s);
    EXPECT_EQ(field(u"BOM"_s, use, u"Part #"_s), u"SUB"_s);
    EXPECT_EQ(field(u"BOM"_s, own, u"Assembly"_s), u"SUB"_s);
    // The grid's own state must stay as well: a current assembly of SUB-2 would name something
    // that does not exist.
    EXPECT_EQ(g.currentAssembly, u"SUB"_s);
    // The rename question is among the prompts too, so all texts are joined and searched for the
    // database's error.
    EXPECT_TRUE(prompts.texts().join(u'|').contains(u"refused"_s)) << prompts.texts().join(u'|').toStdString();
}

// The counterpart of the failing case: one Yes moves the lines that use the assembly, the lines of
// its own bill and its tasks to the new number.
TEST_F(LineRulesTest, RenamingAnAssemblyTakesItsBillAndTasksAlong)
{
    const qint64 top = assembly(u"TOP"_s);
    assembly(u"SUB"_s);
    part(u"C1"_s);
    // The spellings sub and Sub differ from the record's SUB; both lines must still be found.
    const qint64 use = line(u"TOP"_s, u"1"_s, u"sub"_s);
    const qint64 own = line(u"Sub"_s, u"1"_s, u"C1"_s);
    const qint64 t = task(u"SUB"_s, u"Solder"_s, u"1"_s, u"2"_s);
    GridState g = grid(u"PART"_s);
    g.currentAssembly = u"SUB"_s;
    prompts.script({MsgAnswer::Yes});
    const qint64 sub = sql(u"Select id from PART where [Part #] = 'SUB'"_s).toLongLong();
    commit(g, u"Part #"_s, sub, u"SUB-2"_s, u"SUB"_s);
    EXPECT_EQ(field(u"BOM"_s, use, u"Part #"_s), u"SUB-2"_s);
    EXPECT_EQ(field(u"BOM"_s, own, u"Assembly"_s), u"SUB-2"_s);
    EXPECT_EQ(field(u"TASK"_s, t, u"Assembly"_s), u"SUB-2"_s);
    // Used On of the parts inside the bill is text built from assembly numbers, so it has to be
    // rebuilt after the rename.
    EXPECT_EQ(partField(u"C1"_s, u"Used On"_s), u"SUB-2;"_s);
    EXPECT_EQ(g.currentAssembly, u"SUB-2"_s);
    // Comparing the whole list also proves that the tree is refilled just once, and under the new
    // number.
    EXPECT_EQ(refills, QStringList{u"SUB-2"_s});
    EXPECT_TRUE(isAssembly(u"sub-2"_s));
    // An assembly that merely uses the renamed one keeps its own number.
    EXPECT_EQ(field(u"PART"_s, top, u"Part #"_s), u"TOP"_s);
}

// R1 is used four times in SUB and once in TOP, and TOP holds two SUB. A new cost must therefore
// reach TOP by two paths, directly and through SUB.
TEST_F(LineRulesTest, PartCostAndDescriptionFlowIntoEveryBillAndUpwards)
{
    assembly(u"TOP"_s);
    assembly(u"SUB"_s);
    const qint64 r = part(u"R1"_s, u"1"_s);
    const qint64 a = line({.assembly = u"SUB"_s, .item = u"1"_s, .part = u"r1"_s, .quantity = u"4"_s, .cost = u"1"_s});
    // No cost is given for this line; the value checked on TOP depends on the roll-up from SUB
    // filling it in.
    line({.assembly = u"TOP"_s, .item = u"1"_s, .part = u"SUB"_s, .quantity = u"2"_s});
    line({.assembly = u"TOP"_s, .item = u"2"_s, .part = u"R1"_s, .quantity = u"1"_s, .cost = u"1"_s});
    GridState g = grid(u"PART"_s);
    commit(g, u"Part Cost"_s, r, u"0.5"_s);
    // Edited in PART, the cost reaches the bill as typed, 0.5; a number typed on a bill line
    // brings the cost in with two decimals instead.
    EXPECT_EQ(field(u"BOM"_s, a, u"Part Cost"_s), u"0.5"_s);
    EXPECT_DOUBLE_EQ(field(u"BOM"_s, a, u"Extended"_s).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(partField(u"SUB"_s, u"Part Cost"_s).toDouble(), 2.0);
    // SUB costs 4 x 0.5 = 2, so TOP costs 2 x 2 for the two SUB plus 1 x 0.5 for its own R1, 4.5
    // in all.
    EXPECT_DOUBLE_EQ(partField(u"TOP"_s, u"Part Cost"_s).toDouble(), 2 * 2.0 + 0.5);
    // The apostrophe would end an SQL literal early if the text were pasted into the statement
    // unescaped.
    commit(g, u"Description"_s, r, u"It's 1k"_s);
    EXPECT_EQ(field(u"BOM"_s, a, u"Description"_s), u"It's 1k"_s);
    EXPECT_EQ(field(u"PART"_s, r, u"User"_s), userName());
    // One repaint for each of the two commits, however many rows they changed.
    EXPECT_EQ(repaints, 2);
}

// A rate belongs to the resource, so changing it on one task changes it on the others with that
// resource; hours belong to the single task. Total is hours times rate.
TEST_F(LineRulesTest, TaskRateIsSharedByItsResource)
{
    assembly(u"A"_s);
    const qint64 t1 = task(u"A"_s, u"Solder"_s, u"2"_s, u"10"_s);
    // Another assembly and another spelling of the resource: the shared rate must cross both.
    const qint64 t2 = task(u"B"_s, u"solder"_s, u"3"_s, u"10"_s);
    const qint64 t3 = task(u"A"_s, u"Test"_s, u"1"_s, u"30"_s);
    GridState g = grid(u"TASK"_s, u"A"_s);
    commit(g, u"Rate"_s, t1, u"12"_s);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t2, u"Rate"_s).toDouble(), 12);
    // 3 hours at the new rate of 12 make 36, while the Test task keeps 1 x 30.
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t2, u"Total"_s).toDouble(), 36);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t3, u"Total"_s).toDouble(), 30);
    commit(g, u"Hours"_s, t1, u"5"_s);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t1, u"Total"_s).toDouble(), 60);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t2, u"Total"_s).toDouble(), 36);
    // Moving to a resource takes the rate of its first task, written exactly so.
    commit(g, u"Resource"_s, t3, u"Solder"_s);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t3, u"Rate"_s).toDouble(), 12);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t3, u"Total"_s).toDouble(), 12);
    commit(g, u"Resource"_s, t3, u"Lonely"_s);
    // No other task has this resource, so there is no rate to take over and the old 12 stays.
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t3, u"Rate"_s).toDouble(), 12);
    // A task without a resource still takes its own new rate.
    write(u"Update TASK set [Resource] = NULL where id = ?"_s, {t3});
    // A match on the resource finds no row when it is NULL, not even the edited one, so this task
    // has to be updated by itself: 1 hour x 7.
    commit(g, u"Rate"_s, t3, u"7"_s);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t3, u"Total"_s).toDouble(), 7);
    EXPECT_DOUBLE_EQ(field(u"TASK"_s, t1, u"Rate"_s).toDouble(), 12);
}

// Typing a customer name copies the contact details of a row that already has that name.
TEST_F(LineRulesTest, CustomerNameFillsContactFromAnEarlierOrder)
{
    sql(QStringLiteral("Insert into CUSTOMER ([Customer],[Contact],[Phone],[E-Mail],[Fax],[Address],[Country],[Currency],[Terms],[Shipping Method]) "
                       "values ('Acme','Ann O''Neil','1','a@x','2','Road 1','FR','EUR','Net 30','Air')"));
    // The row being edited starts with a contact of its own, which shows whether it was left alone
    // or overwritten.
    sql(u"Insert into CUSTOMER ([Customer],[Contact]) values ('', 'keep')"_s);
    const qint64 fresh = lastId(u"CUSTOMER"_s);
    GridState g = grid(u"CUSTOMER"_s);
    commit(g, u"Customer"_s, fresh, u"Nobody"_s);
    // An unknown name must not blank out what the row already holds.
    EXPECT_EQ(field(u"CUSTOMER"_s, fresh, u"Contact"_s), u"keep"_s);
    commit(g, u"Customer"_s, fresh, u"ACME"_s);
    EXPECT_EQ(field(u"CUSTOMER"_s, fresh, u"Contact"_s), u"Ann O'Neil"_s);
    EXPECT_EQ(field(u"CUSTOMER"_s, fresh, u"Shipping Method"_s), u"Air"_s);
    // The match ignores case, but the name stays as typed and does not turn into the stored Acme.
    EXPECT_EQ(field(u"CUSTOMER"_s, fresh, u"Customer"_s), u"ACME"_s);
}

// A new row gets its starting values from the rows already there: the next item number for a bill
// line, the next task number for a task.
TEST_F(LineRulesTest, InsertNumbersLinesAndTasks)
{
    assembly(u"A"_s);
    line(u"A"_s, u"7"_s, u"R1"_s);
    line(u"a"_s, u"9"_s, u"R2"_s);  // another spelling: not counted
    task(u"A"_s, u"x"_s, u"1"_s, u"1"_s);
    sql(u"Update TASK set [Task #] = 25"_s);
    GridState g = grid(u"BOM"_s, u"A"_s);
    EXPECT_FALSE(insertRecord(g));  // no active panel
    g.panels[0].active = true;
    EXPECT_TRUE(insertRecord(g));
    // Item and quantity are read as one text. The highest item under the exact spelling A is 7,
    // hence 8; counting the 9 under a would have given 10.
    EXPECT_EQ(db().select(u"Select [Item] || '/' || [Quantity] from BOM where id = ?"_s, {lastId(u"BOM"_s)}).value(0, 0), u"8/1"_s);
    // The task and part grids are used as grid() returns them; only the bill above needed a panel
    // marked active.
    GridState t = grid(u"TASK"_s, u"A"_s);
    EXPECT_TRUE(insertRecord(t));
    EXPECT_EQ(field(u"TASK"_s, lastId(u"TASK"_s), u"Task #"_s), u"30"_s);
    GridState p = grid(u"PART"_s);
    EXPECT_TRUE(insertRecord(p));
    EXPECT_EQ(field(u"PART"_s, lastId(u"PART"_s), u"Type"_s), u"Part"_s);
    int orders = 0;
    GridState o = grid(u"ORD"_s);
    o.hooks.createOrder = [&] { ++orders; };
    // Orders are handed to the createOrder hook. The result is false even though the hook ran,
    // because no record was inserted here.
    EXPECT_FALSE(insertRecord(o));
    EXPECT_EQ(orders, 1);
}

// Covers both answers to the delete question on one marked row, with the cost and Used On
// recomputed after the Yes.
TEST_F(LineRulesTest, DeleteRecordsAsksThenRecomputesUsedOn)
{
    assembly(u"A"_s);
    part(u"R1"_s);
    line({.assembly = u"A"_s, .item = u"1"_s, .part = u"R1"_s, .quantity = u"2"_s, .cost = u"1"_s});
    line({.assembly = u"A"_s, .item = u"2"_s, .part = u"C1"_s, .quantity = u"1"_s, .cost = u"5"_s});
    GridState g = grid(u"BOM"_s, u"A"_s);
    g.hooks.reloadGrid = [&g] { reloadPanels(g); };
    g.panels[0].marks[0] = 1;
    QList<int> shown;
    // Records the mark at each repaint. It reads the first row, so the panel must not become
    // empty; the second line keeps one there after the delete.
    g.hooks.repaint = [&] { shown << g.panels[0].marks[0]; };
    prompts.script({MsgAnswer::No});
    EXPECT_FALSE(deleteSelectedRecords(g));
    // The row is redrawn with mark 2 while the question is open and goes back to 1 after No, so it
    // stays selected for the next try.
    EXPECT_EQ(shown, (QList<int>{2, 1}));
    EXPECT_EQ(g.panels[0].marks[0], 1);
    EXPECT_EQ(prompts.messages()[0].text, u"Delete Records?"_s);
    EXPECT_EQ(prompts.messages()[0].caption, u"Delete"_s);
    EXPECT_EQ(count(u"BOM"_s), 2);
    // 2 x 1 + 1 x 5 = 7 before the delete; without the R1 line only the 5 remains.
    EXPECT_DOUBLE_EQ(partField(u"A"_s, u"Part Cost"_s).toDouble(), 7);

    prompts.script({MsgAnswer::Yes});
    EXPECT_TRUE(deleteSelectedRecords(g));
    EXPECT_EQ(count(u"BOM"_s), 1);
    EXPECT_EQ(partField(u"R1"_s, u"Used On"_s), u"Not Used"_s);
    EXPECT_DOUBLE_EQ(partField(u"A"_s, u"Part Cost"_s).toDouble(), 5);
}

// Only a delete that changes the assembly structure refills the tree; removing a plain part's line
// does not.
TEST_F(LineRulesTest, DeletingASubAssemblysLineOrAnAssemblysRecordRefillsTheTree)
{
    assembly(u"TOP"_s);
    assembly(u"SUB"_s);
    line(u"TOP"_s, u"1"_s, u"SUB"_s);
    line(u"TOP"_s, u"2"_s, u"R1"_s);
    reload();
    GridState bill = grid(u"BOM"_s, u"TOP"_s);
    bill.panels[0].marks[1] = 1;  // a plain part's line: the tree stays
    // A default answer serves the three deletes that follow without scripting each one.
    prompts.setDefaultAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(deleteSelectedRecords(bill));
    EXPECT_TRUE(refills.isEmpty());
    // Row indexes are positions in the panel, so it is read again before another row is marked.
    reloadPanels(bill);
    bill.panels[0].marks[0] = 1;  // the sub-assembly's line
    EXPECT_TRUE(deleteSelectedRecords(bill));
    EXPECT_EQ(refills, QStringList{u"TOP"_s});

    GridState parts = grid(u"PART"_s);
    // The panel is built by hand to hold just the record of TOP, with its id and mark at the same
    // index.
    BomPanel all;
    all.rowIds << sql(u"Select id from PART where [Part #] = 'TOP'"_s).toLongLong();
    all.marks << 1;
    parts.panels = {all};
    parts.currentAssembly = u"TOP"_s;
    EXPECT_TRUE(deleteSelectedRecords(parts));
    EXPECT_EQ(assemblyList().indexOf(u"TOP"_s), -1);
    // TOP was the current assembly and is gone, so the refill goes to SUB, the one still there.
    EXPECT_EQ(refills.last(), u"SUB"_s);
}

// Removes an assembly's record together with its bill, after a question, and moves the grid on to
// an assembly that is left.
TEST_F(LineRulesTest, DeleteAssemblyRemovesBillAndRecordThenShowsTheFirstLeft)
{
    assembly(u"KEEP"_s);
    assembly(u"GONE"_s);
    part(u"R1"_s);
    // Spelled unlike the record; a delete by exact text would leave this line behind without an
    // assembly.
    line(u"gone"_s, u"1"_s, u"R1"_s);
    line(u"KEEP"_s, u"1"_s, u"R1"_s);
    GridState g = grid(u"BOM"_s, u"GONE"_s);
    EXPECT_FALSE(deleteAssembly(g));  // nothing active
    // The missing active panel is noticed before the question, so the user is not asked for
    // nothing.
    EXPECT_TRUE(prompts.messages().isEmpty());
    g.panels[0].active = true;
    prompts.script({MsgAnswer::Cancel});
    EXPECT_FALSE(deleteAssembly(g));
    EXPECT_EQ(count(u"PART"_s, u"where [Part #] = 'GONE'"_s), 1);
    // Cancel also takes back the marks, leaving the panel as it was before the question.
    EXPECT_EQ(g.panels[0].marks, QList<int>{0});
    prompts.script({MsgAnswer::Yes});
    EXPECT_TRUE(deleteAssembly(g));
    // The message from the cancelled try is still recorded, so the last one is looked at.
    EXPECT_EQ(prompts.messages().last().caption, u"BOM Delete"_s);
    EXPECT_EQ(count(u"PART"_s, u"where [Part #] = 'GONE'"_s), 0);
    EXPECT_EQ(count(u"BOM"_s), 1);
    // R1 was used by both assemblies; only the deleted one drops out of its list.
    EXPECT_EQ(partField(u"R1"_s, u"Used On"_s), u"KEEP;"_s);
    EXPECT_EQ(g.currentAssembly, u"KEEP"_s);
    EXPECT_EQ(refills, QStringList{u"KEEP"_s});
}

} // namespace
} // namespace kestrum::test
