/*
 * Turns part shortages and vendor offers into a purchase plan and writes that plan to the
 * database. Planning goes part by part through planPart: a covered part has its orders' own lines
 * folded into lines already open, while a short one is bought through buyShortfall and quoteOffer,
 * and the new lines then take over own lines as far as the quantity bought permits. Planning
 * writes nothing; placePurchasePlan does all the writing in one transaction, so a plan is stored
 * whole or not at all. There, vendors and PO numbers are looked up by partKey, so that spellings
 * which fold alike share one purchase order.
 */
#include "orders/purchaseplan.h"

#include "bom/partkey.h"
#include "bom/partrows.h"
#include "data/database.h"
#include "data/records.h"
#include "data/settings.h"
#include "orders/orderrecords.h"
#include "orders/ordertext.h"
#include "orders/purchaselinks.h"
#include "orders/workorders.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrum {

namespace {

// Integer division does the rounding: 23 in packs of 10 gives 32 / 10 * 10 = 30. multiple must be
// at least 1; quoteOffer clamps it before calling.
qint64 roundUp(qint64 quantity, qint64 multiple) { return (quantity + multiple - 1) / multiple * multiple; }

// Totals within a hundredth of a cent are the same total.
bool cheaper(double a, double b) { return a < b - 1e-9 * std::max(1.0, std::fabs(b)); }

// Twelve significant digits hide binary noise and trailing zeros: 0.1 + 0.2 is written as 0.3.
QString plainNumber(double value) { return QString::number(value, 'g', 12); }

// A usable offer with what it costs in the data set's currency.
struct Candidate {
    // Points into the caller's list of offers, which must outlive the planning of the part.
    const Offer* offer = nullptr;
    // Multiplies a price in the offer's currency into one in the data set's.
    double rate = 1;
};

PlanLine lineFrom(const PartShortage& s, const Candidate& c, const BuyQuote& q)
{
    PlanLine line;
    line.vendor = c.offer->vendor;
    line.part = s.part;
    line.description = s.description;
    line.sku = c.offer->sku;
    line.currency = c.offer->currency.isEmpty() ? datasetCurrency() : c.offer->currency;
    line.quantity = q.quantity;
    line.need = s.shortfall;
    line.unitPrice = q.unitPrice;
    line.rate = c.rate;
    // The purchase order keeps the data set's currency; a converted price is kept to a millionth.
    line.unitCost = c.rate == 1 ? q.unitPrice : std::round(q.unitPrice * c.rate * 1e6) / 1e6;
    // Computed from the rounded unit cost, not from the quote's total, so that it agrees with the
    // Cost that gets stored. A price of 0.123456 at rate 1.1 becomes 0.135802, and 1000 of them
    // come to 135.802.
    line.total = double(q.quantity) * line.unitCost;
    line.leadDays = c.offer->leadDays;
    return line;
}

// The offers of the part that can be priced, with a note for each that cannot.
QList<Candidate> candidatesFor(const PartShortage& s, const QList<const Offer*>& offers, const CurrencyRates& rates,
                               QStringList& notes)
{
    QList<Candidate> out;
    for (const Offer* o : offers) {
        if (!o->fault.isEmpty() || o->breaks.isEmpty()) {
            notes << QStringLiteral("%1: the offer of %2 cannot be used (%3).")
                         .arg(s.part, o->vendor, o->fault.isEmpty() ? QStringLiteral("it has no price break") : o->fault);
            continue;
        }
        // Without a rate the cost cannot be compared with other offers, so the offer is left out
        // and a note says why.
        const std::optional<double> rate = rates.rateOf(o->currency);
        if (!rate) {
            notes << QStringLiteral("%1: the offer of %2 is in %3, which has no rate to %4; it was left out.")
                         .arg(s.part, o->vendor, o->currency, datasetCurrency());
            continue;
        }
        out.append({o, *rate});
    }
    return out;
}

// Buys the shortfall: the cheapest offer that covers it all; when none can, as much as each
// vendor's stock allows, the largest first, until it is covered or nothing more can be bought.
QList<PlanLine> buyShortfall(const PartShortage& s, QList<Candidate> candidates)
{
    QList<PlanLine> lines;
    qint64 remaining = s.shortfall;
    // Each turn uses up one candidate, so the loop ends. The cheapest full cover is tried anew for
    // what remains: 100 short with vendors holding 60 and 50 buys 60 from the first, and the
    // second then covers the other 40 in full.
    while (remaining > 0 && !candidates.isEmpty()) {
        qsizetype best = -1;
        BuyQuote bestQuote;
        double bestCost = 0;
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            const BuyQuote q = quoteOffer(*candidates[i].offer, remaining);
            const double cost = q.total * candidates[i].rate;
            // Costs are compared after conversion. On a tie the earlier offer stays, because
            // cheaper demands a real difference.
            if (q.complete && q.quantity > 0 && (best < 0 || cheaper(cost, bestCost))) {
                best = i;
                bestQuote = q;
                bestCost = cost;
            }
        }
        // No offer covers the rest, so the quotes looked at here are partial ones. The larger
        // quantity wins, which keeps the number of vendors low, and cost decides only between
        // equal quantities.
        if (best < 0) {
            for (qsizetype i = 0; i < candidates.size(); ++i) {
                const BuyQuote q = quoteOffer(*candidates[i].offer, remaining);
                const double cost = q.total * candidates[i].rate;
                if (q.quantity > 0 && (best < 0 || q.quantity > bestQuote.quantity
                                       || (q.quantity == bestQuote.quantity && cheaper(cost, bestCost)))) {
                    best = i;
                    bestQuote = q;
                    bestCost = cost;
                }
            }
        }
        if (best < 0)
            break;
        lines << lineFrom(s, candidates[best], bestQuote);
        // Whole packs or a price break may bring more than was needed; the min keeps remaining
        // from going below zero.
        remaining -= std::min(remaining, bestQuote.quantity);
        // A partial quote already took all the whole packs this offer can sell, so asking it again
        // would count the same stock twice.
        candidates.removeAt(best);
    }
    return lines;
}

