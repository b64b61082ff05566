#include "orders/documentdata.h"

#include "bom/partkey.h"
#include "bom/partrows.h"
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

// The vendor's own numbers of the parts, keyed by partKey: the vendor's offer of the part, or
// else the part's Vendor Part # when the part is bought from that vendor (or names none).
QHash<QString, QString> vendorPartNumbers(const QString& vendor, const QStringList& parts)
{
    QHash<QString, QString> numbers;
    // The part's own Vendor Part # names the number at the part's vendor; a part bought here
    // from another vendor (a plan chose its offer) has that vendor's number in the offer.
    bool read = false;  // unread, the column stays empty: the order still prints
    const QHash<QString, QStringList> partRows = firstPartRows(parts, {QStringLiteral("Vendor"), QStringLiteral("Vendor Part #")}, &read);
    for (auto it = partRows.begin(); it != partRows.end(); ++it) {
        const QString& partVendor = it.value().value(0);
        if (partVendor.isEmpty() || partKey(partVendor) == partKey(vendor))
            numbers.insert(it.key(), it.value().value(1));
    }
    const QueryRows offers = db().select(QStringLiteral("Select [Part #],[SKU] from OFFER where ") + keyMatches(QStringLiteral("Vendor"))
                                             + QStringLiteral(" order by id"),
                                         {vendor});
    for (const QStringList& offer : offers.rows)
        if (!offer.value(1).trimmed().isEmpty())
            numbers.insert(partKey(offer.value(0)), offer.value(1));
    return numbers;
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
    Database::Scope scope;
    contents.order = rowsWithValue(QStringLiteral("PO"), QStringLiteral("PO #"), number, {}, QStringLiteral("id"), true);
    contents.lines = rowsWithValue(QStringLiteral("POITEMS"), QStringLiteral("PO #"), number,
                                   {QStringLiteral("id"), QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Part #"),
                                    QStringLiteral("Description"), QStringLiteral("Cost"), QStringLiteral("Extended")},
                                   QStringLiteral("id"), false);
    if (!contents.lines.ok || contents.lines.columns.size() != 7)
        return contents;
    QStringList parts;
    for (const QStringList& line : std::as_const(contents.lines.rows))
        parts << line.value(3);
    const QHash<QString, QString> numbers = vendorPartNumbers(contents.order.value(0, QStringLiteral("Vendor")), parts);
    contents.lines.columns.insert(4, QStringLiteral("Vendor Part #"));
    for (QStringList& line : contents.lines.rows)
        line.insert(4, numbers.value(partKey(line.value(3))));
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
