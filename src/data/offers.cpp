/*
 * Turns Offer values into rows of the OFFER table and back, with the price breaks packed into one
 * text column that breaksText writes and parseBreaks reads. Writing is strict: putOffer and
 * replaceOffers pass their offers through checkOffer before the old rows are deleted. Reading is
 * lenient: a row whose terms no longer make sense still comes back, with the reason in its fault.
 * Reads and writes go through the shared db(), so the outcome of a write also depends on the
 * transaction around it.
 */
#include "data/offers.h"

#include "data/database.h"
#include "data/settings.h"
#include "platform/prompter.h"

#include <QRegularExpression>

#include <cmath>

namespace kestrum {

namespace {
// The order is a contract: offerOfRow reads the cells by these positions, and insertOffer binds
// its ten values in the same order.
const QString kColumns = QStringLiteral("[Part #],[Vendor],[SKU],[Currency],[MOQ],[Multiple],[Breaks],[Lead Days],[Stock],[Read]");

// A price nobody asks per piece; beyond it an answer or a typed price is taken for garbage.
constexpr double kMaxPrice = 1e9;

// Twelve significant digits write the highest accepted price, 1000000000, without an exponent. A
// tiny price may get one (0.00001 becomes 1e-05), which parseBreaks reads back.
QString priceText(double price) { return QString::number(price, 'g', 12); }

// Keeps an empty cell apart from a stored 0, so that an unknown stock is not taken for none left.
std::optional<qint64> storedCount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return qint64(leadingNumber(text));
}

Offer offerOfRow(const QStringList& row)
{
    Offer o;
    o.part = row.value(0);
    o.vendor = row.value(1);
    o.sku = row.value(2);
    o.currency = currencyCode(row.value(3));
    o.minimum = storedCount(row.value(4)).value_or(0);
    o.multiple = storedCount(row.value(5)).value_or(1);
    QString error;
    // Breaks that cannot be read leave the list empty and set the fault; the row is still
    // returned, so one bad offer does not hide the others.
    if (const auto breaks = parseBreaks(row.value(6), &error))
        o.breaks = *breaks;
    else
        o.fault = error;
    o.leadDays = storedCount(row.value(7));
    o.vendorStock = storedCount(row.value(8));
    o.readOn = row.value(9);
    // A fault found in the breaks is kept in preference to this one.
    if (o.fault.isEmpty() && (o.minimum < 0 || o.multiple < 1))
        o.fault = QStringLiteral("its minimum or multiple is not a count");
    return o;
}

// The condition is appended directly after the table name, so it must start with a blank or be
// empty. What the user typed belongs in values, bound to the question marks, not in the
// condition's text.
std::optional<QList<Offer>> offersWhere(const QString& where, const SqlValues& values)
{
    const QueryRows rows = db().select(QStringLiteral("Select ") + kColumns + QStringLiteral(" from OFFER") + where + QStringLiteral(" order by id"), values);
    if (!rows.ok)
        return std::nullopt;
    QList<Offer> out;
    out.reserve(rows.size());
    for (const QStringList& row : rows.rows)
        out << offerOfRow(row);
    return out;
}

SqlValue optionalValue(const std::optional<qint64>& v) { return v ? SqlValue(*v) : SqlValue(nullptr); }

bool insertOffer(const Offer& o)
{
    return db().exec(QStringLiteral("Insert into OFFER (") + kColumns + QStringLiteral(") values (?,?,?,?,?,?,?,?,?,?)"),
                     {o.part, o.vendor, o.sku, currencyCode(o.currency), o.minimum, o.multiple, breaksText(o.breaks),
                      optionalValue(o.leadDays), optionalValue(o.vendorStock), o.readOn});
}

// The reason the offers cannot be stored, told once; false then.
bool acceptable(const QList<Offer>& offers)
{
    QStringList vendors;
    for (const Offer& o : offers) {
        QString reason = checkOffer(o);
        if (reason.isEmpty() && vendors.contains(o.vendor, Qt::CaseInsensitive))
            reason = QStringLiteral("%1 has two offers for %2; keep one.").arg(o.vendor, o.part);
        if (!reason.isEmpty()) {
            messageBoxUntranslated(reason, QStringLiteral("Offer"), MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
        vendors << o.vendor;
    }
    return true;
}
} // namespace

QString breaksText(const QList<PriceBreak>& breaks)
{
    QStringList items;
    for (const PriceBreak& b : breaks)
        items << QString::number(b.quantity) + QLatin1Char(':') + priceText(b.price);
    return items.join(QLatin1Char(' '));
}

std::optional<QList<PriceBreak>> parseBreaks(const QString& text, QString* error)
{
    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    return parseBreaks(text.split(separators, Qt::SkipEmptyParts), error);
}

std::optional<QList<PriceBreak>> parseBreaks(const QStringList& items, QString* error)
{
    // The caller may pass a null error when it does not need the reason.
    auto refuse = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QList<PriceBreak> breaks;
    for (const QString& item : items) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return refuse(QStringLiteral("The price break \"%1\" is not written QTY:PRICE.").arg(item));
        // A quantity that does not parse becomes 0 and fails the test below. The upper limit still
        // needs its own test, since parseCount lets through up to 15 digits.
        const qint64 quantity = parseCount(item.left(colon), 1).value_or(0);
        if (quantity < 1 || quantity > kMaxOfferQuantity)
            return refuse(QStringLiteral("The quantity of the price break \"%1\" is not a whole number from 1 up.").arg(item));
        bool isNumber = false;
        const double price = item.mid(colon + 1).trimmed().toDouble(&isNumber);
        if (!isNumber || !std::isfinite(price) || price < 0 || price > kMaxPrice)
            return refuse(QStringLiteral("The price of the price break \"%1\" is not a number from 0 up.").arg(item));
        breaks.append({quantity, price});
    }
    // Each item is sound by now; this adds the order between them: "500:0.03 100:0.05" is refused
    // because 100 comes after 500.
    const QString reason = checkBreaks(breaks);
    if (!reason.isEmpty())
        return refuse(reason);
    return breaks;
}

// Repeats the range tests of parseBreaks because an Offer can also be filled in without parsing.
// Comparing neighbours is enough to prove the whole list rises. An empty list passes here;
// checkOffer is what refuses it.
QString checkBreaks(const QList<PriceBreak>& breaks)
{
    for (qsizetype i = 0; i < breaks.size(); ++i) {
        const PriceBreak& b = breaks[i];
        if (b.quantity < 1 || b.quantity > kMaxOfferQuantity)
            return QStringLiteral("A price break's quantity must be a whole number from 1 up, not %1.").arg(b.quantity);
        if (!std::isfinite(b.price) || b.price < 0 || b.price > kMaxPrice)
            return QStringLiteral("A price break's price must be a number from 0 up, not %1.").arg(priceText(b.price));
        if (i > 0 && b.quantity == breaks[i - 1].quantity)
            return QStringLiteral("The price break at %1 is given twice.").arg(b.quantity);
        if (i > 0 && b.quantity < breaks[i - 1].quantity)
            return QStringLiteral("The price breaks are out of order: %1 comes after %2.").arg(b.quantity).arg(breaks[i - 1].quantity);
    }
    return {};
}

std::optional<qint64> parseCount(const QString& text, qint64 least)
{
    const QString t = text.trimmed();
    // Fifteen digits fit a qint64, so the conversion below cannot overflow.
    if (t.isEmpty() || t.size() > 15)
        return std::nullopt;
    // Signs, points and separators are refused too: "+5" and "1,000" give nothing.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 value = t.toLongLong();
    if (value < least)
        return std::nullopt;
    return value;
}

QString checkOffer(const Offer& o, const CurrencyRates* rates)
{
    if (o.part.trimmed().isEmpty())
        return QStringLiteral("An offer needs the part it is for.");
    if (o.vendor.trimmed().isEmpty())
        return QStringLiteral("The offer for %1 names no vendor.").arg(o.part);
    if (o.breaks.isEmpty())
        return QStringLiteral("The offer of %1 for %2 has no price break.").arg(o.vendor, o.part);
    const QString breaks = checkBreaks(o.breaks);
    if (!breaks.isEmpty())
        return breaks;
    if (o.minimum < 0 || o.minimum > kMaxOfferQuantity)
        return QStringLiteral("The minimum order of %1 for %2 must be a whole number from 0 up.").arg(o.vendor, o.part);
    if (o.multiple < 1 || o.multiple > kMaxOfferQuantity)
        return QStringLiteral("The order multiple of %1 for %2 must be a whole number from 1 up.").arg(o.vendor, o.part);
    if (o.leadDays && (*o.leadDays < 0 || *o.leadDays > 10000))
        return QStringLiteral("The lead time of %1 for %2 must be a number of days from 0 up.").arg(o.vendor, o.part);
    if (o.vendorStock && (*o.vendorStock < 0 || *o.vendorStock > kMaxOfferQuantity))
        return QStringLiteral("The stock of %1 for %2 must be a whole number from 0 up.").arg(o.vendor, o.part);
    // The normalized code is tested, while the message quotes the currency as it was given. An
    // empty one passes, as it stands for the data set's currency.
    const QString currency = currencyCode(o.currency);
    if (!currency.isEmpty() && !isCurrencyCode(currency))
        return QStringLiteral("A currency is written with three letters, not \"%1\".").arg(o.currency);
    if (rates && !rates->rateOf(currency))
        return QStringLiteral("%1 has no rate to %2: add its rate before offers in it.").arg(currency, datasetCurrency());
    return {};
}

std::optional<QList<Offer>> offersOfPart(const QString& part)
{
    return offersWhere(QStringLiteral(" where lower([Part #]) = lower(?)"), {part});
}

std::optional<QList<Offer>> allOffers() { return offersWhere(QString(), {}); }

bool putOffer(const Offer& offer)
{
    // Checked before the scope opens, so a refused offer touches no row.
    if (!acceptable({offer}))
        return false;
    // Delete and insert must succeed together: if the insert fails, the rollback brings the
    // vendor's former offer back.
    Database::Scope scope;
    const bool done = scope.isOpen()
        && db().exec(QStringLiteral("Delete from OFFER where lower([Part #]) = lower(?) and lower([Vendor]) = lower(?)"),
                     {offer.part, offer.vendor})
        && insertOffer(offer);
    if (!done)
        scope.rollback();
    return done;
}

bool replaceOffers(const QString& part, const QList<Offer>& offers)
{
    // Works on a copy whose part is overwritten, so that no row can be stored under a part other
    // than the one whose offers are deleted.
    QList<Offer> own = offers;
    for (Offer& o : own)
        o.part = part;
    // The check comes first and stops the delete when it fails. An empty list passes it and simply
    // removes the part's offers.
    if (!acceptable(own) || !db().exec(QStringLiteral("Delete from OFFER where lower([Part #]) = lower(?)"), {part}))
        return false;
    // A failure here comes after the delete and perhaps some inserts. Nothing is undone in this
    // function, so the caller must roll its transaction back on false.
    for (const Offer& o : own)
        if (!insertOffer(o))
            return false;
    return true;
}

} // namespace kestrum