// A value per order number, found ignoring case. The numbers mostly come as the orders write
// them, so they are looked up as written first and folded only when that misses.
class ByOrder {
public:
    void insert(const QString& order, qsizetype value) { written_.insert(order, value); }
    qsizetype value(const QString& order) const
    {
        const auto it = written_.constFind(order);
        if (it != written_.constEnd())
            return *it;
        // The folded table is built once, on the first miss, so every insert has to come before
        // the first lookup. An order found in neither table gives 0, which planPart reads as the
        // first line.
        if (folded_.isEmpty())
            for (auto w = written_.constBegin(); w != written_.constEnd(); ++w)
                folded_.insert(partKey(w.key()), *w);
        return folded_.value(partKey(order));
    }

private:
    QHash<QString, qsizetype> written_;
    mutable QHash<QString, qsizetype> folded_;
};

// Appends the outcome for one part to the plan: only a note for an assembly, folds when nothing is
// short, otherwise new lines together with the own lines they replace.
void planPart(const PartShortage& s, const QList<const Offer*>& offers, const CurrencyRates& rates, PurchasePlan& plan)
{
    if (s.assembly) {
        if (s.shortfall > 0)
            plan.notes << QStringLiteral("%1: made here, not bought; %2 short: build them with a build order.").arg(s.part).arg(s.shortfall);
        return;
    }
    const QList<ProposalLine>& proposals = s.proposals;  // earliest need first
    if (s.shortfall <= 0) {
        // Everything is covered: the orders' own lines go to what is already bought for them.
        QList<OpenLine> open = s.openLines;
        QList<PlanFold> folds;
        for (const ProposalLine& p : proposals) {
            qsizetype into = -1;
            // An own line moves as a whole, into the first open line with room for all of it. With
            // 70 of 100 served, an own line of 40 does not fit in the 30 left and the next open
            // line is tried.
            for (qsizetype i = 0; i < open.size() && into < 0; ++i)
                if (open[i].quantity - open[i].served >= p.quantity)
                    into = i;
            if (into < 0) {
                plan.notes << QStringLiteral("%1: the own line of %2 (%3 on %4) stays; stock covers it.")
                                  .arg(s.part, p.order)
                                  .arg(p.quantity)
                                  .arg(p.po);
                continue;
            }
            // open is a copy, so this reservation lasts only for this part; without it several own
            // lines could claim the same room.
            open[into].served += p.quantity;
            // Own lines that go to the same open line share one fold.
            auto fold = std::find_if(folds.begin(), folds.end(),
                                     [&](const PlanFold& f) { return f.po == open[into].po && f.item == open[into].item; });
            if (fold == folds.end())
                fold = folds.insert(folds.end(), PlanFold{open[into].po, open[into].item, s.part, {}});
            fold->folded << p;
        }
        plan.folds << folds;
        return;
    }

    QStringList notes;
    const QList<Candidate> candidates = candidatesFor(s, offers, rates, notes);
    plan.notes << notes;
    QList<PlanLine> lines = buyShortfall(s, candidates);
    qint64 bought = 0;
    for (const PlanLine& l : lines)
        bought += l.quantity;
    // Packs can bring more than the shortfall, and that surplus must not turn into a negative
    // rest.
    const qint64 unbought = std::max<qint64>(0, s.shortfall - bought);
    // Nothing was bought, so the own lines stay untouched. The two notes tell a missing offer from
    // offers without stock to sell.
    if (lines.isEmpty()) {
        plan.notes << (candidates.isEmpty() ? QStringLiteral("%1: no offer to buy from; %2 short.").arg(s.part).arg(s.shortfall)
                                            : QStringLiteral("%1: no vendor has stock to sell; %2 short.").arg(s.part).arg(s.shortfall));
        return;
    }
    if (unbought > 0)
        plan.notes << QStringLiteral("%1: only %2 of the %3 short can be bought (the vendors' stock); %4 stay short.")
                          .arg(s.part)
                          .arg(bought)
                          .arg(s.shortfall)
                          .arg(unbought);

    // The orders the shortfall falls on, earliest first, over the lines in turn.
    qsizetype at = 0;
    qint64 room = lines[0].quantity;
    // The pair is copied, so counting quantity down leaves the report unchanged. With lines of 60
    // and 40 and causes A 50, B 30, C 20, the first line serves A 50 and B 10, the second B 20 and
    // C 20. Once the lines are used up, the remaining causes get no share.
    for (auto [order, quantity] : s.causes) {
        while (quantity > 0 && at < lines.size()) {
            const qint64 take = std::min(quantity, room);
            if (take > 0)
                lines[at].serves.append({order, take});
            quantity -= take;
            room -= take;
            if (room == 0 && ++at < lines.size())
                room = lines[at].quantity;
        }
    }
    // The orders' own lines are taken over, earliest need first, leaving as many of them as
    // cover what cannot be bought.
    // Bought from one vendor, as mostly, every line taken over goes to that one line and the
    // orders need not be looked up.
    ByOrder lineOfOrder;
    // An order split over several lines is kept with the last of them, since a later insert
    // replaces the earlier one.
    if (lines.size() > 1)
        for (qsizetype i = 0; i < lines.size(); ++i)
            for (const auto& served : lines[i].serves)
                lineOfOrder.insert(served.first, i);
    qint64 left = 0;
    for (const ProposalLine& p : proposals)
        left += p.quantity;
    // Stops at the first own line whose removal would leave less than unbought, even if a smaller
    // one follows. With 4 unbought and own lines of 3, 5 and 2, the 3 is taken over (7 stay);
    // taking the 5 would leave 2, so the 5 and the 2 stay.
    for (const ProposalLine& p : proposals) {
        if (left - p.quantity < unbought)
            break;
        left -= p.quantity;
        lines[lines.size() > 1 ? lineOfOrder.value(p.order) : 0].folded << p;
    }
    plan.lines << lines;
}

