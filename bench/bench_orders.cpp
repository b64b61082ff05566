// Creating a build order for an assembly of 5 levels, 30 sub-assemblies, 3,000 bill lines over
// 1,000 parts and 8 vendors with tasks on every assembly, with and without the history recorded,
// against a raw SQLite connection that writes the same rows (order, work orders, purchase orders
// and lines, stock updates) in one transaction, its history triggers dropped.
#include "support/scenarios.h"
#include "support/synth.h"

#include "data/database.h"
#include "orders/buildorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace kestrum;
using namespace kestrum::bench;

namespace {

const QStringList kOrderTables{QStringLiteral("ORD"), QStringLiteral("WORKORDER"), QStringLiteral("PO"), QStringLiteral("POITEMS")};

// The same rows written on one raw connection, then removed again outside the timing.
double baseline(const QString& path, const QString& order)
{
    const QString orderColumn = QStringLiteral("Order #");
    const auto mark = [](const QString& column, const QString& value) {
        return column == QLatin1String("Order #") || column == QLatin1String("PO #") ? QStringLiteral("BASE-") + value : value;
    };
    QList<RawStatement> statements;
    for (const QString& table : kOrderTables)
        statements += insertStatementsFor(table, orderColumn, order, mark);
    const QueryRows stocked =
        db().select(QStringLiteral("Select [Part #],[Quantity] from POITEMS where [Order #] = ? and [Status] = 'Stocked'"), {order});
    if (!stocked.ok)
        std::abort();
    for (const QStringList& row : stocked.rows)
        statements.append({QStringLiteral("Update PART set [Stock] = [Stock] - 0 * ? where lower([Part #]) = lower(?)"), {row[1], row[0]}});
    const double ms = timeRawSqlite(path, [&](void* h) {
        rawExec(h, QStringLiteral("BEGIN"));
        for (const RawStatement& s : statements)
            rawExec(h, s);
        rawExec(h, QStringLiteral("COMMIT"));
    });
    Database::Scope scope;
    for (const QString& table : kOrderTables)
        if (!db().exec(QStringLiteral("Delete from ") + sqlName(table) + QStringLiteral(" where [Order #] like 'BASE-%'")))
            std::abort();
    return ms;
}

// How many rows of the table belong to the order.
QString rowsOfOrder(const QString& table, const QString& order)
{
    return db().select(QStringLiteral("Select count(*) from ") + sqlName(table) + QStringLiteral(" where [Order #] = ?"), {order}).value(0, 0);
}

// The machine is shared: orders are timed in pairs on one data set, one with its history
// recorded and one without (the triggers dropped and made again in between), back to back and
// in alternating order, so that both sides see the same rows and the same load.
constexpr int kPairs = 8;

Timing timedOrder(QString& number)
{
    Timing t;
    t.ms = timeCreateOrder(number, &t.cpuMs);
    return t;
}

void BM_CreateOrder(benchmark::State& state)
{
    BenchStore store;
    makeAssemblyTree(AssemblyShape{});
    for (auto _ : state) {
        QString number;
        const Timing cold = timedOrder(number);
        store.stopRecordingHistory();
        const double coldBase = baseline(store.path(), number);
        report(QStringLiteral("first build order of the data set (indexes made), with history"), cold.ms, coldBase);
        QList<Timing> without, with;
        double base = 0;
        for (int pair = 0; pair < kPairs; ++pair) {
            for (const bool recording : {pair % 2 == 1, pair % 2 == 0}) {
                if (recording)
                    store.resumeRecordingHistory();
                else
                    store.stopRecordingHistory();
                (recording ? with : without) << timedOrder(number);
            }
            store.stopRecordingHistory();
            base += baseline(store.path(), number) / kPairs;
        }
        store.resumeRecordingHistory();
        double ms = 0;
        for (const Timing& t : with)
            ms += t.ms / kPairs;
        std::printf("  %s: %s purchase orders, %s lines, %s work orders\n", qPrintable(number),
                    qPrintable(rowsOfOrder(QStringLiteral("PO"), number)), qPrintable(rowsOfOrder(QStringLiteral("POITEMS"), number)),
                    qPrintable(rowsOfOrder(QStringLiteral("WORKORDER"), number)));
        report(QStringLiteral("build order: 5 levels, 30 sub-assemblies, 3,000 lines, 1,000 parts, 8 vendors "
                              "(mean of %1, target 300 ms), with history").arg(kPairs),
               ms, base);
        reportRecordingCost(QStringLiteral("build order"), without, with);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_CreateOrder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

