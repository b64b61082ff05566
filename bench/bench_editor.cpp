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
    // Lives until the function returns, so both inserts fall within it.
    Database::Scope scope;
    insertRows(QStringLiteral("PO"), {QStringLiteral("PO #"), QStringLiteral("Order #"), QStringLiteral("Vendor"), QStringLiteral("Status")},
               {{kPo, QStringLiteral("ORD000001"), QStringLiteral("Vendor 1"), QStringLiteral("Created")}});
    QList<SqlValues> lines;
    for (int i = 1; i <= kLines; ++i)
        lines.append({QStringLiteral("ORD000001"), kPo, i, i % 17 + 1, QStringLiteral("P-%1").arg(i % 1000 + 1, 6, 10, QLatin1Char('0')),
                      QStringLiteral("Part %1").arg(i), 0.25, (i % 17 + 1) * 0.25, QStringLiteral("Created")});
    insertRows(QStringLiteral("POITEMS"),
               {QStringLiteral("Order #"), QStringLiteral("PO #"), QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Part #"),
                QStringLiteral("Description"), QStringLiteral("Cost"), QStringLiteral("Extended"), QStringLiteral("Status")},
               lines);
}

// Filled by open() and then handed to save(), so one object stands for one editor session.
struct OpenEditor {
    RecordForm form;
    EditorLines lines;
};

// The steps depend on one another: the header comes from the loaded form, the line configuration
// from the header's title and the form's order number, and the lines from that configuration. The
// table definition and the id are looked up before the clock starts.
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
    // A short read would look like a fast one, so a wrong line count ends the run instead of being
    // reported.
    if (e.lines.grid.rowCount() != kLines)
        std::abort();
    return ms;
}

// Counts on the purchase order being row 1 of PO, as the only one this benchmark inserts.
double openBaseline(const QString& path)
{
    return timeRawSqlite(path, [](void* h) {
        rawExec(h, QStringLiteral("Select * from PO where id = 1"));
        rawExec(h, QStringLiteral("Select id,[Item],[Quantity],[Part #],[Description],[Cost],[Extended],[Status] from POITEMS "
                                  "where [PO #] = ? order by [Item], id"),
                {kPo});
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
    // Made ahead of the timed work, and necessarily before the delete below, so that only running
    // the inserts belongs to the baseline.
    const QList<RawStatement> statements = insertStatementsFor(QStringLiteral("POITEMS"), QStringLiteral("PO #"), kPo);
    return timeRawSqlite(path, [&](void* h) {
        rawExec(h, QStringLiteral("BEGIN"));
        rawExec(h, QStringLiteral("Update PO set [Status] = 'Created' where id = 1"));
        // The old lines go before the new ones are written, leaving the order with 3,000 lines
        // again; the next round's open() checks for that number.
        rawExec(h, QStringLiteral("Delete from POITEMS where [PO #] = ?"), {kPo});
        for (const RawStatement& s : statements)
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
        // Each round uses a fresh editor, and open must precede save because save writes back what
        // open loaded. Dividing at every addition sums straight to the mean: five opens of 150 ms
        // add 30 each.
        for (int run = 0; run < kRuns; ++run) {
            OpenEditor e;
            openMs += open(e) / kRuns;
            openBase += openBaseline(store.path()) / kRuns;
            saveMs += save(e) / kRuns;
            saveBase += saveBaseline(store.path()) / kRuns;
        }
        report(QStringLiteral("record editor: open a purchase order of 3,000 lines (mean of %1, target 200 ms)").arg(kRuns), openMs, openBase);
        report(QStringLiteral("record editor: OK with 3,000 lines saved (mean of %1, target 300 ms)").arg(kRuns), saveMs, saveBase);
        // Opening and saving count together here: means of 120 and 180 ms are passed as 0.3 s.
        state.SetIterationTime((openMs + saveMs) / 1000.0);
    }
}
BENCHMARK(BM_EditPurchaseOrder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
