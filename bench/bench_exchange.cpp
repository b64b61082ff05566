// Importing a 10,000-row CAD BOM (2,000 distinct parts, half of them new, designators merged,
// vendor and manufacturer mapped), with and without the history recorded, and exporting a
// 50,000-row PART table, each against the same rows on one raw SQLite connection in one
// transaction (for the import, on a data set whose history triggers are dropped); and finding the type, header line and
// columns of a 50 MB file (with and without its header line) against reading its lines. The
// import's peak memory on that file is in bench_importdialog.
#include "support/scenarios.h"
#include "support/synth.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "data/database.h"
#include "exchange/bomimport.h"
#include "exchange/csvexport.h"
#include "exchange/importpreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kestrum;
using namespace kestrum::bench;

namespace {
constexpr int kImportRows = 10000;
constexpr int kDistinctParts = 2000;
constexpr int kExportRows = 50000;

// The same rows written by hand: one lookup per vendor, maker and part, one line per part,
// one designator update per further row.
double importBaseline(const QString& path, const QString& file)
{
    ImportPreview preview;
    preview.chooseFile(file, -1);
    preview.selectHeader(0);
    return timeRawSqlite(path, [&](void* h) {
        rawExec(h, QStringLiteral("BEGIN"));
        rawExec(h, QStringLiteral("Insert into PART ([Part #],[Type]) values ('RAW','Assembly')"));
        QSet<QString> vendors;
        QHash<QString, QString> designators;
        auto exists = [h](const QString& sql, const QString& key) {
            const QByteArray text = sql.toUtf8();
            const QByteArray bytes = key.toUtf8();
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(static_cast<sqlite3*>(h), text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
                std::abort();
            sqlite3_bind_text(stmt, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            const bool found = sqlite3_step(stmt) == SQLITE_ROW;
            sqlite3_finalize(stmt);
            return found;
        };
        for (int r = 0; r < preview.rowCount; ++r) {
            const QString part = preview.cell(r, 1);
            if (part.isEmpty())
                continue;
            for (int c : {2, 3}) {
                const QString v = preview.cell(r, c);
                if (vendors.contains(v))
                    continue;
                vendors.insert(v);
                if (!exists(QStringLiteral("Select id from VENDOR where lower([Vendor]) = lower(?) limit 1"), v))
                    rawExec(h, QStringLiteral("Insert into VENDOR ([Vendor]) values (?)"), {v});
            }
            auto it = designators.find(part);
            if (it == designators.end()) {
                if (!exists(QStringLiteral("Select id from PART where lower([Part #]) = lower(?) limit 1"), part))
                    rawExec(h, QStringLiteral("Insert into PART ([Part #],[Type]) values (?,'Part')"), {part});
                rawExec(h, QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Reference Designator],[Quantity]) "
                                          "values ('RAW','1',?,?,'1')"),
                        {part, preview.cell(r, 0)});
                designators.insert(part, preview.cell(r, 0));
            } else {
                *it += QLatin1Char(',') + preview.cell(r, 0);
                rawExec(h, QStringLiteral("Update BOM set [Reference Designator] = ? where lower([Assembly]) = 'raw' and lower([Part #]) = lower(?)"),
                        {*it, part});
            }
        }
        rawExec(h, QStringLiteral("COMMIT"));
    });
}

// Pairs of the same import into a fresh data set that records no history and into one that
// does, back to back: the price of the recording is their ratio, its spread that of the pairs.
constexpr int kImportRounds = 3;

// The import into a fresh data set; its raw baseline, when asked, on another fresh one.
Timing timeImportInto(bool recording, double* base)
{
    if (base) {
        BenchStore store;
        store.stopRecordingHistory();
        makeParts(kDistinctParts / 2);
        const QString file = store.location() + QStringLiteral("/board.csv");
        makeCadBomFile(file, kImportRows, kDistinctParts);
        *base = importBaseline(store.path(), file);
    }
    BenchStore store;
    if (!recording)
        store.stopRecordingHistory();
    makeParts(kDistinctParts / 2);
    const QString file = store.location() + QStringLiteral("/board.csv");
    makeCadBomFile(file, kImportRows, kDistinctParts);
    Timing t;
    t.ms = timeImport(file, kDistinctParts, &t.cpuMs);
    return t;
}

