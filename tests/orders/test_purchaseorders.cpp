// Work orders, target costs and purchase orders derived from a build order.
#include "orderfixture.h"

#include "orders/workorders.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::OrdersTest;

namespace {
// Builds work orders, target costs and purchase orders for a build order straight from parts,
// tasks and a flat bill, then compares the stored rows as text joined with "|". Work orders come
// first in a real chain, because the labour part of the target costs is summed from them. Purchase
// orders take their prices from PART and their numbers from the PO counter. Amounts are printed
// with two decimals so that the comparison does not depend on how the database shows a number.
const char* kWorkOrders = "Select [Resource], printf('%.2f|%.2f|%.2f',[Rate],[Target Hours],[Actual Hours]) "
                          "from WORKORDER where [Order #] = 'ORD1' order by id";
}

// Hours of tasks with the same resource, whatever its case, are added up and multiplied by the
// quantity built: (0.5 + 0.25) x 4 = 3.00. The first task's rate of 20 stays; the later 30 and 99
// are ignored.
TEST_F(OrdersTest, TasksOfOneResourceShareAWorkOrder)
{
    task("A", "Solder", "0.5", "20");
    task("A", "solder", "0.25", "30");
    task("A", "Test", "1", "15");
    task("S", "SOLDER", "0.1", "99");
    ASSERT_TRUE(recordAssemblyLabour("a", 4, "ORD1"));
    EXPECT_EQ(rows(kWorkOrders), (QStringList{"Solder|20.00|3.00|0.00", "Test|15.00|4.00|0.00"}));
    // A second call for the same order adds to the work order it finds: 3.00 + 0.1 x 8 = 3.80. An
    // assembly without tasks succeeds and writes no row.
    ASSERT_TRUE(recordAssemblyLabour("S", 8, "ORD1"));  // a sub-assembly built 8 times
    EXPECT_EQ(rows(kWorkOrders), (QStringList{"Solder|20.00|3.80|0.00", "Test|15.00|4.00|0.00"}));
    EXPECT_TRUE(recordAssemblyLabour("NoTasks", 3, "ORD1"));
    EXPECT_EQ(count("WORKORDER"), 2);
}

// Labour is 20 x 3 + 40 x 1.5 = 120, which includes the row stored under 'ord1' but not that of
// ORD2. Parts are 12.5 x 4 = 50, so the total is 170. A quantity of 0 without work orders stores
// zeros and still succeeds.
TEST_F(OrdersTest, TargetCostsFromWorkOrdersAndAssemblyCost)
{
    part("ASSY", {{"Type", "Assembly"}, {"Part Cost", "12.5"}});
    sql("Insert into ORD ([Order #],[Part #],[Quantity]) values ('ORD1','ASSY',4)");
    sql("Insert into WORKORDER ([Order #],[Resource],[Rate],[Target Hours]) values ('ORD1','Solder','20.00','3.00'),"
        "('ord1','Test','40.00','1.50'),('ORD2','Other','99','99')");
    ASSERT_TRUE(calculateTargetCosts("ORD1", "assy", 4));
    EXPECT_EQ(rows("Select printf('%.2f|%.2f|%.2f',[Target Labor],[Target Parts],[Target Total]) from ORD"),
              QStringList{"120.00|50.00|170.00"});
    sql("Insert into ORD ([Order #],[Part #],[Quantity]) values ('ORD3','ASSY',0)");
    ASSERT_TRUE(calculateTargetCosts("ORD3", "ASSY", 0));
    EXPECT_EQ(rows("Select printf('%.2f|%.2f|%.2f',[Target Labor],[Target Parts],[Target Total]) from ORD where [Order #] = 'ORD3'"),
              QStringList{"0.00|0.00|0.00"});
}

