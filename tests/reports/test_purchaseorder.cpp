// The purchase order document: what a vendor reads on it, its page breaks and its bar code.
#include "reportfixture.h"

#include "data/appdata.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "orders/workorders.h"
#include "reports/code39.h"
#include "reports/purchaseorder.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

namespace {
// Contact and Fax are both empty because the page treats them differently: the contact line goes,
// the fax label stays. Amounts are kept in short form, such as "100" and "7.5", so the two
// decimals expected in the tests can only come from the print. They add up: 100 + 7.5 + 12.5 =
// 120.
const QMap<QString, QString> kAcme{{"Vendor", "Acme Components"}, {"Address", "12 Mill Road, Leeds"}, {"Contact", ""},
                                   {"Phone", "0113 496 0000"}, {"Fax", ""}, {"E-Mail", "sales@acme.example"},
                                   {"Shipping Method", "Courier"}, {"Currency", "GBP"}, {"Created", "2026-03-02 09:00:00"},
                                   {"User", "Dana"}, {"Sub-Total", "100"}, {"Tax", "7.5"}, {"Shipping Cost", "12.5"},
                                   {"Total", "120"}};

// Prints one order to a PDF and hands back the text read from it. The guard holds a pointer to the
// printing object, so it is declared second and destroyed first. A failed print is noted with
// EXPECT because the fatal ASSERT form cannot be used in a function that returns a value.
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
    // The fixture adds three lines, whose descriptions are looked for below as "Part number 1" to
    // "Part number 3".
    purchaseOrder("PO000042", kAcme, 3);
    const QString pdf = pdfPath("po.pdf");
    // Compared with runs of blanks made single, as the text reader lays them out.
    const QString text = printed(*this, pdf, "PO000042").simplified();

    // With a subtotal of 100, a tax of 7.5 is also a rate of 7.5%, so one stored value accounts
    // for both "Tax @ 7.5%" and "7.50".
    for (const char* expected : {"Kestrel Works", "4 Dock Street", "UK", "Purchase Order", "PO000042", "Acme Components",
                                 "12 Mill Road, Leeds", "Phone: 0113 496 0000", "EMail: sales@acme.example", "Shipper: Courier",
                                 "Date: 2026-03-02 09:00:00", "Buyer: Dana", "Currency: GBP", "Subtotal", "100.00",
                                 "Tax @ 7.5%", "7.50", "12.50", "120.00", "Total GBP", "Purchase Order: PO000042 Page 1"})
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
    // A lower bound, since the exact number of pages shifts with the fonts of the machine.
    ASSERT_GT(pages, 5);
    // The text reader ends pages with a form feed, so the empty piece after the last one is
    // dropped. The size check that follows must be fatal: the loop indexes this list by page
    // number.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        EXPECT_TRUE(pageTexts[p].contains(u"Page %1"_s.arg(p + 1))) << "page " << p + 1;
        EXPECT_TRUE(pageTexts[p].contains("Description")) << "header row on page " << p + 1;
    }
    // One count over the whole text together with a hit on the last page proves that no earlier
    // page carries the totals.
    EXPECT_EQ(text.count("Subtotal"), 1);
    EXPECT_TRUE(pageTexts.last().contains("Subtotal"));
    // The number is searched with a blank behind it, or "Part number 1" would be found in "Part
    // number 10". simplified() strips the end of the text, so a blank is put back in case a number
    // comes last.
    const QString flat = text.simplified() + QLatin1Char(' ');
    for (int i = 1; i <= 300; ++i)
        EXPECT_TRUE(flat.contains(u"Part number %1 "_s.arg(i))) << i;
}