void BM_ImportCadBom(benchmark::State& state)
{
    for (auto _ : state) {
        QList<Timing> without, with;
        for (int round = 0; round < kImportRounds; ++round) {
            double base = 0;
            without << timeImportInto(false, &base);
            with << timeImportInto(true, nullptr);
            report(QStringLiteral("import of a 10,000-row CAD BOM, 2,000 parts, without history"), without.last().ms, base);
            report(QStringLiteral("import of a 10,000-row CAD BOM, 2,000 parts, with history"), with.last().ms, base);
        }
        reportRecordingCost(QStringLiteral("import"), without, with);
        state.SetIterationTime(with.last().ms / 1000.0);
    }
}
BENCHMARK(BM_ImportCadBom)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double exportBaseline(const QString& path, const QString& file)
{
    return timeRawSqlite(path, [&](void* h) {
        QByteArray text = "File Export\r\n ";
        auto onRow = [](void* p, int argc, char** vals, char**) {
            auto* out = static_cast<QByteArray*>(p);
            for (int i = 1; i < argc; ++i) {
                if (i > 1)
                    out->append(',');
                if (vals[i])
                    out->append(vals[i]);
            }
            out->append("\r\n");
            return 0;
        };
        sqlite3_exec(static_cast<sqlite3*>(h), "Select * from PART", onRow, &text, nullptr);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(text);
    });
}

void BM_ExportPartTable(benchmark::State& state)
{
    BenchStore store;
    makeParts(kExportRows);
    const QString file = store.location() + QStringLiteral("/part.csv");
    // Both sides once untimed, so that neither pays for the cold file cache.
    exportBaseline(store.path(), file);
    exportTableCsv(*appData().table(QStringLiteral("PART")), file);
    for (auto _ : state) {
        const double base = exportBaseline(store.path(), file);
        QElapsedTimer t;
        t.start();
        if (!exportTableCsv(*appData().table(QStringLiteral("PART")), file))
            std::abort();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        report(QStringLiteral("export of a 50,000-row PART table"), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_ExportPartTable)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Choosing a 50 MB file: its type and header line found (or, without a header line, its
// columns told from the cells) and the rows counted, as the dialog does before it shows them.
void BM_DetectFiftyMegabyteFile(benchmark::State& state)
{
    BenchStore store;
    const QString file = store.location() + QStringLiteral("/big.csv");
    makeCadBomFile(file, 950000, 20000);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        std::abort();
    QByteArray bytes = in.readAll();
    const QString headless = store.location() + QStringLiteral("/headless.csv");
    QFile out(headless);
    if (!out.open(QIODevice::WriteOnly))
        std::abort();
    out.write(bytes.mid(bytes.indexOf('\n') + 1));
    out.close();
    bytes.clear();
    for (auto _ : state) {
        for (const QString& path : {file, headless}) {
            QElapsedTimer base;
            base.start();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                std::abort();
            const qsizetype lines = f.readAll().count('\n');
            const double baseMs = double(base.nsecsElapsed()) / 1e6;
            QElapsedTimer t;
            t.start();
            ImportPreview preview;
            preview.chooseFile(path);
            preview.selectHeader(preview.hasInferredColumns() ? -1 : qMax(0, preview.suggestedHeaderRow));
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (preview.rowCount < lines - 1 || preview.columnCount < 2)
                std::abort();
            report(path == file ? QStringLiteral("detection on a 50 MB CAD BOM (target < 1 s)")
                                : QStringLiteral("detection on a 50 MB CAD BOM without its header line (target < 1 s)"),
                   ms, baseMs);
            state.SetIterationTime(ms / 1000.0);
        }
    }
}
BENCHMARK(BM_DetectFiftyMegabyteFile)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
