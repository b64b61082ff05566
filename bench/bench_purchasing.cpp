// Shortages and the purchase plan over 1,000 open build orders of the assembly of 5 levels,
// 30 sub-assemblies and 3,000 bill lines over 1,000 parts and 8 vendors: one order made by build
// order creation, 999 more with the same lines (about a million purchase lines, nearly all of
// them the orders' own lines not yet placed), and an offer for every part (a second one in
// another currency for every third). Each figure beside a raw-SQLite baseline that reads (or
// writes) the same rows.
#include "support/scenarios.h"
#include "support/synth.h"

#include "data/currency.h"
#include "data/database.h"
#include "orders/purchaseplan.h"
#include "orders/shortages.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

using namespace kestrum;
using namespace kestrum::bench;

namespace {

// Counts the order made by build order creation too, so copyOrders adds 999.
constexpr int kOrders = 1000;
// Offers are made for P-000001 to P-001000, so this has to agree with the number of parts in the
// assembly tree.
constexpr int kParts = 1000;

// Taken from nanoseconds to keep the fractions that a whole-millisecond reading would lose.
double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The processor time of this process: on a machine shared with other work the wall-clock figure
// says as much about the others as about this code.
double cpuMs()
{
    // This clock adds up the time of all threads of the process, so a difference between two
    // readings can exceed the wall-clock time when work runs in parallel.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
void reportCpu(double ms, double baselineMs) { std::printf("  processor time %.0f ms (baseline %.0f ms)\n", ms, baselineMs); }

// The first order's rows again for orders 2 ... kOrders, in one statement per table.
void copyOrders(const QString& first)
{
    // Counts k from 2 up to the bound limit: with 1,000 the row k = 999 still yields 1,000, which
    // yields nothing more. Its placeholder comes first in the text, hence kOrders before the order
    // number in each list of values.
    const QString numbers = QStringLiteral("with recursive n(k) as (select 2 union all select k + 1 from n where k < ?) ");
    Database::Scope scope;
    // Joining the first order's rows with n repeats each of them once per k. Order 2 becomes
    // ORD000002, and its purchase orders get the suffix "-2". PO and POITEMS must build that
    // suffix alike, or the copied lines would point to purchase orders that don't exist. A failed
    // insert skips the ones after it.
    const bool ok =
        db().exec(numbers + QStringLiteral("Insert into ORD ([Order #],[Part #],[Status],[Quantity],[Created]) "
                                           "select printf('ORD%06d', k),[Part #],[Status],[Quantity],[Created] from ORD, n where [Order #] = ?"),
                  {kOrders, first})
        && db().exec(numbers + QStringLiteral("Insert into PO ([PO #],[Order #],[Vendor],[Status],[Total]) "
                                              "select [PO #] || '-' || k, printf('ORD%06d', k),[Vendor],[Status],[Total] from PO, n "
                                              "where [Order #] = ?"),
                     {kOrders, first})
        && db().exec(numbers + QStringLiteral("Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #],[Description],[Cost],"
                                              "[Extended],[Status]) select printf('ORD%06d', k),[PO #] || '-' || k,[Item],[Quantity],"
                                              "[Part #],[Description],[Cost],[Extended],[Status] from POITEMS, n where [Order #] = ?"),
                     {kOrders, first});
    if (!ok) {
        std::fprintf(stderr, "the orders were not copied\n");
        std::abort();
    }
}

void makeOffers()
{
    QString error;
    // The rate is set before the EUR offers are written, so that the plan finds one for their
    // currency.
    if (!setCurrencyRate(QStringLiteral("EUR"), 1.1, &error))
        std::abort();
    QList<SqlValues> rows;
    for (int i = 1; i <= kParts; ++i) {
        const QString part = QStringLiteral("P-%1").arg(i, 6, 10, QLatin1Char('0'));
        // The values stand in the order of the column list given to insertRows below. Part 8 goes
        // to Vendor 1 (8 % 8 + 1), and lead days run from 7 to 36.
        rows.append({part, QStringLiteral("Vendor %1").arg(i % 8 + 1), QStringLiteral("S-") + part, QStringLiteral("USD"), 100, 10,
                     QStringLiteral("1:0.1 100:0.08 1000:0.05 10000:0.03"), 7 + i % 30});
        // Gives 333 parts a second offer, 1,333 offers in all. It has a higher minimum but lower
        // prices from 500 pieces on (0.06 EUR against 0.08 USD), so the choice depends on both
        // quantity and rate.
        if (i % 3 == 0)
            rows.append({part, QStringLiteral("Euro Parts"), QStringLiteral("E-") + part, QStringLiteral("EUR"), 500, 50,
                         QStringLiteral("500:0.06 5000:0.025"), 21});
    }
    insertRows(QStringLiteral("OFFER"), {QStringLiteral("Part #"), QStringLiteral("Vendor"), QStringLiteral("SKU"), QStringLiteral("Currency"),
                                         QStringLiteral("MOQ"), QStringLiteral("Multiple"), QStringLiteral("Breaks"), QStringLiteral("Lead Days")},
               rows);
}

// What the shortages read, on a raw connection.
void readLikeShortages(void* h)
{
    rawQuery(h, QStringLiteral("Select [Order #],[Status],[Need-By],[Part #],[Quantity] from ORD order by id"));
    rawQuery(h, QStringLiteral("Select [CO #],[Status],[Promise Date] from CUSTOMER order by id"));
    rawQuery(h, QStringLiteral("Select [PO #],[Status],[Vendor] from PO order by id"));
    rawQuery(h, QStringLiteral("Select [PO #],[Item],[Part #],[Order #],[Quantity],[Folded] from POITEMORDERS order by id"));
    // By far the largest read, about a million rows, and the one here that asks for no order.
    rawQuery(h, QStringLiteral("Select id,[PO #],[Order #],[Part #],[Quantity],[Status],[Item] from POITEMS"));
    rawQuery(h, QStringLiteral("Select [Part #],[Stock],[Description] from PART order by id"));
}

void BM_Purchasing(benchmark::State& state)
{
    BenchStore store;
    makeAssemblyTree(AssemblyShape{});
    for (auto _ : state) {
        QString first;
        // Called for the order it makes and the number it puts into first; the time it returns is
        // dropped.
        timeCreateOrder(first);
        copyOrders(first);
        makeOffers();
        std::printf("  %s open build orders, %s purchase lines, %s offers\n", qPrintable(db().queryText(QStringLiteral("Select count(*) from ORD"))),
                    qPrintable(db().queryText(QStringLiteral("Select count(*) from POITEMS"))),
                    qPrintable(db().queryText(QStringLiteral("Select count(*) from OFFER"))));

        // The variable holds the reading at the start of whichever step is being measured and is
        // set anew before each one.
        double cpu = cpuMs();
        const double base = timeRawSqlite(store.path(), readLikeShortages);
        const double baseCpu = cpuMs() - cpu;
        QElapsedTimer t;
        t.start();
        cpu = cpuMs();
        const ShortageReport shortages = readShortages();
        const double shortagesMs = msSince(t);
        const double shortagesCpu = cpuMs() - cpu;
        // A failed read could end early and pass for a fast one, so the run stops instead of
        // reporting it.
        if (!shortages.ok)
            std::abort();
        qint64 proposals = 0;
        for (const PartShortage& s : shortages.parts)
            proposals += s.proposals.size();
        std::printf("  %lld parts short, %lld lines of the orders not yet placed\n", qlonglong(shortages.parts.size()), qlonglong(proposals));
        report(QStringLiteral("shortages over 1,000 open orders (target 1,000 ms)"), shortagesMs, base);
        reportCpu(shortagesCpu, baseCpu);

        cpu = cpuMs();
        // The plan is weighed against the shortage reads plus the offers and currency rates.
        const double planBase = timeRawSqlite(store.path(), [](void* h) {
            readLikeShortages(h);
            rawQuery(h, QStringLiteral("Select * from OFFER order by id"));
            rawQuery(h, QStringLiteral("Select [Currency],[Rate] from CurrencyRate order by id"));
        });
        const double planBaseCpu = cpuMs() - cpu;
        t.restart();
        cpu = cpuMs();
        const PurchasePlan plan = makePurchasePlan();
        const double planMs = msSince(t);
        const double planCpu = cpuMs() - cpu;
        // An empty plan stops the run too: placing it would write nothing, and the figures that
        // follow would mean nothing.
        if (!plan.ok || plan.lines.isEmpty())
            std::abort();
        std::printf("  plan: %lld lines, %s, %lld lines of the orders taken over\n", qlonglong(plan.lines.size()),
                    qPrintable(QString::number(plan.total, 'f', 2)), qlonglong(plan.foldedLines()));
        report(QStringLiteral("purchase plan over 1,000 open orders (target 1,000 ms)"), planMs, planBase);
        reportCpu(planCpu, planBaseCpu);

        // The baseline does the same writes set-wise and takes them back: a link row per line taken
        // over, those lines and the purchase orders they leave empty removed.
        cpu = cpuMs();
        const double placeBase = timeRawSqlite(store.path(), [](void* h) {
            rawExec(h, QStringLiteral("BEGIN"));
            // The links are selected from the very lines that the next statement deletes, so this
            // has to come first.
            rawExec(h, QStringLiteral("Insert into POITEMORDERS ([PO #],[Item],[Part #],[Order #],[Quantity],[Folded]) "
                                      "select 'BASE', 1, [Part #],[Order #],[Quantity],[Quantity] from POITEMS "
                                      "where [Order #] <> '' and [Status] = ''"));
            rawExec(h, QStringLiteral("Delete from POITEMS where [Order #] <> '' and [Status] = ''"));
            // Works only after the lines are gone: a purchase order counts as empty once no
            // POITEMS row carries its number.
            rawExec(h, QStringLiteral("Delete from PO where [Status] = 'Created' and lower([PO #]) not in (select lower([PO #]) from POITEMS)"));
            // Undone because placePurchasePlan has to find the same unplaced lines afterwards. The
            // baseline therefore includes the cost of rolling back, not of a commit.
            rawExec(h, QStringLiteral("ROLLBACK"));
        });
        const double placeBaseCpu = cpuMs() - cpu;
        t.restart();
        cpu = cpuMs();
        // Uses the plan computed above, so nothing may change the orders or their lines between
        // the two calls.
        const PlacedPlan placed = placePurchasePlan(plan);
        const double placeMs = msSince(t);
        const double placeCpu = cpuMs() - cpu;
        if (!placed.ok)
            std::abort();
        std::printf("  made %lld purchase orders\n", qlonglong(placed.purchaseOrders.size()));
        report(QStringLiteral("making the plan: its lines, the orders they serve, the orders' lines taken over"), placeMs, placeBase);
        reportCpu(placeCpu, placeBaseCpu);

        t.restart();
        cpu = cpuMs();
        const ShortageReport after = readShortages();
        // The baseline is the one read before the plan was placed, when the orders' own lines were
        // still there, so the two sides no longer cover the same rows.
        report(QStringLiteral("shortages after the plan"), msSince(t), base);
        reportCpu(cpuMs() - cpu, baseCpu);
        qint64 stillShort = 0;
        // Each comparison adds 1 or 0, which counts the parts with a shortfall left.
        for (const PartShortage& s : after.parts)
            stillShort += s.shortfall > 0;
        std::printf("  %lld parts still short\n", qlonglong(stillShort));
        // The benchmark's own figure is shortages plus plan; placing the plan and the second
        // shortage reading appear only in the printed lines.
        state.SetIterationTime((shortagesMs + planMs) / 1000.0);
    }
}
// A single iteration is needed, not just quicker: the store is made outside the loop, and a second
// pass would copy to ORD000002 and the numbers after it again.
BENCHMARK(BM_Purchasing)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
