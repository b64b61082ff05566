#include "bomfixture.h"

#include "bom/linerules.h"
#include "data/stamps.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

class LineRulesTest : public BomTest {
protected:
    // A grid on `table` showing `assembly`, its panels rebuilt from the database on reload.
    GridState grid(const QString& table, const QString& assembly = QString())
    {
        reload();
        GridState g{table, assembly, {}, {}};
        g.hooks.refillTree = [this](const QString& select) { refills << select; };
        g.hooks.repaint = [this] { ++repaints; };
        if (table == QLatin1String("BOM") || table == QLatin1String("TASK"))
            reloadPanels(g);
        else
            g.panels = {BomPanel{}};
        return g;
    }
    bool commit(GridState& g, const QString& column, qint64 id, const QString& text, const QString& old = QString())
    {
        g.hooks.reloadGrid = [&g] { reloadPanels(g); };
        return commitCell(g, EditContext{g.table, column, id, g.currentAssembly, old, text});
    }
    QStringList refills;
    int repaints = 0;
};

TEST_F(LineRulesTest, BillLinePartNumberPullsFromCatalogueOrCreatesThePart)
{
    assembly(QStringLiteral("TOP"));
    part(QStringLiteral("R-10K"), QStringLiteral("0.1"), QStringLiteral("Part"), QStringLiteral("OK"), QStringLiteral("Resistor 10k"));
    part(QStringLiteral("FREE"), QStringLiteral("0"), QStringLiteral("Part"), QStringLiteral("OK"), QString());
    const qint64 a = line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("OLD-1"), QStringLiteral("3"), QStringLiteral("2"));
    const qint64 b = line(QStringLiteral("TOP"), QStringLiteral("2"), QString(), QStringLiteral("2"), QStringLiteral("1.25"));
    sql(QStringLiteral("Update BOM set [Description] = 'Hand made', [Picture] = 'p.png' where id = %1").arg(b));
    part(QStringLiteral("OLD-1"));
    GridState g = grid(QStringLiteral("BOM"), QStringLiteral("TOP"));

    EXPECT_TRUE(commit(g, QStringLiteral("Part #"), a, QStringLiteral("r-10k")));
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Description")), QStringLiteral("Resistor 10k"));
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Part Cost")), QStringLiteral("0.10"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Extended")).toDouble(), 0.3);
    EXPECT_EQ(partField(QStringLiteral("R-10K"), QStringLiteral("Used On")), QStringLiteral("TOP;"));
    EXPECT_EQ(partField(QStringLiteral("OLD-1"), QStringLiteral("Used On")), QStringLiteral("Not Used"));

    // A zero cost and an empty description leave the line's own.
    EXPECT_TRUE(commit(g, QStringLiteral("Part #"), a, QStringLiteral("FREE")));
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Part Cost")), QStringLiteral("0.10"));
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Description")), QStringLiteral("Resistor 10k"));

    EXPECT_TRUE(commit(g, QStringLiteral("Part #"), b, QStringLiteral("NEW-9")));
    EXPECT_EQ(partField(QStringLiteral("NEW-9"), QStringLiteral("Type")), QStringLiteral("Part"));
    EXPECT_EQ(partField(QStringLiteral("NEW-9"), QStringLiteral("Status")), QStringLiteral("OK"));
    EXPECT_EQ(partField(QStringLiteral("NEW-9"), QStringLiteral("Description")), QStringLiteral("Hand made"));
    EXPECT_EQ(partField(QStringLiteral("NEW-9"), QStringLiteral("Part Cost")), QStringLiteral("1.25"));
    EXPECT_EQ(partField(QStringLiteral("NEW-9"), QStringLiteral("Picture")), QStringLiteral("p.png"));
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("TOP"), QStringLiteral("Part Cost")).toDouble(), 0.3 + 2.5);

    // Clearing the number creates no blank part, and the part it held loses the use.
    const int parts = count(QStringLiteral("PART"));
    EXPECT_TRUE(commit(g, QStringLiteral("Part #"), b, QString()));
    EXPECT_EQ(count(QStringLiteral("PART")), parts);
    EXPECT_EQ(partField(QStringLiteral("NEW-9"), QStringLiteral("Used On")), QStringLiteral("Not Used"));
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_TRUE(refills.isEmpty());
}