// The line's orders as stored: what it serves of each, and what it took over from each.
QList<LineOrder> lineOrders(const QString& po, qint64 item, const QString& part, const QList<std::pair<QString, qint64>>& serves,
                            const QList<ProposalLine>& folded)
{
    QList<LineOrder> rows;
    QHash<QString, qsizetype> rowOfOrder;
    // Finds or adds the row of an order. The reference points into rows and holds only until the
    // next append, so callers use it at once.
    auto rowOf = [&](const QString& order) -> LineOrder& {
        const QString key = partKey(order);
        auto it = rowOfOrder.constFind(key);
        if (it == rowOfOrder.constEnd()) {
            it = rowOfOrder.insert(key, rows.size());
            rows.append({po, item, part, order, 0, 0});
        }
        return rows[*it];
    };
    for (const auto& [order, quantity] : serves)
        rowOf(order).quantity += quantity;
    for (const ProposalLine& p : folded)
        rowOf(p.order).folded += p.quantity;
    // An order's own lines can add up to more than its share of the shortfall, and a fold comes
    // with no shares at all. The row then counts what was taken over: a share of 30 with 40 folded
    // is stored as 40.
    for (LineOrder& r : rows)
        r.quantity = std::max(r.quantity, r.folded);
    return rows;
}

} // namespace

