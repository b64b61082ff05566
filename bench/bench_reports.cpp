// The printed documents and charts: a purchase order of 300 lines written as PDF, the schedule of
// an order with 50 purchase orders built and drawn, the dashboard of an assembly with 2,000 bill
// lines over 6 levels built; each against a raw SQLite connection reading the same rows.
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

constexpr int kRuns = 5;

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

double rawRead(const QString& path, const QStringList& statements)
{
    return timeRawSqlite(path, [&](void* h) {
        for (const QString& s : statements)
            rawExec(h, s);
    });
}

void BM_PurchaseOrderPdf(benchmark::State& state)
{
    BenchStore store;
    {
        Database::Scope scope;
        db().queryText("Insert into PO ([PO #],[Order #],[Vendor],[Address],[Sub-Total],[Tax],[Total]) values "
                       "('PO000300','ORD000001','Acme Components','12 Mill Road','450','7.5','483.75')");
        for (int i = 1; i <= 300; ++i)
            db().queryText(QStringLiteral("Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #],[Description],[Cost],[Extended],[Status]) "
                                          "values ('ORD000001','PO000300',%1,3,'P-%1','Resistor 10k 1%% 0603 thick film',0.5,1.5,'Placed')")
                               .arg(i));
    }
    const QString pdf = store.location() + QStringLiteral("/po.pdf");
    PdfPrinting to(pdf);
    PrintingGuard guard(&to);
    const QStringList reads{QStringLiteral("Select * from PO where [PO #] = 'PO000300'"),
                            QStringLiteral("Select id,[Item],[Quantity],[Part #],[Description],[Cost],[Extended] from POITEMS where [PO #] = 'PO000300' order by id")};
    for (auto _ : state) {
        timed([] { printPurchaseOrder(nullptr, QStringLiteral("PO000300")); });  // fonts loaded once
        double ms = 0, base = 0;
        for (int run = 0; run < kRuns; ++run) {
            ms += timed([] { printPurchaseOrder(nullptr, QStringLiteral("PO000300")); }) / kRuns;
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
    {
        Database::Scope scope;
        db().queryText("Insert into ORD ([Order #],[Part #],[Quantity],[Created],[Need-By]) values "
                       "('ORD000001','TOP',5,'2026-03-02 09:00:00','2026-05-01 00:00:00')");
        for (int i = 1; i <= 50; ++i)
            db().queryText(QStringLiteral("Insert into PO ([PO #],[Order #],[Vendor],[Status],[Created],[Due Date]) values "
                                          "('PO%1','ORD000001','Vendor %2','Placed','2026-03-02 09:00:00','2026-03-%3 09:00:00')")
                               .arg(i, 6, 10, QLatin1Char('0')).arg(i % 8).arg(3 + i % 25, 2, 10, QLatin1Char('0')));
        db().queryText("Insert into WORKORDER ([Order #],[Resource],[Target Hours]) values ('ORD000001','Solder',24),('ORD000001','Test',8)");
    }
    const QStringList reads{QStringLiteral("Select * from ORD where [Order #] = 'ORD000001'"),
                            QStringLiteral("Select id,[Vendor],[PO #],[Created],[Due Date],[Status] from PO where [Order #] = 'ORD000001' order by id"),
                            QStringLiteral("Select Sum([Target Hours]) from WORKORDER where [Order #] = 'ORD000001'")};
    const auto draw = [] {
        QList<GanttTask> tasks = buildSchedule(QStringLiteral("ORD000001"), QDateTime::currentSecsSinceEpoch());
        layoutTasks(tasks);
        const GanttGeometry g = ganttGeometry(tasks, 180);
        QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        renderGantt(p, QRectF(0, 0, 1400, 900), tasks, g);
    };
    for (auto _ : state) {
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
    loadAssemblies(assemblyList());
    QStringList reads;
    for (const QString& a : assemblies) {
        reads << QStringLiteral("Select BOM.id,BOM.[Part #],BOM.[Extended],PART.[Category],PART.[Vendor] from BOM left join PART on "
                                "PART.[Part #] = BOM.[Part #] where BOM.[Assembly] = %1").arg(sqlText(a))
              << QStringLiteral("Select id,[Resource],[Total] from TASK where [Assembly] = %1").arg(sqlText(a));
    }
    for (auto _ : state) {
        DashboardData data;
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

} // namespace
