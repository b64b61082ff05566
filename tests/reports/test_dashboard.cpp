// The product dashboard's figures, cyclic bills included, and its drawing.
#include "reportfixture.h"

#include "bom/assemblytree.h"
#include "reports/dashboard.h"
#include "reports/dashboardview.h"

#include <QChart>
#include <QImage>
#include <QThread>

using namespace kestrum;
using kestrum::test::PdfReading;
using kestrum::test::ReportTest;

namespace {
// The dashboard's figures are checked against small bills with amounts set by hand, then its
// drawing is checked on the scene and through the command-line tool. The assembly list is loaded
// before buildDashboard() runs, and the resulting charts are addressed by position: parts and
// labour, categories, vendors, orders, gross profit, labour by resource. pairs() turns a series
// into strings such as "Resistor 2.80", so labels, values and order are compared in one step. The
// last test runs the same calculation on a thread with a small stack.
QStringList pairs(const DashboardSeries& s)
{
    QStringList out;
    for (qsizetype i = 0; i < s.size(); ++i)
        out << QString::asprintf("%s %0.2f", qPrintable(s.labels[i]), s.values[i]);
    return out;
}

QStringList chartPairs(const DashboardData& d, int chart) { return pairs(d.charts()[chart].series); }
} // namespace

class DashboardTest : public ReportTest {
protected:
    // The extended amount is stored as given, not worked out from the quantity of 1, and it is
    // what the category and vendor charts add up. A failed assertion leaves just this helper: the
    // test is marked as failed but carries on.
    void bomLine(const QString& assembly, const QString& partNo, const QString& extended)
    {
        ASSERT_GT(insertRecord(QStringLiteral("BOM"), {{QStringLiteral("Assembly"), assembly}, {QStringLiteral("Part #"), partNo},
                                                      {QStringLiteral("Quantity"), 1}, {QStringLiteral("Extended"), extended}}),
                  0);
    }
    DashboardData build(const QString& assembly, double labor = 0)
    {
        // The list is loaded again for each build, because tests add assemblies and lines right up
        // to the call.
        loadAssemblies(assemblyList());
        return buildDashboard(assembly, labor);
    }
};

TEST_F(DashboardTest, SeriesSumPerLabelLargestFirst)
{
    struct Case {
        const char* name;
        QList<QPair<QString, double>> added;
        int keep;  // 0: all
        QStringList expected;
    };
    // In the third case the limit of 6 exceeds the number of labels, so A and B are dropped for
    // their values and not for lack of room. In the second, the limit removes A (1) and E (2).
    const QList<Case> cases = {
        {"sums per label", {{"Resistor", 2.5}, {"Capacitor", 1.2}, {"Resistor", 0.3}}, 0, {"Resistor 2.80", "Capacitor 1.20"}},
        {"six largest of eight", {{"A", 1}, {"B", 8}, {"C", 3}, {"D", 7}, {"E", 2}, {"F", 6}, {"G", 5}, {"H", 4}}, 6,
         {"B 8.00", "D 7.00", "F 6.00", "G 5.00", "H 4.00", "C 3.00"}},
        {"zero and below dropped", {{"A", 0}, {"B", -1}, {"C", 2}}, 6, {"C 2.00"}},
        {"equal values keep their order", {{"A", 1}, {"B", 1}, {"C", 1}}, 2, {"A 1.00", "B 1.00"}},
    };
    for (const Case& c : cases) {
        DashboardSeries s;
        for (const auto& [label, value] : c.added)
            s.add(label, value);
        // Cutting comes before sorting, and among equal values the labels added first must
        // survive: A and B stay, C goes.
        if (c.keep)
            s.keepLargest(c.keep);
        s.sortDescending();
        EXPECT_EQ(pairs(s), c.expected) << c.name;
    }
    // No cap on labels before the six largest are taken.
    DashboardSeries many;
    for (int i = 0; i < 400; ++i)
        many.add(QString::number(i), i);
    // The count includes label 0 with value 0, so adding does not drop a zero; that happens in a
    // later step.
    EXPECT_EQ(many.size(), 400);
    many.keepLargest(6);
    // No sort has run here, so the cut itself has to leave the largest value in front.
    EXPECT_EQ(many.labels.first(), "399");
}