// Expects the breaks in ascending quantity, as the last one that fits wins. With 0.50 from 1 and
// 0.40 from 100, 99 pieces cost 0.50 each and 100 cost 0.40; below the first break there is no
// price.
std::optional<double> priceAt(const QList<PriceBreak>& breaks, qint64 quantity)
{
    std::optional<double> price;
    for (const PriceBreak& b : breaks)
        if (b.quantity <= quantity)
            price = b.price;
    return price;
}

// Prices the smallest permitted quantity and every higher price break, then takes the lowest
// total. For 90 needed in packs of 10, at 0.50 from 1 and 0.40 from 100, 90 pieces cost 45 and 100
// cost 40, so it quotes 100.
BuyQuote quoteOffer(const Offer& offer, qint64 need)
{
    if (need <= 0)
        return {0, 0, 0, true};
    if (offer.breaks.isEmpty() || need > kMaxOfferQuantity)
        return {};
    // A multiple of 0 or less counts as 1, which also rules out a division by zero.
    const qint64 multiple = std::clamp<qint64>(offer.multiple, 1, kMaxOfferQuantity);
    // The first break acts as a minimum order too, so that each quantity quoted below has a price.
    const qint64 least = std::max({offer.minimum, offer.breaks.first().quantity, qint64(1)});
    // A vendor that states no stock is taken to have no limit; a negative stock counts as none.
    const qint64 cap = offer.vendorStock ? std::max<qint64>(0, *offer.vendorStock) : std::numeric_limits<qint64>::max();
    auto quote = [&](qint64 quantity) {
        const double price = priceAt(offer.breaks, quantity).value_or(0);
        return BuyQuote{quantity, price, double(quantity) * price, true};
    };
    const qint64 base = roundUp(std::max(need, least), multiple);
    std::optional<BuyQuote> best;
    if (base <= cap)
        best = quote(base);
    for (const PriceBreak& b : offer.breaks) {
        const qint64 q = roundUp(std::max(b.quantity, least), multiple);
        // Quantities up to base are either priced already or too small for the need, and those
        // above cap cannot be delivered.
        if (q <= base || q > cap)
            continue;
        const BuyQuote candidate = quote(q);
        // On equal totals the quantity found earlier stays, so a surplus is bought only when it
        // saves money.
        if (!best || cheaper(candidate.total, best->total))
            best = candidate;
    }
    if (best)
        return *best;
    // The vendor's stock cannot cover the need: as many whole packs as it holds.
    const qint64 most = cap / multiple * multiple;
    // With 25 in stock and packs of 10, most is 20; if the minimum order is 30, the vendor can
    // sell nothing.
    if (most < least)
        return {};
    BuyQuote partial = quote(most);
    // Tells buyShortfall that this quantity falls short of the need, so it is used only when no
    // offer covers everything.
    partial.complete = false;
    return partial;
}

qint64 PurchasePlan::foldedLines() const
{
    qint64 n = 0;
    for (const PlanLine& l : lines)
        n += l.folded.size();
    for (const PlanFold& f : folds)
        n += f.folded.size();
    return n;
}

