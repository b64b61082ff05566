/*
 * Builds and runs the SQL for the order operations' reads and writes of PART, PO, POITEMS and
 * WORKORDER. Filtered reads go mostly through selectWhere for rows or aggregate for one value
 * computed by the server. A failed read comes back as nullopt or a result that is not ok, so that
 * no caller takes it for a zero; purchaseOrderId alone gives 0 for both. Table and column names
 * become part of the statement text, while keys and values are bound to its question marks in the
 * order these appear.
 */
#include "orders/orderrecords.h"

#include "data/records.h"
#include "data/settings.h"

namespace kestrum {

namespace {
const QString kOrder = QStringLiteral("Order #");
const QString kPo = QStringLiteral("PO #");

// The one value of an aggregate read; nullopt when the read failed.
std::optional<QString> aggregate(const QString& statement, const QString& key)
{
    const QueryRows rows = db().select(statement, {key});
    if (!rows.ok)
        return std::nullopt;
    // An aggregate over no rows still yields one row, holding NULL, so a purchase order without
    // lines passes as a successful read.
    return rows.value(0, 0);
}

// where goes into the statement as it stands, so it must be fixed text with one question mark per
// entry of values. The order by id makes the limit pick the lowest id.
QueryRows selectWhere(const QString& table, const QStringList& columns, const QString& where, const SqlValues& values,
                      bool firstOnly)
{
    // With no column to select, this counts as a failed read and the server is not asked.
    const QString list = selectList(table, columns);
    if (list.isEmpty())
        return QueryRows{{}, {}, false};
    return db().select(QStringLiteral("Select ") + list + QStringLiteral(" from ") + sqlName(table) + QStringLiteral(" where ")
                           + where + QStringLiteral(" order by id") + (firstOnly ? QStringLiteral(" limit 1") : QString()),
                       values);
}

// Holds two question marks: callers bind the order first, then the resource.
QString orderAndResource() { return keyMatches(kOrder) + QStringLiteral(" and ") + keyMatches(QStringLiteral("Resource")); }
} // namespace

bool changeStock(const QString& part, qint64 delta)
{
    // coalesce counts a missing stock as 0, since NULL plus delta would stay NULL. Nothing stops
    // at zero: a stock of 3 with delta -5 becomes -2.
    return db().exec(QStringLiteral("Update PART set [Stock] = coalesce([Stock], 0) + ? where ") + keyMatches(QStringLiteral("Part #")),
                     {delta, part});
}

qint64 purchaseOrderId(const QString& poNumber)
{
    const QueryRows rows = db().select(QStringLiteral("Select id from PO where [PO #] = ? order by id limit 1"), {poNumber});
    return rows.value(0, 0).toLongLong();
}

std::optional<QString> purchaseOrderOfVendor(const QString& order, const QString& vendor)
{
    const QueryRows rows = selectWhere(QStringLiteral("PO"), {kPo}, keyMatches(kOrder) + QStringLiteral(" and ") + keyMatches(QStringLiteral("Vendor")),
                                       {order, vendor}, true);
    if (!rows.ok)
        return std::nullopt;
    return rows.value(0, 0);
}

std::optional<double> purchaseOrdersTotal(const QString& order)
{
    // Totals are text: summed here, as the server has no sum of text.
    const QueryRows rows = selectWhere(QStringLiteral("PO"), {QStringLiteral("Total")}, keyMatches(kOrder), {order}, false);
    if (!rows.ok)
        return std::nullopt;
    double sum = 0;
    for (const QStringList& r : rows.rows)
        sum += leadingNumber(r.value(0));
    return sum;
}

std::optional<qint64> lastPoItem(const QString& poNumber)
{
    const auto last = aggregate(QStringLiteral("Select max([Item]) from POITEMS where ") + keyMatches(kPo), poNumber);
    return last ? std::optional<qint64>(leadingInt(*last)) : std::nullopt;
}

std::optional<double> poLinesTotal(const QString& poNumber)
{
    const auto sum = aggregate(QStringLiteral("Select sum([Extended]) from POITEMS where ") + keyMatches(kPo), poNumber);
    return sum ? std::optional<double>(leadingNumber(*sum)) : std::nullopt;
}

bool setPoTotal(const QString& poNumber, const QString& total)
{
    return updateByKey(QStringLiteral("PO"), kPo, poNumber, {{QStringLiteral("Sub-Total"), total}, {QStringLiteral("Total"), total}});
}

QueryRows workOrdersOf(const QString& order, const QStringList& columns)
{
    return rowsByKey(QStringLiteral("WORKORDER"), kOrder, order, columns, false);
}

QueryRows workOrderOfResource(const QString& order, const QString& resource, const QStringList& columns)
{
    return selectWhere(QStringLiteral("WORKORDER"), columns, orderAndResource(), {order, resource}, true);
}

bool setWorkOrderHours(const QString& order, const QString& resource, const QString& hours)
{
    // The hours are bound first, because set comes before where in the statement.
    return db().exec(QStringLiteral("Update WORKORDER set [Target Hours] = ? where ") + orderAndResource(), {hours, order, resource});
}

} // namespace kestrum
