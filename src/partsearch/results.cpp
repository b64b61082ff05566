#include "partsearch/results.h"

#include "data/settings.h"
#include "platform/language.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrum {

namespace {
bool g_ascending = true;

// A scalar as the answer writes it; objects, arrays, null and missing fields give empty text.
QString cellText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        // "C100N " must not become a near twin of C100N in the part record.
        return v.toString().trimmed();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant number = v.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    default:
        return QString();
    }
}

QJsonValue firstOf(const QJsonValue& array) { return array.toArray().at(0); }

std::optional<QJsonDocument> parse(const QString& answer)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}

void keepIfComplete(QList<ResultRow>& rows, const ResultRow& row)
{
    for (int c = 0; c <= ColSku; ++c) {
        if (row[c].isEmpty())
            return;
    }
    rows.append(row);
}

double sortNumber(const QString& text)
{
    const double d = leadingNumber(text);
    return std::isnan(d) ? 0.0 : d;
}
} // namespace

const QStringList& resultColumnTitles()
{
    static const QStringList titles{QStringLiteral("Part #"),    QStringLiteral("Description"),
                                    QStringLiteral("Manufacturer"), QStringLiteral("Vendor"),
                                    QStringLiteral("SKU"),       QStringLiteral("Available"),
                                    QStringLiteral("Cost"),      QStringLiteral("Image"),
                                    QStringLiteral("Data sheet")};
    return titles;
}

std::optional<QList<ResultRow>> readElement14Answer(const QString& answer)
{
    const auto doc = parse(answer);
    if (!doc)
        return std::nullopt;
    QList<ResultRow> rows;
    // The root holds one search return whose name depends on the kind of search.
    const QJsonObject root = doc->object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonArray products = it.value().toObject().value(QLatin1String("products")).toArray();
        for (const QJsonValue& pv : products) {
            const QJsonObject p = pv.toObject();
            ResultRow row(ResultColumnCount);
            row[ColPartNumber] = cellText(p.value(QLatin1String("translatedManufacturerPartNumber")));
            row[ColDescription] = cellText(p.value(QLatin1String("displayName")));
            row[ColManufacturer] = cellText(p.value(QLatin1String("brandName")));
            row[ColVendor] = QStringLiteral("Newark");
            row[ColSku] = cellText(p.value(QLatin1String("sku")));
            row[ColAvailable] = cellText(p.value(QLatin1String("stock")).toObject().value(QLatin1String("level")));
            row[ColCost] = cellText(firstOf(p.value(QLatin1String("prices"))).toObject().value(QLatin1String("cost")));
            row[ColImage] = cellText(p.value(QLatin1String("image")).toObject().value(QLatin1String("baseName")));
            row[ColDataSheet] =
                cellText(firstOf(p.value(QLatin1String("datasheets"))).toObject().value(QLatin1String("url")));
            keepIfComplete(rows, row);
        }
    }
    return rows;
}

std::optional<QList<ResultRow>> readOctopartAnswer(const QString& answer)
{
    const auto doc = parse(answer);
    if (!doc)
        return std::nullopt;
    QList<ResultRow> rows;
    const QJsonArray results = doc->object().value(QLatin1String("results")).toArray();
    for (const QJsonValue& rv : results) {
        const QJsonObject item = rv.toObject().value(QLatin1String("item")).toObject();
        const QJsonObject image = firstOf(item.value(QLatin1String("images"))).toObject();
        QString imageAddress = cellText(image.value(QLatin1String("url_90px")));
        if (imageAddress.isEmpty())
            imageAddress = cellText(image.value(QLatin1String("url")));
        // The part's own cells, shared by each of its offers.
        ResultRow part(ResultColumnCount);
        part[ColPartNumber] = cellText(item.value(QLatin1String("mpn")));
        part[ColDescription] = cellText(item.value(QLatin1String("short_description")));
        part[ColManufacturer] =
            cellText(item.value(QLatin1String("manufacturer")).toObject().value(QLatin1String("displayname")));
        part[ColImage] = imageAddress;
        part[ColDataSheet] =
            cellText(firstOf(item.value(QLatin1String("datasheets"))).toObject().value(QLatin1String("url")));
        for (const QJsonValue& ov : item.value(QLatin1String("offers")).toArray()) {
            const QJsonObject offer = ov.toObject();
            ResultRow row = part;
            row[ColVendor] =
                cellText(offer.value(QLatin1String("supplier")).toObject().value(QLatin1String("displayname")));
            row[ColSku] = cellText(offer.value(QLatin1String("sku")));
            row[ColAvailable] = cellText(offer.value(QLatin1String("avail")));
            row[ColCost] = cellText(firstOf(offer.value(QLatin1String("prices"))).toArray().at(1));
            keepIfComplete(rows, row);
        }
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
    bool numeric = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        numbers[i] = sortNumber(rows[i][column]);
        numeric = numeric || (!rows[i][column].isEmpty() && numbers[i] != 0.0);
    }
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (numeric)
            return ascending ? numbers[a] < numbers[b] : numbers[b] < numbers[a];
        return ascending ? rows[a][column] < rows[b][column] : rows[b][column] < rows[a][column];
    });
    QList<ResultRow> sorted;
    sorted.reserve(rows.size());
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
    if (column < 0 || column >= ResultColumnCount)
        return;
    g_ascending = !g_ascending;
    beginResetModel();
    sortResultRows(rows_, column, g_ascending);
    endResetModel();
}

} // namespace kestrum
