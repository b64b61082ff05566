// The record editor's reading and writing: line grids, the save of record and lines as one
// transaction, a part's cost carried up its assemblies, and headers.
#include "orderfixture.h"

#include "data/appdata.h"
#include "bom/assemblytree.h"
#include "orders/recordstore.h"

using namespace kestrum;
using kestrum::test::OrdersTest;

namespace {
// Loads records and their lines as the editor does, changes them in memory, saves them and reads
// the database back. SetUp stores one PO with three lines, plus a line of another PO that must
// survive each save. The usual path is lineConfig, loadLines, edits to grid and form, then
// saveRecord, which replaces the stored lines by those in the grid. For that reason the loaded
// flag in EditorLines has to be right: an empty grid that was loaded means "delete all lines", one
// that failed to load means "leave them alone".
class RecordStoreTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        sql("Insert into PO ([PO #],[Order #],[Vendor],[Sub-Total]) values ('PO000001','ORD000001','Acme','0')");
        poId = sql("Select id from PO").toLongLong();
        // Items go in as 5, 1, 2 so that the order of ids differs from the order of items; a load
        // sorted by id would fail the tests.
        for (int item : {5, 1, 2})
            sql(QStringLiteral("Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #],[Cost]) "
                               "values ('ORD000001','PO000001',?,'2',?,'0.5')"),
                {item, QStringLiteral("R") + QString::number(item)});
        sql("Insert into POITEMS ([PO #],[Item],[Part #]) values ('PO000002','1','OTHER')");
    }
    // Keeps the result of the read in loaded, which saveRecord needs to decide whether it may
    // write the grid.
    EditorLines poLines()
    {
        EditorLines l;
        l.config = lineConfig(LineKind::OrderLines, "PO000001", "ORD000001");
        l.loaded = loadLines(l.config, l.grid);
        return l;
    }
    // The name must be a table known to appData(), since the pointer it returns is dereferenced at
    // once.
    const TableDef& def(const char* table) { return *appData().table(QString::fromLatin1(table)); }
    qint64 poId = 0;
};
} // namespace

TEST_F(RecordStoreTest, LinesLoadInItemOrderAndSaveExactlyAsTheGridHoldsThem)
{
    EditorLines l = poLines();
    ASSERT_TRUE(l.loaded);
    EXPECT_EQ(l.grid.rows.size(), 3);
    EXPECT_EQ(l.grid.cell(0, 2), "R1");
    EXPECT_EQ(l.grid.cell(2, 2), "R5");
    // The new line follows item 5 with number 6, not the row count plus one, and starts with a
    // quantity of 1.
    addLine(l.grid);
    EXPECT_EQ(l.grid.rows.last(), (QStringList{"6", "1", "", "", "", "", ""}));
    l.grid.setCell(3, 2, "O'Brien");
    // Rows 0 and 1 are items 1 and 2, which leaves item 5 and the new item 6. The new line's order
    // and PO numbers are not in the grid, yet the save must store them.
    deleteLines(l.grid, {1, 0});
    RecordForm form = loadRecordById(def("PO"), poId);
    form.setField("Vendor", "Acme's");
    ASSERT_TRUE(saveRecord(def("PO"), form, {&l}));
    EXPECT_EQ(rows("Select [Order #],[PO #],[Item],[Part #] from POITEMS where [PO #] = 'PO000001' order by id"),
              (QStringList{"ORD000001|PO000001|5|R5", "ORD000001|PO000001|6|O'Brien"}));
    EXPECT_EQ(count("POITEMS", "where [PO #] = 'PO000002'"), 1);
    EXPECT_EQ(sql("Select [Vendor] from PO"), "Acme's");
    EXPECT_FALSE(sql("Select [Updated] from PO").isEmpty());

    // An empty grid removes every stored line of the record.
    l.grid.rows.clear();
    ASSERT_TRUE(saveRecord(def("PO"), form, {&l}));
    EXPECT_EQ(count("POITEMS", "where [PO #] = 'PO000001'"), 0);
}

