/*
 * Keeps vendor offers and currency rates, reports the shortages of open orders, and plans the
 * purchases that cover them. Offers and rates are entered and listed by offer, offers and rate;
 * shortages and plan report on the data set as a whole and take no part. Tables go to standard
 * output with tabs between the columns, while remarks about a plan go through note to standard
 * error. Plan changes the data set only when --yes was given.
 */
#include "cli/cli.h"

#include "data/currency.h"
#include "data/offers.h"
#include "data/records.h"
#include "orders/ordertext.h"
#include "orders/purchaseplan.h"
#include "orders/shortages.h"

#include <QDate>

#include <cstdio>

namespace kestrum::cli {
namespace {

// Standard error keeps these remarks out of the table, so the output of plan can be piped into
// another program.
void note(const QString& caption, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
}

// A missing value becomes an empty field, distinct from a known 0, and the columns after it keep
// their places.
QString countText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

void printOffer(const Offer& o)
{
    // An offer without a currency is printed with the data set's own, so the field is filled in
    // for the reader.
    out(QStringList{o.part, o.vendor, o.sku, o.currency.isEmpty() ? datasetCurrency() : o.currency, QString::number(o.minimum),
                    QString::number(o.multiple), breaksText(o.breaks), countText(o.leadDays), countText(o.vendorStock), o.readOn}
            .join(QLatin1Char('\t')));
}

// A count option: absent keeps the fallback; present, it must be a whole number from `least` up.
bool countOption(Args& args, const QString& name, qint64 least, qint64& value, QString& error)
{
    // The control character is a default nobody types, so an absent option differs from one given
    // with an empty value. The empty value goes on to parseCount instead of passing as absent.
    const QString text = args.option(name, QStringLiteral("\x01"));
    if (text == QLatin1String("\x01"))
        return true;
    // The upper bound kMaxOfferQuantity holds for all three options read this way, --lead-days
    // included. value is written only after both bounds are met, so a refused option leaves the
    // fallback in place.
    const std::optional<qint64> v = parseCount(text, least);
    if (!v || *v > kMaxOfferQuantity) {
        error = QStringLiteral("--%1 must be a whole number from %2 up, not \"%3\"").arg(name).arg(least).arg(text);
        return false;
    }
    value = *v;
    return true;
}

int runOffer(Context& ctx, Args& args)
{
    Offer o;
    o.sku = args.option(QStringLiteral("sku"));
    o.currency = currencyCode(args.option(QStringLiteral("currency")));
    // -1 marks the option as absent, because 0 is a valid lead time: "--lead-days 0" sets leadDays
    // to 0, and without the option it stays unset.
    qint64 lead = -1;
    QString error;
    if (!countOption(args, QStringLiteral("moq"), 0, o.minimum, error) || !countOption(args, QStringLiteral("multiple"), 1, o.multiple, error)
        || !countOption(args, QStringLiteral("lead-days"), 0, lead, error))
        return usageError(error);
    if (lead >= 0)
        o.leadDays = lead;
    QStringList pos;
    // Part, vendor and at least one price break are needed; -1 leaves the number of breaks open.
    // From "R1 V 1:0.10 100:0.05", mid(2) passes the last two on to parseBreaks.
    if (!args.positional(pos, 3, -1))
        return usageError(args.error);
    const std::optional<QList<PriceBreak>> breaks = parseBreaks(pos.mid(2), &error);
    if (!breaks)
        return usageError(error);
    o.breaks = *breaks;
    o.vendor = pos[1].trimmed();
    openDataStore(ctx);
    const QueryRows part = findPart(pos[0], {QStringLiteral("Part #")});
    if (!part.ok)
        return 1;
    if (part.isEmpty())
        return usageError(QStringLiteral("no part ") + pos[0]);
    // The offer is stored under the part number as the data set spells it, not as it was typed.
    o.part = part.value(0, 0);
    const std::optional<CurrencyRates> rates = readCurrencyRates();
    if (!rates)
        return 1;
    // The rates are read just for this check, which comes before putOffer so that a refused offer
    // is not stored.
    const QString reason = checkOffer(o, &*rates);
    if (!reason.isEmpty())
        return usageError(reason);
    if (!putOffer(o))
        return 1;
    printOffer(o);
    return 0;
}

int runOffers(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 1, 1))
        return usageError(args.error);
    openDataStore(ctx);
    // No value means the read failed; an empty list is a part without offers, which prints nothing
    // and returns 0.
    const std::optional<QList<Offer>> offers = offersOfPart(pos[0]);
    if (!offers)
        return 1;
    for (const Offer& o : *offers)
        printOffer(o);
    return 0;
}

