#include "orders/workorders.h"

#include "bom/partkey.h"
#include "data/database.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "orders/ordertext.h"
#include "bom/partrows.h"
#include "platform/language.h"
#include "platform/progress.h"

#include <QHash>

namespace kestrum {

namespace {
QString whereLower(const QString& column, const QString& value)
{
    return QStringLiteral("lower(%1) = lower(%2)").arg(sqlName(column), sqlText(value));
}
} // namespace

bool recordAssemblyLabour(const QString& assembly, qint64 count, const QString& order)
{
    const QueryRows tasks = db().select(
        QStringLiteral("Select id,[Task #],[Resource],[Hours],[Task Name],[Rate] from TASK where %1 order by id")
            .arg(whereLower(QStringLiteral("Assembly"), assembly)));
    if (!tasks.ok)
        return false;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const QStringList& t = tasks.rows[i];
        if (!addWorkOrderHours(order, count, assembly, t[1], t[2], t[3], t[4], t[5]))
            return false;
    }
    return true;
}

bool addWorkOrderHours(const QString& order, qint64 count, const QString& /*assembly*/,
                       const QString& /*taskNumber*/, const QString& resource, const QString& hours,
                       const QString& /*taskName*/, const QString& rate)
{
    const QString where = whereLower(QStringLiteral("Order #"), order) + QStringLiteral(" and ")
        + whereLower(QStringLiteral("Resource"), resource);
    const QueryRows found =
        db().select(QStringLiteral("Select id,[Target Hours] from WORKORDER where %1 order by id limit 1").arg(where));
    if (!found.ok)
        return false;
    const float h = float(leadingNumber(hours) * double(count));
    if (!found.isEmpty()) {
        const float total = float(leadingNumber(found.value(0, 1))) + h;
        return db().exec(QStringLiteral("Update WORKORDER set [Target Hours] = %1 where %2").arg(sqlText(money(total)), where));
    }
    return db().exec(QStringLiteral("Insert into WORKORDER ([Order #],[Resource],[Rate],[Target Hours],[Actual Hours]) "
                                    "values (%1,%2,%3,%4,%5)")
                         .arg(sqlText(order), sqlText(resource), sqlText(money(leadingNumber(rate))), sqlText(money(h)),
                              sqlText(money(0))));
}

bool calculateTargetCosts(const QString& order, const QString& assembly, qint64 count)
{
    progress().setStatus(translate("Calculate Assembly Costs"));
    const QueryRows work = db().select(QStringLiteral("Select id,[Target Hours],[Rate] from WORKORDER where %1 order by id")
                                           .arg(whereLower(QStringLiteral("Order #"), order)));
    if (!work.ok)
        return false;
    progress().setPosition(0);
    progress().setRange(0, int(work.size()));
    float labour = 0.0f;
    for (const QStringList& row : work.rows)
        labour = float(double(labour) + leadingNumber(row[1]) * leadingNumber(row[2]));
    progress().setPosition(int(work.size()));
    const QString cost = partField(assembly, QStringLiteral("Part Cost"));
    if (db().lastFailed())
        return false;
    const float parts = float(leadingNumber(cost) * double(count));
    return db().exec(QStringLiteral("Update ORD set [Target Labor] = %1, [Target Parts] = %2, [Target Total] = %3 where %4")
                       .arg(sqlText(money(labour)), sqlText(money(parts)), sqlText(money(labour + parts)),
                            whereLower(QStringLiteral("Order #"), order)));
}

namespace {
// Creates the PO of one vendor; empty when no number could be drawn or the insert failed.
QString createPurchaseOrder(const QString& order, const QString& vendor, const QString& prefix)
{
    const QString po = nextDocumentNumber(QStringLiteral("PO"), QStringLiteral("POPREFIX"), prefix);
    if (po.isEmpty())
        return {};
    const QueryRows v = db().select(
        QStringLiteral("Select [Address],[Contact],[Phone],[Fax],[E-Mail],[Country] from VENDOR where %1 order by id limit 1")
            .arg(whereLower(QStringLiteral("Vendor"), vendor)));
    if (!v.ok)
        return {};
    const QString status = vendor == kStockMarker ? QStringLiteral("Stocked") : QStringLiteral("Created");
    const QString now = sqlText(nowText());
    return db().exec(QStringLiteral("Insert into PO ([Order #],[PO #],[Vendor],[Created],[Updated],[User],"
                                  "[Address],[Contact],[Phone],[Fax],[E-Mail],[Country],[Status]) "
                                  "values (%1,%2,%3,%4,%4,%5,%6,%7,%8,%9,%10,%11,%12)")
                       .arg(sqlText(order), sqlText(po), sqlText(vendor), now, sqlText(userName()),
                            sqlText(v.value(0, 0)), sqlText(v.value(0, 1)), sqlText(v.value(0, 2)),
                            sqlText(v.value(0, 3)))
                       .arg(sqlText(v.value(0, 4)), sqlText(v.value(0, 5)), sqlText(status))) ? po : QString();
}
} // namespace

