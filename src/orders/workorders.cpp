/*
 * Writes an order's labour, target costs and purchase orders to the database. recordAssemblyLabour
 * hands an assembly's TASK rows one by one to addWorkOrderHours, which gathers them into WORKORDER
 * rows by resource; calculateTargetCosts prices those rows, so it has to run once the labour is
 * recorded. createPurchaseOrders spreads a flat bill over one PO per vendor and calls
 * createPurchaseOrder where the order has none yet. Work stops at the first failed read or write,
 * reported as false or an empty text, and rows written before that are not removed here.
 */
#include "orders/workorders.h"

#include "bom/partkey.h"
#include "bom/partrows.h"
#include "data/currency.h"
#include "data/database.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "orders/orderrecords.h"
#include "orders/ordertext.h"
#include "platform/language.h"
#include "platform/progress.h"

#include <QHash>

namespace kestrum {

// Hours are added to what the order already holds, so a second call for the same assembly counts
// its labour twice. An assembly without tasks writes nothing and still returns true.
bool recordAssemblyLabour(const QString& assembly, qint64 count, const QString& order)
{
    // The cells are read by position below, so the order of these columns must match t[1] to t[5].
    const QueryRows tasks = rowsByKey(QStringLiteral("TASK"), QStringLiteral("Assembly"), assembly,
                                      {QStringLiteral("id"), QStringLiteral("Task #"), QStringLiteral("Resource"), QStringLiteral("Hours"),
                                       QStringLiteral("Task Name"), QStringLiteral("Rate")},
                                      false);
    if (!tasks.ok)
        return false;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const QStringList& t = tasks.rows[i];
        if (!addWorkOrderHours(order, count, assembly, t[1], t[2], t[3], t[4], t[5]))
            return false;
    }
    return true;
}

// Keeps one row per order and resource: a task of 1.5 hours with a count of 4 gives 6 hours, and a
// row already at 10 goes to 16. The rate is used only when the row is inserted; later tasks of
// that resource change the hours alone.
bool addWorkOrderHours(const QString& order, qint64 count, const QString& /*assembly*/,
                       const QString& /*taskNumber*/, const QString& resource, const QString& hours,
                       const QString& /*taskName*/, const QString& rate)
{
    const QueryRows found = workOrderOfResource(order, resource, {QStringLiteral("id"), QStringLiteral("Target Hours")});
    if (!found.ok)
        return false;
    const float h = float(leadingNumber(hours) * double(count));
    if (!found.isEmpty()) {
        const float total = float(leadingNumber(found.value(0, 1))) + h;
        return setWorkOrderHours(order, resource, money(total));
    }
    return insertRecord(QStringLiteral("WORKORDER"), {{QStringLiteral("Order #"), order},
                                                      {QStringLiteral("Resource"), resource},
                                                      {QStringLiteral("Rate"), money(leadingNumber(rate))},
                                                      {QStringLiteral("Target Hours"), money(h)},
                                                      {QStringLiteral("Actual Hours"), money(0)}})
        > 0;
}

// Labour is the sum of hours times rate, parts the assembly's cost times count: 6 hours at 20 and
// 2 at 35 make 190, a part cost of 12.5 for 4 pieces makes 50, the total is 240.
bool calculateTargetCosts(const QString& order, const QString& assembly, qint64 count)
{
    progress().setStatus(translate("Calculate Assembly Costs"));
    const QueryRows work = workOrdersOf(order, {QStringLiteral("id"), QStringLiteral("Target Hours"), QStringLiteral("Rate")});
    if (!work.ok)
        return false;
    progress().setPosition(0);
    progress().setRange(0, int(work.size()));
    float labour = 0.0f;
    // The target hours were multiplied by the count when they were recorded, so the count must not
    // be applied to labour again.
    for (const QStringList& row : work.rows)
        labour = float(double(labour) + leadingNumber(row[1]) * leadingNumber(row[2]));
    progress().setPosition(int(work.size()));
    // Tells a failed read from a part whose cost is merely empty.
    bool read = false;
    const QString cost = partField(assembly, QStringLiteral("Part Cost"), &read);
    if (!read)
        return false;
    const float parts = float(leadingNumber(cost) * double(count));
    return updateByKey(QStringLiteral("ORD"), QStringLiteral("Order #"), order,
                       {{QStringLiteral("Target Labor"), money(labour)},
                        {QStringLiteral("Target Parts"), money(parts)},
                        {QStringLiteral("Target Total"), money(labour + parts)}});
}

