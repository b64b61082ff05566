// The record editor on a purchase order of 3,000 lines: opening it (the record, its header and
// its lines read) and OK (the record updated, every line deleted and written again, restamped)
// against a raw SQLite connection that reads, and writes, the same rows.
#include "support/synth.h"

#include "data/appdata.h"
#include "data/database.h"
#include "orders/recordstore.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace kestrum;
using namespace kestrum::bench;

namespace {

constexpr int kLines = 3000;
const QString kPo = QStringLiteral("PO000001");

void makePurchaseOrder()
{
    Database::Scope scope;
    db().queryText(QStringLiteral("Insert into PO ([PO #],[Order #],[Vendor],[Status]) values ('PO000001','ORD000001','Vendor 1','Created')"));
    for (int i = 1; i <= kLines; ++i)
        db().queryText(QStringLiteral("Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #],[Description],[Cost],[Extended],[Status]) "
                                      "values ('ORD000001','PO000001',%1,%2,'P-%3','Part %1',0.25,%4,'Created')")
                           .arg(i)
                           .arg(i % 17 + 1)
                           .arg(i % 1000 + 1, 6, 10, QLatin1Char('0'))
                           .arg((i % 17 + 1) * 0.25));
}

struct OpenEditor {
    RecordForm form;
    EditorLines lines;
};

double open(OpenEditor& e)
{
    const TableDef& def = *appData().table(QStringLiteral("PO"));
    const qint64 id = purchaseOrderId(kPo);
    QElapsedTimer t;
    t.start();
    e.form = loadRecordById(def, id);
    const RecordHeader header = recordHeader(e.form);
    e.lines.config = lineConfig(LineKind::OrderLines, header.title, e.form.field(QStringLiteral("Order #")));
    e.lines.loaded = loadLines(e.lines.config, e.lines.grid);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (e.lines.grid.rowCount() != kLines)
        std::abort();
    return ms;
}

double openBaseline(const QString& path)
{
    return timeRawSqlite(path, [](void* h) {
        rawExec(h, QStringLiteral("Select * from PO where id = 1"));
        rawExec(h, QStringLiteral("Select id,[Item],[Quantity],[Part #],[Description],[Cost],[Extended],[Status] from POITEMS "
                                  "where [PO #] = 'PO000001' order by [Item], id"));
    });
}

double save(OpenEditor& e)
{
    const TableDef& def = *appData().table(QStringLiteral("PO"));
    QElapsedTimer t;
    t.start();
    if (!saveRecord(def, e.form, {&e.lines}))
        std::abort();
    return double(t.nsecsElapsed()) / 1e6;
}

double saveBaseline(const QString& path)
{
    QStringList statements = insertStatementsFor(QStringLiteral("POITEMS"), QStringLiteral("[PO #] = 'PO000001'"));
    return timeRawSqlite(path, [&](void* h) {
        rawExec(h, QStringLiteral("BEGIN"));
        rawExec(h, QStringLiteral("Update PO set [Status] = 'Created' where id = 1"));
        rawExec(h, QStringLiteral("Delete from POITEMS where [PO #] = 'PO000001'"));
        for (const QString& s : statements)
            rawExec(h, s);
        rawExec(h, QStringLiteral("COMMIT"));
    });
}

constexpr int kRuns = 5;

void BM_EditPurchaseOrder(benchmark::State& state)
{
    BenchStore store;
    makeParts(1000);
    makePurchaseOrder();
    for (auto _ : state) {
        double openMs = 0, openBase = 0, saveMs = 0, saveBase = 0;
        for (int run = 0; run < kRuns; ++run) {
            OpenEditor e;
            openMs += open(e) / kRuns;
            openBase += openBaseline(store.path()) / kRuns;
            saveMs += save(e) / kRuns;
            saveBase += saveBaseline(store.path()) / kRuns;
        }
        report(QStringLiteral("record editor: open a purchase order of 3,000 lines (mean of %1, target 200 ms)").arg(kRuns), openMs, openBase);
        report(QStringLiteral("record editor: OK with 3,000 lines saved (mean of %1, target 300 ms)").arg(kRuns), saveMs, saveBase);
        state.SetIterationTime((openMs + saveMs) / 1000.0);
    }
}
BENCHMARK(BM_EditPurchaseOrder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