TEST_F(LineRulesTest, PartNumberThatClosesACircleIsRefusedButStamped)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("MID"));
    assembly(QStringLiteral("LOW"));
    assembly(QStringLiteral("ELSE"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("MID"));
    line(QStringLiteral("MID"), QStringLiteral("1"), QStringLiteral("LOW"));
    const qint64 l = line(QStringLiteral("LOW"), QStringLiteral("1"), QStringLiteral("R1"));
    GridState g = grid(QStringLiteral("BOM"), QStringLiteral("TOP"));
    for (const char* refused : {"low", "Mid", "TOP"}) {
        sql(QStringLiteral("Update BOM set [Updated] = 'then' where id = %1").arg(l));
        prompts.clear();
        g.currentAssembly = QStringLiteral("LOW");
        EXPECT_FALSE(commitCell(g, EditContext{QStringLiteral("BOM"), QStringLiteral("Part #"), l, QStringLiteral("LOW"), QStringLiteral("R1"),
                                               QString::fromLatin1(refused)}));
        EXPECT_EQ(field(QStringLiteral("BOM"), l, QStringLiteral("Part #")), QStringLiteral("R1"));
        EXPECT_NE(field(QStringLiteral("BOM"), l, QStringLiteral("Updated")), QStringLiteral("then"));
        ASSERT_EQ(prompts.messages().size(), 1) << refused;
        EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Error! Part # can not be a parent or the same as the assembly"));
        EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("BOM Insert"));
        EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Warning);
    }
    // A sibling assembly is fine, and a change involving an assembly refills the tree.
    EXPECT_TRUE(commitCell(g, EditContext{QStringLiteral("BOM"), QStringLiteral("Part #"), l, QStringLiteral("LOW"), QStringLiteral("R1"),
                                          QStringLiteral("ELSE")}));
    EXPECT_EQ(field(QStringLiteral("BOM"), l, QStringLiteral("Part #")), QStringLiteral("ELSE"));
    EXPECT_EQ(refills.last(), QStringLiteral("LOW"));
}

TEST_F(LineRulesTest, RenamingAPartAsksOnceAndRenamesBillsOnYes)
{
    const qint64 r1 = part(QStringLiteral("R1"));
    const qint64 a = line(QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("r1"));
    const qint64 b = line(QStringLiteral("Y"), QStringLiteral("1"), QStringLiteral("R1"));
    GridState g = grid(QStringLiteral("PART"));
    prompts.script({MsgAnswer::No});
    commit(g, QStringLiteral("Part #"), r1, QStringLiteral("R2"), QStringLiteral("R1"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Change all BOM entries from R1 to R2?"));
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("BOM Update"));
    EXPECT_EQ(prompts.messages()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(field(QStringLiteral("PART"), r1, QStringLiteral("Part #")), QStringLiteral("R2"));
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Part #")), QStringLiteral("r1"));

    prompts.clear();
    prompts.script({MsgAnswer::Yes});
    sql(QStringLiteral("Update PART set [Part #] = 'R1' where id = %1").arg(r1));
    commit(g, QStringLiteral("Part #"), r1, QStringLiteral("R3"), QStringLiteral("R1"));
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Part #")), QStringLiteral("R3"));
    EXPECT_EQ(field(QStringLiteral("BOM"), b, QStringLiteral("Part #")), QStringLiteral("R3"));

    // The same text asks nothing.
    prompts.clear();
    commit(g, QStringLiteral("Part #"), r1, QStringLiteral("R3"), QStringLiteral("R3"));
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
    task(u"SUB"_s, u"Solder"_s, u"1"_s, u"2"_s);
    sql(u"Create Trigger refuse before update on TASK begin select raise(abort, 'refused'); end"_s);
    GridState g = grid(u"PART"_s);
    g.currentAssembly = u"SUB"_s;
    prompts.script({MsgAnswer::Yes});
    EXPECT_FALSE(commit(g, u"Part #"_s, sub, u"SUB-2"_s, u"SUB"_s));
    EXPECT_EQ(field(u"PART"_s, sub, u"Part #"_s), u"SUB"_s);
    EXPECT_EQ(field(u"BOM"_s, use, u"Part #"_s), u"SUB"_s);
    EXPECT_EQ(field(u"BOM"_s, own, u"Assembly"_s), u"SUB"_s);
    EXPECT_EQ(g.currentAssembly, u"SUB"_s);
    EXPECT_TRUE(prompts.texts().join(u'|').contains(u"refused"_s)) << prompts.texts().join(u'|').toStdString();
}

TEST_F(LineRulesTest, RenamingAnAssemblyTakesItsBillAndTasksAlong)
{
    const qint64 top = assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("SUB"));
    part(QStringLiteral("C1"));
    const qint64 use = line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("sub"));
    const qint64 own = line(QStringLiteral("Sub"), QStringLiteral("1"), QStringLiteral("C1"));
    const qint64 t = task(QStringLiteral("SUB"), QStringLiteral("Solder"), QStringLiteral("1"), QStringLiteral("2"));
    GridState g = grid(QStringLiteral("PART"));
    g.currentAssembly = QStringLiteral("SUB");
    prompts.script({MsgAnswer::Yes});
    const qint64 sub = sql(QStringLiteral("Select id from PART where [Part #] = 'SUB'")).toLongLong();
    commit(g, QStringLiteral("Part #"), sub, QStringLiteral("SUB-2"), QStringLiteral("SUB"));
    EXPECT_EQ(field(QStringLiteral("BOM"), use, QStringLiteral("Part #")), QStringLiteral("SUB-2"));
    EXPECT_EQ(field(QStringLiteral("BOM"), own, QStringLiteral("Assembly")), QStringLiteral("SUB-2"));
    EXPECT_EQ(field(QStringLiteral("TASK"), t, QStringLiteral("Assembly")), QStringLiteral("SUB-2"));
    EXPECT_EQ(partField(QStringLiteral("C1"), QStringLiteral("Used On")), QStringLiteral("SUB-2;"));
    EXPECT_EQ(g.currentAssembly, QStringLiteral("SUB-2"));
    EXPECT_EQ(refills, QStringList{QStringLiteral("SUB-2")});
    EXPECT_TRUE(isAssembly(QStringLiteral("sub-2")));
    EXPECT_EQ(field(QStringLiteral("PART"), top, QStringLiteral("Part #")), QStringLiteral("TOP"));
}

