// The same work on a database server (a throwaway cluster on a local socket) as on the file,
// each figure printed beside the file's of the same run: importing the 10,000-row CAD BOM,
// creating the 3,000-line build order, and reading the grid's visible rows mid-table.
#include "support/scenarios.h"
#include "support/synth.h"

#include "bom/recordmodel.h"
#include "data/database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using namespace kestrum;
using namespace kestrum::bench;

namespace {
using Engine = BenchStore::Engine;

constexpr int kImportRows = 10000;
constexpr int kDistinctParts = 2000;
constexpr int kGridRows = 100000;
constexpr int kVisibleRows = 45;

void compare(const char* name, double target, double serverMs, double fileMs)
{
    std::printf("%s: server %.2f ms, file %.2f ms (ratio %.1f, target on the server < %.0f ms)\n", name, serverMs, fileMs,
                fileMs > 0 ? serverMs / fileMs : 0.0, target);
    std::fflush(stdout);
}

// Runs the work on a fresh data set of each engine and prints the two figures; the benchmark is
// skipped without a server.
void onBoth(benchmark::State& state, const char* name, double targetMs, const std::function<double()>& work)
{
    for (auto _ : state) {
        double fileMs = 0;
        {
            BenchStore file(Engine::File);
            fileMs = work();
        }
        BenchStore server(Engine::Server);
        if (!server.failure().isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("no database server: ") + server.failure()));
            return;
        }
        const double serverMs = work();
        compare(name, targetMs, serverMs, fileMs);
        state.SetIterationTime(serverMs / 1000.0);
    }
}

void BM_ServerImport(benchmark::State& state)
{
    const auto work = [] {
        makeParts(kDistinctParts / 2);
        QTemporaryDir dir;
        const QString csv = dir.path() + QStringLiteral("/board.csv");
        makeCadBomFile(csv, kImportRows, kDistinctParts);
        return timeImport(csv, kDistinctParts);
    };
    onBoth(state, "import of a 10,000-row CAD BOM, 2,000 parts", 1500, work);
}
BENCHMARK(BM_ServerImport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ServerCreateOrder(benchmark::State& state)
{
    constexpr int kRuns = 3;
    const auto work = [] {
        makeAssemblyTree(AssemblyShape{});
        QString number;
        timeCreateOrder(number);  // the first one makes the indexes
        double ms = 0;
        for (int run = 0; run < kRuns; ++run)
            ms += timeCreateOrder(number) / kRuns;
        return ms;
    };
    onBoth(state, "build order: 5 levels, 30 sub-assemblies, 3,000 lines, 1,000 parts (mean of 3)", 1000, work);
}
BENCHMARK(BM_ServerCreateOrder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ServerGridRead(benchmark::State& state)
{
    constexpr int kSteps = 20;
    const auto work = [] {
        makeParts(kGridRows);
        RecordModel model;
        RowSource source;
        source.table = QStringLiteral("PART");
        model.setSource(source);
        QElapsedTimer t;
        t.start();
        // One scroll step after another mid-table: each reads the rows that come into view.
        for (int step = 0; step < kSteps; ++step) {
            const int first = kGridRows / 2 + step * kVisibleRows;
            model.reread(first, kVisibleRows);
            for (int r = first; r < first + kVisibleRows; ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    benchmark::DoNotOptimize(model.data(model.index(r, c)));
        }
        return double(t.nsecsElapsed()) / 1e6 / kSteps;
    };
    onBoth(state, "the grid's visible rows of PART with 100,000 rows, one scroll step (mean of 20)", 10, work);
}
BENCHMARK(BM_ServerGridRead)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
