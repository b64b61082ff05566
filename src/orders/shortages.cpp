#include "orders/shortages.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/partrows.h"
#include "data/database.h"
#include "data/settings.h"
#include "orders/flatbill.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrum {

namespace {

bool isOneOf(const QString& status, std::initializer_list<const char*> values)
{
    const QString s = status.trimmed();
    for (const char* v : values)
        if (s.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

enum class LineState { Unplaced, Open, Done, Dead };

// A line's own status, or its purchase order's while its own is empty.
LineState lineState(const QString& lineStatus, const QString& poStatus)
{
    const QString s = lineStatus.trimmed().isEmpty() ? poStatus.trimmed() : lineStatus.trimmed();
    if (s.isEmpty() || isOneOf(s, {"Created"}))
        return LineState::Unplaced;
    if (isOneOf(s, {"Received", "Inspected", "Stocked"}))
        return LineState::Done;
    if (isOneOf(s, {"Rejected", "Returned", "Canceled", "Cancelled"}))
        return LineState::Dead;
    return LineState::Open;  // Placed, Acknowledged, Shipped and whatever else the user wrote
}

struct OrderInfo {
    QString number;
    QString needBy;
    bool open = false;
};

struct PoInfo {
    QString number;
    QString status;
    QString vendor;
};

struct PartAcc {
    QString name;  // as the first line names it
    qint64 onOrder = 0;
    QHash<QString, OrderDemand> demands;  // by partKey(order)
    QList<ProposalLine> proposals;
    QList<OpenLine> openLines;
};

qint64 quantityOf(const char* text)
{
    if (!text)
        return 0;
    const double v = std::strtod(text, nullptr);
    // Beyond this a quantity is garbage; it must not overflow the sums.
    if (!std::isfinite(v) || std::fabs(v) > 1e15)
        return 0;
    return qint64(v);
}

QString servedKey(const QString& po, qint64 item, const QString& part)
{
    return partKey(po) + QChar(0x1f) + QString::number(item) + QChar(0x1f) + partKey(part);
}

// Build orders and customer orders by partKey of their number.
bool readOrders(QHash<QString, OrderInfo>& builds, QHash<QString, OrderInfo>& customers, QHash<QString, qint64>& building)
{
    const QueryRows ord = db().select(QStringLiteral("Select [Order #],[Status],[Need-By],[Part #],[Quantity] from ORD order by id"));
    const QueryRows co = db().select(QStringLiteral("Select [CO #],[Status],[Promise Date] from CUSTOMER order by id"));
    if (!ord.ok || !co.ok)
        return false;
    for (const QStringList& r : ord.rows) {
        const QString key = partKey(r.value(0));
        if (r.value(0).isEmpty() || builds.contains(key))
            continue;
        const bool open = !isOneOf(r.value(1), {"Stocked", "Shipped", "Canceled", "Cancelled"});
        builds.insert(key, {r.value(0), r.value(2).trimmed(), open});
        // An assembly being built is on its way as bought parts are.
        if (open)
            building[partKey(r.value(3))] += qint64(leadingNumber(r.value(4)));
    }
    for (const QStringList& r : co.rows) {
        const QString key = partKey(r.value(0));
        if (r.value(0).isEmpty() || customers.contains(key))
            continue;
        customers.insert(key, {r.value(0), r.value(2).trimmed(), !isOneOf(r.value(1), {"Quote", "Shipped", "Returned", "Canceled", "Cancelled"})});
    }
    return true;
}

void sortDemands(QList<OrderDemand>& demands)
{
    std::sort(demands.begin(), demands.end(), [](const OrderDemand& a, const OrderDemand& b) {
        if (a.needBy.isEmpty() != b.needBy.isEmpty())
            return b.needBy.isEmpty();
        if (a.needBy != b.needBy)
            return a.needBy < b.needBy;
        return a.order < b.order;
    });
}

} // namespace

QString causesText(const QList<std::pair<QString, qint64>>& causes)
{
    QStringList items;
    for (const auto& [order, quantity] : causes)
        items << order + QLatin1Char(':') + QString::number(quantity);
    return items.join(QLatin1Char(','));
}

ShortageReport readShortages()
{
    ShortageReport report;
    Database::Scope scope;  // one consistent picture, read on one connection
    QHash<QString, OrderInfo> builds, customers;
    QHash<QString, qint64> building;
    if (!readOrders(builds, customers, building))
        return report;

    QHash<QString, PoInfo> pos;
    {
        const QueryRows rows = db().select(QStringLiteral("Select [PO #],[Status],[Vendor] from PO order by id"));
        if (!rows.ok)
            return report;
        for (const QStringList& r : rows.rows)
            if (!pos.contains(partKey(r.value(0))))
                pos.insert(partKey(r.value(0)), {r.value(0), r.value(1), r.value(2)});
    }

    QHash<QString, PartAcc> parts;
    auto demandOf = [&](const QString& part, const OrderInfo& order) -> OrderDemand& {
        PartAcc& acc = parts[partKey(part)];
        if (acc.name.isEmpty())
            acc.name = part;
        OrderDemand& d = acc.demands[partKey(order.number)];
        if (d.order.isEmpty()) {
            d.order = order.number;
            d.needBy = order.needBy;
        }
        return d;
    };

    // What consolidated lines took over from the orders' own lines, and what they serve.
    QHash<QString, qint64> served;
    {
        const QueryRows rows = db().select(QStringLiteral("Select [PO #],[Item],[Part #],[Order #],[Quantity],[Folded] from POITEMORDERS order by id"));
        if (!rows.ok)
            return report;
        for (const QStringList& r : rows.rows) {
            served[servedKey(r.value(0), qint64(leadingNumber(r.value(1))), r.value(2))] += qint64(leadingNumber(r.value(4)));
            const auto build = builds.constFind(partKey(r.value(3)));
            const qint64 folded = qint64(leadingNumber(r.value(5)));
            if (build != builds.constEnd() && build->open && folded != 0)
                demandOf(r.value(2), *build).need += folded;
        }
    }

    const bool read = db().forEachRow(
        QStringLiteral("Select id,[PO #],[Order #],[Part #],[Quantity],[Status],[Item] from POITEMS"),
        [&](int count, const char* const* v, const char* const*) {
            if (count < 7)
                return;
            const QString poNumber = Database::widen(v[1]);
            const QString orderNumber = Database::widen(v[2]);
            const QString part = Database::widen(v[3]);
            const qint64 quantity = quantityOf(v[4]);
            const QString status = Database::widen(v[5]);
            const auto po = pos.constFind(partKey(poNumber));
            if (po == pos.constEnd()) {
                // A customer order's lines carry its number in place of a purchase order's.
                const auto customer = customers.constFind(partKey(poNumber));
                if (customer != customers.constEnd() && customer->open && orderNumber.isEmpty()
                    && !isOneOf(status, {"Shipped", "Returned", "Canceled", "Cancelled"}))
                    demandOf(part, *customer).need += quantity;
                return;
            }
            const LineState state = lineState(status, po->status);
            const bool fromStock = po->vendor == kStockMarker;
            const auto build = orderNumber.isEmpty() ? builds.constEnd() : builds.constFind(partKey(orderNumber));
            if (build != builds.constEnd() && build->open) {
                OrderDemand& d = demandOf(part, *build);
                d.need += quantity;
                if (fromStock) {
                    d.allocated += quantity;
                } else if (state == LineState::Unplaced) {
                    parts[partKey(part)].proposals.append({std::strtoll(v[0], nullptr, 10), po->number, build->number, quantity});
                } else if (state == LineState::Open) {
                    parts[partKey(part)].onOrder += quantity;
                }
                return;
            }
            if (fromStock || (state != LineState::Open && state != LineState::Unplaced))
                return;
            // A closed order's own line that was never placed will not be; one that was is coming.
            if (build != builds.constEnd() && state == LineState::Unplaced)
                return;
            PartAcc& acc = parts[partKey(part)];
            if (acc.name.isEmpty())
                acc.name = part;
            acc.onOrder += quantity;
            if (build == builds.constEnd()) {
                const qint64 item = quantityOf(v[6]);
                acc.openLines.append({po->number, item, po->vendor, quantity, served.value(servedKey(po->number, item, part)),
                                      state == LineState::Open});
            }
        });
    if (!read)
        return report;

    QStringList names;
    for (const PartAcc& acc : std::as_const(parts))
        names << acc.name;
    bool partsRead = false;
    const QHash<QString, QStringList> catalogue = firstPartRows(names, QStringLiteral("[Part #],[Stock],[Description]"), &partsRead);
    if (!partsRead)
        return report;
    AssemblyList assemblies;
    {
        const Database::FailureWatch watch;
        loadAssemblies(assemblies);
        if (watch.failed())
            return report;
    }

    for (auto it = parts.begin(); it != parts.end(); ++it) {
        PartAcc& acc = it.value();
        PartShortage s;
        const QStringList row = catalogue.value(it.key());
        s.part = row.value(0).isEmpty() ? acc.name : row.value(0);
        s.stock = qint64(std::clamp(leadingNumber(row.value(1)), -1e15, 1e15));
        s.description = row.value(2);
        s.assembly = assemblies.indexOf(s.part) >= 0;
        s.onOrder = acc.onOrder + (s.assembly ? building.value(it.key()) : 0);
        qint64 outstanding = 0;
        for (const OrderDemand& d : std::as_const(acc.demands)) {
            if (d.need == 0 && d.allocated == 0)
                continue;
            s.demands << d;
            s.need += d.need;
            s.allocated += d.allocated;
            outstanding += std::max<qint64>(0, d.need - d.allocated);
        }
        s.shortfall = std::max<qint64>(0, s.need - s.allocated - s.stock - s.onOrder);
        s.proposals = std::move(acc.proposals);
        s.openLines = std::move(acc.openLines);
        if (outstanding <= 0 && s.shortfall == 0 && s.proposals.isEmpty())
            continue;
        sortDemands(s.demands);
        // Stock and what is on order go to the earliest needs first; the orders they do not
        // reach are the ones the shortfall falls on.
        qint64 supply = std::max<qint64>(0, s.stock) + s.onOrder;
        for (const OrderDemand& d : std::as_const(s.demands)) {
            const qint64 open = d.need - d.allocated;
            if (open <= 0)
                continue;
            const qint64 covered = std::min(open, std::max<qint64>(0, supply));
            supply -= covered;
            if (open > covered)
                s.causes.append({d.order, open - covered});
        }
        report.parts << s;
    }
    std::sort(report.parts.begin(), report.parts.end(),
              [](const PartShortage& a, const PartShortage& b) { return partKey(a.part) < partKey(b.part); });
    report.ok = true;
    return report;
}

} // namespace kestrum