TEST_F(LineRulesTest, PartCostAndDescriptionFlowIntoEveryBillAndUpwards)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("SUB"));
    const qint64 r = part(QStringLiteral("R1"), QStringLiteral("1"));
    const qint64 a = line(QStringLiteral("SUB"), QStringLiteral("1"), QStringLiteral("r1"), QStringLiteral("4"), QStringLiteral("1"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("SUB"), QStringLiteral("2"));
    line(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("R1"), QStringLiteral("1"), QStringLiteral("1"));
    GridState g = grid(QStringLiteral("PART"));
    commit(g, QStringLiteral("Part Cost"), r, QStringLiteral("0.5"));
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Part Cost")), QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Extended")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("SUB"), QStringLiteral("Part Cost")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("TOP"), QStringLiteral("Part Cost")).toDouble(), 2 * 2.0 + 0.5);
    commit(g, QStringLiteral("Description"), r, QStringLiteral("It's 1k"));
    EXPECT_EQ(field(QStringLiteral("BOM"), a, QStringLiteral("Description")), QStringLiteral("It's 1k"));
    EXPECT_EQ(field(QStringLiteral("PART"), r, QStringLiteral("User")), userName());
    EXPECT_EQ(repaints, 2);
}

TEST_F(LineRulesTest, TaskRateIsSharedByItsResource)
{
    assembly(QStringLiteral("A"));
    const qint64 t1 = task(QStringLiteral("A"), QStringLiteral("Solder"), QStringLiteral("2"), QStringLiteral("10"));
    const qint64 t2 = task(QStringLiteral("B"), QStringLiteral("solder"), QStringLiteral("3"), QStringLiteral("10"));
    const qint64 t3 = task(QStringLiteral("A"), QStringLiteral("Test"), QStringLiteral("1"), QStringLiteral("30"));
    GridState g = grid(QStringLiteral("TASK"), QStringLiteral("A"));
    commit(g, QStringLiteral("Rate"), t1, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t2, QStringLiteral("Rate")).toDouble(), 12);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t2, QStringLiteral("Total")).toDouble(), 36);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t3, QStringLiteral("Total")).toDouble(), 30);
    commit(g, QStringLiteral("Hours"), t1, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t1, QStringLiteral("Total")).toDouble(), 60);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t2, QStringLiteral("Total")).toDouble(), 36);
    // Moving to a resource takes the rate of its first task, written exactly so.
    commit(g, QStringLiteral("Resource"), t3, QStringLiteral("Solder"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t3, QStringLiteral("Rate")).toDouble(), 12);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t3, QStringLiteral("Total")).toDouble(), 12);
    commit(g, QStringLiteral("Resource"), t3, QStringLiteral("Lonely"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t3, QStringLiteral("Rate")).toDouble(), 12);
    // A task without a resource still takes its own new rate.
    sql(QStringLiteral("Update TASK set [Resource] = NULL where id = %1").arg(t3));
    commit(g, QStringLiteral("Rate"), t3, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t3, QStringLiteral("Total")).toDouble(), 7);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("TASK"), t1, QStringLiteral("Rate")).toDouble(), 12);
}