TEST_F(OrdersTest, OnePurchaseOrderPerVendorInOrderOfFirstAppearance)
{
    SKIP_ON_SERVER("REAL values as the file engine prints them (2.0; the server prints 2)");
    vendor("Acme", {{"Address", "1 Main St"}, {"Contact", "Ann"}, {"Phone", "555"}, {"Fax", "556"}, {"E-Mail", "a@acme.example"},
                    {"Country", "US"}});
    part("R1", {{"Description", "Resistor"}, {"Part Cost", "0.126"}});
    part("R2", {{"Description", "Resistor 2"}, {"Part Cost", "2"}});
    part("C1", {{"Part Cost", "1.5"}});
    // "acme" joins the PO opened for "Acme", an empty vendor becomes Unknown, and Zed gets no PO
    // because its quantity is 0. Lines for kStockMarker form a PO of their own that is Stocked
    // from the start, and there a negative quantity counts: 2 x 0.126 - 3 x 2 = -5.75.
    const QList<FLATBILL> bill{
        {"R1", "Acme", 3, 0}, {"Z1", "Zed", 0, 0},           {"R2", "acme", 5, 0},
        {"C1", "", 3, 0},     {"R1", kStockMarker, 2, 0}, {"R2", kStockMarker, -3, 0},
    };
    ASSERT_TRUE(createPurchaseOrders("ORD1", bill));
    EXPECT_EQ(rows("Select [PO #],[Order #],[Vendor],[Status],[Address],[Contact],[Phone],[Fax],[E-Mail],[Country],"
                   "[Sub-Total],[Total],[User] from PO order by id"),
              (QStringList{"PO000001|ORD1|Acme|Created|1 Main St|Ann|555|556|a@acme.example|US|10.38|10.38|User",
                           "PO000002|ORD1|Unknown|Created|||||||4.50|4.50|User",
                           "PO000003|ORD1|** STOCK **|Stocked|||||||-5.75|-5.75|User"}));
    EXPECT_EQ(rows("Select [PO #],[Item],[Quantity],[Part #],[Description],[Cost],printf('%.2f',[Extended]),[Status],[Order #] "
                   "from POITEMS order by id"),
              (QStringList{"PO000001|1|3|R1|Resistor|0.126|0.38||ORD1", "PO000001|2|5|R2|Resistor 2|2.0|10.00||ORD1",
                           "PO000002|1|3|C1||1.5|4.50||ORD1", "PO000003|1|2|R1|Resistor|0.126|0.25|Stocked|ORD1",
                           "PO000003|2|-3|R2|Resistor 2|2.0|-6.00|Stocked|ORD1"}));
    // Three POs were numbered, so the skipped vendor used up no number.
    EXPECT_EQ(counter("PO"), u"3"_s);
}

// The counter holds the last number used: 9 gives 10, padded to six digits after the prefix.
TEST_F(OrdersTest, PurchaseOrderNumbersUseThePrefixAndContinue)
{
    EXPECT_TRUE(setGlobalParam("POPREFIX", "B-"));
    counter("PO", "9");
    ASSERT_TRUE(createPurchaseOrders("ORD1", {{"X", "V", 1, 0}}));
    EXPECT_EQ(sql("Select [PO #] from PO"), u"B-000010"_s);
    ASSERT_TRUE(createPurchaseOrders("ORD2", {{"X", "V", 0, 0}}));  // nothing to buy: no PO
    EXPECT_EQ(count("PO"), 1);
    // A PO the order already has for that vendor gets the next items and a new total.
    part("Y", {{"Part Cost", "1.5"}});
    // Order and vendor match without regard to case, so both lines join B-000010 and numbering
    // goes on at item 2. X has no PART row and adds nothing to the total: 2 x 1.5 + 1 x 1.5 =
    // 4.50.
    ASSERT_TRUE(createPurchaseOrders("ord1", {{"Y", "v", 2, 0}, {"Y", "V", 1, 0}}));
    EXPECT_EQ(rows("Select [PO #],[Item],[Part #] from POITEMS order by id"),
              (QStringList{"B-000010|1|X", "B-000010|2|Y", "B-000010|3|Y"}));
    EXPECT_EQ(sql("Select [Total] from PO"), u"4.50"_s);
}
