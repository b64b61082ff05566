#pragma once
// Rates between the data set's currency and the others, kept by the user in the settings table
// CurrencyRate: one row per currency, the worth of one unit of it in the data set's currency.
// Amounts in another currency are converted only through these; one without a rate is never
// compared or added as if it were the data set's own.
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

#include <optional>

namespace kestrum {

// The data set's currency code, as Setup keeps it.
QString datasetCurrency();

// A code as stored: trimmed, upper case.
QString currencyCode(const QString& text);
// Three letters A-Z (after currencyCode).
bool isCurrencyCode(const QString& code);

struct CurrencyRates {
    QHash<QString, double> rates;  // code -> worth of one unit in the data set's currency
    // 1 for the data set's currency (and an empty code); nothing for a code without a rate.
    std::optional<double> rateOf(const QString& code) const;
};

// The stored rates; nothing when the read failed (reported).
std::optional<CurrencyRates> readCurrencyRates();
// Stores the rate of a currency, replacing the one it had. Refused (with the reason in *error) for
// a code that is not three letters, the data set's own currency, and a rate that is not a number
// above 0; false without a reason when the write failed (reported).
[[nodiscard]] bool setCurrencyRate(const QString& code, double rate, QString* error);
[[nodiscard]] bool removeCurrencyRate(const QString& code);
// The rates become exactly these (the rates table as the user edits it), all or none: refused as
// setCurrencyRate refuses, with the reason in *error, and then nothing is changed.
[[nodiscard]] bool replaceCurrencyRates(const QList<std::pair<QString, double>>& rates, QString* error);

} // namespace kestrum
