// Documents, the schedule and the dashboard of records whose numbers and texts hold quotes, %N
// markers and statement fragments: found by those texts, shown as typed, every table whole.
#include "reportfixture.h"

#include "bom/assemblytree.h"
#include "data/records.h"
#include "reports/dashboard.h"
#include "reports/purchaseorder.h"
#include "reports/schedule.h"
#include "reports/tableprint.h"

#include <tuple>

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

namespace {
// Records are stored under numbers and names that would upset a pasted-together statement or a
// chained arg(), and are then found, printed and added up by those same texts. Set-up stores an
// assembly, an order, a purchase order with two lines and a work order. One test prints to PDF,
// both in process and through the tool, and searches the text; the other calls buildSchedule() and
// buildDashboard() directly. Table counts show that the fragment in kDrop was kept as plain text.
const QString kOrder = u"ORD'%1"_s;
const QString kPo = u"PO'%3 x"_s;
// QString::arg() reads up to two digits, so this is marker ten and not marker one followed by a
// zero.
const QString kVendor = u"%10 Vendor"_s;
const QString kDrop = u"'); DROP TABLE PART; --"_s;
} // namespace

class DocumentTextsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        assembly("AMP");
        ASSERT_GT(insertRecord(u"ORD"_s, {{u"Order #"_s, kOrder}, {u"Part #"_s, u"AMP"_s}, {u"Quantity"_s, 5},
                                          {u"Created"_s, u"2026-03-02 09:00:00"_s}}),
                  0);
        // The order number is passed explicitly, because the helper would otherwise use ORD000001
        // and the purchase order would not belong to kOrder.
        purchaseOrder(kPo, {{"Vendor", kVendor}, {"Address", "%10"}, {"Shipping Method", kDrop}, {"Status", "Placed"},
                            {"Created", "2026-03-02 09:00:00"}, {"Due Date", "2026-03-04 09:00:00"}},
                      2, kOrder);
        ASSERT_GT(insertRecord(u"WORKORDER"_s, {{u"Order #"_s, kOrder}, {u"Resource"_s, u"Test"_s}, {u"Target Hours"_s, 3}}), 0);
    }
    void expectTablesWhole()
    {
        // AMP is the one part: the purchase lines name P1 and P2, but the helper creates no parts
        // for them.
        EXPECT_EQ(count("PART"), 1);
        EXPECT_EQ(count("PO"), 1);
        EXPECT_EQ(count("POITEMS"), 2);
    }
    QString pdfText(const QString& name, const std::function<bool()>& print)
    {
        // The guard is declared after the printing object it points to, so it is destroyed first
        // and never outlives its target.
        PdfPrinting to(pdfPath(name));
        PrintingGuard guard(&to);
        EXPECT_TRUE(print()) << name.toStdString();
        // Layout blanks, line ends and page breaks become single blanks, so an expected text
        // matches even where the page wraps it.
        return PdfReading::text(pdfPath(name)).simplified();
    }
};

TEST_F(DocumentTextsTest, PrintedDocumentsShowTheTextsAsStored)
{
    const QString po = pdfText(u"po.pdf"_s, [] { return printPurchaseOrder(nullptr, kPo); });
    for (const QString& expected : {kVendor, u"%10"_s, u"Shipper: "_s + kDrop, u"Part number 2"_s, u"Purchase Order: "_s + kPo + u" Page 1"_s})
        EXPECT_TRUE(po.contains(expected)) << expected.toStdString() << "\n" << po.toStdString();

    const qint64 id = buildOrderRow(kOrder, {u"id"_s}).value(0, 0).toLongLong();
    // A lookup that finds no row gives 0, which stops the test before a record is printed.
    ASSERT_GT(id, 0);
    const QString record = pdfText(u"ord.pdf"_s, [id] { return printRecord(nullptr, *appData().table(u"ORD"_s), id); });
    EXPECT_EQ(record.count(kPo), 2) << record.toStdString();
    EXPECT_TRUE(record.contains(u"Record:"_s + kOrder + u" Page 1"_s)) << record.toStdString();

    // The command line finds them by the same numbers.
    for (const QStringList& args : {QStringList{u"po"_s, kPo}, QStringList{u"schedule"_s, kOrder}}) {
        const auto run = test::runTool(QStringList{u"--data"_s, location, u"print"_s} + args + QStringList{pdfPath(u"cli.pdf"_s)});
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << run.err.toStdString();
    }
    expectTablesWhole();
}

TEST_F(DocumentTextsTest, ScheduleAndDashboardReadTheRecordsOfThoseTexts)
{
    const QList<GanttTask> tasks = buildSchedule(kOrder, 0);
    ASSERT_EQ(tasks.size(), 5);
    EXPECT_EQ(tasks[0].name, kOrder);
    EXPECT_EQ(tasks[2].name, kPo);
    EXPECT_EQ(tasks[2].description, kVendor + u" [Placed]"_s);
    // Target Hours of the work order, which follows the purchase order in the list.
    EXPECT_EQ(tasks[3].hours, 3.0f);

    // A bill whose assembly, parts, category and vendor hold such texts; the assembly is found
    // in another letter case, its orders and purchase lines too.
    const QString top = u"Top'%1"_s, sub = u"Sub %2 '"_s;
    assembly(top, {{"Part Cost", "10"}});
    assembly(sub);
    part(kDrop, {{"Category", "Caps 'n' %2"}, {"Vendor", kVendor}});
    // kDrop sits on both levels, so its amount has to be collected from sub as well as from top.
    for (const auto& [bill, line, extended] : {std::tuple{top, sub, 4.0}, std::tuple{sub, kDrop, 2.5}, std::tuple{top, kDrop, 1.0}})
        ASSERT_GT(insertRecord(u"BOM"_s, {{u"Assembly"_s, bill}, {u"Part #"_s, line}, {u"Quantity"_s, 1}, {u"Extended"_s, extended}}), 0);
    ASSERT_GT(insertRecord(u"TASK"_s, {{u"Assembly"_s, sub}, {u"Resource"_s, kVendor}, {u"Total"_s, 12}}), 0);
    ASSERT_GT(insertRecord(u"ORD"_s, {{u"Order #"_s, u"O2"_s}, {u"Part #"_s, top.toUpper()}, {u"Status"_s, u"Processing"_s}, {u"Quantity"_s, 2}}), 0);
    ASSERT_GT(insertRecord(u"POITEMS"_s, {{u"PO #"_s, kPo}, {u"Part #"_s, top.toLower()}, {u"Quantity"_s, 6}, {u"Status"_s, u"Placed"_s}}), 0);
    loadAssemblies(assemblyList());
    const DashboardData d = buildDashboard(top, 0);
    EXPECT_TRUE(d.cycles.isEmpty());
    EXPECT_EQ(d.partCost, 10.0);
    EXPECT_EQ(d.categories.labels, QStringList{u"Caps 'n' %2"_s});
    // 2.5 from sub plus 1.0 from top; the 4.0 on the sub-assembly's own line is not counted. These
    // values are exact in binary, so the doubles can be compared directly.
    EXPECT_EQ(d.categories.values, QList<double>{3.5});
    EXPECT_EQ(d.vendors.labels, QStringList{kVendor});
    EXPECT_EQ(d.laborByResource.labels, QStringList{kVendor});
    EXPECT_EQ(d.building, 2.0);
    EXPECT_EQ(d.onOrder, 6.0);
    // AMP, the two new assemblies and the part named kDrop.
    EXPECT_EQ(count("PART"), 4);
}
