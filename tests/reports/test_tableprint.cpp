// Table print of a grid panel and record print of one record, read back from the PDF.
#include "reportfixture.h"

#include "bom/allrows.h"
#include "data/appdata.h"
#include "reports/tableprint.h"

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

namespace {
// Returns the text of the printed table with its form feeds, so callers can split it into pages.
// The guard must not outlive the printing object it points to, which the order of declaration
// ensures.
QString printTableTo(const QString& pdf, const QueryRows& rows, const TableDef& def)
{
    PdfPrinting to(pdf);
    PrintingGuard guard(&to);
    EXPECT_TRUE(printTable(nullptr, rows, def));
    return PdfReading::text(pdf);
}

// The same for a single record, picked by its row id and not by its part or order number.
QString printRecordTo(const QString& pdf, const TableDef& def, qint64 id)
{
    PdfPrinting to(pdf);
    PrintingGuard guard(&to);
    EXPECT_TRUE(printRecord(nullptr, def, id));
    return PdfReading::text(pdf);
}
} // namespace

TEST_F(ReportTest, TableWiderThanThePagePrintsEveryColumn)
{
    // A copy, so that showing and widening the columns does not alter the shared table definition.
    TableDef def = *appData().table("PART");
    for (ColumnDef& c : def.columns) {
        c.visible = 1;
        c.width = 160;  // some twenty columns of 160 units: several pages wide at scale 1
    }
    part("R1", {{"Description", "Resistor"}, {"Category", "Passive"}, {"Comments", "last column"}});
    // The rows are built from the changed definition, so they match the columns handed to the
    // print.
    const QString text = printTableTo(pdfPath("wide.pdf"), visibleRowsOf(def), def);
    for (const ColumnDef& c : def.columns)
        EXPECT_TRUE(text.contains(c.name)) << c.name.toStdString();
    EXPECT_TRUE(text.contains("last column"));
    // A single page with every column on it means that the table was scaled down to the width and
    // not split.
    EXPECT_EQ(PdfReading::pages(pdfPath("wide.pdf")), 1);
}