TEST_F(DashboardTest, FiguresOfAnAssemblyWithSubAssemblies)
{
    // These three values feed different charts: 60 is the parts cost, 100 the sales price for the
    // profit, and 3 the stock.
    assembly("AMP", {{"Part Cost", "60"}, {"Sales Price", "100"}, {"Stock", "3"}});
    assembly("PSU");
    part("R1", {{"Category", "Resistor"}, {"Vendor", "Acme"}});
    part("C1", {{"Category", "Capacitor"}, {"Vendor", "Bolt"}});
    part("T1", {{"Category", "Magnetics"}, {"Vendor", "Acme"}});
    bomLine("AMP", "R1", "2.5");
    bomLine("AMP", "C1", "1.2");
    // The lower-case number must still find part R1, which brings Resistor to 2.5 + 0.3 = 2.80.
    bomLine("AMP", "r1", "0.3");
    bomLine("AMP", "NOPART", "1");  // no PART row: empty category and vendor
    // The 20 on this line appears in no category: the sub-assembly is replaced by its own line, T1
    // for 10.
    sql("Insert into BOM ([Assembly],[Part #],[Quantity],[Extended]) values ('AMP','PSU',2,20)");  // quantity 2: its lines once
    bomLine("PSU", "T1", "10");
    task("AMP", "Solder", "1", "30");
    // This update has no condition, so it must run while AMP's task is the only one. After the PSU
    // tasks are added it would overwrite their totals.
    sql("Update TASK set [Total] = 30");
    task("PSU", "Winding", "1", "20");
    sql("Update TASK set [Total] = 20 where [Assembly] = 'PSU'");
    task("PSU", "Solder", "1", "5");
    // The resource is named as well, or Winding would lose its 20.
    sql("Update TASK set [Total] = 5 where [Assembly] = 'PSU' and [Resource] = 'Solder'");
    // Created and Processing count as being built, 5 + 3 = 8, and the Stocked order of 4 does not.
    // The first order writes the part in lower case and has to count all the same.
    sql("Insert into ORD ([Order #],[Part #],[Status],[Quantity]) values ('O1','amp','Created',5),('O2','AMP','Processing',3),('O3','AMP','Stocked',4)");
    purchaseOrder("PO1", {}, 0);
    // The 9 already stocked are no longer on order, which leaves 7.
    sql("Insert into POITEMS ([PO #],[Part #],[Quantity],[Status]) values ('PO1','AMP',7,'Placed'),('PO1','AMP',9,'Stocked')");

    // The labour figure of 50 is passed in and shown as it is; the task totals, 55 together, go to
    // the last chart alone.
    const DashboardData d = build("amp", 50);
    EXPECT_TRUE(d.cycles.isEmpty());
    EXPECT_EQ(chartPairs(d, 0), QStringList({"Parts 60.00", "Labor 50.00"}));
    // NOPART has an empty label, so its entry is just the separating blank and the amount.
    EXPECT_EQ(chartPairs(d, 1), QStringList({"Magnetics 10.00", "Resistor 2.80", "Capacitor 1.20", " 1.00"}));
    // Acme supplies R1 and T1: 2.5 + 0.3 + 10 = 12.80.
    EXPECT_EQ(chartPairs(d, 2), QStringList({"Acme 12.80", "Bolt 1.20", " 1.00"}));
    EXPECT_EQ(chartPairs(d, 3), QStringList({"Build 8.00", "Orders 7.00", "Stock 3.00"}));
    // Sales 100 against 60 + 50: no profit, drawn as 0.
    EXPECT_EQ(chartPairs(d, 4), QStringList({"Parts 60.00", "Labor 50.00", "Gross Profit 0.00"}));
    // Solder is added up across both assemblies, 30 + 5.
    EXPECT_EQ(chartPairs(d, 5), QStringList({"Solder 35.00", "Winding 20.00"}));

    // On two lines the sub-assembly counts twice.
    bomLine("AMP", "PSU", "10");
    // Lines are counted, not quantities: the first PSU line has quantity 2 and the second 1, yet
    // the 10 for T1 becomes 20 and not 30.
    EXPECT_EQ(chartPairs(build("AMP"), 1).first(), "Magnetics 20.00");
}

TEST_F(DashboardTest, CyclicBillStopsOnTheCycleAndSaysWhere)
{
    assembly("TOP");
    assembly("MID");
    part("R1", {{"Category", "Resistor"}, {"Vendor", "Acme"}});
    bomLine("TOP", "R1", "1");
    bomLine("TOP", "MID", "0");
    bomLine("MID", "R1", "2");
    bomLine("MID", "TOP", "0");  // MID contains TOP, which contains MID
    task("MID", "Solder", "1", "1");
    // MID's task is the only one, so no condition is needed.
    sql("Update TASK set [Total] = 4");
    const DashboardData d = build("TOP");
    EXPECT_EQ(d.cycles, QStringList({"TOP > MID > TOP"}));
    // R1 counts once under TOP and once under MID, 1 + 2. Following the cycle another time round
    // would make the sum larger.
    EXPECT_EQ(chartPairs(d, 1), QStringList({"Resistor 3.00"}));
    EXPECT_EQ(chartPairs(d, 5), QStringList({"Solder 4.00"}));
}