TEST_F(ReportTest, UnknownNumberPrintsEmptyBoxesNotColumnNames)
{
    // An unknown number is no failure here: printed() still expects the print to return true. The
    // command line answers the same case with exit code 2.
    const QString text = printed(*this, pdfPath("none.pdf"), "PO999999");
    for (const char* expected : {"Vendor", "Phone:", "0.00", "Tax @ 0.0%"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The search is case-sensitive, so the box title "Vendor" does not count as the column name
    // "vendor".
    for (const char* placeholder : {"vendor", "address", "ship address", "notes", "Notes:"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(placeholder))) << placeholder;
}

namespace {
// The words printed in one of the three boxes, in reading order: those between the box titles
// and the line table (or the totals), in the box's third of the page.
QString boxText(const PdfReading::Words& page, int box)
{
    // On a page 612 wide, a third is (612 - 72) / 3 = 180, and box 1 runs from 216 to 396.
    const double margin = 36, third = (page.page.width() - 2 * margin) / 3;
    const double top = page.of("Vendor").bottom();
    const double bottom = page.of("Item").isEmpty() ? page.of("Subtotal").top() : page.of("Item").top();  // no lines: the totals
    QList<PdfReading::Word> in;
    for (const PdfReading::Word& w : page.words) {
        // A word is placed by its centre, so one that reaches slightly over a border still belongs
        // to a single box.
        const QPointF c = w.box.center();
        if (c.y() > top && c.y() < bottom && c.x() > margin + box * third && c.x() < margin + (box + 1) * third)
            in << w;
    }
    std::stable_sort(in.begin(), in.end(), [](const PdfReading::Word& a, const PdfReading::Word& b) {
        // Words of one printed line can differ by a fraction in height. Tops of 99.8 and 100.2
        // both round to 100, so these words are ordered from left to right instead of by that
        // fraction.
        return qRound(a.box.top()) != qRound(b.box.top()) ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const PdfReading::Word& w : in)
        texts << w.text;
    return texts.join(' ');
}
} // namespace

TEST_F(ReportTest, PurchaseOrderReadsAsTheVendorNeedsIt)
{
    // The company's name and address are long on purpose: they put the layout checks at the end of
    // this test under strain, where the heading could run into the title.
    EXPECT_TRUE(setGlobalParam("CompanyName", "Kestrel Precision Instruments and Motion Controls Limited"));
    EXPECT_TRUE(setGlobalParam("Address", "Unit 4, Riverside Works, Leeds LS10 1AB"));
    EXPECT_TRUE(setGlobalParam("Country", "United Kingdom"));
    EXPECT_TRUE(setGlobalParam("Phone", "+44 113 555 0190"));
    EXPECT_TRUE(setGlobalParam("Fax", "+44 113 555 0191"));
    const QString vendor = "Parts Galore Inc.";
    // The order carries its own totals, 79.8 + 0 + 5 = 84.8, and these are the figures looked for
    // on the page. No contact is given, so the vendor's box must show no line for one.
    insert("PO", "PO #", "PO000050",
           {{"Vendor", vendor}, {"Address", "1200 Industrial Parkway, Building 7, Receiving Dock 3, Thief River Falls, MN 56701"},
            {"Country", "United States"}, {"Phone", "218 555 0100"}, {"E-Mail", "orders@partsgalore.example"},
            {"Shipping Method", "Courier"}, {"Currency", "USD"}, {"Created", "2026-03-02 09:00:00"}, {"User", "Dana"},
            {"Sub-Total", "79.8"}, {"Tax", "0"}, {"Shipping Cost", "5"}, {"Total", "84.8"}});
    // The vendor's number: the part's own when bought from this vendor, the vendor's offer when
    // the part names another vendor, nothing when neither knows one.
    part("W-1", {{"Vendor", "parts galore inc."}, {"Vendor Part #", "PG-W1"}});
    // W-1 above names the vendor in small letters while the order writes "Parts Galore Inc.", so
    // its number is found only if the comparison ignores case. W-2 belongs to another vendor and
    // needs the offer below.
    part("W-2", {{"Vendor", "Other Co"}, {"Vendor Part #", "OTHER-W2"}});
    insert("OFFER", "Part #", "W-2", {{"Vendor", vendor}, {"SKU", "PG-W2"}});
    // W-3 has no offer from this vendor, so its cell must stay empty and not fall back to
    // OTHER-W3.
    part("W-3", {{"Vendor", "Other Co"}, {"Vendor Part #", "OTHER-W3"}});
    // Stored as the database keeps numbers: 4.6, 1.0, 0.0125, 60.0 ...
    const struct {
        // Extended is quantity times cost: 13 x 4.6 = 59.8, 60 x 1 = 60 and 800 x 0.0125 = 10. The
        // last cost has four decimals, which rounding to two would turn into 0.01.
        const char* part;
        const char* quantity;
        const char* cost;
        const char* extended;
    } lines[] = {{"W-1", "13", "4.6", "59.8"}, {"W-2", "60", "1", "60"}, {"W-3", "800", "0.0125", "10"}};
    int item = 0;
    for (const auto& l : lines) {
        // Counted up before use, so items are numbered from 1.
        ++item;
        insert("POITEMS", "PO #", "PO000050",
               {{"Item", QString::number(item)}, {"Quantity", l.quantity}, {"Part #", l.part}, {"Description", u"Widget %1"_s.arg(item)},
                {"Cost", l.cost}, {"Extended", l.extended}});
    }
    const QString pdf = pdfPath("vendor.pdf");
    const QString text = printed(*this, pdf, "PO000050").simplified();

    // The line table: the vendor's numbers, and every amount with two decimals at least.
    for (const char* expected : {"Item Quantity Part # Vendor Part # Description Cost Extended", "1 13 W-1 PG-W1 Widget 1 4.60 59.80",
                                 "2 60 W-2 PG-W2 Widget 2 1.00 60.00", "3 800 W-3 Widget 3 0.0125 10.00", "79.80", "5.00",
                                 "84.80", "Total USD"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The common start of OTHER-W2 and OTHER-W3 covers both numbers of the other vendor.
    EXPECT_FALSE(text.contains("OTHER-W"));

    // Each box whole, every label followed by a blank, no placeholder for what is not there.
    const PdfReading::Words page = PdfReading::words(pdf);
    // Comparing the whole box also catches lost, doubled or reordered words, which a search for
    // single pieces would miss.
    EXPECT_EQ(boxText(page, 0), vendor + " 1200 Industrial Parkway, Building 7, Receiving Dock 3, Thief River Falls, MN 56701 "
                                         "United States Phone: 218 555 0100 Fax: EMail: orders@partsgalore.example");
    EXPECT_EQ(boxText(page, 1), "Shipper: Courier");
    EXPECT_EQ(boxText(page, 2), "Date: 2026-03-02 09:00:00 Buyer: Dana Method: Courier Currency: USD");
    // Only a letter before the colon counts, so the time 09:00:00 does not match while "Phone:218"
    // would.
    EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]:[^\\s]"))) << text.toStdString();

    // The shop's block stays on the page, left of the title column and above the boxes.
    ASSERT_FALSE(page.words.isEmpty());
    for (const PdfReading::Word& w : page.words)
        EXPECT_TRUE(QRectF(QPointF(0, 0), page.page).contains(w.box)) << w.text.toStdString();
    // The left edge of this word marks where the title column begins. Were it not found, the
    // comparisons below would mean nothing, hence the fatal check.
    const QRectF title = page.of("Purchase");
    ASSERT_FALSE(title.isEmpty());
    QStringList company;
    for (const PdfReading::Word& w : page.words)
        if (w.box.bottom() < page.of("Vendor").top()) {
            // Above the boxes, a word must end before the title column or start inside it. One
            // that crosses the edge fails the second check and is also missing from the company
            // text compared below.
            if (w.box.right() <= title.left())
                company << w.text;
            else
                EXPECT_GE(w.box.left(), title.left()) << w.text.toStdString() << " runs into the title column";
        }
    EXPECT_EQ(company.join(' '), "Kestrel Precision Instruments and Motion Controls Limited Unit 4, Riverside Works, Leeds LS10 1AB "
                                 "United Kingdom Phone: +44 113 555 0190 Fax: +44 113 555 0191");
}

TEST_F(ReportTest, UserColumnsForShippingAndNotesPrintWhatTheyHold)
{
    sql("Alter Table PO add column [Ship Address] TEXT");
    sql("Alter Table PO add column [Notes] TEXT");
    // Written as a data set made elsewhere holds them, past this run's table definitions.
    QMap<QString, QString> fields = kAcme;
    // Inserted before the two fields join the map, so this order has the columns without values.
    // The order of these inserts matters because both use the same map.
    insert("PO", "PO #", "PO000061", fields);  // the columns there, but empty
    fields.insert("Ship Address", "Goods In, 4 Dock Street");
    fields.insert("Notes", "Deliver mornings only");
    insert("PO", "PO #", "PO000060", fields);
    // The order is printed first and then read again as placed words, since the boxes can be told
    // apart only by position. The returned text is not needed.
    const PdfReading::Words page = [&] {
        printed(*this, pdfPath("notes.pdf"), "PO000060");
        return PdfReading::words(pdfPath("notes.pdf"));
    }();
    EXPECT_EQ(boxText(page, 1), "Goods In, 4 Dock Street Shipper: Courier");
    EXPECT_TRUE(boxText(page, 2).endsWith("Currency: GBP Notes: Deliver mornings only")) << boxText(page, 2).toStdString();
    // Without a note the label must go as well, unlike the fax label, which stays when its value
    // is empty.
    const QString empty = printed(*this, pdfPath("empty.pdf"), "PO000061");
    EXPECT_FALSE(empty.contains("Notes"));
}

TEST_F(ReportTest, NewPurchaseOrdersTakeTheCompanysCurrencyAndAVendorWithoutRecordKeepsItsName)
{
    // Set before either order is made, as both are expected to take the currency over into their
    // own record.
    appData().currencyCode = "EUR";
    // Made by a build order for a vendor that has no VENDOR row, and added by hand.
    const QString made = createPurchaseOrder("ORD000001", "Corner Shop Electronics", "PO");
    ASSERT_FALSE(made.isEmpty());
    const QString added = createNumberedRecord("PO");
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(sql(u"Select [Currency] from PO where [PO #] = '%1'"_s.arg(made)), "EUR");
    EXPECT_EQ(sql(u"Select [Currency] from PO where [PO #] = '%1'"_s.arg(added)), "EUR");
    // The name can only come from the order itself, there being no vendor row to supply it.
    const QString text = printed(*this, pdfPath("made.pdf"), made).simplified();
    EXPECT_TRUE(text.contains("Corner Shop Electronics")) << text.toStdString();
    EXPECT_TRUE(text.contains("Currency: EUR")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total EUR")) << text.toStdString();
}

TEST_F(ReportTest, BarCodeOnThePageDecodesToTheNumber)
{
    purchaseOrder("PO000042", kAcme, 2);
    const QString pdf = pdfPath("bars.pdf");
    printed(*this, pdf, "PO000042");
    // The decoded text has no asterisks: they are the start and stop marks of the code and not
    // part of its data.
    EXPECT_EQ(PdfReading::barcodes(pdf, tmp.path()), "CODE-39:PO000042");
}

TEST(Code39, PatternsFollowTheSymbologyTable)
{
    // A symbol has nine elements, bars and spaces in turn starting with a bar, each narrow (n) or
    // wide (w). "A" is wnnnnwnnw: elements 1 and 9 are wide bars, element 6 a wide space.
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
    // The empty text still gives the two marks, and "z" gets the pattern of "Z" because the code
    // has no small letters.
    for (const Case& c : cases)
        EXPECT_EQ(code39Pattern(QString::fromLatin1(c.text)), QString::fromLatin1(c.pattern)) << c.text;
    // No symbol for these: no bars rather than wrong ones.
    for (const char* bad : {"a_b", "*", "é"})
        EXPECT_TRUE(code39Pattern(QString::fromUtf8(bad)).isEmpty()) << bad;
    // Every symbol has three wide elements of nine.
    const QString all = code39Pattern("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    // The 43 characters and two marks give 45 symbols. A blank in the input becomes a symbol of
    // its own; a stray gap would leave an empty piece with no wide element and fail.
    for (const QString& symbol : all.split(' '))
        EXPECT_EQ(symbol.count('w'), 3) << symbol.toStdString();
}

TEST_F(ReportTest, CommandLinePrintsAPurchaseOrder)
{
    purchaseOrder("PO000007", kAcme, 4);
    const QString pdf = pdfPath("cli.pdf");
    // The tool runs on the test's own data directory, so it must find the order inserted above.
    const auto run = test::runTool({"--data", location, "print", "po", "PO000007", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = PdfReading::text(pdf);
    EXPECT_TRUE(text.contains("Acme Components"));
    EXPECT_TRUE(text.contains("Part number 4"));
    // The number must be checked before printing starts: the call fails with a message and leaves
    // no file behind, where the print function itself would produce an empty form.
    const auto missing = test::runTool({"--data", location, "print", "po", "PO000008", pdfPath("x.pdf")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("no purchase order PO000008"));
    EXPECT_FALSE(QFile::exists(pdfPath("x.pdf")));
}
