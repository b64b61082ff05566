#include "reports/dashboard.h"

#include "bom/assemblytree.h"
#include "bom/dashboarddata.h"
#include "data/database.h"
#include "data/records.h"
#include "data/settings.h"
#include "orders/documentdata.h"
#include "platform/language.h"

#include <QHash>

#include <functional>
#include <numeric>
#include <vector>

namespace kestrum {

void DashboardSeries::add(const QString& label, double value)
{
    const qsizetype at = labels.indexOf(label);
    if (at >= 0) {
        values[at] += value;
        return;
    }
    labels << label;
    values << value;
}

void DashboardSeries::keepLargest(int n)
{
    DashboardSeries kept;
    QList<bool> taken(values.size(), false);
    for (int k = 0; k < n; ++k) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < values.size(); ++i)
            if (!taken[i] && (best < 0 || values[i] > values[best]))
                best = i;
        if (best < 0)
            break;
        taken[best] = true;
        if (values[best] > 0)
            kept.add(labels[best], values[best]);
    }
    *this = kept;
}

void DashboardSeries::sortDescending()
{
    QList<qsizetype> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) { return values[a] > values[b]; });
    DashboardSeries sorted;
    for (qsizetype i : order) {
        sorted.labels << labels[i];
        sorted.values << values[i];
    }
    *this = sorted;
}

QList<DashboardChart> DashboardData::charts() const
{
    const auto chart = [](const char* title, DashboardChart::Kind kind, DashboardSeries s) {
        s.sortDescending();
        return DashboardChart{translate(title), kind, s};
    };
    DashboardSeries partsLabor, orders, profit;
    partsLabor.add(translate("Parts"), partCost);
    partsLabor.add(translate("Labor"), labor);
    orders.add(translate("Stock"), stock);
    orders.add(translate("Build"), building);
    orders.add(translate("Orders"), onOrder);
    profit.add(translate("Parts"), partCost);
    profit.add(translate("Labor"), labor);
    profit.add(translate("Gross Profit"), qMax(0.0, salesPrice - (partCost + labor)));
    return {chart("Parts/Labor", DashboardChart::Pie, partsLabor), chart("Category/Price", DashboardChart::Bar, categories),
            chart("Vendor/Price", DashboardChart::Pie, vendors),   chart("Orders", DashboardChart::Bar, orders),
            chart("Gross Profit", DashboardChart::Pie, profit),    chart("Labor Costs", DashboardChart::Pie, laborByResource)};
}

namespace {
// Walks the bills below the assembly; each assembly's rows are read once however often it is used.
// The walk keeps its own stack: a chain of bills thousands of levels deep must not exhaust the
// thread's stack.
class BillWalker {
public:
    explicit BillWalker(DashboardData& data) : data_(data) {}

    void prices(const QString& assembly)
    {
        walk(assembly, [](const QString&) {},
             [this](const CostedLine& line) {
                 data_.categories.add(line.category, line.extended);
                 data_.vendors.add(line.vendor, line.extended);
             });
    }

    void labour(const QString& assembly)
    {
        walk(
            assembly,
            [this](const QString& entered) {
                for (const ResourceCost& task : assemblyTaskCosts(entered))
                    data_.laborByResource.add(task.resource, task.total);
            },
            [](const CostedLine&) {});
    }

private:
    // Depth first, in bill order: onAssembly when an assembly is entered, before its lines;
    // onPart for each line that is not an assembly.
    void walk(const QString& top, const std::function<void(const QString&)>& onAssembly,
              const std::function<void(const CostedLine&)>& onPart)
    {
        struct Frame {
            QList<CostedLine> bill;  // a copy (shared, cheap): reading more bills may move the cache's entries
            qsizetype next = 0;
        };
        std::vector<Frame> stack;
        const auto descend = [&](const QString& assembly) {
            if (!enter(assembly))
                return;
            onAssembly(assembly);
            stack.push_back({lines(assembly), 0});
        };
        descend(top);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.bill.size()) {
                stack.pop_back();
                leave();
                continue;
            }
            const CostedLine line = frame.bill[frame.next++];  // descend() may move the frame
            if (isAssembly(line.part))
                descend(line.part);
            else
                onPart(line);
        }
    }

    // False when the assembly is already on the path: a bill that contains itself. The path
    // is looked up by key, so a chain of n levels costs n steps, not n squared.
    bool enter(const QString& assembly)
    {
        const QString key = assembly.toLower();
        const auto on = onPath_.constFind(key);
        if (on != onPath_.cend()) {
            const QString cycle = (path_.mid(*on) << assembly).join(QStringLiteral(" > "));
            if (!data_.cycles.contains(cycle))
                data_.cycles << cycle;
            return false;
        }
        onPath_.insert(key, path_.size());
        path_ << assembly;
        return true;
    }
    void leave() { onPath_.remove(path_.takeLast().toLower()); }

    // The lines of a bill with the category and vendor of each line's part, read once per bill.
    QList<CostedLine> lines(const QString& assembly)
    {
        const QString key = assembly.toLower();
        const auto it = lines_.constFind(key);
        if (it != lines_.cend())
            return *it;
        const QList<CostedLine> read = costedBillLines(assembly);
        lines_.insert(key, read);
        return read;
    }

    DashboardData& data_;
    QStringList path_;
    QHash<QString, qsizetype> onPath_;  // lower-case key -> place on path_
    QHash<QString, QList<CostedLine>> lines_;
};
} // namespace

DashboardData buildDashboard(const QString& assembly, double labor)
{
    DashboardData data;
    data.assembly = assembly;
    data.labor = labor;
    Database::Scope scope;
    const QueryRows row = findPart(assembly, {QStringLiteral("id"), QStringLiteral("Part Cost"), QStringLiteral("Sales Price"),
                                              QStringLiteral("Stock"), QStringLiteral("Description"), QStringLiteral("Picture")});
    if (!row.isEmpty()) {
        data.partCost = leadingNumber(row.value(0, 1));
        data.salesPrice = leadingNumber(row.value(0, 2));
        data.stock = leadingNumber(row.value(0, 3));
        data.description = row.value(0, 4);
        data.picture = row.value(0, 5);
    }
    data.building = quantityBeingBuilt(assembly);
    data.onOrder = quantityOnOrder(assembly);
    BillWalker walker(data);
    walker.prices(assembly);
    walker.labour(assembly);
    data.categories.keepLargest(6);
    data.vendors.keepLargest(6);
    return data;
}

} // namespace kestrum
