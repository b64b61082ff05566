// The printed documents and charts: a purchase order of 300 lines written as PDF, the schedule of
// an order with 50 purchase orders built and drawn, the dashboard of an assembly with 2,000 bill
// lines over 6 levels built, and of chains of bills 2,000 and 20,000 levels deep; each against a
// raw SQLite connection reading the same rows.
#include "support/synth.h"

#include "bom/assemblytree.h"
#include "data/database.h"
#include "platform/widgets/printing.h"
#include "reports/dashboard.h"
#include "reports/ganttchart.h"
#include "reports/purchaseorder.h"
#include "reports/schedule.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace kestrum;
using namespace kestrum::bench;

namespace {

// The means below add up each run's time divided by this count.
constexpr int kRuns = 5;

// Returns wall-clock milliseconds with fractions; what the work produces has to leave through its
// captures.
double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the statements in list order within one timed call, so the result is the sum for the whole
// list, not a time per statement.
double rawRead(const QString& path, const QList<RawStatement>& statements)
{
    return timeRawSqlite(path, [&](void* h) {
        for (const RawStatement& s : statements)
            rawExec(h, s);
    });
}

void BM_PurchaseOrderPdf(benchmark::State& state)
{
    BenchStore store;
    const QString po = QStringLiteral("PO000300");
    {
        Database::Scope scope;
        // The totals agree with the 300 lines below: 300 * 1.5 = 450, and 7.5 percent tax on top
        // gives 483.75. Change the lines and these have to follow.
        insertRows(QStringLiteral("PO"),
                   {QStringLiteral("PO #"), QStringLiteral("Order #"), QStringLiteral("Vendor"), QStringLiteral("Address"),
                    QStringLiteral("Sub-Total"), QStringLiteral("Tax"), QStringLiteral("Total")},
                   {{po, QStringLiteral("ORD000001"), QStringLiteral("Acme Components"), QStringLiteral("12 Mill Road"), QStringLiteral("450"),
                     QStringLiteral("7.5"), QStringLiteral("483.75")}});
        QList<SqlValues> lines;
        // Each line is 3 pieces at 0.5, hence 1.5 extended. All carry the same order and purchase
        // order number, which is how the reads below find them.
        for (int i = 1; i <= 300; ++i)
            lines.append({QStringLiteral("ORD000001"), po, i, 3, QStringLiteral("P-%1").arg(i),
                          QStringLiteral("Resistor 10k 1% 0603 thick film"), 0.5, 1.5, QStringLiteral("Placed")});
        insertRows(QStringLiteral("POITEMS"),
                   {QStringLiteral("Order #"), QStringLiteral("PO #"), QStringLiteral("Item"), QStringLiteral("Quantity"),
                    QStringLiteral("Part #"), QStringLiteral("Description"), QStringLiteral("Cost"), QStringLiteral("Extended"),
                    QStringLiteral("Status")},
                   lines);
    }
    const QString pdf = store.location() + QStringLiteral("/po.pdf");
    PdfPrinting to(pdf);
    // The guard holds a pointer to the PDF target, so the target is declared first and destroyed
    // last.
    PrintingGuard guard(&to);
    const QList<RawStatement> reads{
        {QStringLiteral("Select * from PO where [PO #] = ?"), {po}},
        {QStringLiteral("Select id,[Item],[Quantity],[Part #],[Description],[Cost],[Extended] from POITEMS where [PO #] = ? order by id"), {po}}};
    for (auto _ : state) {
        timed([&] { printPurchaseOrder(nullptr, po); });  // fonts loaded once
        double ms = 0, base = 0;
        for (int run = 0; run < kRuns; ++run) {
            // Our run and the raw read take turns, so a change in the machine's load falls on both
            // means.
            ms += timed([&] { printPurchaseOrder(nullptr, po); }) / kRuns;
            base += rawRead(store.path(), reads) / kRuns;
        }
        report(QStringLiteral("purchase order of 300 lines to PDF (mean of %1, target 500 ms)").arg(kRuns), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_PurchaseOrderPdf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScheduleDrawn(benchmark::State& state)
{
    BenchStore store;
    // The draw lambda below captures nothing and repeats this number as a literal; the two must
    // stay equal.
    const QString order = QStringLiteral("ORD000001");
    const QString created = QStringLiteral("2026-03-02 09:00:00");
    {
        Database::Scope scope;
        insertRows(QStringLiteral("ORD"),
                   {QStringLiteral("Order #"), QStringLiteral("Part #"), QStringLiteral("Quantity"), QStringLiteral("Created"),
                    QStringLiteral("Need-By")},
                   {{order, QStringLiteral("TOP"), 5, created, QStringLiteral("2026-05-01 00:00:00")}});
        QList<SqlValues> pos;
        // Due days run from 3 to 27 March: i = 24 gives 27, i = 25 starts again at 03. All fall
        // after the creation date of 2 March, so each purchase order has a span to draw. The day
        // is padded to two digits to keep the date well-formed.
        for (int i = 1; i <= 50; ++i)
            pos.append({QStringLiteral("PO%1").arg(i, 6, 10, QLatin1Char('0')), order, QStringLiteral("Vendor %1").arg(i % 8),
                        QStringLiteral("Placed"), created, QStringLiteral("2026-03-%1 09:00:00").arg(3 + i % 25, 2, 10, QLatin1Char('0'))});
        insertRows(QStringLiteral("PO"),
                   {QStringLiteral("PO #"), QStringLiteral("Order #"), QStringLiteral("Vendor"), QStringLiteral("Status"),
                    QStringLiteral("Created"), QStringLiteral("Due Date")},
                   pos);
        insertRows(QStringLiteral("WORKORDER"), {QStringLiteral("Order #"), QStringLiteral("Resource"), QStringLiteral("Target Hours")},
                   {{order, QStringLiteral("Solder"), 24}, {order, QStringLiteral("Test"), 8}});
    }
    // These cover the order, its purchase orders and the summed work hours (24 + 8 = 32), without
    // any layout or drawing, so the gap to our figure includes that work.
    const QList<RawStatement> reads{
        {QStringLiteral("Select * from ORD where [Order #] = ?"), {order}},
        {QStringLiteral("Select id,[Vendor],[PO #],[Created],[Due Date],[Status] from PO where [Order #] = ? order by id"), {order}},
        {QStringLiteral("Select Sum([Target Hours]) from WORKORDER where [Order #] = ?"), {order}}};
    // The whole path is timed: tasks are built from the database, laid out in place, measured,
    // then drawn. The geometry is computed from the tasks after layout, so the order matters.
    const auto draw = [] {
        QList<GanttTask> tasks = buildSchedule(QStringLiteral("ORD000001"), QDateTime::currentSecsSinceEpoch());
        layoutTasks(tasks);
        const GanttGeometry g = ganttGeometry(tasks, 180);
        // A new image for each run, so its allocation is in the time. The painter is declared
        // after it and so ends first; a paint device must outlive its painter.
        QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        renderGantt(p, QRectF(0, 0, 1400, 900), tasks, g);
    };
    for (auto _ : state) {
        // An unmeasured first run keeps one-time costs out of the mean.
        timed(draw);
        double ms = 0, base = 0;
        for (int run = 0; run < kRuns; ++run) {
            ms += timed(draw) / kRuns;
            base += rawRead(store.path(), reads) / kRuns;
        }
        report(QStringLiteral("schedule of an order with 50 purchase orders built and drawn (mean of %1, target 50 ms)").arg(kRuns), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_ScheduleDrawn)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DashboardBuilt(benchmark::State& state)
{
    BenchStore store;
    AssemblyShape shape;
    shape.levels = 6;
    shape.lines = 2000;
    const QStringList assemblies = makeAssemblyTree(shape);
    // Called once the tree's rows exist and before the first dashboard is built, so it stays
    // outside the timing.
    loadAssemblies(assemblyList());
    QList<RawStatement> reads;
    for (const QString& a : assemblies) {
        // One statement per assembly, as each has its own bill. The left join keeps bill lines
        // whose part has no PART row.
        reads.append({QStringLiteral("Select BOM.id,BOM.[Part #],BOM.[Extended],PART.[Category],PART.[Vendor] from BOM left join PART on "
                                     "PART.[Part #] = BOM.[Part #] where BOM.[Assembly] = ?"),
                      {a}});
        reads.append({QStringLiteral("Select id,[Resource],[Total] from TASK where [Assembly] = ?"), {a}});
    }
    for (auto _ : state) {
        // Declared outside the timed lambda so that the last result is still there for the counts
        // printed below.
        DashboardData data;
        // Builds once untimed, so the mean covers repeated builds only.
        timed([&] { data = buildDashboard(QStringLiteral("TOP"), 10); });
        double ms = 0, base = 0;
        for (int run = 0; run < kRuns; ++run) {
            ms += timed([&] { data = buildDashboard(QStringLiteral("TOP"), 10); }) / kRuns;
            base += rawRead(store.path(), reads) / kRuns;
        }
        std::printf("  %lld assemblies, %lld categories, %lld vendors kept\n", qlonglong(assemblies.size()),
                    qlonglong(data.categories.size()), qlonglong(data.vendors.size()));
        report(QStringLiteral("dashboard of 2,000 lines over 6 levels built (mean of %1, target 200 ms)").arg(kRuns), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_DashboardBuilt)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A chain of single-line bills, 2,000 and 20,000 levels deep: the walk grows with the chain's
// length, so ten times the levels take about ten times as long (and never the stack).
void BM_DashboardDeepChain(benchmark::State& state)
{
    for (auto _ : state) {
        double perLevel[2] = {0, 0};
        int at = 0;
        // The shorter chain comes first: perLevel is filled in this order, and the ratio at the
        // end divides the second entry by the first.
        for (const int levels : {2000, 20000}) {
            // Each length gets its own store, because both chains use the names L0, L1 and so on
            // and would otherwise run together.
            BenchStore store;
            QList<SqlValues> parts, lines;
            for (int i = 0; i < levels; ++i) {
                const QString name = QStringLiteral("L%1").arg(i);
                parts.append({name, QStringLiteral("Assembly")});
                // Each bill names the next level as its one part, and the last names R1: with
                // 2,000 levels L0 holds L1, and L1999 holds R1. R1 has no bill, which ends the
                // walk.
                lines.append({name, i + 1 < levels ? QStringLiteral("L%1").arg(i + 1) : QStringLiteral("R1"), 1, 1.0});
            }
            parts.append({QStringLiteral("R1"), QStringLiteral("Part")});
            {
                Database::Scope scope;
                insertRows(QStringLiteral("PART"), {QStringLiteral("Part #"), QStringLiteral("Type")}, parts);
                insertRows(QStringLiteral("BOM"), {QStringLiteral("Assembly"), QStringLiteral("Part #"), QStringLiteral("Quantity"), QStringLiteral("Extended")},
                           lines);
            }
            loadAssemblies(assemblyList());
            QList<RawStatement> reads;
            // One read per level, so the baseline grows with the chain as well. No TASK reads are
            // needed, since this data set has no tasks.
            for (int i = 0; i < levels; ++i)
                reads.append({QStringLiteral("Select BOM.id,BOM.[Part #],BOM.[Extended],PART.[Category],PART.[Vendor] from BOM left join PART "
                                             "on PART.[Part #] = BOM.[Part #] where BOM.[Assembly] = ?"),
                              {QStringLiteral("L%1").arg(i)}});
            DashboardData data;
            // A single run with no warm-up, so first-time costs are included, unlike in the means
            // above.
            const double ms = timed([&] { data = buildDashboard(QStringLiteral("L0"), 0); });
            const double base = rawRead(store.path(), reads);
            report(QStringLiteral("dashboard of a chain of %1 levels built (one run)").arg(levels), ms, base);
            // Dividing by the length makes the two runs comparable: 20 ms for 2,000 levels and 200
            // ms for 20,000 both give 0.01 ms, a ratio of 1. Quadratic growth would give about 10.
            perLevel[at++] = ms / levels;
            state.SetIterationTime(ms / 1000.0);
        }
        std::printf("  time per level: %.4f ms at 2,000 levels, %.4f ms at 20,000 levels (ratio %.2f; 1 is linear)\n", perLevel[0],
                    perLevel[1], perLevel[0] > 0 ? perLevel[1] / perLevel[0] : 0.0);
    }
}
BENCHMARK(BM_DashboardDeepChain)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
