// The Import BOM File dialog opening a 10,000-row CAD BOM (type and header found, mapping made,
// preview drawn) against reading and splitting the same file with plain Qt; and the peak
// memory of importing a 50 MB file with the command-line tool, against the file's size.
#include "support/synth.h"

#include "views/importdialog.h"
#include "views/importview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace kestrum;
using namespace kestrum::bench;

namespace {

// The plain reading: every line of the file split at its commas.
double plainRead(const QString& file)
{
    QElapsedTimer t;
    t.start();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    qsizetype cells = 0;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        cells += line.split(QLatin1Char(',')).size();
    benchmark::DoNotOptimize(cells);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_OpenFileInImportDialog(benchmark::State& state)
{
    BenchStore store;
    const QString file = store.location() + QStringLiteral("/board.csv");
    makeCadBomFile(file, 10000, 2000);
    for (auto _ : state) {
        Import dlg;
        dlg.resize(1000, 640);
        dlg.show();
        QElapsedTimer t;
        t.start();
        dlg.openFile(file);
        const QPixmap drawn = dlg.view()->viewport()->grab();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (dlg.step() != 2 || dlg.preview().rowCount < 10000 || drawn.isNull())
            std::abort();
        const double base = plainRead(file);
        std::printf("opening a 10,000-row CAD BOM in the Import dialog, preview drawn: %.2f ms "
                    "(plain Qt read-and-split baseline %.2f ms, ratio %.1f; target < 300 ms)\n",
                    ms, base, base > 0 ? ms / base : 0.0);
        std::fflush(stdout);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_OpenFileInImportDialog)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The import runs in a child process (the command-line tool) so that its peak memory is its own.
void BM_ImportFiftyMegabyteFile(benchmark::State& state)
{
    BenchStore store;
    const QString file = store.location() + QStringLiteral("/big.csv");
    makeCadBomFile(file, 950000, 20000);
    const double megabytes = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/kestrum");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QProcess run;
        run.start(tool, {QStringLiteral("--data"), store.location() + QStringLiteral("/cli"), QStringLiteral("import"),
                         file, QStringLiteral("--assembly"), QStringLiteral("BIG")});
        if (!run.waitForFinished(30 * 60 * 1000) || run.exitCode() != 0) {
            std::fprintf(stderr, "import failed: %s\n", run.readAllStandardError().constData());
            std::abort();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const double peak = double(usage.ru_maxrss) / 1024.0;
        std::printf("import of a %.1f MB CAD BOM (950,000 rows): peak memory %.1f MB, %.1f times the file "
                    "(target < 3), %.0f ms\n", megabytes, peak, peak / megabytes, ms);
        std::fflush(stdout);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_ImportFiftyMegabyteFile)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