// Compares what placing would act on, and the notes. Own lines are matched by id and quantity, and
// the sequence of lines and folds counts. Totals, descriptions and the ok flag are left out.
bool PurchasePlan::operator==(const PurchasePlan& other) const
{
    auto sameProposals = [](const QList<ProposalLine>& a, const QList<ProposalLine>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].id != b[i].id || a[i].quantity != b[i].quantity)
                return false;
        return true;
    };
    if (lines.size() != other.lines.size() || folds.size() != other.folds.size() || notes != other.notes)
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PlanLine& a = lines[i];
        const PlanLine& b = other.lines[i];
        if (a.vendor != b.vendor || a.part != b.part || a.quantity != b.quantity || a.unitCost != b.unitCost
            || a.serves != b.serves || !sameProposals(a.folded, b.folded))
            return false;
    }
    for (qsizetype i = 0; i < folds.size(); ++i)
        if (folds[i].po != other.folds[i].po || folds[i].item != other.folds[i].item
            || !sameProposals(folds[i].folded, other.folds[i].folded))
            return false;
    return true;
}

QStringList foldNotes(const PurchasePlan& plan)
{
    QStringList notes;
    for (const PlanFold& f : plan.folds)
        for (const ProposalLine& p : f.folded)
            notes << QStringLiteral("%1: the own line of %2 (%3 on %4) goes to %5 item %6, bought already.")
                         .arg(f.part, p.order)
                         .arg(p.quantity)
                         .arg(p.po, f.po)
                         .arg(f.item);
    return notes;
}

PurchasePlan makePurchasePlan(const ShortageReport& shortages, const QList<Offer>& offers, const CurrencyRates& rates)
{
    PurchasePlan plan;
    plan.ok = shortages.ok;
    // The pointers refer to the caller's offers. The finished plan keeps none of them, since
    // lineFrom copies what it needs.
    QHash<QString, QList<const Offer*>> byPart;
    for (const Offer& o : offers)
        byPart[partKey(o.part)] << &o;
    for (const PartShortage& s : shortages.parts)
        planPart(s, byPart.value(partKey(s.part)), rates, plan);
    // Brings each vendor's lines together, by part within the vendor. placePurchasePlan numbers
    // the items in this sequence, and the stable sort keeps lines with equal keys as they were
    // planned.
    std::stable_sort(plan.lines.begin(), plan.lines.end(), [](const PlanLine& a, const PlanLine& b) {
        const int byVendor = a.vendor.compare(b.vendor, Qt::CaseInsensitive);
        return byVendor != 0 ? byVendor < 0 : partKey(a.part) < partKey(b.part);
    });
    for (const PlanLine& l : plan.lines)
        plan.total += l.total;
    return plan;
}

PurchasePlan makePurchasePlan()
{
    const ShortageReport shortages = readShortages();
    const std::optional<QList<Offer>> offers = allOffers();
    const std::optional<CurrencyRates> rates = readCurrencyRates();
    // A plan built on a partial read could buy too much or from the wrong vendor, so one failed
    // read gives up the whole plan.
    if (!shortages.ok || !offers || !rates)
        return {};
    return makePurchasePlan(shortages, *offers, *rates);
}

