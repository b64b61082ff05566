// The part search's two local costs: reading a large distributor answer into result rows (against
// the bare JSON parse of the same text), and a transfer's statements on a large data set
// (against the same statements on one raw SQLite connection in one transaction).
#include "support/synth.h"

#include "data/database.h"
#include "data/records.h"
#include "partsearch/partsearch.h"
#include "partsearch/results.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace kestrum;
using namespace kestrum::bench;

namespace {
// An Octopart search answer of 15 parts with `offers` offers each.
QString octopartAnswer(int offers)
{
    // The text is put together by hand, so the 15 in "hits" and the loop bound of 15 must change
    // together.
    QString text = QStringLiteral("{\"hits\":15,\"results\":[");
    for (int p = 0; p < 15; ++p) {
        // The lowest-numbered marker is filled everywhere it occurs, so the second arg puts p into
        // the part number, maker, image and datasheet at once. The first arg is the comma between
        // results, empty for p = 0 because JSON allows no leading comma. The escaped quotes make
        // the reader unescape a description.
        text += QStringLiteral("%1{\"item\":{\"mpn\":\"MPN-%2\",\"short_description\":\"RES 10K 1% (0603) \\\"thick\\\"\","
                               "\"manufacturer\":{\"displayname\":\"Maker %2\"},\"images\":[{\"url_90px\":"
                               "\"https://img.example/%2.jpg\"}],\"datasheets\":[{\"url\":\"https://ds.example/%2.pdf\"}],"
                               "\"offers\":[")
                    .arg(p ? QStringLiteral(",") : QString())
                    .arg(p);
        // The stock figures are scattered to give the sort real work: offers 26, 27 and 28 have
        // 962, 999 and 36. The first price runs from 0.010 (o = 0) to 0.099 (o = 89) and starts
        // again at o = 90.
        for (int o = 0; o < offers; ++o)
            text += QStringLiteral("%1{\"sku\":\"SKU-%2-%3\",\"avail\":%4,\"prices\":[[1,0.0%5,\"USD\"],[100,0.01,\"USD\"]],"
                                   "\"supplier\":{\"displayname\":\"Seller %3\"}}")
                        .arg(o ? QStringLiteral(",") : QString())
                        .arg(p)
                        .arg(o)
                        .arg(o * 37 % 1000)
                        .arg(o % 90 + 10);
        // Closes the offers array, the item and the result; the two brackets added on return close
        // the results array and the whole answer.
        text += QStringLiteral("]}}");
    }
    return text + QStringLiteral("]}");
}

void BM_ReadOctopartAnswer(benchmark::State& state)
{
    // Built once outside the loop, so generating the text is in neither figure: 15 parts with 200
    // offers each make the 3,000 offers named in the report.
    const QString answer = octopartAnswer(200);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto rows = readOctopartAnswer(answer);
        // The sort counts towards our time, while the baseline has no counterpart to it.
        sortResultRows(*rows, ColAvailable, true);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        // Nobody reads the parsed document, so DoNotOptimize keeps the compiler from dropping the
        // parse. The conversion to UTF-8 is part of the baseline.
        benchmark::DoNotOptimize(QJsonDocument::fromJson(answer.toUtf8()));
        const double base = double(t.nsecsElapsed()) / 1e6;
        report(QStringLiteral("read and sort an answer of 3,000 offers (%1 KB)").arg(answer.size() / 1024), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_ReadOctopartAnswer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TransferStatements(benchmark::State& state)
{
    BenchStore store;
    AssemblyShape shape;
    shape.lines = 30000;
    makeAssemblyTree(shape);
    const QString part = QStringLiteral("P-000001");
    const qint64 line = idByKey(QStringLiteral("BOM"), QStringLiteral("Part #"), part);
    // The transfer is handed a bill line by its id, so without a real row there is nothing to
    // measure.
    if (line <= 0)
        std::abort();
    for (auto _ : state) {
        PartSearch search;
        search.handOver(part, line);
        // One result is set directly, so no search has to run. Its values are the ones the
        // baseline binds below; change both together.
        search.results().setRows({ResultRow{QStringLiteral("MPN-1"), QStringLiteral("RES 10K"), QStringLiteral("Maker"),
                                            QStringLiteral("Seller"), QStringLiteral("SKU-1"), QStringLiteral("5"),
                                            QStringLiteral("0.031"), QString(), QString()}});
        search.selectRow(0);
        QElapsedTimer t;
        t.start();
        search.transferResult();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double base = timeRawSqlite(store.path(), [&](void* h) {
            // Lowering both sides matches part numbers whatever their case. SQLite can serve this
            // from an index on lower([Part #]), not from a plain index on the column.
            const QString is = QStringLiteral("lower([Part #]) = lower(?)");
            rawExec(h, QStringLiteral("Select id from PART where ") + is + QStringLiteral(" limit 1"), {part});
            rawExec(h, QStringLiteral("BEGIN"));
            rawExec(h, QStringLiteral("Update BOM set [Description] = ?, [Part Cost] = ? where ") + is,
                    {QStringLiteral("RES 10K"), QStringLiteral("0.031"), part});
            rawExec(h, QStringLiteral("Update PART set [Description] = ?, [Part Cost] = ?, [Make/Buy] = 'Buy', "
                                      "[Vendor Part #] = ?, [Vendor] = ?, [Manufacturer] = ? where ") + is,
                    {QStringLiteral("RES 10K"), QStringLiteral("0.031"), QStringLiteral("SKU-1"), QStringLiteral("Seller"),
                     QStringLiteral("Maker"), part});
            // Has to follow the cost update, since it multiplies by the new cost: a line of
            // quantity 3 gets 3 * 0.031 = 0.093.
            rawExec(h, QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where ") + is, {part});
            rawExec(h, QStringLiteral("Select [Assembly] from BOM where id = ? order by id limit 1"), {line});
            // Carries the new line totals one level up, into the bill lines that use the assembly
            // as a part, so it must run after [Extended] is recomputed. The assembly is bound as
            // TOP; the row read by the select before it is not used.
            rawExec(h, QStringLiteral("Update BOM set [Part Cost] = (Select sum([Extended]) from BOM where lower([Assembly]) = "
                                      "lower(?)) where lower([Part #]) = lower(?)"),
                    {QStringLiteral("TOP"), QStringLiteral("TOP")});
            for (const QString& vendor : {QStringLiteral("Maker"), QStringLiteral("Seller")})
                rawExec(h, QStringLiteral("Select id from VENDOR where lower([Vendor]) = lower(?) order by id limit 1"), {vendor});
            rawExec(h, QStringLiteral("COMMIT"));
        });
        report(QStringLiteral("transfer into a part on 30,000 bill lines"), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_TransferStatements)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

