#pragma once
// The terms of the offers in a distributor's answer: price breaks, minimum order, pack multiple,
// the seller's stock and lead time, and the currency. The result list shows one price of each
// offer; a transfer keeps all of its terms as the part's offer from that vendor.
#include "data/offers.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrum {

// Every offer of the answer with its vendor and order code as the result list names them, the
// part left empty; nothing when the text is not JSON. element14 answers carry no currency: the
// store's is taken. Breaks are put in rising order, a break without its quantity or price left
// out; an offer whose terms make no sense (a quantity or price that is no number, a quantity
// below 1 or not whole, a negative price, a quantity given twice, a minimum or multiple that is
// no count) carries the reason in `fault`.
std::optional<QList<Offer>> readElement14Terms(const QString& answer, const QString& store);
std::optional<QList<Offer>> readOctopartTerms(const QString& answer);

// The currency of an element14 store (by its host name); empty for a store not known.
QString element14StoreCurrency(const QString& store);

// The offer of that vendor and order code (both exact); nothing when the answer has none.
std::optional<Offer> findOfferTerms(const QList<Offer>& offers, const QString& vendor, const QString& sku);

} // namespace kestrum