TEST_F(ReportTest, TablePagesCarryTheirNumbersAndTheLastOneTheTableAndDate)
{
    const TableDef& def = *appData().table("PART");
    {
        // The block ends the scope before the rows are read for printing.
        Database::Scope scope;
        // Padding to three digits makes text order equal number order, PN-009 before PN-010. The
        // checks for PN-001 on the first page and PN-150 on the last depend on it.
        for (int i = 1; i <= 150; ++i)
            part(QStringLiteral("PN-%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    const QString pdf = pdfPath("parts.pdf");
    const QStringList pages = printTableTo(pdf, visibleRowsOf(def), def).split('\f', Qt::SkipEmptyParts);
    ASSERT_GT(pages.size(), 1);
    ASSERT_EQ(pages.size(), PdfReading::pages(pdf));
    // Stops before the last page, whose footer is longer and is checked separately.
    for (int p = 0; p + 1 < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1").arg(p + 1))) << p;
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Table:PART Page %1").arg(pages.size())));
    // Only the year is compared, which leaves the date format open.
    EXPECT_TRUE(pages.last().contains(QDate::currentDate().toString("yyyy")));
    EXPECT_TRUE(pages.first().contains("PN-001"));
    EXPECT_TRUE(pages.last().contains("PN-150"));
}

TEST_F(ReportTest, EmptyTablePrintsOnlyTheFinalFooter)
{
    const TableDef& def = *appData().table("VENDOR");
    const QString text = printTableTo(pdfPath("empty.pdf"), visibleRowsOf(def), def);
    EXPECT_TRUE(text.contains("Table:VENDOR Page 1"));
    // The footer's "VENDOR" does not match this case-sensitive search, so what it rules out is a
    // header row with the column name.
    EXPECT_FALSE(text.contains("Vendor"));
}

TEST_F(ReportTest, RecordPrintShowsEveryFieldHiddenOnesTooWithoutFooter)
{
    // The ampersands must not reach the page. Qt shows a doubled ampersand in a label as one,
    // which would turn these six into three, and the search for "&&&" would still find them.
    part("R7", {{"Description", "&&&&&&"}, {"Category", "Passive"}, {"Comments", "hidden comment"}});
    const qint64 id = sql("Select id from PART where [Part #] = 'R7'").toLongLong();
    const QString text = printRecordTo(pdfPath("part.pdf"), *appData().table("PART"), id);
    // The definition is used as it stands, without making columns visible first, so hidden ones
    // must be printed too.
    for (const ColumnDef& c : appData().table("PART")->columns)
        EXPECT_TRUE(text.contains(c.name)) << c.name.toStdString();
    EXPECT_TRUE(text.contains("hidden comment"));
    EXPECT_TRUE(text.contains("Passive"));
    EXPECT_FALSE(text.contains("&&&"));
    EXPECT_FALSE(text.contains("Page"));
}

TEST_F(ReportTest, OrderRecordListsItsPurchaseLinesOnNumberedPages)
{
    sql("Insert into ORD ([Order #],[Part #],[Status],[Quantity]) values ('ORD000001','AMP','Processing',5)");
    // Forty lines for each of two orders are enough to need a second page.
    purchaseOrder("PO000001", {{"Vendor", "Acme"}}, 40);
    purchaseOrder("PO000002", {{"Vendor", "Bolt"}}, 40);
    purchaseOrder("PO000003", {{"Vendor", "Other"}}, 3, "ORD000002");  // another order's lines stay out
    const qint64 id = sql("Select id from ORD where [Order #] = 'ORD000001'").toLongLong();
    const QString pdf = pdfPath("ord.pdf");
    const QStringList pages = printRecordTo(pdf, *appData().table("ORD"), id).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    // Each page carries the record's name beside its number, whereas a table print names the table
    // in the last footer.
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].simplified().contains(QStringLiteral("Record:ORD000001 Page %1").arg(p + 1))) << p;
    const QString all = pages.join(' ');
    // Exactly 40 means that each line shows its order number once and that no line is lost or
    // repeated at a page break.
    EXPECT_EQ(all.count("PO000001"), 40);
    EXPECT_EQ(all.count("PO000002"), 40);
    EXPECT_FALSE(all.contains("PO000003"));
    // Ordered by purchase order: every line of the first before any of the second.
    EXPECT_LT(all.lastIndexOf("PO000001"), all.indexOf("PO000002"));
}

TEST_F(ReportTest, OrderWithoutLinesPrintsItsFieldsAndFooterOnly)
{
    sql("Insert into ORD ([Order #],[Part #],[Status],[Quantity]) values ('ORD000009','AMP','Created',5)");
    const qint64 id = sql("Select id from ORD where [Order #] = 'ORD000009'").toLongLong();
    const QString text = printRecordTo(pdfPath("bare.pdf"), *appData().table("ORD"), id).simplified();
    EXPECT_TRUE(text.contains("Record:ORD000009 Page 1"));
    // These two words side by side would come from the heading of the purchase lines, which must
    // be left out when there are none.
    EXPECT_FALSE(text.contains("Description Status"));
}

TEST_F(ReportTest, TableAndRecordPrintsShowAmountsWithTwoDecimalsAndCountsAsStored)
{
    TableDef def = *appData().table("PART");
    // Three amounts and counts columns beside the part number are enough to tell money from stock;
    // hiding the rest makes each row a short text that can be compared whole.
    for (ColumnDef& c : def.columns)
        c.visible = c.name == "Part #" || c.name == "Part Cost" || c.name == "Sales Price" || c.name == "Stock";
    part("R1", {{"Part Cost", "4.6"}, {"Sales Price", "60"}, {"Stock", "7"}});
    part("R2", {{"Part Cost", "0.0125"}, {"Sales Price", "1.0"}, {"Stock", "12"}});
    const QString table = printTableTo(pdfPath("money.pdf"), visibleRowsOf(def), def).simplified();
    // Stock sits between the two prices and stays 7, not 7.00. A cost of 0.0125 keeps its four
    // decimals while 1.0 becomes 1.00.
    for (const char* expected : {"R1 4.60 7 60.00", "R2 0.0125 12 1.00"})
        EXPECT_TRUE(table.contains(QString::fromLatin1(expected))) << expected << "\n" << table.toStdString();
    const qint64 id = sql("Select id from PART where [Part #] = 'R1'").toLongLong();
    const QString record = printRecordTo(pdfPath("r1.pdf"), *appData().table("PART"), id).simplified();
    for (const char* expected : {"Part Cost 4.60", "Sales Price 60.00", "Stock 7"})
        EXPECT_TRUE(record.contains(QString::fromLatin1(expected))) << expected << "\n" << record.toStdString();
}

TEST_F(ReportTest, CommandLinePrintsTablesAndRecords)
{
    part("R1", {{"Description", "Resistor 10k"}});
    const auto table = test::runTool({"--data", location, "print", "table", "PART", pdfPath("t.pdf")});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    EXPECT_TRUE(PdfReading::text(pdfPath("t.pdf")).contains("Resistor 10k"));
    const QString id = sql("Select id from PART limit 1");
    // The table is named in small letters here, so the tool must find it regardless of case.
    const auto record = test::runTool({"--data", location, "print", "record", "part", id, pdfPath("r.pdf")});
    ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();
    EXPECT_TRUE(PdfReading::text(pdfPath("r.pdf")).contains("Resistor 10k"));
    struct Bad {
        QStringList args;
        const char* message;
    };
    // Each row fails for its own reason: unknown table, unknown record, wrong file ending, unknown
    // kind of print. Three of them share the file name n.pdf, so one check after the loop shows
    // that none of these wrote it.
    for (const Bad& b : {Bad{{"table", "NOPE", pdfPath("n.pdf")}, "no table NOPE"},
                         Bad{{"record", "PART", "999", pdfPath("n.pdf")}, "no record 999"},
                         Bad{{"table", "PART", pdfPath("n.txt")}, "must end in .pdf"},
                         Bad{{"poster", "PART", pdfPath("n.pdf")}, "print what?"}}) {
        const auto run = test::runTool(QStringList{"--data", location, "print"} + b.args);
        EXPECT_EQ(run.exitCode, 2) << b.message;
        EXPECT_TRUE(run.err.contains(b.message)) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdfPath("n.pdf")));
}
