#pragma once
// How amounts of money are shown in the windows and on paper: with at least two decimals, so
// that 4.6 reads as 4.60, while a price kept with more decimals (0.0125) shows all of them. The
// stored values are never changed; only their text on the screen and the page is.
#include <QString>

namespace kestrum {

// Whether the column of that table holds an amount of money: costs, extensions, totals,
// labour rates and sales prices. Counts, hours, the tax rate and currency codes are not money.
bool isMoneyColumn(const QString& table, const QString& column);

// A stored amount as it is shown: two decimals at least, more when the stored text has more
// that are not trailing zeros. Text that is not a plain number is shown as stored.
QString moneyText(const QString& stored);

// The text a cell of the column shows: moneyText for money columns, the stored text otherwise.
QString shownCellText(const QString& table, const QString& column, const QString& stored);

} // namespace kestrum
