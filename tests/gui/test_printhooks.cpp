// The print commands of the grid and the record editor reach the documents through the views' hooks.
#include "reports/reportfixture.h"

#include "data/appdata.h"
#include "reports/tableprint.h"
#include "views/views.h"
#include "views/viewwindows.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

// Runs the print commands through the hooks held in the shared ViewWindows, which installViews
// must set up first, and reads back the text of the PDF each one makes. A PrintingGuard decides
// where the output goes: to one PDF per case in the first test, to the preview dialog in the
// second. The second test queues its timer before it prints, because the print call does not
// return while the preview is open.
TEST_F(ReportTest, HooksPrintTablesRecordsPurchaseAndCustomerOrders)
{
    installViews();
    ViewWindows& views = viewWindows();
    ASSERT_TRUE(views.printTable && views.printRecord && views.printPurchaseOrder && views.showSchedule && views.showDashboard);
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
        // Declared after the printing it points to, so it is destroyed first and does not outlive
        // its target.
        PrintingGuard guard(&to);
        c.print();
        EXPECT_TRUE(PdfReading::text(pdf).contains(c.expected)) << c.name;
    }
}

TEST_F(ReportTest, PreviewComesFirstAndCancellingItPrintsNothing)
{
    purchaseOrder("PO000006", {{"Vendor", "Acme Components"}}, 1);
    DialogPrinting dialog;
    PrintingGuard guard(&dialog);
    QString seen;
    int pagesDrawn = 0;
    // Queued here but run by the preview's own event loop, when the preview is the active modal
    // widget. Rejecting it is what lets the print call below return.
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (!preview)
            return;
        seen = preview->metaObject()->className();
        qobject_cast<QDialog*>(preview)->reject();
    });
    const bool printed = printing().print(nullptr, "Document", [&](QPrinter&) {
        ++pagesDrawn;
        return true;
    });
    EXPECT_FALSE(printed);
    EXPECT_EQ(seen, "QPrintPreviewDialog");
    EXPECT_GE(pagesDrawn, 1);  // the preview drew the document before it was cancelled
}
