// The grid on screen: choosing PART with 100,000 rows, one scroll step, one keystroke in the
// search box, and a bill of 60 sub-assembly panels over 6 levels, each reloaded and painted
// offscreen. Baseline: the same count and window queries on one raw SQLite connection.
#include "support/synth.h"

#include "bom/assemblytree.h"
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/database.h"
#include "views/bomview.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

using namespace kestrum;
using namespace kestrum::bench;

namespace {

constexpr int kRounds = 5;

// The clock is started anew each round so that the optional preparation in between stays out of
// the total. An empty std::function tests false and is skipped.
template <typename Fn>
double timed(Fn&& fn, const std::function<void()>& between = {})
{
    double total = 0;
    for (int r = 0; r < kRounds; ++r) {
        if (between)
            between();
        QElapsedTimer t;
        t.start();
        fn();
        total += double(t.nsecsElapsed()) / 1e6;
    }
    return total / kRounds;
}

double meanRaw(const QString& path, const std::function<void(void*)>& work)
{
    double total = 0;
    for (int r = 0; r < kRounds; ++r)
        total += timeRawSqlite(path, work);
    return total / kRounds;
}

// Rendering into an image paints at once, without waiting for the event loop, so the drawing cost
// falls inside the caller's clock.
void paint(BomView& view)
{
    QImage target(view.canvas()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.canvas()->viewport()->render(&target);
}

// The second field of statm is the resident size in pages, and the factor 4 takes a page as 4 kB:
// 25,000 pages give 100,000 kB. Where the file cannot be opened the result is 0.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// The rows holding the text in any visible column, as the search box keeps them: the condition
// and its values, one pattern per column.
struct Search {
    // Holds its own leading " where ", so it can be appended straight to a statement; left empty,
    // it means no condition.
    QString where;
    SqlValues values;
};
// Two visible columns and the text P-012 give two "like ?" tests joined by "or", with %P-012%
// bound twice. Without a visible column the condition becomes "where 0", which matches no row.
Search searchFor(const TableDef& def, const QString& text)
{
    Search s;
    QStringList parts;
    for (const ColumnDef& c : def.columns)
        if (c.visible) {
            // Condition and value are added together, which keeps placeholders and values equal in
            // number and in the same order.
            parts << sqlName(c.name) + QStringLiteral(" like ?");
            s.values << QLatin1Char('%') + text + QLatin1Char('%');
        }
    s.where = QStringLiteral(" where ") + (parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" or ")));
    return s;
}

// The window the view reads at a paint: the visible rows of the table, newest first.
RawStatement windowStatement(const BomView& view, const Search& search, int offset)
{
    // The columns come from the view's first panel, so PART must already be loaded in the view
    // when this is called.
    QStringList names{QStringLiteral("id")};
    for (const ColumnDef& c : view.panelModel(0)->columns())
        names << sqlName(c.name);
    // The offset is appended to a copy of the search values, last because its placeholder follows
    // those of the condition.
    return {QStringLiteral("Select ") + names.join(QLatin1Char(',')) + QStringLiteral(" from PART") + search.where
                + QStringLiteral(" order by id desc limit 40 offset ?"),
            SqlValues(search.values) << offset};
}

