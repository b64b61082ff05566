#include "orders/documentdata.h"

#include "data/records.h"
#include "data/settings.h"

namespace kestrum {

namespace {
// The rows whose column holds exactly the value, in the given order; the first one only when
// firstOnly. The column names are checked against the schema.
QueryRows rowsWithValue(const QString& table, const QString& column, const QString& value, const QStringList& columns,
                        const QString& orderBy, bool firstOnly)
{
    const QString list = selectList(table, columns);
    if (list.isEmpty() || !checkColumn(table, column))
        return QueryRows{{}, {}, false};
    return db().select(QStringLiteral("Select ") + list + QStringLiteral(" from ") + sqlName(table) + QStringLiteral(" where ")
                           + sqlName(column) + QStringLiteral(" = ? order by ") + orderBy
                           + (firstOnly ? QStringLiteral(" limit 1") : QString()),
                       {value});
}

double sumOf(const QString& statement, const SqlValues& values)
{
    return leadingNumber(db().select(statement, values).value(0, 0));
}
} // namespace

QueryRows buildOrderRow(const QString& order, const QStringList& columns)
{
    return rowsWithValue(QStringLiteral("ORD"), QStringLiteral("Order #"), order, columns, QStringLiteral("id"), true);
}

PurchaseOrderContents readPurchaseOrderContents(const QString& number)
{
    PurchaseOrderContents contents;
    contents.number = number;
    contents.order = rowsWithValue(QStringLiteral("PO"), QStringLiteral("PO #"), number, {}, QStringLiteral("id"), true);
    contents.lines = rowsWithValue(QStringLiteral("POITEMS"), QStringLiteral("PO #"), number,
                                   {QStringLiteral("id"), QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Part #"),
                                    QStringLiteral("Description"), QStringLiteral("Cost"), QStringLiteral("Extended")},
                                   QStringLiteral("id"), false);
    return contents;
}

QueryRows purchaseOrdersOfOrder(const QString& order, const QStringList& columns)
{
    return rowsWithValue(QStringLiteral("PO"), QStringLiteral("Order #"), order, columns, QStringLiteral("id"), false);
}

QueryRows purchaseLinesOfOrder(const QString& order)
{
    return rowsWithValue(QStringLiteral("POITEMS"), QStringLiteral("Order #"), order,
                         {QStringLiteral("id"), QStringLiteral("PO #"), QStringLiteral("Quantity"), QStringLiteral("Part #"),
                          QStringLiteral("Description"), QStringLiteral("Status")},
                         sqlName(QStringLiteral("PO #")) + QStringLiteral(", id"), false);
}

double plannedWorkHours(const QString& order)
{
    return sumOf(QStringLiteral("Select Sum([Target Hours]) from [WORKORDER] where [Order #] = ?"), {order});
}

double quantityBeingBuilt(const QString& part)
{
    return sumOf(QStringLiteral("Select Sum([Quantity]) from [ORD] where ") + keyMatches(QStringLiteral("Part #"))
                     + QStringLiteral(" and [Status] in ('Created','Processing')"),
                 {part});
}

double quantityOnOrder(const QString& part)
{
    return sumOf(QStringLiteral("Select Sum([Quantity]) from [POITEMS] where ") + keyMatches(QStringLiteral("Part #"))
                     + QStringLiteral(" and [Status] = 'Placed'"),
                 {part});
}

} // namespace kestrum