// The refused line is the second in the grid, so the save fails part way. The rollback has to
// bring back the old lines and the old vendor alike, and the user is told that nothing was saved.
TEST_F(RecordStoreTest, AFailedSaveLeavesRecordAndLinesAsTheyWere)
{
    SKIP_ON_SERVER("a trigger in the file engine's language");
    const QStringList before = rows("Select * from POITEMS order by id");
    EditorLines l = poLines();
    l.grid.setCell(1, 2, "BAD");
    RecordForm form = loadRecordById(def("PO"), poId);
    form.setField("Vendor", "Changed");
    sql("Create Trigger refuse before insert on POITEMS when NEW.[Part #] = 'BAD' begin select raise(abort, 'refused'); end");
    prompts.clear();
    EXPECT_FALSE(saveRecord(def("PO"), form, {&l}));
    EXPECT_EQ(rows("Select * from POITEMS order by id"), before);
    EXPECT_EQ(sql("Select [Vendor] from PO"), "Acme");
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(prompts.messages().last().text.contains("not saved"));
}

// Both grids are empty when saved, and each is protected by a different rule: the first by loaded
// being false, the second by its kind, as purchases shown in a build order are read only. Without
// either rule the PO's three lines would be deleted.
TEST_F(RecordStoreTest, GridsThatFailedToLoadOrAreReadOnlyAreNeverWritten)
{
    EditorLines failed;
    failed.config = lineConfig(LineKind::OrderLines, "PO000001", "ORD000001");
    failed.loaded = false;  // as after a failed read: the grid holds nothing
    EditorLines purchases;
    purchases.config = lineConfig(LineKind::BuildPurchases, "ORD000001");
    ASSERT_TRUE(loadLines(purchases.config, purchases.grid));
    purchases.loaded = true;
    EXPECT_EQ(purchases.grid.rows.size(), 3);
    purchases.grid.rows.clear();
    ASSERT_TRUE(saveRecord(def("PO"), loadRecordById(def("PO"), poId), {&failed, &purchases}));
    EXPECT_EQ(count("POITEMS", "where [PO #] = 'PO000001'"), 3);
}

// Three hours at a rate of 10 give 30.00, which must reach the work order's Total and the order's
// Actual Labor. Stored amounts are compared as numbers, so their text form does not matter.
TEST_F(RecordStoreTest, WorkOrdersKeepTheirOrderNumber)
{
    sql("Insert into ORD ([Order #],[Part #],[Quantity]) values ('ORD000001','TOP','5')");
    sql("Insert into WORKORDER ([Order #],[Resource],[Rate],[Target Hours]) values ('ORD000001','Bench','10','2')");
    EditorLines w;
    w.config = lineConfig(LineKind::WorkOrders, "ORD000001");
    w.loaded = loadLines(w.config, w.grid);
    ASSERT_EQ(w.grid.rows.size(), 1);
    RecordForm form = loadRecordById(def("ORD"), sql("Select id from ORD").toLongLong());
    ASSERT_TRUE(applyLineEdit(form, w.grid, 0, 3, "3"));
    EXPECT_EQ(form.field("Actual Labor"), "30.00");
    ASSERT_TRUE(saveRecord(def("ORD"), form, {&w}));
    EXPECT_EQ(rows("Select [Order #],[Resource] from WORKORDER"), QStringList{"ORD000001|Bench"});
    EXPECT_EQ(leadingNumber(sql("Select [Total] from WORKORDER")), 30.0);
    EXPECT_EQ(leadingNumber(sql("Select [Actual Labor] from ORD")), 30.0);
    const RecordHeader h = recordHeader(form);
    EXPECT_EQ(h.title, "ORD000001");
    EXPECT_EQ(h.subtitle, "Part:TOP Build of 5");
}

