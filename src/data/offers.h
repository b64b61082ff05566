#pragma once
// Vendor offers of a part: who sells it under which number, in which currency, from how many
// (minimum order, pack multiple), at which price breaks, how soon, and how many the vendor had
// when the offer was read. A part has at most one offer per vendor (vendors compared ignoring
// case). Every offer written is checked first: a bad one is refused with the reason and nothing
// is written.
#include "data/currency.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

struct PriceBreak {
    qint64 quantity = 0;  // the price holds from this many on
    double price = 0.0;   // unit price in the offer's currency
    bool operator==(const PriceBreak&) const = default;
};

struct Offer {
    QString part;
    QString vendor;
    QString sku;
    QString currency;          // upper case; empty means the data set's currency
    qint64 minimum = 0;        // minimum order quantity; 0 for none
    qint64 multiple = 1;       // sold in packs of this many
    QList<PriceBreak> breaks;  // rising quantities
    std::optional<qint64> leadDays;
    std::optional<qint64> vendorStock;  // unknown when absent
    QString readOn;                     // yyyy-MM-dd the terms were read; empty when typed in
    // Why a stored offer cannot be used (its breaks no longer read); empty when it can.
    QString fault;
};

// Quantities beyond this are typing errors (or absurd answers), not orders.
inline constexpr qint64 kMaxOfferQuantity = 1'000'000'000'000;

// "100:0.05 500:0.03": each break as quantity and price, in rising order.
QString breaksText(const QList<PriceBreak>& breaks);
// Reads breaks written as "QTY:PRICE" items, separated by blanks, commas or semicolons. Refused,
// with the reason in *error, when an item is not QTY:PRICE, a quantity is not a whole number from
// 1 up, a price is negative or no number, or the quantities do not rise (out of order, repeated).
std::optional<QList<PriceBreak>> parseBreaks(const QString& text, QString* error);
std::optional<QList<PriceBreak>> parseBreaks(const QStringList& items, QString* error);
// The reason breaks cannot be used as they are; empty when they can.
QString checkBreaks(const QList<PriceBreak>& breaks);

// A whole number typed for a count (minimum, multiple, lead days, stock): digits only, at least
// `least`; nothing when it is not.
std::optional<qint64> parseCount(const QString& text, qint64 least);

// The reason the offer cannot be stored; empty when it can. With rates given, a currency
// without a rate is refused too: typed in, it is a mistake, while a distributor's currency is
// kept as told (a plan leaves such an offer out and says why).
QString checkOffer(const Offer& offer, const CurrencyRates* rates = nullptr);

// The offers of one part, in the order they were stored; nothing when the read failed.
std::optional<QList<Offer>> offersOfPart(const QString& part);
// Every stored offer (for a plan over many parts); nothing when the read failed.
std::optional<QList<Offer>> allOffers();

// Adds the offer, or replaces the part's offer from that vendor. False (after a message) when it
// is refused (checkOffer without rates) or could not be written; nothing is changed then.
[[nodiscard]] bool putOffer(const Offer& offer);
// The part's offers become exactly these (the record editor's grid). Checked like putOffer; the
// caller holds the transaction.
[[nodiscard]] bool replaceOffers(const QString& part, const QList<Offer>& offers);

} // namespace kestrum
