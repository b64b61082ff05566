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
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrum {

namespace {

bool isOneOf(QLatin1StringView status, std::initializer_list<const char*> values)
{
    const QLatin1StringView s = status.trimmed();
    for (const char* v : values)
        if (s.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isOneOf(const char* status, std::initializer_list<const char*> values) { return isOneOf(QLatin1StringView(status), values); }

bool isOneOf(const QString& status, std::initializer_list<const char*> values)
{
    const QString s = status.trimmed();
    for (const char* v : values)
        if (s.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

enum class LineState { Unplaced, Open, Done, Dead };

LineState stateOf(const QString& status)
{
    if (status.trimmed().isEmpty() || isOneOf(status, {"Created"}))
        return LineState::Unplaced;
    if (isOneOf(status, {"Received", "Inspected", "Stocked"}))
        return LineState::Done;
    if (isOneOf(status, {"Rejected", "Returned", "Canceled", "Cancelled"}))
        return LineState::Dead;
    return LineState::Open;  // Placed, Acknowledged, Shipped and whatever else the user wrote
}

// A line's own status, or its purchase order's while its own is empty. Lines mostly say the same
// few words, so each word is judged once.
class LineStates {
public:
    LineState of(const char* lineStatus, LineState poState)
    {
        if (!lineStatus || !*lineStatus)
            return poState;
        if (last_ < 0 || judged_[size_t(last_)].word != lineStatus) {
            last_ = -1;
            for (size_t i = 0; i < judged_.size() && last_ < 0; ++i)
                if (judged_[i].word == lineStatus)
                    last_ = int(i);
        }
        if (last_ < 0) {
            Judged j{lineStatus, QLatin1StringView(lineStatus).trimmed().isEmpty(), LineState::Unplaced};
            if (!j.blank)
                j.state = stateOf(QString::fromLatin1(lineStatus));
            if (judged_.size() >= 64)  // a column of free text: each line is judged on its own
                return j.blank ? poState : j.state;
            judged_.push_back(std::move(j));
            last_ = int(judged_.size()) - 1;
        }
        const Judged& j = judged_[size_t(last_)];
        return j.blank ? poState : j.state;
    }

private:
    struct Judged {
        std::string word;
        bool blank = false;
        LineState state = LineState::Unplaced;
    };
    std::vector<Judged> judged_;
    int last_ = -1;
};

struct OrderInfo {
    QString number;
    QString needBy;
    bool open = false;
};

struct PoInfo {
    QString number;
    LineState state = LineState::Unplaced;  // of its status
    QString vendor;
    bool fromStock = false;  // the lines an order took from stock
};

// What one order needs of a part; the order by its place in the report's list of orders.
struct Need {
    int order = 0;
    qint64 need = 0;
    qint64 allocated = 0;
};

// An order's own line not yet placed, its numbers by their places.
struct Proposal {
    qint64 id = 0;
    int po = 0;
    int order = 0;
    qint64 quantity = 0;
};

struct PartAcc {
    QString name;  // as the first line names it
    qint64 onOrder = 0;
    // As the lines come: an order's lines mostly come together and add to its last entry; when
    // they do not, the entries of one order are added up once sorted.
    std::vector<Need> needs;
    std::vector<Proposal> proposals;
    QList<OpenLine> openLines;
    Need& needOf(int order)
    {
        if (needs.empty() || needs.back().order != order)
            needs.push_back({order, 0, 0});
        return needs.back();
    }
};

QByteArrayView bytes(const char* text) { return text ? QByteArrayView(text) : QByteArrayView(); }

// Numbers (order, purchase order and part numbers as stored) by their ASCII-lower-cased bytes.
class Names {
public:
    // The index of the name, a new one (the count so far) when it was not there.
    int intern(QByteArrayView name)
    {
        lastFound_ = -2;  // a name not found before may be one now
        lower(name);
        auto [it, added] = index_.try_emplace(buffer_, int(index_.size()));
        return it->second;
    }
    int find(QByteArrayView name)
    {
        lower(name);
        const auto it = index_.find(std::string_view(buffer_));
        return it == index_.end() ? -1 : it->second;
    }
    // The same, for a run of rows that mostly name what the row before named.
    int findAgain(const char* name)
    {
        if (name && lastFound_ >= -1 && lastName_ == name)
            return lastFound_;
        lastName_ = name ? name : "";
        lastFound_ = find(bytes(name));
        return lastFound_;
    }

private:
    void lower(QByteArrayView name)
    {
        buffer_.assign(name.data() ? name.data() : "", size_t(name.size()));
        for (char& c : buffer_)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
    }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> index_;
    std::string buffer_;
    std::string lastName_;
    int lastFound_ = -2;  // none yet
};

qint64 quantityOf(const char* text)
{
    if (!text)
        return 0;
    // Most quantities are stored as whole numbers: read those without strtod.
    {
        const char* c = text + (*text == '-');
        qint64 whole = 0;
        int digits = 0;
        for (; *c >= '0' && *c <= '9' && digits < 15; ++c, ++digits)
            whole = whole * 10 + (*c - '0');
        if (!*c && digits > 0)
            return *text == '-' ? -whole : whole;
    }
    const double v = std::strtod(text, nullptr);
    // Beyond this a quantity is garbage; it must not overflow the sums.
    if (!std::isfinite(v) || std::fabs(v) > 1e15)
        return 0;
    return qint64(v);
}

// A purchase line as POITEMORDERS names it: its purchase order's and part's places in their Names.
struct ServedLine {
    int po = 0;
    qint64 item = 0;
    int part = 0;
    bool operator==(const ServedLine&) const = default;
};
struct ServedLineHash {
    size_t operator()(const ServedLine& l) const
    {
        return std::hash<qint64>{}(l.item) ^ (std::hash<qint64>{}((qint64(l.po) << 32) | quint32(l.part)) * 31);
    }
};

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

// Each order's place in the order of need: by date (those without one last), then number. Ranked
// once, the demands of every part sort by a number.
QList<int> needRanks(const QList<const OrderInfo*>& orders)
{
    QList<int> byNeed(orders.size());
    std::iota(byNeed.begin(), byNeed.end(), 0);
    std::sort(byNeed.begin(), byNeed.end(), [&](int i, int j) {
        const OrderInfo& a = *orders[i];
        const OrderInfo& b = *orders[j];
        if (a.needBy.isEmpty() != b.needBy.isEmpty())
            return b.needBy.isEmpty();
        if (a.needBy != b.needBy)
            return a.needBy < b.needBy;
        return a.number < b.number;
    });
    QList<int> rank(orders.size());
    for (int r = 0; r < byNeed.size(); ++r)
        rank[byNeed[r]] = r;
    return rank;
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

    // Orders, purchase orders and parts are looked up by their stored bytes, lower-cased as the
    // database's lower() does, so a million lines cost no text conversions.
    Names orders, pos, partNames;
    QList<const OrderInfo*> orderInfo;  // by index in orders
    QList<bool> orderIsBuild;
    auto addOrders = [&](const QHash<QString, OrderInfo>& table, bool build) {
        for (const OrderInfo& o : table) {
            const int i = orders.intern(Database::narrow(o.number));
            if (i == orderInfo.size()) {
                orderInfo << &o;
                orderIsBuild << build;
            }
        }
    };
    addOrders(builds, true);
    QList<PoInfo> poInfo;
    {
        const QueryRows rows = db().select(QStringLiteral("Select [PO #],[Status],[Vendor] from PO order by id"));
        if (!rows.ok)
            return report;
        for (const QStringList& r : rows.rows)
            if (pos.intern(Database::narrow(r.value(0))) == poInfo.size())
                poInfo.append(PoInfo{r.value(0), stateOf(r.value(1)), r.value(2), r.value(2) == kStockMarker});
    }
    // A customer order's lines carry its number in place of a purchase order's; they are only
    // customers' lines when no purchase order has that number.
    // Customer orders stay out of the build orders' names: a line's order number names a build.
    QHash<int, int> customerOfPo;  // purchase order slot -> index in orderInfo
    for (const OrderInfo& o : customers) {
        const int po = pos.intern(Database::narrow(o.number));
        if (po == poInfo.size())
            poInfo.append(PoInfo{});  // no purchase order of that number
        if (poInfo[po].number.isEmpty()) {
            customerOfPo.insert(po, int(orderInfo.size()));
            orderInfo << &o;
            orderIsBuild << false;
        }
    }

    QList<PartAcc> parts;
    auto partIndex = [&](const char* name) {
        const int i = partNames.intern(bytes(name));
        if (i == parts.size()) {
            parts.append(PartAcc{});
            parts.last().name = Database::widen(name);
        }
        return i;
    };

    // What consolidated lines took over from the orders' own lines, and what they serve; streamed,
    // as every line a plan took over left a row here.
    Names servedParts;
    std::unordered_map<ServedLine, qint64, ServedLineHash> served;
    const bool linksRead = db().forEachRow(
        QStringLiteral("Select [PO #],[Item],[Part #],[Order #],[Quantity],[Folded] from POITEMORDERS order by id"),
        [&](int count, const char* const* v, const char* const*) {
            if (count < 6)
                return;
            const int po = pos.findAgain(v[0]);
            if (po >= 0)
                served[{po, quantityOf(v[1]), servedParts.intern(bytes(v[2]))}] += quantityOf(v[4]);
            const int order = v[3] && *v[3] ? orders.findAgain(v[3]) : -1;
            const qint64 folded = quantityOf(v[5]);
            if (order >= 0 && orderIsBuild[order] && orderInfo[order]->open && folded != 0)
                parts[partIndex(v[2])].needOf(order).need += folded;
        });
    if (!linksRead)
        return report;

    LineStates lineStates;
    const bool read = db().forEachRow(
        QStringLiteral("Select id,[PO #],[Order #],[Part #],[Quantity],[Status],[Item] from POITEMS"),
        [&](int count, const char* const* v, const char* const*) {
            if (count < 7)
                return;
            const int po = pos.findAgain(v[1]);
            if (po < 0)
                return;
            const bool hasOrder = v[2] && *v[2];
            const int order = hasOrder ? orders.findAgain(v[2]) : -1;
            const qint64 quantity = quantityOf(v[4]);
            const char* status = v[5] ? v[5] : "";
            const PoInfo& p = poInfo[po];
            if (p.number.isEmpty()) {
                const auto customer = customerOfPo.constFind(po);
                if (customer != customerOfPo.constEnd() && orderInfo[*customer]->open && !hasOrder
                    && !isOneOf(status, {"Shipped", "Returned", "Canceled", "Cancelled"}))
                    parts[partIndex(v[3])].needOf(*customer).need += quantity;
                return;
            }
            const LineState state = lineStates.of(status, p.state);
            const bool build = order >= 0 && orderIsBuild[order];
            if (build && orderInfo[order]->open) {
                PartAcc& acc = parts[partIndex(v[3])];
                Need& d = acc.needOf(order);
                d.need += quantity;
                if (p.fromStock)
                    d.allocated += quantity;
                else if (state == LineState::Unplaced)
                    acc.proposals.push_back({std::strtoll(v[0], nullptr, 10), po, order, quantity});
                else if (state == LineState::Open)
                    acc.onOrder += quantity;
                return;
            }
            if (p.fromStock || (state != LineState::Open && state != LineState::Unplaced))
                return;
            // A closed order's own line that was never placed will not be; one that was is coming.
            if (build && state == LineState::Unplaced)
                return;
            PartAcc& acc = parts[partIndex(v[3])];
            acc.onOrder += quantity;
            if (!build) {
                const qint64 item = quantityOf(v[6]);
                const int servedPart = servedParts.find(bytes(v[3]));
                const auto took = servedPart < 0 ? served.end() : served.find({po, item, servedPart});
                acc.openLines.append({p.number, item, p.vendor, quantity, took == served.end() ? 0 : took->second,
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

    const QList<int> rank = needRanks(orderInfo);
    // Where each order stands among the demands of the part at hand (-1: it has none there).
    std::vector<qsizetype> place(orderInfo.size(), -1);
    for (PartAcc& acc : parts) {
        PartShortage s;
        const QString key = partKey(acc.name);
        const QStringList row = catalogue.value(key);
        s.part = row.value(0).isEmpty() ? acc.name : row.value(0);
        s.stock = qint64(std::clamp(leadingNumber(row.value(1)), -1e15, 1e15));
        s.description = row.value(2);
        s.assembly = assemblies.indexOf(s.part) >= 0;
        s.onOrder = acc.onOrder + (s.assembly ? building.value(key) : 0);
        qint64 outstanding = 0;
        // Earliest need first; an order's entries then stand together and are added up.
        std::stable_sort(acc.needs.begin(), acc.needs.end(), [&](const Need& a, const Need& b) { return rank[a.order] < rank[b.order]; });
        s.demands.reserve(qsizetype(acc.needs.size()));
        for (size_t i = 0; i < acc.needs.size();) {
            Need d = acc.needs[i];
            for (++i; i < acc.needs.size() && acc.needs[i].order == d.order; ++i) {
                d.need += acc.needs[i].need;
                d.allocated += acc.needs[i].allocated;
            }
            if (d.need == 0 && d.allocated == 0)
                continue;
            place[size_t(d.order)] = s.demands.size();
            const OrderInfo& o = *orderInfo[d.order];
            s.demands.append({o.number, o.needBy, d.need, d.allocated});
            s.need += d.need;
            s.allocated += d.allocated;
            outstanding += std::max<qint64>(0, d.need - d.allocated);
        }
        s.shortfall = std::max<qint64>(0, s.need - s.allocated - s.stock - s.onOrder);
        // The orders' own lines in the order their orders need the part, as the lines came
        // within one order; a line of an order that needs nothing of the part in all goes first.
        std::stable_sort(acc.proposals.begin(), acc.proposals.end(), [&](const Proposal& a, const Proposal& b) {
            return std::max<qsizetype>(0, place[size_t(a.order)]) < std::max<qsizetype>(0, place[size_t(b.order)]);
        });
        s.proposals.reserve(qsizetype(acc.proposals.size()));
        for (const Proposal& p : acc.proposals)
            s.proposals.append({p.id, poInfo[p.po].number, orderInfo[p.order]->number, p.quantity});
        for (const Need& d : acc.needs)
            place[size_t(d.order)] = -1;
        acc.needs = {};
        acc.proposals = {};
        s.openLines = std::move(acc.openLines);
        if (outstanding <= 0 && s.shortfall == 0 && s.proposals.isEmpty())
            continue;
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
        report.parts.append(std::move(s));
    }
    std::sort(report.parts.begin(), report.parts.end(),
              [](const PartShortage& a, const PartShortage& b) { return partKey(a.part) < partKey(b.part); });
    report.ok = true;
    return report;
}

} // namespace kestrum