int runRate(Context& ctx, Args& args)
{
    const bool remove = args.flag(QStringLiteral("remove"));
    QStringList pos;
    // With --remove exactly one currency is taken. Otherwise none lists the rates and two set one;
    // a single one also passes here and is refused below with a clearer message.
    if (!args.positional(pos, remove ? 1 : 0, remove ? 1 : 2))
        return usageError(args.error);
    if (pos.size() == 1 && !remove)
        return usageError(QStringLiteral("give the rate of ") + pos[0] + QStringLiteral(" (or --remove)"));
    openDataStore(ctx);
    // Removing ends the command here, without the list that follows a set rate.
    if (remove)
        return removeCurrencyRate(pos[0]) ? 0 : 1;
    if (pos.size() == 2) {
        bool isNumber = false;
        const double rate = pos[1].toDouble(&isNumber);
        // The text is prepared first because an argument that is not a number never reaches
        // setCurrencyRate. When setCurrencyRate itself fails, an empty error returns 1, and any
        // other text is reported as a usage error.
        QString error = QStringLiteral("the rate must be a number above 0, not \"%1\"").arg(pos[1]);
        if (!isNumber || !setCurrencyRate(pos[0], rate, &error))
            return error.isEmpty() ? 1 : usageError(error);
    }
    const std::optional<CurrencyRates> rates = readCurrencyRates();
    if (!rates)
        return 1;
    // Sorting gives the same order on every run, whatever order the container returns its keys in.
    QStringList codes = rates->rates.keys();
    codes.sort();
    for (const QString& code : codes)
        out(code + QLatin1Char('\t') + QString::number(rates->rates.value(code), 'g', 12) + QLatin1Char('\t') + datasetCurrency());
    return 0;
}

int runShortages(Context& ctx, Args& args)
{
    const bool shortOnly = args.flag(QStringLiteral("short"));
    QStringList pos;
    if (!args.positional(pos, 0, 0))
        return usageError(args.error);
    openDataStore(ctx);
    const ShortageReport report = readShortages();
    if (!report.ok)
        return 1;
    out(QStringLiteral("part\tneed\tstock\tallocated\ton order\tshort\torders"));
    for (const PartShortage& s : report.parts) {
        // Without --short, parts that are fully covered are listed too, with 0 in the short
        // column.
        if (shortOnly && s.shortfall == 0)
            continue;
        out(QStringList{s.part, QString::number(s.need), QString::number(s.stock), QString::number(s.allocated),
                        QString::number(s.onOrder), QString::number(s.shortfall), causesText(s.causes)}
                .join(QLatin1Char('\t')));
    }
    return 0;
}

int runPlan(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 0, 0))
        return usageError(args.error);
    openDataStore(ctx);
    const PurchasePlan plan = makePurchasePlan();
    if (!plan.ok)
        return 1;
    const QString own = datasetCurrency();
    // The titles and the fields in the loop below are matched by position alone, so a new column
    // has to go into both at the same place.
    out(QStringLiteral("vendor\tpart\tsku\tquantity\tprice\tcurrency\tunit cost\ttotal\tlead days\ttakes over\tserves"));
    // Unit prices and costs keep up to 12 significant digits, because a price for one small part
    // can be far below the smallest coin; the line's total goes through money.
    for (const PlanLine& l : plan.lines)
        out(QStringList{l.vendor, l.part, l.sku, QString::number(l.quantity), QString::number(l.unitPrice, 'g', 12), l.currency,
                        QString::number(l.unitCost, 'g', 12), money(l.total), countText(l.leadDays),
                        QString::number(l.folded.size()), causesText(l.serves)}
                .join(QLatin1Char('\t')));
    const QString caption = QStringLiteral("Plan");
    for (const QString& n : foldNotes(plan) + plan.notes)
        note(caption, n);
    note(caption, QStringLiteral("%1 lines, %2 %3; %4 lines of the orders taken over.")
                      .arg(plan.lines.size())
                      .arg(money(plan.total), own)
                      .arg(plan.foldedLines()));
    // Without --yes the command ends as a preview. A plan with no new lines can still have folds
    // to carry out, so both lists must be empty before there is nothing to place.
    if (!ctx.yes || (plan.lines.isEmpty() && plan.folds.isEmpty()))
        return 0;
    // The plan placed is the very one printed above, not a newly computed one, so the user gets
    // what was shown.
    const PlacedPlan placed = placePurchasePlan(plan);
    if (!placed.ok)
        return 1;
    for (const QString& po : placed.purchaseOrders)
        note(caption, QStringLiteral("made %1").arg(po));
    return 0;
}

const Register regOffer({QStringLiteral("offer"),
                         QStringLiteral("offer PART VENDOR [--sku S] [--currency C] [--moq N] [--multiple N] [--lead-days N] QTY:PRICE...  "
                                        "add or replace the vendor's offer for a part, with its price breaks"),
                         runOffer});
const Register regOffers({QStringLiteral("offers"),
                          QStringLiteral("offers PART           print the part's vendor offers (vendor, sku, currency, minimum, "
                                         "multiple, breaks, lead days, vendor stock, date read)"),
                          runOffers});
const Register regRate({QStringLiteral("rate"),
                        QStringLiteral("rate [CUR RATE | CUR --remove]  set or remove what one CUR is worth in the data set's "
                                       "currency; print the rates"),
                        runRate});
const Register regShortages({QStringLiteral("shortages"),
                             QStringLiteral("shortages [--short]   print per part what the open orders need, stock, allocated, on "
                                            "order, short and the orders short"),
                             runShortages});
const Register regPlan({QStringLiteral("plan"),
                        QStringLiteral("plan                  print what to buy for the shortages, from which offer; --yes makes "
                                       "the purchase orders"),
                        runPlan});

} // namespace
} // namespace kestrum::cli
