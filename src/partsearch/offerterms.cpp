/*
 * Turns the flattened offers of an answer into Offer records with currency, price breaks, order
 * limits, stock and lead time. termsOf drives both services: it copies vendor and order code, lets
 * the service's own lambda read the fields, then has finish sort and check the breaks. A wrong
 * value does not drop the offer; the first complaint is kept in fault and the offer stays in the
 * list.
 */
#include "partsearch/offerterms.h"

#include "data/currency.h"
#include "partsearch/answeroffers.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

QString text(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    // This text only goes into the fault message of addBreak, so 12 significant digits are enough
    // and other JSON types may come out empty.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 12);
    return {};
}

// A number as the answer writes it, a number or a text holding one.
std::optional<double> number(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        // The conversion follows the C locale whatever the user's settings: " 0.25 " is read as
        // 0.25, while "1,000" is no number.
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

// A count of the answer: absent (or null) gives the fallback; anything else must be a whole
// number from `least` up, or the offer is faulty.
std::optional<qint64> count(const QJsonValue& v, qint64 least, Offer& o, const char* what)
{
    // Nothing is returned for an absent value and for a faulty one alike; only fault tells them
    // apart.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const std::optional<double> d = number(v);
    // The upper bound also keeps the conversion to qint64 below within range. With least at 1, the
    // values 0, 2.5 and "abc" are all faults.
    if (!d || !std::isfinite(*d) || *d != std::floor(*d) || *d < double(least) || *d > double(kMaxOfferQuantity)) {
        if (o.fault.isEmpty())
            o.fault = QStringLiteral("its %1 is not a whole number from %2 up").arg(QLatin1String(what)).arg(least);
        return std::nullopt;
    }
    return qint64(*d);
}

void addBreak(Offer& o, const QJsonValue& quantity, const QJsonValue& price)
{
    // A break that leaves out its quantity or price only says less; one that gives them wrong is garbage.
    if (quantity.isUndefined() || quantity.isNull() || price.isUndefined() || price.isNull())
        return;
    const std::optional<double> q = number(quantity);
    const std::optional<double> p = number(price);
    // A price of 0 is accepted, a quantity of 0 is not. The finite test comes first because text
    // such as "nan" or "inf" converts to a double.
    if (!q || !p || !std::isfinite(*q) || !std::isfinite(*p) || *q != std::floor(*q) || *q < 1 || *q > double(kMaxOfferQuantity)
        || *p < 0 || *p > 1e9) {
        if (o.fault.isEmpty())
            o.fault = QStringLiteral("the price break %1:%2 makes no sense").arg(text(quantity), text(price));
        return;
    }
    o.breaks.append({qint64(*q), *p});
}

// Rising quantities; a quantity given twice is a fault, not a choice between two prices.
void finish(Offer& o)
{
    // Answers may list breaks in any order, so 100, 1, 10 becomes 1, 10, 100 before checkBreaks
    // sees them. Equal quantities keep the order of the answer.
    std::stable_sort(o.breaks.begin(), o.breaks.end(), [](const PriceBreak& a, const PriceBreak& b) { return a.quantity < b.quantity; });
    // An earlier fault is the more telling one, since a rejected break is already missing from the
    // list checked here.
    if (o.fault.isEmpty()) {
        const QString reason = checkBreaks(o.breaks);
        if (!reason.isEmpty())
            o.fault = reason;
    }
    o.readOn = QDate::currentDate().toString(Qt::ISODate);
}

// Octopart's prices: v2 lists [quantity, price, currency]; later versions group [quantity, price]
// by currency. The data set's currency is taken when offered, else the first.
void readOctopartPrices(Offer& o, const QJsonValue& prices)
{
    const QString own = datasetCurrency();
    if (prices.isObject()) {
        const QJsonObject byCurrency = prices.toObject();
        if (byCurrency.isEmpty())
            return;
        // QJsonObject keeps its keys sorted, so the first currency is the first by name and not by
        // place in the answer: with EUR and USD offered and neither of them the data set's, EUR is
        // taken.
        o.currency = byCurrency.contains(own) ? own : currencyCode(byCurrency.begin().key());
        for (const QJsonValue& b : byCurrency.value(o.currency).toArray())
            addBreak(o, b.toArray().at(0), b.toArray().at(1));
        return;
    }
    const QJsonArray list = prices.toArray();
    // A first pass has to learn whether the own currency occurs at all, because the second pass
    // settles on a currency at the first row that qualifies.
    bool hasOwn = false;
    for (const QJsonValue& b : list)
        hasOwn = hasOwn || currencyCode(b.toArray().at(2).toString()) == own;
    for (const QJsonValue& b : list) {
        const QString currency = currencyCode(b.toArray().at(2).toString());
        // With rows in USD then EUR and EUR as own currency, the USD row is passed over and EUR is
        // fixed at its first row. Without any EUR row, USD is fixed at once and rows in other
        // currencies are left out.
        if (o.currency.isEmpty() && (hasOwn ? currency == own : true))
            o.currency = currency;
        if (currency == o.currency)
            addBreak(o, b.toArray().at(0), b.toArray().at(1));
    }
}

// The terms of every offer the answer has, `fill` reading the service's own fields.
template <typename Fill>
std::optional<QList<Offer>> termsOf(const std::optional<QList<AnswerOffer>>& read, Fill fill)
{
    // Text that was not JSON stays distinguishable from an answer without offers, which gives an
    // empty list.
    if (!read)
        return std::nullopt;
    QList<Offer> offers;
    for (const AnswerOffer& a : *read) {
        Offer o;
        o.vendor = a.vendor;
        o.sku = a.sku;
        fill(a, o);
        // This has to follow fill, which supplies the breaks to be sorted and may already have set
        // a fault.
        finish(o);
        offers << o;
    }
    return offers;
}

} // namespace