TEST_F(RecordStoreTest, SavingAPartsCostRollsItUpThroughEveryAssemblyAbove)
{
    assembly("TOP");
    assembly("SUB");
    part("R1", {{"Part Cost", "1"}});
    line("TOP", "SUB", "2");
    line("SUB", "R1", "3");
    sql("Update BOM set [Part Cost] = '1' where [Part #] = 'R1'");
    // The assemblies are read after the lines are inserted, so that the list holds the whole tree
    // before the save carries the cost up.
    loadAssemblies(assemblyList());
    const qint64 id = sql("Select id from PART where [Part #] = 'R1'").toLongLong();
    RecordForm form = loadRecordById(def("PART"), id);
    form.setField("Part Cost", "2.5");
    form.setField("Description", "Resistor");
    // The part's new cost and description are copied to its BOM line, then the cost climbs level
    // by level: 3 x 2.5 = 7.5 for SUB and 2 x 7.5 = 15 for TOP.
    ASSERT_TRUE(saveRecord(def("PART"), form, {}));
    EXPECT_EQ(rows("Select [Description],[Part Cost],[Extended] from BOM where [Part #] = 'R1'"), QStringList{"Resistor|2.5|7.5"});
    EXPECT_EQ(leadingNumber(sql("Select [Part Cost] from PART where [Part #] = 'SUB'")), 7.5);
    EXPECT_EQ(leadingNumber(sql("Select [Part Cost] from PART where [Part #] = 'TOP'")), 15.0);
}

// A tax of 8 is read as a percentage and 0.08 as a fraction, both adding 8 to 100. A tax of 1
// still counts as a fraction, so it doubles the sub-total. Empty or unreadable text means no tax.
// Shipping is added after tax: 100 + 8 + 12.5 = 120.50.
TEST_F(RecordStoreTest, OrderTotalsFromTaxAndShippingAndACustomersEarlierOrder)
{
    struct Case {
        const char* tax;
        const char* total;
    } cases[] = {{"8", "120.50"}, {"0.08", "120.50"}, {"1", "212.50"}, {"", "112.50"}, {"abc", "112.50"}};
    RecordForm po = loadRecordById(def("PO"), poId);
    for (const auto& c : cases) {
        po.setField("Sub-Total", "100");
        po.setField("Shipping Cost", "12.5");
        po.setField("Tax", c.tax);
        recalcFormTotals(po);
        EXPECT_EQ(po.field("Total"), c.total) << c.tax;
    }

    sql("Insert into CUSTOMER ([CO #],[Customer],[Contact],[Phone],[Terms]) values ('CO000001','Bolt Ltd','Ann','555','Net 30')");
    sql("Insert into CUSTOMER ([CO #],[Customer]) values ('CO000002','')");
    RecordForm co = loadRecordById(def("CUSTOMER"), sql("Select id from CUSTOMER where [CO #] = 'CO000002'").toLongLong());
    // An unknown customer returns false and leaves the form untouched; a known one is found
    // whatever its case, and its contact and terms are filled in.
    co.setField("Customer", "someone new");
    EXPECT_FALSE(fillFromEarlierCustomerOrder(co));
    EXPECT_TRUE(co.field("Contact").isEmpty());
    co.setField("Customer", "BOLT LTD");
    EXPECT_TRUE(fillFromEarlierCustomerOrder(co));
    EXPECT_EQ(co.field("Contact"), "Ann");
    EXPECT_EQ(co.field("Terms"), "Net 30");
}

TEST_F(RecordStoreTest, AnEarlierOrderIsFoundWhateverTheCustomerIsCalled)
{
    // The name holds %1, %10 and both kinds of quotes, which would be altered or break the
    // statement if it were pasted into the SQL text or passed through QString::arg more than once.
    const QString name = QStringLiteral("Bolt %1 %10 \"O'Brien's\" Ltd");
    insert("CUSTOMER", {{"CO #", QStringLiteral("CO000001")}, {"Customer", name}, {"Contact", QStringLiteral("Ann")}});
    insert("CUSTOMER", {{"CO #", QStringLiteral("CO000002")}});
    RecordForm co = loadRecordById(def("CUSTOMER"), sql("Select id from CUSTOMER where [CO #] = 'CO000002'").toLongLong());
    co.setField("Customer", name.toUpper());
    EXPECT_TRUE(fillFromEarlierCustomerOrder(co));
    EXPECT_EQ(co.field("Contact"), "Ann");
}