TEST_F(LineRulesTest, CustomerNameFillsContactFromAnEarlierOrder)
{
    sql(QStringLiteral("Insert into CUSTOMER ([Customer],[Contact],[Phone],[E-Mail],[Fax],[Address],[Country],[Currency],[Terms],[Shipping Method]) "
                       "values ('Acme','Ann O''Neil','1','a@x','2','Road 1','FR','EUR','Net 30','Air')"));
    sql(QStringLiteral("Insert into CUSTOMER ([Customer],[Contact]) values ('', 'keep')"));
    const qint64 fresh = lastId(QStringLiteral("CUSTOMER"));
    GridState g = grid(QStringLiteral("CUSTOMER"));
    commit(g, QStringLiteral("Customer"), fresh, QStringLiteral("Nobody"));
    EXPECT_EQ(field(QStringLiteral("CUSTOMER"), fresh, QStringLiteral("Contact")), QStringLiteral("keep"));
    commit(g, QStringLiteral("Customer"), fresh, QStringLiteral("ACME"));
    EXPECT_EQ(field(QStringLiteral("CUSTOMER"), fresh, QStringLiteral("Contact")), QStringLiteral("Ann O'Neil"));
    EXPECT_EQ(field(QStringLiteral("CUSTOMER"), fresh, QStringLiteral("Shipping Method")), QStringLiteral("Air"));
    EXPECT_EQ(field(QStringLiteral("CUSTOMER"), fresh, QStringLiteral("Customer")), QStringLiteral("ACME"));
}

TEST_F(LineRulesTest, InsertNumbersLinesAndTasks)
{
    assembly(QStringLiteral("A"));
    line(QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("R1"));
    line(QStringLiteral("a"), QStringLiteral("9"), QStringLiteral("R2"));  // another spelling: not counted
    task(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"));
    sql(QStringLiteral("Update TASK set [Task #] = 25"));
    GridState g = grid(QStringLiteral("BOM"), QStringLiteral("A"));
    EXPECT_FALSE(insertRecord(g));  // no active panel
    g.panels[0].active = true;
    EXPECT_TRUE(insertRecord(g));
    EXPECT_EQ(sql(QStringLiteral("Select [Item] || '/' || [Quantity] from BOM where id = %1").arg(lastId(QStringLiteral("BOM")))), QStringLiteral("8/1"));
    GridState t = grid(QStringLiteral("TASK"), QStringLiteral("A"));
    EXPECT_TRUE(insertRecord(t));
    EXPECT_EQ(field(QStringLiteral("TASK"), lastId(QStringLiteral("TASK")), QStringLiteral("Task #")), QStringLiteral("30"));
    GridState p = grid(QStringLiteral("PART"));
    EXPECT_TRUE(insertRecord(p));
    EXPECT_EQ(field(QStringLiteral("PART"), lastId(QStringLiteral("PART")), QStringLiteral("Type")), QStringLiteral("Part"));
    int orders = 0;
    GridState o = grid(QStringLiteral("ORD"));
    o.hooks.createOrder = [&] { ++orders; };
    EXPECT_FALSE(insertRecord(o));
    EXPECT_EQ(orders, 1);
}

TEST_F(LineRulesTest, DeleteRecordsAsksThenRecomputesUsedOn)
{
    assembly(QStringLiteral("A"));
    part(QStringLiteral("R1"));
    line(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("R1"), QStringLiteral("2"), QStringLiteral("1"));
    line(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("5"));
    GridState g = grid(QStringLiteral("BOM"), QStringLiteral("A"));
    g.hooks.reloadGrid = [&g] { reloadPanels(g); };
    g.panels[0].marks[0] = 1;
    QList<int> shown;
    g.hooks.repaint = [&] { shown << g.panels[0].marks[0]; };
    prompts.script({MsgAnswer::No});
    EXPECT_FALSE(deleteSelectedRecords(g));
    EXPECT_EQ(shown, (QList<int>{2, 1}));
    EXPECT_EQ(g.panels[0].marks[0], 1);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Delete Records?"));
    EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Delete"));
    EXPECT_EQ(count(QStringLiteral("BOM")), 2);
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("A"), QStringLiteral("Part Cost")).toDouble(), 7);

    prompts.script({MsgAnswer::Yes});
    EXPECT_TRUE(deleteSelectedRecords(g));
    EXPECT_EQ(count(QStringLiteral("BOM")), 1);
    EXPECT_EQ(partField(QStringLiteral("R1"), QStringLiteral("Used On")), QStringLiteral("Not Used"));
    EXPECT_DOUBLE_EQ(partField(QStringLiteral("A"), QStringLiteral("Part Cost")).toDouble(), 5);
}