PlacedPlan placePurchasePlan(const PurchasePlan& plan)
{
    PlacedPlan placed;
    if (!plan.ok)
        return placed;
    Database::Scope scope;
    // Undoes everything written so far and returns a fresh result, so that purchase orders which
    // no longer exist are not reported.
    auto fail = [&] {
        scope.rollback();
        return PlacedPlan{};
    };
    if (!scope.isOpen())
        return fail();
    const QString prefix = getGlobalParam(QStringLiteral("POPREFIX"), QStringLiteral("PO"));
    QHash<QString, QString> poOfVendor;  // partKey(vendor) -> PO #
    QHash<QString, qint64> lastItem;     // partKey(PO #) -> largest Item
    QList<LineOrder> orders;
    QList<qint64> removed;
    QStringList emptied;  // the purchase orders that lost lines

    QStringList descriptionsOf;
    // Collects the part numbers, so that one call reads the descriptions for all lines.
    for (const PlanLine& l : plan.lines)
        descriptionsOf << l.part;
    bool read = false;
    const QHash<QString, QStringList> parts = firstPartRows(descriptionsOf, QStringLiteral("[Description]"), &read);
    if (!read)
        return fail();

    for (const PlanLine& l : plan.lines) {
        // The reference stays valid through the turn because nothing else is added to poOfVendor;
        // the first line of a vendor fills it for the later ones.
        QString& po = poOfVendor[partKey(l.vendor)];
        if (po.isEmpty()) {
            const std::optional<QString> open = openStockPurchaseOrder(l.vendor);
            if (!open)
                return fail();
            // An open purchase order that belongs to no single order is extended before a new one
            // is raised. An empty result means there is none, unlike the failed read handled
            // above.
            po = open->isEmpty() ? createPurchaseOrder(QString(), l.vendor, prefix) : *open;
            if (po.isEmpty())
                return fail();
            placed.purchaseOrders << po;
        }
        const QString poKey = partKey(po);
        // The largest item is read once per purchase order and then counted on in memory: after a
        // last item of 7, the new lines get 8 and 9.
        if (!lastItem.contains(poKey)) {
            const std::optional<qint64> last = lastPoItem(po);
            if (!last)
                return fail();
            lastItem.insert(poKey, *last);
        }
        const qint64 item = ++lastItem[poKey];
        const QString cost = plainNumber(l.unitCost);
        const QStringList part = parts.value(partKey(l.part));
        // The order number stays empty because the line may serve several orders; lineOrders
        // records which ones. The description of the part row goes before the one in the plan.
        if (insertRecord(QStringLiteral("POITEMS"), {{QStringLiteral("Order #"), QString()},
                                                     {QStringLiteral("PO #"), po},
                                                     {QStringLiteral("Item"), QString::number(item)},
                                                     {QStringLiteral("Quantity"), QString::number(l.quantity)},
                                                     {QStringLiteral("Part #"), l.part},
                                                     {QStringLiteral("Description"), part.isEmpty() ? l.description : part.value(0)},
                                                     {QStringLiteral("Cost"), cost},
                                                     {QStringLiteral("Extended"), money(l.unitCost * double(l.quantity))},
                                                     {QStringLiteral("Status"), QString()}})
            <= 0)
            return fail();
        orders << lineOrders(po, item, l.part, l.serves, l.folded);
        for (const ProposalLine& p : l.folded) {
            removed << p.id;
            emptied << p.po;
        }
    }
    // These own lines go to purchase lines that exist already, so only the link rows are written
    // and no item is added.
    for (const PlanFold& f : plan.folds) {
        orders << lineOrders(f.po, f.item, f.part, {}, f.folded);
        for (const ProposalLine& p : f.folded) {
            removed << p.id;
            emptied << p.po;
        }
    }
    // In the table's order: the lines taken over (a million on a busy shop's plan) go in one sweep
    // over the table and its history instead of a page at random each.
    std::sort(removed.begin(), removed.end());
    // The links are stored and the own lines deleted before any counting below, which has to see
    // the final state of the lines.
    if (!addLineOrders(orders) || !deletePoLines(removed))
        return fail();

    // Totals of the purchase orders that gained lines; those that lost all theirs go.
    emptied.removeDuplicates();
    // A purchase order can both gain and lose lines, or appear in another spelling; the folded key
    // has it handled once.
    QSet<QString> seen;
    for (const QString& po : placed.purchaseOrders + emptied) {
        if (seen.contains(partKey(po)))
            continue;
        seen.insert(partKey(po));
        const std::optional<qint64> count = poLineCount(po);
        if (!count)
            return fail();
        // An order's purchase order whose lines were all taken over would stay behind empty, so it
        // is removed.
        if (*count == 0) {
            if (!deletePurchaseOrder(po))
                return fail();
            continue;
        }
        // Summed from the stored lines, so lines that were on the purchase order before this plan
        // count as well.
        const std::optional<double> total = poLinesTotal(po);
        if (!total || !setPoTotal(po, money(*total)))
            return fail();
    }
    // ok is set only after the commit, so a caller never sees purchase orders that were not
    // stored.
    if (!scope.commit())
        return PlacedPlan{};
    placed.ok = true;
    return placed;
}

} // namespace kestrum