void BM_GridPartTable(benchmark::State& state)
{
    BenchStore store;
    makeParts(100000);
    BomView view;
    view.resize(1300, 900);
    view.show();
    for (auto _ : state) {
        const long before = residentKb();
        const double choose = timed(
            [&] {
                // The untimed step switches back to BOM before each round, so that choosing PART
                // is a real change of table every time.
                view.setTable(QStringLiteral("PART"));
                view.reload();
                paint(view);
            },
            [&] { view.setTable(QStringLiteral("BOM")); });
        // Covers all five choices together, not a single one.
        const long grown = residentKb() - before;
        const double chooseBase = meanRaw(store.path(), [&](void* h) {
            rawQuery(h, QStringLiteral("Select count(*) from PART"));
            rawQuery(h, windowStatement(view, {}, 0));
        });
        report(QStringLiteral("choose PART with 100,000 rows: reload + first paint (target < 50 ms)"), choose, chooseBase);

        QScrollBar* bar = view.canvas()->verticalScrollBar();
        // A row counts as 20 units of the scroll bar, so this jumps to row 50,000. The paint after
        // it is untimed, which keeps the cost of the jump out of the first measured step.
        bar->setValue(50000 * 20);
        paint(view);
        const double scroll = timed([&] {
            bar->setValue(bar->value() + 20);
            paint(view);
        });
        // Read after the five steps: from 1,000,000 the bar has moved to 1,000,100, so the
        // baseline reads at offset 50,005, where the view came to rest.
        const int offset = bar->value() / 20;
        const double scrollBase = meanRaw(store.path(), [&](void* h) {
            rawQuery(h, QStringLiteral("Select count(*) from PART"));
            rawQuery(h, windowStatement(view, {}, offset));
        });
        report(QStringLiteral("one scroll step mid-table: re-read + paint (target < 8 ms)"), scroll, scrollBase);

        // One term per round, each different from the one before, because setting a line edit to
        // the text it already holds signals no change.
        const QString terms[kRounds] = {QStringLiteral("P-0"), QStringLiteral("P-01"), QStringLiteral("P-012"), QStringLiteral("P-0123"),
                                        QStringLiteral("Part 7")};
        int k = 0;
        const double search = timed([&] {
            view.searchBox()->setText(terms[k++ % kRounds]);
            paint(view);
        });
        // The baseline repeats this one term in all its rounds, while the view goes through the
        // five above.
        const Search typed = searchFor(*appData().table(QStringLiteral("PART")), QStringLiteral("P-012"));
        const double searchBase = meanRaw(store.path(), [&](void* h) {
            rawQuery(h, QStringLiteral("Select count(*) from PART") + typed.where, typed.values);
            // In SQLite total() gives 0.0 when no row matches, where sum() would give null.
            rawQuery(h, QStringLiteral("Select total([Part Cost] * [Stock]) from PART") + typed.where, typed.values);
            rawQuery(h, windowStatement(view, typed, 0));
        });
        report(QStringLiteral("one keystroke in the search box: filter + reload + paint (target < 200 ms)"), search, searchBase);
        std::printf("resident memory grown over %d choices of the 100,000-row table: %ld kB\n", kRounds, grown);
        // Clears the filter so that a further iteration would start from the full table again.
        view.searchBox()->clear();
        state.SetIterationTime(choose / 1000.0);
    }
}
BENCHMARK(BM_GridPartTable)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GridBill(benchmark::State& state)
{
    BenchStore store;
    AssemblyShape shape;
    shape.levels = 6;
    shape.assemblies = 60;
    shape.lines = 1200;
    makeAssemblyTree(shape);
    loadAssemblies(assemblyList());
    BomView view;
    view.resize(1300, 900);
    view.show();
    // The table and assembly are chosen once, outside the clock; the rounds below measure only
    // reloading and painting the same bill.
    view.setTable(QStringLiteral("BOM"));
    view.setCurrentAssembly(QStringLiteral("TOP"));
    for (auto _ : state) {
        const double ms = timed([&] {
            view.reload();
            paint(view);
        });
        // Read after the reloads, when the layout is filled, and used in the report's label.
        const int panels = int(view.panelLayout().panels.size());
        // Reads the whole of BOM in one pass ordered by assembly instead of one query per panel,
        // so its cost does not depend on the panel count.
        const double base = meanRaw(store.path(), [&](void* h) {
            rawQuery(h, QStringLiteral("Select id,[Part #],[Status] from PART where [Type] = 'Assembly' order by id"));
            rawQuery(h, QStringLiteral("Select [Assembly],id,[Part #],[Quantity],[Reference Designator],[Picture],[Description],[Part Cost],[Extended] "
                                       "from BOM order by [Assembly],[Item], id"));
            rawQuery(h, QStringLiteral("Select [Part #],[Description],[Part Cost],[Picture] from PART where [Type] = 'Assembly'"));
        });
        report(QStringLiteral("bill of %1 panels over 6 levels: reload + paint (target < 100 ms)").arg(panels), ms, base);
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_GridBill)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