TEST_F(DashboardTest, EmptyAssemblyDrawsSixChartsAndTheCommandLineWritesThem)
{
    assembly("BARE", {{"Part Cost", "12"}});
    const DashboardData d = build("BARE", 3);
    DashboardScene scene(d);
    ASSERT_EQ(scene.charts().size(), 6);
    QStringList titles;
    for (QChart* c : scene.charts())
        titles << c->title();
    EXPECT_EQ(titles, QStringList({"Parts/Labor", "Category/Price", "Vendor/Price", "Orders", "Gross Profit", "Labor Costs"}));

    const QString png = pdfPath("dash.png");
    // The assembly is named in lower case here, and the ending of the output name is what differs
    // between this picture and the PDF below.
    const auto run = test::runTool({"--data", location, "dashboard", "bare", png});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 1000);
    // The chart backgrounds are the blue-to-cyan gradient: the top-left of the first is blue.
    const QColor corner = image.pixelColor(60, 160);
    EXPECT_GT(corner.blue(), 200);
    EXPECT_LT(corner.red(), 60);

    const QString pdf = pdfPath("dash.pdf");
    ASSERT_EQ(test::runTool({"--data", location, "dashboard", "BARE", pdf}).exitCode, 0);
    const QString text = PdfReading::text(pdf);
    for (const char* expected : {"Product Dashboard: BARE", "Parts/Labor", "Labor Costs", "Parts 12.00"})
        EXPECT_TRUE(text.contains(expected)) << expected << text.toStdString();
    // No part R99 was stored, so the tool has to end with code 2 rather than write an empty
    // dashboard.
    EXPECT_EQ(test::runTool({"--data", location, "dashboard", "R99", png}).exitCode, 2);
}

// A chain of 20,000 sub-assemblies is walked to its end on a thread whose stack is far too small
// for one call per level; how long it takes is measured in bench/bench_reports.
TEST_F(DashboardTest, DeepChainIsWalkedToItsEndOnASmallStack)
{
    constexpr int kLevels = 20000;
    {
        // The inner block ends this scope before the other thread starts reading the rows.
        Database::Scope scope;
        for (int i = 0; i < kLevels; ++i) {
            const QString name = QStringLiteral("L%1").arg(i);
            ASSERT_GT(insertRecord(QStringLiteral("PART"), {{QStringLiteral("Part #"), name}, {QStringLiteral("Type"), QStringLiteral("Assembly")}}), 0);
            // Each level holds the next one, and the last holds R1. All lines carry an amount of
            // 1, but just the one for R1 counts, hence Resistor 1.00 and not 20,000.
            ASSERT_GT(insertRecord(QStringLiteral("BOM"), {{QStringLiteral("Assembly"), name},
                                                           {QStringLiteral("Part #"), i + 1 < kLevels ? QStringLiteral("L%1").arg(i + 1) : QStringLiteral("R1")},
                                                           {QStringLiteral("Quantity"), 1}, {QStringLiteral("Extended"), 1}}),
                      0);
        }
        // Labour on the top and the bottom level: the labour walk reaches the end too.
        for (const QString& level : {QStringLiteral("L0"), QStringLiteral("L%1").arg(kLevels - 1)})
            ASSERT_GT(insertRecord(QStringLiteral("TASK"), {{QStringLiteral("Assembly"), level}, {QStringLiteral("Resource"), QStringLiteral("Line")},
                                                            {QStringLiteral("Total"), 2}}),
                      0);
    }
    part("R1", {{"Category", "Resistor"}, {"Vendor", "Acme"}});
    loadAssemblies(assemblyList());
    DashboardData d;
    // The thread writes to d by reference, so d is read only after wait() has returned.
    QThread* thread = QThread::create([&] { d = buildDashboard(QStringLiteral("L0"), 0); });
    // The size must be set before start() to take effect. One megabyte over 20,000 levels leaves
    // about 52 bytes a level, too little for a nested call.
    thread->setStackSize(1024 * 1024);
    thread->start();
    // After four minutes the wait gives up, so a walk that never ends fails the test instead of
    // hanging it.
    ASSERT_TRUE(thread->wait(QDeadlineTimer(240000)));
    delete thread;
    EXPECT_TRUE(d.cycles.isEmpty());
    EXPECT_EQ(chartPairs(d, 1), QStringList({"Resistor 1.00"}));
    EXPECT_EQ(chartPairs(d, 2), QStringList({"Acme 1.00"}));
    // Two hours-worth rows of 2, on L0 and on L19999, add up to 4.
    EXPECT_EQ(chartPairs(d, 5), QStringList({"Line 4.00"}));

    // A cycle closed at the bottom is named with the whole path, and the walk still ends.
    ASSERT_GT(insertRecord(QStringLiteral("BOM"), {{QStringLiteral("Assembly"), QStringLiteral("L%1").arg(kLevels - 1)},
                                                   {QStringLiteral("Part #"), QStringLiteral("L%1").arg(kLevels / 2)},
                                                   {QStringLiteral("Quantity"), 1}}),
              0);
    thread = QThread::create([&] { d = buildDashboard(QStringLiteral("L0"), 0); });
    thread->setStackSize(1024 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(240000)));
    delete thread;
    ASSERT_EQ(d.cycles.size(), 1);
    // The path reads L10000 > L10001 and so on to L19999 > L10000. L0 to L9999 lead to the cycle
    // but are not part of it, so they are left out.
    EXPECT_TRUE(d.cycles[0].startsWith(QStringLiteral("L%1 > L%2 > ").arg(kLevels / 2).arg(kLevels / 2 + 1)));
    EXPECT_TRUE(d.cycles[0].endsWith(QStringLiteral("L%1 > L%2").arg(kLevels - 1).arg(kLevels / 2)));
    // The last level now has two lines, R1 and the way back, and R1 must still be counted once.
    EXPECT_EQ(chartPairs(d, 1), QStringList({"Resistor 1.00"}));
}
