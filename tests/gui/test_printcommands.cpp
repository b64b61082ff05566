// The print commands of the grid and the record editor reach the documents.
#include "reports/reportfixture.h"

#include "data/appdata.h"
#include "reports/tableprint.h"
#include "views/printing.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

TEST_F(ReportTest, HooksPrintTablesRecordsPurchaseAndCustomerOrders)
{
    purchaseOrder("PO000005", {{"Vendor", "Acme Components"}}, 2);
    sql("Insert into CUSTOMER ([CO #],[Customer],[Status]) values ('CO000001','Harbour Audio','Placed')");
    struct Case {
        const char* name;
        std::function<void()> print;
        const char* expected;
    };
    const TableDef& po = *appData().table("PO");
    RowSource poRows;
    poRows.table = po.name;
    const Case cases[] = {
        {"table", [&] { printPanel(nullptr, poRows, {}, po); }, "Table:PO Page 1"},
        {"record", [&] { printRecordOf(nullptr, "PO", 1); }, "Acme Components"},
        {"purchase order", [&] { printOrderDocument(nullptr, "PO000005"); }, "Part number 2"},
        // A customer order prints its own record, not an empty purchase order.
        {"customer order", [&] { printOrderDocument(nullptr, "CO000001"); }, "Harbour Audio"},
    };
    for (const Case& c : cases) {
        const QString pdf = pdfPath(QString::fromLatin1(c.name) + ".pdf");
        PdfPrinting to(pdf);
        PrintingGuard guard(&to);
        c.print();
        EXPECT_TRUE(PdfReading::text(pdf).contains(c.expected)) << c.name;
    }
}

// The grid's print shows the rows of its panel: those the search keeps, in the panel's order,
// however many windows of rows the panel reads them in.
TEST_F(ReportTest, PanelPrintShowsThePanelsRowsInItsOrder)
{
    {
        Database::Scope scope;
        for (int i = 1; i <= 520; ++i)
            part(QStringLiteral("RES-%1").arg(i, 4, 10, QLatin1Char('0')), {{"Description", "Resistor"}});
        for (int i = 1; i <= 3; ++i)
            part(QStringLiteral("CAP-%1").arg(i), {{"Description", "Capacitor"}});
    }
    const TableDef& def = *appData().table("PART");
    RowSource source;
    source.table = def.name;
    source.search = QStringLiteral("resist");
    source.sortColumn = -1;  // the first column shown, descending
    const QList<ColumnDef> shown{*def.column("Part #"), *def.column("Description")};
    const QString pdf = pdfPath("panel.pdf");
    {
        PdfPrinting to(pdf);
        PrintingGuard guard(&to);
        printPanel(nullptr, source, shown, def);
    }
    const QString text = PdfReading::text(pdf);
    EXPECT_EQ(text.count("RES-"), 520);
    EXPECT_FALSE(text.contains("CAP-"));
    EXPECT_EQ(text.indexOf("RES-0520"), text.indexOf("RES-"));
    EXPECT_LT(text.indexOf("RES-0300"), text.indexOf("RES-0299"));
    EXPECT_LT(text.indexOf("RES-0002"), text.indexOf("RES-0001"));
}

TEST_F(ReportTest, PreviewComesFirstAndCancellingItPrintsNothing)
{
    purchaseOrder("PO000006", {{"Vendor", "Acme Components"}}, 1);
    DialogPrinting dialog;
    PrintingGuard guard(&dialog);
    QString seen;
    int pagesDrawn = 0;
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
