// The record editor's rules for orders: moving finished assemblies to stock, shipping customer
// order lines, line and record totals, a PO's status carried to its lines, and buying.
#include "orderfixture.h"

#include "orders/lifecycle.h"
#include "orders/ordertext.h"
#include "platform/desktop.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::OrdersTest;

namespace {
// Sets up parts, orders and vendors in the test database, runs the order rules on them, and checks
// the result in the form or grid in memory and, where a rule stores something, in the database
// too. A LineGrid built here stands for the lines in the editor and a RecordForm for the record
// above them; the form's table decides which rules apply to an edit. Cells are addressed by
// position in kOrderLineColumns: 1 is the quantity, 2 the part, 4 the price, 5 the line total and
// 6 the status. Questions and messages go to the fixture's scripted prompts, so a test must script
// its answers before the call that asks.
LineGrid orderLines(const QList<QStringList>& rows, const QList<qint64>& ids = {})
{
    LineGrid grid;
    grid.columns = kOrderLineColumns.split(',');
    grid.rows = rows;
    grid.ids = ids;
    grid.table = u"POITEMS"_s;
    return grid;
}

RecordForm formOf(const QString& table)
{
    RecordForm form;
    form.table = table;
    return form;
}
} // namespace

// The order names 'assy' and is loaded as "ord000001", so both lookups must ignore case. A move
// adds the order's quantity to the stock: 1 + 4 = 5.
TEST_F(OrdersTest, MoveToStockAddsTheOrderOnceAndStoresItsStatus)
{
    assembly("ASSY", {{"Stock", "1"}});
    sql("Insert into ORD ([Order #],[Part #],[Quantity],[Status]) values ('ORD000001','assy',4,'Created')");
    RecordForm order = loadRecordForm("ORD", "Order #", "ord000001");
    ASSERT_EQ(order.table, u"ORD"_s);
    ASSERT_TRUE(canMoveToStock(order));

    // One answer is used per call. No and Cancel both end as Declined with the stock still 1, and
    // only the third call, answered Yes, moves anything.
    prompts.script({MsgAnswer::No, MsgAnswer::Cancel, MsgAnswer::Yes});
    EXPECT_EQ(moveFinishedToStock(order), MoveResult::Declined);
    EXPECT_EQ(moveFinishedToStock(order), MoveResult::Declined);
    EXPECT_EQ(stock("ASSY"), 1);
    EXPECT_EQ(moveFinishedToStock(order), MoveResult::Moved);
    EXPECT_EQ(prompts.messages().last().text, u"Move Finished Parts to Stock?"_s);
    EXPECT_EQ(prompts.messages().last().caption, u"Order"_s);
    EXPECT_EQ(prompts.messages().last().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(stock("ASSY"), 5);
    EXPECT_EQ(order.field("Status"), u"Stocked"_s);
    EXPECT_FALSE(canMoveToStock(order));
    // Stored with the stock: an editor cancelled now still finds the order stocked.
    RecordForm reopened = loadRecordForm("ORD", "Order #", "ORD000001");
    EXPECT_EQ(reopened.field("status"), u"Stocked"_s);
    // A stocked order returns before asking, so the message count stays at 3 and the 4 units are
    // not added twice.
    EXPECT_EQ(moveFinishedToStock(reopened), MoveResult::AlreadyStocked);
    EXPECT_EQ(stock("ASSY"), 5);
    EXPECT_EQ(prompts.messages().size(), 3);
}

// Shipping takes the smaller of the line's quantity and the stock: 5 of 12 leaves 7, and 3 of 3
// leaves 0. With -3 in stock the smaller number is -3, and taking it away brings the stock to 0.
// Going back from Shipped to Placed returns the full 5. The other status pairs move nothing and
// show no message.
TEST_F(OrdersTest, ShippingACustomerLineMovesStockBothWays)
{
    struct Step {
        const char* from;
        const char* to;
        int stockBefore;
        int stockAfter;
        const char* message;
    } steps[] = {
        {"Placed", "Shipped", 12, 7, "5 units of P1 moved from stock"},
        {"Placed", "Shipped", 3, 0, "3 units of P1 moved from stock"},
        {"Placed", "Shipped", -3, 0, "-3 units of P1 moved from stock"},
        {"Shipped", "Placed", 0, 5, "5 units of P1 moved back to stock"},
        {"Shipped", "Shipped", 4, 4, nullptr},
        {"Placed", "Returned", 4, 4, nullptr},
        {"", "shipped", 4, 4, nullptr},
    };
    part("P1");
    sql("Insert into POITEMS ([PO #],[Item],[Quantity],[Part #],[Status]) values ('CO000001',1,5,'P1','')");
    const qint64 lineId = sql("Select id from POITEMS").toLongLong();
    for (const auto& s : steps) {
        sql(u"Update PART set [Stock] = ?"_s, {s.stockBefore});
        prompts.clear();
        // Form and grid are built anew for each step, with the old status in the cell. The stored
        // line still holds what an earlier step wrote, so the edit has to judge the change by the
        // grid. The line's id lets the new status be stored.
        RecordForm customer = formOf("CUSTOMER");
        LineGrid grid = orderLines({{"1", "5", "P1", "Part one", "2.00", "10.00", QString::fromLatin1(s.from)}}, {lineId});
        ASSERT_TRUE(applyLineEdit(customer, grid, 0, 6, QString::fromLatin1(s.to)));
        EXPECT_EQ(stock("P1"), s.stockAfter) << s.from << " -> " << s.to << " at " << s.stockBefore;
        EXPECT_EQ(grid.cell(0, 6), QString::fromLatin1(s.to));
        if (s.message) {
            ASSERT_EQ(prompts.messages().size(), 1);
            EXPECT_EQ(prompts.texts()[0], QString::fromLatin1(s.message));
            EXPECT_EQ(prompts.messages()[0].caption, u"Customer Order"_s);
            // The line's status is stored with the stock it moved.
            EXPECT_EQ(sql("Select [Status] from POITEMS"), QString::fromLatin1(s.to));
        } else {
            EXPECT_TRUE(prompts.messages().isEmpty());
        }
    }
    // In a purchase order the rule does not apply.
    sql("Update PART set [Stock] = 9");
    RecordForm po = formOf("PO");
    LineGrid grid = orderLines({{"1", "5", "P1", "", "", "", "Placed"}});
    ASSERT_TRUE(applyLineEdit(po, grid, 0, 6, "Shipped"));
    EXPECT_EQ(stock("P1"), 9);
}

// Each edit recalculates its own line first and then the record: 3 x 2.5 = 7.50, and with the
// other line's 2.20 the Sub-Total is 9.70.
TEST_F(OrdersTest, LineEditsKeepLineAndRecordTotals)
{
    part("NEW", {{"Description", "New part"}, {"Sales Price", "4.5"}});
    RecordForm po = formOf("PO");
    LineGrid grid = orderLines({{"1", "1", "A", "", "2.5", "2.50", ""}, {"2", "2", "B", "", "1.10", "2.20", ""}});
    ASSERT_TRUE(applyLineEdit(po, grid, 0, 1, "3"));
    EXPECT_EQ(grid.cell(0, 5), u"7.50"_s);
    EXPECT_EQ(po.field("Sub-Total"), u"9.70"_s);
    ASSERT_TRUE(applyLineEdit(po, grid, 1, 4, "0.125"));  // 0.25 exactly: "%0.2f" keeps it
    EXPECT_EQ(grid.cell(1, 5), u"0.25"_s);
    // A new part number also fills the description and the price, here from Sales Price. The line
    // becomes 2 x 4.5 = 9.00 and the Sub-Total 7.50 + 9.00 = 16.50. The cell keeps "new" as typed
    // although the part is stored as NEW.
    ASSERT_TRUE(applyLineEdit(po, grid, 1, 2, "new"));
    EXPECT_EQ(grid.rows[1], (QStringList{"2", "2", "new", "New part", "4.5", "9.00", ""}));
    EXPECT_EQ(po.field("Sub-Total"), u"16.50"_s);
    ASSERT_TRUE(applyLineEdit(po, grid, 0, 6, "Shipped"));  // a status alone changes no total
    EXPECT_EQ(po.field("Sub-Total"), u"16.50"_s);

    RecordForm order = formOf("ORD");
    LineGrid work;
    work.columns = kWorkOrderColumns.split(',');
    work.rows = {{"Solder", "40", "3.00", "0", "0.00", ""}, {"Test", "20", "1.00", "1", "20.00", ""}};
    // Work orders multiply the rate by the actual hours in column 3, not the target hours: 40 x
    // 2.5 = 100.00. Adding the Test line's 20.00 gives the Actual Labor of 120.00.
    ASSERT_TRUE(applyLineEdit(order, work, 0, 3, "2.5"));
    EXPECT_EQ(work.cell(0, 4), u"100.00"_s);
    EXPECT_EQ(order.field("Actual Labor"), u"120.00"_s);
}

// The PO's status replaces an empty line status and an existing "Placed" alike.
TEST_F(OrdersTest, PurchaseOrderStatusReachesEveryLine)
{
    LineGrid grid = orderLines({{"1", "1", "A", "", "", "", ""}, {"2", "1", "B", "", "", "", "Placed"}});
    propagatePoStatus(grid, "Received");
    EXPECT_EQ(grid.cell(0, 6) + grid.cell(1, 6), u"ReceivedReceived"_s);
}

TEST_F(OrdersTest, BuyPutsVendorPartNumbersOnTheClipboardAndOpensTheOrderSite)
{
    test::RecordingDesktop& recorder = test::recordingDesktop();
    recorder.clear();
    part("P1", {{"Vendor Part #", "V-1"}});
    part("P2");
    vendor("Acme", {{"Order Site", "abc"}, {"Website", "www.acme.example"}});
    vendor("Shop", {{"Order Site", "https://shop.example/order"}, {"Website", "www.shop.example"}});
    vendor("Evil", {{"Order Site", "file:///etc/passwd"}});
    sql("Insert into PO ([PO #],[Vendor]) values ('PO000001','acme'),('PO000002','Shop'),('PO000003','Evil'),('PO000004','')");
    const LineGrid grid = orderLines({{"1", "10", "p1", "", "", "", ""}, {"2", "4", "P2", "", "", "", ""}});

    EXPECT_EQ(buyFromVendor("po000001", grid), u"V-1,10\nP2,4\n"_s);
    EXPECT_EQ(recorder.clipboard, u"V-1,10\nP2,4\n"_s);
    buyFromVendor("PO000002", grid);
    buyFromVendor("PO000003", grid);
    buyFromVendor("PO000004", grid);
    EXPECT_EQ(recorder.opened, (QStringList{"http://www.acme.example", "https://shop.example/order"}));
}

// Text that was filled in is not searched again, so the %s and %i inside the part number stay. A %
// that starts no placeholder, as in "100% of", is kept too.
TEST(OrderTexts, PlaceholdersAreFilledOnceInOrder)
{
    EXPECT_EQ(fillText("%i units of %s moved from stock", {"5", "R%s-%i"}), u"5 units of R%s-%i moved from stock"_s);
    EXPECT_EQ(fillText("100% of %s", {"P1"}), u"100% of P1"_s);
    EXPECT_EQ(money(0.125), u"0.12"_s);  // as "%0.2f" rounds the binary value
    EXPECT_EQ(money(0.378), u"0.38"_s);
    EXPECT_EQ(money(-6), u"-6.00"_s);
}
