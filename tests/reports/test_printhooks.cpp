// The print commands of the grid and the record editor reach the documents through the views' hooks.
#include "reportfixture.h"

#include "data/appdata.h"
#include "reports/tableprint.h"
#include "views/views.h"
#include "views/viewwindows.h"

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

// Print hooks are called as the views would call them, and each resulting PDF is searched for one
// telling text. installViews() has to run before the hooks are used. The schedule and dashboard
// hooks are checked for being set but are not called.
TEST_F(ReportTest, HooksPrintTablesRecordsPurchaseAndCustomerOrders)
{
    installViews();
    ViewWindows& views = viewWindows();
    ASSERT_TRUE(views.printTable && views.printRecord && views.printPurchaseOrder && views.showSchedule && views.showDashboard);
    // The first purchase order in the store, which the record case below prints by id 1.
    purchaseOrder("PO000005", {{"Vendor", "Acme Components"}}, 2);
    sql("Insert into CUSTOMER ([CO #],[Customer],[Status]) values ('CO000001','Harbour Audio','Placed')");
    struct Case {
        const char* name;
        std::function<void()> print;
        const char* expected;
    };
    const TableDef& po = *appData().table("PO");
    const Case cases[] = {
        {"table", [&] { views.printTable(nullptr, tableStatement(po), 1, po); }, "Table:PO Page 1"},
        {"record", [&] { views.printRecord(nullptr, "PO", 1); }, "Acme Components"},
        {"purchase order", [&] { views.printPurchaseOrder(nullptr, "PO000005"); }, "Part number 2"},
        // A customer order prints its own record, not an empty purchase order.
        {"customer order", [&] { views.printPurchaseOrder(nullptr, "CO000001"); }, "Harbour Audio"},
    };
    for (const Case& c : cases) {
        const QString pdf = pdfPath(QString::fromLatin1(c.name) + ".pdf");
        PdfPrinting to(pdf);
        // The guard lasts for one pass, so each case prints into its own file.
        PrintingGuard guard(&to);
        c.print();
        EXPECT_TRUE(PdfReading::text(pdf).contains(c.expected)) << c.name;
    }
}
