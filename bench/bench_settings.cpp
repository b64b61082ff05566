// 10,000 settings writes and reads, call by call and inside one Database::Scope, against the
// same statements on one raw SQLite connection in one transaction.
#include "support/synth.h"

#include "data/database.h"
#include "data/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace kestrum;
using namespace kestrum::bench;

namespace {
// Counts reads and writes together: the loops below run kOps / 2 = 5,000 rounds, each of one write
// and one read.
constexpr int kOps = 10000;

double runSettings(bool scoped)
{
    QElapsedTimer t;
    t.start();
    std::unique_ptr<Database::Scope> scope;
    if (scoped)
        scope = std::make_unique<Database::Scope>();
    for (int i = 0; i < kOps / 2; ++i) {
        // The rounds cycle through 100 keys, so each is rewritten 50 times: i = 123 writes "123"
        // to Key23 and then reads it back.
        benchmark::DoNotOptimize(setGlobalParam(QStringLiteral("Key%1").arg(i % 100), QString::number(i)));
        benchmark::DoNotOptimize(getGlobalParam(QStringLiteral("Key%1").arg(i % 100)));
    }
    // The scope ends before the clock is read, so that closing it is timed, as the COMMIT is in
    // the baseline.
    scope.reset();
    return double(t.nsecsElapsed()) / 1e6;
}

double baseline(const QString& path)
{
    return timeRawSqlite(path, [](void* h) {
        rawExec(h, QStringLiteral("BEGIN"));
        for (int i = 0; i < kOps / 2; ++i) {
            const QString key = QStringLiteral("Key%1").arg(i % 100);
            // An update cannot create a key, so the baseline needs the rows that an earlier
            // runSettings left in the file.
            rawExec(h, QStringLiteral("Update GlobalParam set [value] = ? where lower([field]) = lower(?)"), {QString::number(i), key});
            rawExec(h, QStringLiteral("Select [value] from GlobalParam where lower([field]) = lower(?) order by id limit 1"), {key});
        }
        rawExec(h, QStringLiteral("COMMIT"));
    });
}

void BM_SettingsInScope(benchmark::State& state)
{
    BenchStore store;
    runSettings(true);  // creates the keys
    for (auto _ : state) {
        // The scope is closed when this returns, so the baseline's own connection does not start
        // while it is open.
        const double ms = runSettings(true);
        const double base = baseline(store.path());
        report(QStringLiteral("10,000 settings reads/writes in one scope"), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_SettingsInScope)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SettingsCallByCall(benchmark::State& state)
{
    BenchStore store;
    runSettings(true);
    for (auto _ : state) {
        const double ms = runSettings(false);
        const double base = baseline(store.path());
        report(QStringLiteral("10,000 settings reads/writes call by call"), ms, base);
        // Google Benchmark gets only the settings time, in seconds; the baseline shows up in the
        // printed report alone.
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_SettingsCallByCall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

