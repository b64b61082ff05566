/*
 * Writes and reads POITEMORDERS, which ties a purchase line to the orders it serves, and runs the
 * PO and POITEMS statements needed to place a plan. Multi-row writes go out in batches and stop at
 * the first that fails, with the earlier ones already executed, so a caller that needs all or
 * nothing must hold a transaction around them. Both reads of shared lines use the same join and so
 * see the same lines.
 */
#include "orders/purchaselinks.h"

#include "data/records.h"
#include "data/settings.h"

namespace kestrum {

namespace {
// Rows per multi-row statement: few statements, well inside every engine's limit of values.
constexpr qsizetype kBatch = 200;

// The POITEMORDERS rows of the order joined with the lines they name.
QString sharedLinesFrom()
{
    // The inner join drops an entry whose line is gone or now names another part. The one question
    // mark is the order number.
    return QStringLiteral(" from POITEMORDERS o join POITEMS i on lower(i.[PO #]) = lower(o.[PO #]) and i.[Item] = o.[Item]"
                          " and lower(i.[Part #]) = lower(o.[Part #]) where lower(o.[Order #]) = lower(?)");
}
} // namespace

bool addLineOrders(const QList<LineOrder>& rows)
{
    // 450 rows go out as 200, 200 and 50, with at most 1200 bound values in a statement. An empty
    // list sends nothing and succeeds.
    for (qsizetype from = 0; from < rows.size(); from += kBatch) {
        QStringList marks;
        SqlValues values;
        for (const LineOrder& r : rows.mid(from, kBatch)) {
            marks << QStringLiteral("(?,?,?,?,?,?)");
            values << r.po << r.item << r.part << r.order << r.quantity << r.folded;
        }
        if (!db().exec(QStringLiteral("Insert into POITEMORDERS ([PO #],[Item],[Part #],[Order #],[Quantity],[Folded]) values ")
                           + marks.join(QLatin1Char(',')),
                       values))
            return false;
    }
    return true;
}

QueryRows sharedLinesOfOrder(const QString& order)
{
    return db().select(QStringLiteral("Select i.[PO #], o.[Quantity], i.[Part #], i.[Description], i.[Status]") + sharedLinesFrom()
                           + QStringLiteral(" order by i.[PO #], i.[Item], o.id"),
                       {order});
}

std::optional<double> sharedLinesCost(const QString& order)
{
    // Reads the order's share, not the quantity of the whole line: 30 out of a line of 100 at 0.50
    // cost 15.
    const QueryRows rows = db().select(QStringLiteral("Select o.[Quantity], i.[Cost]") + sharedLinesFrom(), {order});
    if (!rows.ok)
        return std::nullopt;
    double sum = 0;
    for (const QStringList& r : rows.rows)
        sum += leadingNumber(r.value(0)) * leadingNumber(r.value(1));
    return sum;
}

std::optional<QString> openStockPurchaseOrder(const QString& vendor)
{
    // coalesce lets a NULL order or status count as an empty one, so such rows match too.
    const QueryRows rows = db().select(QStringLiteral("Select [PO #] from PO where coalesce([Order #],'') = '' and ") + keyMatches(QStringLiteral("Vendor"))
                                           + QStringLiteral(" and lower(coalesce([Status],'')) in ('','created') order by id limit 1"),
                                       {vendor});
    if (!rows.ok)
        return std::nullopt;
    return rows.value(0, 0);
}

bool deletePoLines(const QList<qint64>& ids)
{
    for (qsizetype from = 0; from < ids.size(); from += kBatch) {
        QStringList marks;
        SqlValues values;
        for (qint64 id : ids.mid(from, kBatch)) {
            marks << QStringLiteral("?");
            values << id;
        }
        if (!db().exec(QStringLiteral("Delete from POITEMS where id in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), values))
            return false;
    }
    return true;
}

std::optional<qint64> poLineCount(const QString& poNumber)
{
    const QueryRows rows = db().select(QStringLiteral("Select count(*) from POITEMS where ") + keyMatches(QStringLiteral("PO #")), {poNumber});
    if (!rows.ok)
        return std::nullopt;
    return rows.value(0, 0).toLongLong();
}

bool deletePurchaseOrder(const QString& poNumber)
{
    // Only the PO rows go; lines of that number would stay behind, so the caller first makes sure
    // that none are left.
    return db().exec(QStringLiteral("Delete from PO where ") + keyMatches(QStringLiteral("PO #")), {poNumber});
}

} // namespace kestrum