QString element14StoreCurrency(const QString& store)
{
    static const QHash<QString, QString> currencies{
        {QStringLiteral("www.newark.com"), QStringLiteral("USD")},   {QStringLiteral("uk.farnell.com"), QStringLiteral("GBP")},
        {QStringLiteral("fr.farnell.com"), QStringLiteral("EUR")},   {QStringLiteral("canada.newark.com"), QStringLiteral("CAD")},
        {QStringLiteral("ch.farnell.com"), QStringLiteral("CHF")},   {QStringLiteral("au.element14.com"), QStringLiteral("AUD")},
        {QStringLiteral("de.farnell.com"), QStringLiteral("EUR")},   {QStringLiteral("hk.element14.com"), QStringLiteral("HKD")}};
    // A store that is not in the table gives an empty currency.
    return currencies.value(store.trimmed().toLower());
}

std::optional<QList<Offer>> readElement14Terms(const QString& answer, const QString& store)
{
    const QString currency = element14StoreCurrency(store);
    return termsOf(element14Offers(answer), [&](const AnswerOffer& a, Offer& o) {
        o.currency = currency;
        // Breaks are read before the counts, so when several values are wrong the fault names the
        // break.
        for (const QJsonValue& b : a.offer.value(QLatin1String("prices")).toArray())
            addBreak(o, b.toObject().value(QLatin1String("from")), b.toObject().value(QLatin1String("cost")));
        o.minimum = count(a.offer.value(QLatin1String("translatedMinimumOrderQuality")), 0, o, "minimum order").value_or(0);
        // A pack size of 0 is a fault, yet multiple still becomes 1, so it is at least 1 even in a
        // faulty offer.
        o.multiple = count(a.offer.value(QLatin1String("packSize")), 1, o, "pack size").value_or(1);
        o.vendorStock = count(a.stock, 0, o, "stock");
        o.leadDays = count(a.offer.value(QLatin1String("stock")).toObject().value(QLatin1String("leastLeadTime")), 0, o, "lead time");
    });
}

std::optional<QList<Offer>> readOctopartTerms(const QString& answer)
{
    return termsOf(octopartOffers(answer), [](const AnswerOffer& a, Offer& o) {
        readOctopartPrices(o, a.offer.value(QLatin1String("prices")));
        o.minimum = count(a.offer.value(QLatin1String("moq")), 0, o, "minimum order").value_or(0);
        o.multiple = count(a.offer.value(QLatin1String("order_multiple")), 1, o, "order multiple").value_or(1);
        // Stock and lead time get no fallback: an absent value stays unset and is not mistaken for
        // 0.
        o.vendorStock = count(a.stock, 0, o, "stock");
        o.leadDays = count(a.offer.value(QLatin1String("factory_lead_days")), 0, o, "lead time");
    });
}

std::optional<Offer> findOfferTerms(const QList<Offer>& offers, const QString& vendor, const QString& sku)
{
    // The comparison is exact, including case, and the first match wins when an answer lists the
    // same vendor and order code twice.
    for (const Offer& o : offers)
        if (o.vendor == vendor && o.sku == sku)
            return o;
    return std::nullopt;
}

} // namespace kestrum
