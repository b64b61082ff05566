// The purchase order document: what a vendor reads on it, its page breaks and its bar code.
#include "reportfixture.h"

#include "data/settings.h"
#include "reports/code39.h"
#include "reports/purchaseorder.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

namespace {
const QMap<QString, QString> kAcme{{"Vendor", "Acme Components"}, {"Address", "12 Mill Road, Leeds"}, {"Contact", ""},
                                   {"Phone", "0113 496 0000"}, {"Fax", ""}, {"E-Mail", "sales@acme.example"},
                                   {"Shipping Method", "Courier"}, {"Currency", "GBP"}, {"Created", "2026-03-02 09:00:00"},
                                   {"User", "Dana"}, {"Sub-Total", "100"}, {"Tax", "7.5"}, {"Shipping Cost", "12.5"},
                                   {"Total", "120"}};

QString printed(ReportTest&, const QString& pdf, const QString& number)
{
    PdfPrinting to(pdf);
    PrintingGuard guard(&to);
    EXPECT_TRUE(printPurchaseOrder(nullptr, number));
    return PdfReading::text(pdf);
}
} // namespace

TEST_F(ReportTest, PurchaseOrderShowsTheShopTheVendorTheLinesAndTheTotals)
{
    EXPECT_TRUE(setGlobalParam("CompanyName", "Kestrel Works"));
    EXPECT_TRUE(setGlobalParam("Address", "4 Dock Street"));
    EXPECT_TRUE(setGlobalParam("Country", "UK"));
    purchaseOrder("PO000042", kAcme, 3);
    const QString pdf = pdfPath("po.pdf");
    // Compared with runs of blanks made single, as the text reader lays them out.
    const QString text = printed(*this, pdf, "PO000042").simplified();

    for (const char* expected : {"Kestrel Works", "4 Dock Street UK", "Purchase Order", "PO000042", "Acme Components",
                                 "12 Mill Road, Leeds", "Phone:0113 496 0000", "EMail:sales@acme.example", "Shipper:Courier",
                                 "Date:2026-03-02 09:00:00", "Buyer:Dana", "Currency:GBP", "Subtotal", "100.00",
                                 "Tax @ 7.5%", "7.50", "12.50", "120.00", "Total GBP", "Purchase Order:PO000042 Page 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // An empty contact drops its line; an empty fax keeps its label.
    EXPECT_FALSE(text.contains("Contact:"));
    EXPECT_TRUE(text.contains("Fax:"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(text.contains(u"Part number %1"_s.arg(i))) << i;
    EXPECT_EQ(PdfReading::pages(pdf), 1);
}

TEST_F(ReportTest, LongPurchaseOrderBreaksPagesWithFootersAndTotalsOnceAtTheEnd)
{
    purchaseOrder("PO000300", kAcme, 300);
    const QString pdf = pdfPath("long.pdf");
    const QString text = printed(*this, pdf, "PO000300");
    const int pages = PdfReading::pages(pdf);
    ASSERT_GT(pages, 5);
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        EXPECT_TRUE(pageTexts[p].contains(u"Page %1"_s.arg(p + 1))) << "page " << p + 1;
        EXPECT_TRUE(pageTexts[p].contains("Description")) << "header row on page " << p + 1;
    }
    EXPECT_EQ(text.count("Subtotal"), 1);
    EXPECT_TRUE(pageTexts.last().contains("Subtotal"));
    const QString flat = text.simplified() + QLatin1Char(' ');
    for (int i = 1; i <= 300; ++i)
        EXPECT_TRUE(flat.contains(u"Part number %1 "_s.arg(i))) << i;
}

TEST_F(ReportTest, UnknownNumberPrintsTheFallbacks)
{
    const QString text = printed(*this, pdfPath("none.pdf"), "PO999999");
    for (const char* expected : {"vendor", "address", "ship address", "Notes:notes", "0.00", "Tax @ 0.0%"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(ReportTest, BarCodeOnThePageDecodesToTheNumber)
{
    purchaseOrder("PO000042", kAcme, 2);
    const QString pdf = pdfPath("bars.pdf");
    printed(*this, pdf, "PO000042");
    EXPECT_EQ(PdfReading::barcodes(pdf, tmp.path()), "CODE-39:PO000042");
}

TEST(Code39, PatternsFollowTheSymbologyTable)
{
    struct Case {
        const char* text;
        const char* pattern;
    };
    // Start and stop '*' around each; one narrow gap between characters.
    const Case cases[] = {
        {"", "nwnnwnwnn nwnnwnwnn"},
        {"0", "nwnnwnwnn nnnwwnwnn nwnnwnwnn"},
        {"A", "nwnnwnwnn wnnnnwnnw nwnnwnwnn"},
        {"z", "nwnnwnwnn nwwnwnnnn nwnnwnwnn"},
        {"$", "nwnnwnwnn nwnwnwnnn nwnnwnwnn"},
        {"%", "nwnnwnwnn nnnwnwnwn nwnnwnwnn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(code39Pattern(QString::fromLatin1(c.text)), QString::fromLatin1(c.pattern)) << c.text;
    // No symbol for these: no bars rather than wrong ones.
    for (const char* bad : {"a_b", "*", "é"})
        EXPECT_TRUE(code39Pattern(QString::fromUtf8(bad)).isEmpty()) << bad;
    // Every symbol has three wide elements of nine.
    const QString all = code39Pattern("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    for (const QString& symbol : all.split(' '))
        EXPECT_EQ(symbol.count('w'), 3) << symbol.toStdString();
}

TEST_F(ReportTest, CommandLinePrintsAPurchaseOrder)
{
    purchaseOrder("PO000007", kAcme, 4);
    const QString pdf = pdfPath("cli.pdf");
    const auto run = test::runTool({"--data", location, "print", "po", "PO000007", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = PdfReading::text(pdf);
    EXPECT_TRUE(text.contains("Acme Components"));
    EXPECT_TRUE(text.contains("Part number 4"));
    const auto missing = test::runTool({"--data", location, "print", "po", "PO000008", pdfPath("x.pdf")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("no purchase order PO000008"));
    EXPECT_FALSE(QFile::exists(pdfPath("x.pdf")));
}
