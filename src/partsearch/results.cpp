/*
 * Turns the distributors' JSON answers into rows of text cells and holds them in a table model
 * that can sort them. Each reader makes one row per offer, so a part with three offers repeats its
 * own cells in three rows, and keepIfComplete drops the rows that lack an identifying cell. A
 * click on a heading flips the shared direction and sorts inside a model reset, so views read
 * everything anew.
 */
#include "partsearch/results.h"

#include "data/settings.h"
#include "partsearch/answeroffers.h"
#include "platform/language.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrum {

namespace {
// Shared by every ResultListModel. It starts true and is flipped before a click sorts, so the
// first click sorts descending unless setSortAscending has changed it.
bool g_ascending = true;

// A value that is no array, or an empty array, gives an undefined value; the lookups chained onto
// it then give undefined too, so the readers need no checks of their own.
QJsonValue firstOf(const QJsonValue& array) { return array.toArray().at(0); }

void keepIfComplete(QList<ResultRow>& rows, const ResultRow& row)
{
    // Relies on the enum order: a column placed before ColSku becomes required as well. A missing
    // stock, cost, picture or data sheet does not drop the row.
    for (int c = 0; c <= ColSku; ++c) {
        if (row[c].isEmpty())
            return;
    }
    rows.append(row);
}

double sortNumber(const QString& text)
{
    const double d = leadingNumber(text);
    // A NaN compares false with everything and would break the ordering std::stable_sort needs, so
    // text without a number counts as 0.
    return std::isnan(d) ? 0.0 : d;
}
} // namespace

const QStringList& resultColumnTitles()
{
    // Must follow the order of ResultColumn, since headerData picks a title by its column number.
    static const QStringList titles{QStringLiteral("Part #"),    QStringLiteral("Description"),
                                    QStringLiteral("Manufacturer"), QStringLiteral("Vendor"),
                                    QStringLiteral("SKU"),       QStringLiteral("Available"),
                                    QStringLiteral("Cost"),      QStringLiteral("Image"),
                                    QStringLiteral("Data sheet")};
    return titles;
}

std::optional<QList<ResultRow>> readElement14Answer(const QString& answer)
{
    const std::optional<QList<AnswerOffer>> offers = element14Offers(answer);
    if (!offers)
        return std::nullopt;
    QList<ResultRow> rows;
    for (const AnswerOffer& a : *offers) {
        const QJsonObject& p = a.part;
        ResultRow row(ResultColumnCount);
        row[ColPartNumber] = answerText(p.value(QLatin1String("translatedManufacturerPartNumber")));
        row[ColDescription] = answerText(p.value(QLatin1String("displayName")));
        row[ColManufacturer] = answerText(p.value(QLatin1String("brandName")));
        row[ColVendor] = a.vendor;
        row[ColSku] = a.sku;
        row[ColAvailable] = answerText(a.stock);
        // The price shown is the first entry as the answer lists it, not the lowest.
        row[ColCost] = answerText(firstOf(a.offer.value(QLatin1String("prices"))).toObject().value(QLatin1String("cost")));
        row[ColImage] = answerText(p.value(QLatin1String("image")).toObject().value(QLatin1String("baseName")));
        row[ColDataSheet] = answerText(firstOf(p.value(QLatin1String("datasheets"))).toObject().value(QLatin1String("url")));
        keepIfComplete(rows, row);
    }
    return rows;
}

std::optional<QList<ResultRow>> readOctopartAnswer(const QString& answer)
{
    const std::optional<QList<AnswerOffer>> offers = octopartOffers(answer);
    if (!offers)
        return std::nullopt;
    QList<ResultRow> rows;
    for (const AnswerOffer& a : *offers) {
        const QJsonObject& item = a.part;
        const QJsonObject image = firstOf(item.value(QLatin1String("images"))).toObject();
        QString imageAddress = answerText(image.value(QLatin1String("url_90px")));
        // The small picture is preferred; the general address serves only when there is none.
        if (imageAddress.isEmpty())
            imageAddress = answerText(image.value(QLatin1String("url")));
        ResultRow row(ResultColumnCount);
        row[ColPartNumber] = answerText(item.value(QLatin1String("mpn")));
        row[ColDescription] = answerText(item.value(QLatin1String("short_description")));
        row[ColManufacturer] = answerText(item.value(QLatin1String("manufacturer")).toObject().value(QLatin1String("displayname")));
        row[ColVendor] = a.vendor;
        row[ColSku] = a.sku;
        row[ColAvailable] = answerText(a.stock);
        // Each price is a pair of quantity and price: from [[1, 0.50], [10, 0.40]] the first pair
        // is taken and its second element, 0.50, is shown.
        row[ColCost] = answerText(firstOf(a.offer.value(QLatin1String("prices"))).toArray().at(1));
        row[ColImage] = imageAddress;
        row[ColDataSheet] = answerText(firstOf(item.value(QLatin1String("datasheets"))).toObject().value(QLatin1String("url")));
        keepIfComplete(rows, row);
    }
    return rows;
}

bool sortAscending() { return g_ascending; }
void setSortAscending(bool ascending) { g_ascending = ascending; }

void sortResultRows(QList<ResultRow>& rows, int column, bool ascending)
{
    if (column < 0 || column >= ResultColumnCount)
        return;
    // Each cell is read as a number once, not once per comparison.
    QList<double> numbers(rows.size());
    // One cell with a number other than 0 makes the whole column numeric. "100", "20", "3" then
    // rise as 3, 20, 100, where text order would leave them as they are; blank cells sort as 0.
    bool numeric = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        numbers[i] = sortNumber(rows[i][column]);
        numeric = numeric || (!rows[i][column].isEmpty() && numbers[i] != 0.0);
    }
    // Positions are sorted instead of the rows, so numbers[i] keeps belonging to rows[i] during
    // the sort.
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (numeric)
            return ascending ? numbers[a] < numbers[b] : numbers[b] < numbers[a];
        // Descending swaps the operands instead of negating the result, so equal cells still
        // compare as equal and keep their order.
        return ascending ? rows[a][column] < rows[b][column] : rows[b][column] < rows[a][column];
    });
    QList<ResultRow> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in the order, so every row can be moved out without being read
    // again.
    for (qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ResultListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ResultColumnCount; }

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return cell(index.row(), index.column());
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ResultColumnCount)
        return QVariant();
    return translate(resultColumnTitles().at(section));
}

void ResultListModel::setRows(QList<ResultRow> rows)
{
    // The reset makes views drop the indexes they hold into the old rows, which may no longer
    // exist.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ResultListModel::clear() { setRows({}); }

QString ResultListModel::cell(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= ResultColumnCount)
        return QString();
    return rows_[row][column];
}

void ResultListModel::sortColumn(int column)
{
    // Checked before the flip, so a column out of range leaves the program's direction as it was.
    if (column < 0 || column >= ResultColumnCount)
        return;
    g_ascending = !g_ascending;
    beginResetModel();
    sortResultRows(rows_, column, g_ascending);
    endResetModel();
}

} // namespace kestrum
