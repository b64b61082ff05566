// The heavy bill operations: a part cost climbing through 500 bills, the tree of 2,000
// assemblies, and one bill line's part number committed in a six-level grid. Each against the
// same statements on one raw SQLite connection in one transaction.
#include "support/synth.h"

#include "bom/assemblytree.h"
#include "bom/bomgrid.h"
#include "bom/linerules.h"
#include "bom/rollup.h"
#include "data/database.h"
#include "data/records.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

using namespace kestrum;
using namespace kestrum::bench;

namespace {

// Every figure is the mean of this many runs, the baseline's too.
constexpr int kRounds = 5;

// One clock runs across all the rounds and is divided once at the end, so 250,000,000 ns in total
// gives 250 / 5 = 50 ms. Nothing is reset between rounds, so fn must leave the data fit for its
// next run.
template <typename Fn>
double timed(Fn&& fn)
{
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < kRounds; ++r)
        fn();
    return double(t.nsecsElapsed()) / 1e6 / kRounds;
}

// Runs the work kRounds times against the same database file, so the statements passed in must
// bear repeating; the callers here use updates and selects, which add no rows.
double meanRawSqlite(const QString& path, const std::function<void(void*)>& work)
{
    double total = 0;
    for (int r = 0; r < kRounds; ++r)
        total += timeRawSqlite(path, work);
    return total / kRounds;
}

