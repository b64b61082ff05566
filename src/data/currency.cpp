/*
 * Keeps exchange rates in the CurrencyRate table and answers what one unit of a currency is worth
 * in the data set's own. Codes pass through one normal form before they are compared, looked up or
 * stored, so " eur" and "EUR" are the same currency. Writes run in a Database::Scope, and
 * replacing the whole list nests the single-rate write inside its own scope, so one bad entry
 * undoes the lot.
 */
#include "data/currency.h"

#include "data/appdata.h"
#include "data/database.h"

#include <cmath>

namespace kestrum {

QString datasetCurrency() { return currencyCode(appData().currencyCode); }

QString currencyCode(const QString& text) { return text.trimmed().toUpper(); }

bool isCurrencyCode(const QString& code)
{
    if (code.size() != 3)
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    return true;
}

std::optional<double> CurrencyRates::rateOf(const QString& code) const
{
    const QString c = currencyCode(code);
    // Tested before the lookup, so a stored row for the data set's own currency cannot override
    // the 1.
    if (c.isEmpty() || c == datasetCurrency())
        return 1.0;
    const auto it = rates.constFind(c);
    if (it == rates.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<CurrencyRates> readCurrencyRates()
{
    // Rows whose codes normalize alike share one key and the highest id wins: "eur" 1.1 with id 3
    // and "EUR" 1.2 with id 7 give 1.2.
    const QueryRows rows = db().select(QStringLiteral("Select [Currency],[Rate] from CurrencyRate order by id"));
    if (!rows.ok)
        return std::nullopt;
    CurrencyRates out;
    for (const QStringList& row : rows.rows) {
        bool ok = false;
        const double rate = row.value(1).toDouble(&ok);
        // A row made with another tool that holds no usable rate is no rate at all.
        if (ok && std::isfinite(rate) && rate > 0)
            out.rates.insert(currencyCode(row.value(0)), rate);
    }
    return out;
}

bool setCurrencyRate(const QString& code, double rate, QString* error)
{
    const QString c = currencyCode(code);
    QString reason;
    if (!isCurrencyCode(c))
        reason = QStringLiteral("A currency is written with three letters, not \"%1\".").arg(code);
    else if (c == datasetCurrency())
        reason = QStringLiteral("%1 is the data set's own currency: its rate is always 1.").arg(c);
    else if (!std::isfinite(rate) || rate <= 0)
        reason = QStringLiteral("The rate of %1 must be a number above 0.").arg(c);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // Delete and insert stand or fall together. Without an open scope neither runs, since the
    // delete alone would lose the old rate.
    Database::Scope scope;
    const bool done = scope.isOpen() && removeCurrencyRate(c)
        && db().exec(QStringLiteral("Insert into CurrencyRate ([Currency],[Rate]) values (?,?)"), {c, rate});
    if (!done)
        scope.rollback();
    return done;
}

bool removeCurrencyRate(const QString& code)
{
    return db().exec(QStringLiteral("Delete from CurrencyRate where lower([Currency]) = lower(?)"), {currencyCode(code)});
}

bool replaceCurrencyRates(const QList<std::pair<QString, double>>& rates, QString* error)
{
    // Checked before the table is touched: setCurrencyRate replaces, so a second "USD" would
    // silently overwrite the first.
    QStringList seen;
    for (const auto& [code, rate] : rates) {
        if (seen.contains(currencyCode(code))) {
            if (error)
                *error = QStringLiteral("%1 is given twice.").arg(currencyCode(code));
            return false;
        }
        seen << currencyCode(code);
    }
    Database::Scope scope;
    bool done = scope.isOpen() && db().exec(QStringLiteral("Delete from CurrencyRate"));
    // The first failure stops further writes, which keeps its reason in *error; the rollback then
    // brings the deleted rows back. An empty list just clears the table.
    for (const auto& [code, rate] : rates)
        done = done && setCurrencyRate(code, rate, error);
    if (!done)
        scope.rollback();
    return done;
}

} // namespace kestrum