bool createPurchaseOrders(const QString& order, const QList<FLATBILL>& flatBill)
{
    BusyGuard busy;
    progress().setStatus(translate("Create Purchase Orders"));
    const QString prefix = getGlobalParam(QStringLiteral("POPREFIX"), QStringLiteral("PO"));
    progress().setPosition(0);
    progress().setRange(0, int(flatBill.size()));
    // Only this loop adds POs and lines to the order while it runs, so each vendor's PO and each
    // PO's last item are looked up once and then followed here.
    QHash<QString, QString> poOfVendor;  // partKey(vendor) -> PO #
    QHash<QString, qint64> lastItem;     // partKey(PO #) -> largest Item
    QStringList touched;                 // the POs given lines, in order
    QStringList lineParts;
    for (const FLATBILL& line : flatBill)
        if (line.quantity != 0)
            lineParts << line.partNo;
    bool read = false;
    // Description and cost of each part's first row (a part without a row: empty texts).
    const QHash<QString, QStringList> partRows = firstPartRows(lineParts, QStringLiteral("[Description],[Part Cost]"), &read);
    if (!read)
        return false;
    for (qsizetype i = 0; i < flatBill.size(); ++i) {
        const FLATBILL& line = flatBill[i];
        progress().setPosition(int(i));
        const QString vendor = line.vendor.isEmpty() ? QStringLiteral("Unknown") : line.vendor;
        if (line.quantity == 0)
            continue;
        QString& po = poOfVendor[partKey(vendor)];
        if (po.isEmpty()) {
            po = db().queryText(QStringLiteral("Select [PO #] from PO where %1 and %2 order by id limit 1")
                                    .arg(whereLower(QStringLiteral("Order #"), order),
                                         whereLower(QStringLiteral("Vendor"), vendor)));
            if (db().lastFailed())
                return false;
        }
        if (po.isEmpty()) {
            po = createPurchaseOrder(order, vendor, prefix);
            if (po.isEmpty())
                return false;
            progress().setPosition(int(i));
        }
        const QString poKey = partKey(po);
        if (!lastItem.contains(poKey)) {
            const QString last = db().queryText(
                QStringLiteral("Select max([Item]) from POITEMS where %1").arg(whereLower(QStringLiteral("PO #"), po)));
            if (db().lastFailed())
                return false;
            lastItem.insert(poKey, leadingInt(last));
            touched << po;
        }
        const qint64 item = ++lastItem[poKey];
        const QStringList part = partRows.value(partKey(line.partNo));
        const QString cost = part.value(1);
        const QString lineStatus = vendor == kStockMarker ? QStringLiteral("Stocked") : QString();
        if (!db().exec(QStringLiteral("Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #],[Description],"
                                      "[Cost],[Extended],[Status]) values (%1,%2,%3,%4,%5,%6,%7,%8,%9)")
                           .arg(sqlText(order), sqlText(po), sqlText(QString::number(item)),
                                sqlText(QString::number(line.quantity)), sqlText(line.partNo),
                                sqlText(part.value(0)), sqlText(cost),
                                sqlText(money(leadingNumber(cost) * double(line.quantity))), sqlText(lineStatus))))
            return false;
        progress().pump();
    }
    // Each PO's total is the sum of its lines; written once per PO after its last line, which
    // leaves the same values as rewriting it after every line.
    for (const QString& po : touched) {
        const QString poWhere = whereLower(QStringLiteral("PO #"), po);
        const QString total = db().queryText(QStringLiteral("Select sum([Extended]) from POITEMS where %1").arg(poWhere));
        if (db().lastFailed())
            return false;
        const QString totalText = sqlText(money(leadingNumber(total)));
        if (!db().exec(QStringLiteral("Update PO set [Sub-Total] = %1, [Total] = %1 where %2").arg(totalText, poWhere)))
            return false;
    }
    return true;
}

} // namespace kestrum