// The order matters: the line extensions are brought up to date first, because both later updates
// sum them. Lines of 2 x 3.00 and 1 x 4.00 give extensions 6 and 4, so 10 becomes the cost on the
// bill lines that use the assembly and on its own PART row. An assembly without lines sums to
// null.
void rawRollUp(void* h, const QString& a)
{
    const QString sum = QStringLiteral("(Select sum([Extended]) from BOM where lower([Assembly]) = lower(?))");
    rawExec(h, QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where lower([Assembly]) = lower(?)"), {a});
    // The subquery carries a placeholder of its own ahead of the one in the outer condition, hence
    // the name bound twice.
    rawExec(h, QStringLiteral("Update BOM set [Part Cost] = ") + sum + QStringLiteral(" where lower([Part #]) = lower(?)"), {a, a});
    rawExec(h, QStringLiteral("Update PART set [Part Cost] = ") + sum + QStringLiteral(" where lower([Part #]) = lower(?)"), {a, a});
}

// The assemblies whose bills hold the part, as the roll-up asks for them.
void rawParents(void* h, const QString& part)
{
    rawQuery(h, QStringLiteral("Select distinct [Assembly] from BOM where lower([Part #]) = lower(?)"), {part});
}

void BM_PropagateCost(benchmark::State& state)
{
    BenchStore store;
    const QStringList names = makeLayeredBills(500, 6, QStringLiteral("SHARED-1"), 8);
    // Done before the loop, so its cost falls into neither figure.
    loadAssemblies(assemblyList());
    for (auto _ : state) {
        // Nothing here changes the part's price between rounds, so the five runs start from the
        // same input.
        const double ms = timed([] { propagateCost(QStringLiteral("SHARED-1")); });
        // The same work by hand: the parents of the part and of every assembly, and the three
        // roll-up statements per assembly, deepest first.
        const double base = meanRawSqlite(store.path(), [&](void* h) {
            rawExec(h, QStringLiteral("BEGIN"));
            rawParents(h, QStringLiteral("SHARED-1"));
            // Walking the names backwards depends on their being listed from the top down: a
            // parent may only be summed once its sub-assemblies have written their cost into its
            // lines. For 500 names this makes 500 parent queries and 1,500 updates a round. The
            // signed index lets the loop end at -1 and skip an empty list.
            for (qsizetype i = names.size() - 1; i >= 0; --i) {
                rawParents(h, names[i]);
                rawRollUp(h, names[i]);
            }
            rawExec(h, QStringLiteral("COMMIT"));
        });
        report(QStringLiteral("propagateCost of a part on 500 bills over 6 levels (target < 100 ms)"), ms, base);
        // The library takes seconds, so 80 ms goes in as 0.08. Only the program's own time is
        // handed over; the baseline appears in the report alone.
        state.SetIterationTime(ms / 1000.0);
    }
}
// One iteration is enough because the body averages its own rounds. Without manual time the
// library would clock the whole body, baseline included.
BENCHMARK(BM_PropagateCost)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FillAssemblyTree(benchmark::State& state)
{
    BenchStore store;
    AssemblyShape shape;
    shape.levels = 6;
    shape.assemblies = 1999;
    shape.lines = 20000;
    shape.tasks = false;
    makeAssemblyTree(shape);
    for (auto _ : state) {
        // Carries a result out of the lambda for DoNotOptimize to consume, so that the tree
        // building cannot be dropped as unused.
        int items = 0;
        const double ms = timed([&] {
            // The tree is local to the lambda, so freeing it is part of the measured time as well.
            const AssemblyTree t = fillAssemblyTree(QStringLiteral("SUB-1999"));
            items = int(t.roots.size());
        });
        benchmark::DoNotOptimize(items);
        // The baseline runs the queries but builds no tree from them, so the ratio shows what the
        // building adds.
        const double base = meanRawSqlite(store.path(), [](void* h) {
            rawExec(h, QStringLiteral("BEGIN"));
            rawQuery(h, QStringLiteral("Select id,[Part #],[Status] from PART where [Type] =  'Assembly' order by id"));
            rawQuery(h, QStringLiteral("Select lower([Part #]), count(*) from BOM where ifnull([Item],'') <> '' group by lower([Part #])"));
            rawQuery(h, QStringLiteral("Select [Assembly],[Part #] from BOM where lower([Part #]) in "
                                       "(Select lower([Part #]) from PART where [Type] = 'Assembly') order by [Item], id"));
            rawExec(h, QStringLiteral("COMMIT"));
        });
        report(QStringLiteral("fillAssemblyTree with 2,000 assemblies (target < 200 ms)"), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_FillAssemblyTree)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CommitPartNumber(benchmark::State& state)
{
    BenchStore store;
    AssemblyShape shape;
    shape.levels = 6;
    shape.assemblies = 60;
    shape.lines = 3000;
    const QStringList names = makeAssemblyTree(shape);
    loadAssemblies(assemblyList());
    // A part line of a level-5 assembly whose number turns into a leaf assembly (level 6) and back.
    const QString owner = names[5];
    // Owner and leaf are picked by position, which ties this benchmark to the order in which
    // makeAssemblyTree returns its names and needs at least seven of them.
    const QString leaf = names[6];
    // The pattern restricts the choice to lines whose number starts with P-, and the ordering by
    // id makes the pick repeatable.
    const qint64 id = db().select(QStringLiteral("Select id from BOM where [Assembly] = ? and [Part #] like 'P-%' order by id limit 1"), {owner})
                          .value(0, 0)
                          .toLongLong();
    GridState grid{QStringLiteral("BOM"), QStringLiteral("TOP"), {}, {}};
    grid.hooks.reloadGrid = [&grid] { reloadPanels(grid); };
    // The whole tree is built and thrown away, so that a commit that refills the tree pays for it
    // here too.
    grid.hooks.refillTree = [](const QString& select) { benchmark::DoNotOptimize(fillAssemblyTree(select).roots.size()); };
    // Fills the panels before the clock starts; the panel count used by the baseline is read from
    // this state.
    reloadPanels(grid);
    // The original number is kept so that the second commit of a run can restore it.
    const QString part = rowById(QStringLiteral("BOM"), id, {QStringLiteral("Part #")}).value(0, 0);
    const int panels = int(grid.panels.size());
    for (auto _ : state) {
        // One commit there and one back per run.
        const double ms = timed([&] {
            // The pair swaps the old and new values, so a run ends with the line as it began and
            // the next can repeat it. The halving turns a pair into one commit: 160 ms a run is
            // reported as 80.
            benchmark::DoNotOptimize(commitCell(grid, EditContext{QStringLiteral("BOM"), QStringLiteral("Part #"), id, owner, part, leaf}));
            benchmark::DoNotOptimize(commitCell(grid, EditContext{QStringLiteral("BOM"), QStringLiteral("Part #"), id, owner, leaf, part}));
        }) / 2;
        const double base = meanRawSqlite(store.path(), [&](void* h) {
            rawExec(h, QStringLiteral("BEGIN"));
            rawParents(h, owner);
            rawQuery(h, QStringLiteral("Select [Part #] from BOM where id = ?"), {id});
            // Writes the number the line already holds after the timed pairs, so the baseline
            // leaves the line's part unchanged.
            rawExec(h, QStringLiteral("Update BOM set [Part #] = ? where id = ?"), {part, id});
            rawQuery(h, QStringLiteral("Select [Description],[Part Cost] from PART where lower([Part #]) = lower(?) order by id limit 1"), {part});
            rawExec(h, QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where id = ?"), {id});
            // Both numbers are handled, since a swap changes where the old part is used as well as
            // the new one.
            for (const QString& p : {part, leaf}) {
                rawParents(h, p);
                rawExec(h, QStringLiteral("Update PART set [Used On] = 'x' where lower([Part #]) = lower(?)"), {p});
            }
            // One roll-up per panel on screen. There may be more panels than names, so the index
            // wraps: with N names, panel N starts again at the first.
            for (int i = 0; i < panels; ++i)
                rawRollUp(h, names[i % names.size()]);
            rawExec(h, QStringLiteral("Update BOM set [Updated] = 'now', [User] = 'u' where id = ?"), {id});
            rawQuery(h, QStringLiteral("Select id,[Part #],[Status] from PART where [Type] =  'Assembly' order by id"));
            rawQuery(h, QStringLiteral("Select [Assembly],[Part #] from BOM where lower([Part #]) in "
                                       "(Select lower([Part #]) from PART where [Type] = 'Assembly') order by [Item], id"));
            rawExec(h, QStringLiteral("COMMIT"));
        });
        report(QStringLiteral("commitCell of a bill line's Part # in a 6-level tree (target < 100 ms)"), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_CommitPartNumber)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