TEST_F(LineRulesTest, DeletingASubAssemblysLineOrAnAssemblysRecordRefillsTheTree)
{
    assembly(QStringLiteral("TOP"));
    assembly(QStringLiteral("SUB"));
    line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("SUB"));
    line(QStringLiteral("TOP"), QStringLiteral("2"), QStringLiteral("R1"));
    reload();
    GridState bill = grid(QStringLiteral("BOM"), QStringLiteral("TOP"));
    bill.panels[0].marks[1] = 1;  // a plain part's line: the tree stays
    prompts.setDefaultAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(deleteSelectedRecords(bill));
    EXPECT_TRUE(refills.isEmpty());
    reloadPanels(bill);
    bill.panels[0].marks[0] = 1;  // the sub-assembly's line
    EXPECT_TRUE(deleteSelectedRecords(bill));
    EXPECT_EQ(refills, QStringList{QStringLiteral("TOP")});

    GridState parts = grid(QStringLiteral("PART"));
    BomPanel all;
    all.rowIds << sql(QStringLiteral("Select id from PART where [Part #] = 'TOP'")).toLongLong();
    all.marks << 1;
    parts.panels = {all};
    parts.currentAssembly = QStringLiteral("TOP");
    EXPECT_TRUE(deleteSelectedRecords(parts));
    EXPECT_EQ(assemblyList().indexOf(QStringLiteral("TOP")), -1);
    EXPECT_EQ(refills.last(), QStringLiteral("SUB"));
}

TEST_F(LineRulesTest, DeleteAssemblyRemovesBillAndRecordThenShowsTheFirstLeft)
{
    assembly(QStringLiteral("KEEP"));
    assembly(QStringLiteral("GONE"));
    part(QStringLiteral("R1"));
    line(QStringLiteral("gone"), QStringLiteral("1"), QStringLiteral("R1"));
    line(QStringLiteral("KEEP"), QStringLiteral("1"), QStringLiteral("R1"));
    GridState g = grid(QStringLiteral("BOM"), QStringLiteral("GONE"));
    EXPECT_FALSE(deleteAssembly(g));  // nothing active
    EXPECT_TRUE(prompts.messages().isEmpty());
    g.panels[0].active = true;
    prompts.script({MsgAnswer::Cancel});
    EXPECT_FALSE(deleteAssembly(g));
    EXPECT_EQ(count(QStringLiteral("PART"), QStringLiteral("where [Part #] = 'GONE'")), 1);
    EXPECT_EQ(g.panels[0].marks, QList<int>{0});
    prompts.script({MsgAnswer::Yes});
    EXPECT_TRUE(deleteAssembly(g));
    EXPECT_EQ(prompts.messages().last().caption, QStringLiteral("BOM Delete"));
    EXPECT_EQ(count(QStringLiteral("PART"), QStringLiteral("where [Part #] = 'GONE'")), 0);
    EXPECT_EQ(count(QStringLiteral("BOM")), 1);
    EXPECT_EQ(partField(QStringLiteral("R1"), QStringLiteral("Used On")), QStringLiteral("KEEP;"));
    EXPECT_EQ(g.currentAssembly, QStringLiteral("KEEP"));
    EXPECT_EQ(refills, QStringList{QStringLiteral("KEEP")});
}

} // namespace
} // namespace kestrum::test
