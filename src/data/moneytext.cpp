#include "data/moneytext.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace kestrum {

namespace {
struct MoneyColumn {
    const char* table;
    const char* column;
};

// By the tables' definitions: every column there that holds an amount in the data set's currency.
constexpr MoneyColumn kMoneyColumns[] = {
    {"BOM", "Part Cost"},        {"BOM", "Extended"},          {"PART", "Part Cost"},        {"PART", "Sales Price"},
    {"TASK", "Rate"},            {"TASK", "Total"},            {"ORD", "Target Parts"},      {"ORD", "Target Labor"},
    {"ORD", "Target Total"},     {"ORD", "Actual Parts"},      {"ORD", "Actual Labor"},      {"ORD", "Actual Total"},
    {"PO", "Sub-Total"},         {"PO", "Shipping Cost"},      {"PO", "Total"},              {"CUSTOMER", "Sub-Total"},
    {"CUSTOMER", "Shipping Cost"}, {"CUSTOMER", "Total"},      {"POITEMS", "Cost"},          {"POITEMS", "Extended"},
    {"WORKORDER", "Rate"},       {"WORKORDER", "Total"},
};

// Digits with an optional point and decimals, then the decimals padded to two or trimmed of
// trailing zeros down to two.
QString withTwoDecimalsAtLeast(QString sign, QString whole, QString decimals)
{
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (decimals.size() > 2 && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    while (decimals.size() < 2)
        decimals += QLatin1Char('0');
    if (sign == QLatin1String("+"))
        sign.clear();
    return sign + whole + QLatin1Char('.') + decimals;
}
} // namespace

bool isMoneyColumn(const QString& table, const QString& column)
{
    for (const MoneyColumn& m : kMoneyColumns)
        if (table.compare(QLatin1String(m.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(m.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString moneyText(const QString& stored)
{
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    static const QRegularExpression scientific(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)[eE][+-]?\\d+$"));
    const QString t = stored.trimmed();
    // The text itself is kept where it can be, so no decimal the user typed is rounded away.
    const QRegularExpressionMatch m = plain.match(t);
    if (m.hasMatch() && (!m.capturedView(2).isEmpty() || !m.capturedView(3).isEmpty()))
        return withTwoDecimalsAtLeast(m.captured(1), m.captured(2), m.captured(3));
    if (scientific.match(t).hasMatch()) {
        // A very small or large amount the database wrote with an exponent.
        const double value = t.toDouble();
        if (std::isfinite(value)) {
            const QString fixed = QString::number(value, 'f', QLocale::FloatingPointShortest);
            const QRegularExpressionMatch f = plain.match(fixed);
            if (f.hasMatch())
                return withTwoDecimalsAtLeast(f.captured(1), f.captured(2), f.captured(3));
        }
    }
    return stored;
}

QString shownCellText(const QString& table, const QString& column, const QString& stored)
{
    return isMoneyColumn(table, column) ? moneyText(stored) : stored;
}

} // namespace kestrum