// Returns the new PO's number, or an empty text when the numbering, the vendor read or the insert
// fails.
QString createPurchaseOrder(const QString& order, const QString& vendor, const QString& prefix)
{
    const QString po = nextDocumentNumber(QStringLiteral("PO"), QStringLiteral("POPREFIX"), prefix);
    if (po.isEmpty())
        return {};
    // Serves both as the columns to read and as the names to write, so index i means the same
    // field in both.
    const QStringList copied{QStringLiteral("Address"), QStringLiteral("Contact"), QStringLiteral("Phone"),
                             QStringLiteral("Fax"),     QStringLiteral("E-Mail"),  QStringLiteral("Country")};
    const QueryRows v = rowsByKey(QStringLiteral("VENDOR"), QStringLiteral("Vendor"), vendor, copied);
    if (!v.ok)
        return {};
    const QString now = nowText();
    // Its lines are costed in the data set's currency, so the order is written in it too.
    Cells cells{{QStringLiteral("Order #"), order},   {QStringLiteral("PO #"), po},     {QStringLiteral("Vendor"), vendor},
                {QStringLiteral("Currency"), datasetCurrency()},
                {QStringLiteral("Created"), now},    {QStringLiteral("Updated"), now}, {QStringLiteral("User"), userName()}};
    for (qsizetype i = 0; i < copied.size(); ++i)
        cells.append({copied[i], v.value(0, i)});
    // readShortages takes an empty line status from the PO, so "Created" here makes such lines
    // proposals until the PO moves on.
    cells.append({QStringLiteral("Status"), vendor == kStockMarker ? QStringLiteral("Stocked") : QStringLiteral("Created")});
    return insertRecord(QStringLiteral("PO"), cells) > 0 ? po : QString();
}

// POs the order already has are reused and get further lines, so running this twice for one bill
// orders everything twice.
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
    // Lines of zero quantity get no PO line, so their parts are not looked up either.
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
        // Lines without a vendor share one PO under this name.
        const QString vendor = line.vendor.isEmpty() ? QStringLiteral("Unknown") : line.vendor;
        if (line.quantity == 0)
            continue;
        // A reference into the hash: assigning po below also remembers it for the vendor's later
        // lines. An empty text means not looked up yet.
        QString& po = poOfVendor[partKey(vendor)];
        if (po.isEmpty()) {
            // No value means the read failed; an empty text means the order has no PO for this
            // vendor.
            const std::optional<QString> existing = purchaseOrderOfVendor(order, vendor);
            if (!existing)
                return false;
            po = *existing;
        }
        if (po.isEmpty()) {
            po = createPurchaseOrder(order, vendor, prefix);
            if (po.isEmpty())
                return false;
            progress().setPosition(int(i));
        }
        const QString poKey = partKey(po);
        // Numbering continues after the lines a reused PO already holds: with a last item of 3,
        // the new lines become 4, 5 and so on.
        if (!lastItem.contains(poKey)) {
            const std::optional<qint64> last = lastPoItem(po);
            if (!last)
                return false;
            lastItem.insert(poKey, *last);
            touched << po;
        }
        const qint64 item = ++lastItem[poKey];
        const QStringList part = partRows.value(partKey(line.partNo));
        const QString cost = part.value(1);
        // Left empty for bought parts so that the line follows its PO's status; stock lines carry
        // their own.
        const QString lineStatus = vendor == kStockMarker ? QStringLiteral("Stocked") : QString();
        if (insertRecord(QStringLiteral("POITEMS"), {{QStringLiteral("Order #"), order},
                                                     {QStringLiteral("PO #"), po},
                                                     {QStringLiteral("Item"), QString::number(item)},
                                                     {QStringLiteral("Quantity"), QString::number(line.quantity)},
                                                     {QStringLiteral("Part #"), line.partNo},
                                                     {QStringLiteral("Description"), part.value(0)},
                                                     {QStringLiteral("Cost"), cost},
                                                     {QStringLiteral("Extended"), money(leadingNumber(cost) * double(line.quantity))},
                                                     {QStringLiteral("Status"), lineStatus}})
            <= 0)
            return false;
        progress().pump();
    }
    // Each PO's total is the sum of its lines; written once per PO after its last line, which
    // leaves the same values as rewriting it after every line.
    for (const QString& po : touched) {
        // Taken from the stored lines, as a reused PO may hold some that this run did not add.
        const std::optional<double> total = poLinesTotal(po);
        if (!total || !setPoTotal(po, money(*total)))
            return false;
    }
    return true;
}

} // namespace kestrum
