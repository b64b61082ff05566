#pragma once
// One purchase for every open order at once: for each part short, the vendor offer that buys the
// shortfall at the lowest total cost after its minimum and pack multiple (up to the next price
// break when that costs less in all), one purchase order per vendor. The lines build orders made
// for themselves and that are not yet placed are taken over by the plan, so a need is bought once:
// each plan line records, in POITEMORDERS, which orders it serves and how much of it came from
// each order's own line, which it replaces.
#include "data/offers.h"
#include "orders/shortages.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrum {

// The unit price of an offer's breaks at a quantity (the last break reached); nothing below the
// first break.
std::optional<double> priceAt(const QList<PriceBreak>& breaks, qint64 quantity);

// A purchase from one offer.
struct BuyQuote {
    qint64 quantity = 0;    // 0: the offer cannot supply anything
    double unitPrice = 0;   // at the break reached, in the offer's currency
    double total = 0;       // quantity x unit price
    bool complete = false;  // covers the whole need
};
// The purchase of at least `need` at the lowest total: the need raised to the minimum, to the
// first break and to whole packs, or to a later break when that costs less in all (the smaller
// quantity when two cost the same). Where the vendor's stock is known it is not exceeded: when
// the stock cannot cover the need, as many whole packs as it holds (complete false).
BuyQuote quoteOffer(const Offer& offer, qint64 need);

// One line to buy.
struct PlanLine {
    QString vendor;
    QString part;
    QString description;
    QString sku;
    QString currency;   // the offer's
    qint64 quantity = 0;
    qint64 need = 0;    // the shortfall it was bought for
    double unitPrice = 0;  // in the offer's currency
    double rate = 1;       // one unit of the offer's currency in the data set's
    double unitCost = 0;   // in the data set's currency
    double total = 0;      // in the data set's currency
    std::optional<qint64> leadDays;
    QList<std::pair<QString, qint64>> serves;  // orders and how much of the line goes to each
    QList<ProposalLine> folded;                // the orders' own lines it replaces
};

// Orders' own lines taken over by a line already bought (by an earlier plan) that has room.
struct PlanFold {
    QString po;
    qint64 item = 0;
    QString part;
    QList<ProposalLine> folded;
};

struct PurchasePlan {
    bool ok = false;  // false when a read failed (reported)
    QList<PlanLine> lines;  // by vendor, then part
    QList<PlanFold> folds;
    QStringList notes;      // what cannot be bought and why; offers left out and why
    double total = 0;       // in the data set's currency
    qint64 foldedLines() const;
    bool operator==(const PurchasePlan& other) const;
};

// What the plan does with the orders' own lines that go to lines already bought, one text each.
QStringList foldNotes(const PurchasePlan& plan);

// The plan for the shortages with the offers and rates given (the offers of every part; those of
// parts that are not short are ignored).
PurchasePlan makePurchasePlan(const ShortageReport& shortages, const QList<Offer>& offers, const CurrencyRates& rates);
// The plan for the data set as it is now.
PurchasePlan makePurchasePlan();

struct PlacedPlan {
    bool ok = false;
    QStringList purchaseOrders;  // the purchase orders given lines, in vendor order
};
// Writes the plan in one transaction: per vendor its open purchase order for no single order
// (status Created) or a new one, the lines with what they serve, the folds, and the orders' own
// lines taken over removed (with a purchase order they leave empty). Nothing when it failed.
PlacedPlan placePurchasePlan(const PurchasePlan& plan);

} // namespace kestrum
