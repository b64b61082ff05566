#include "reports/dashboard.h"

#include "bom/assemblytree.h"
#include "data/database.h"
#include "data/settings.h"
#include "platform/language.h"

#include <QHash>

#include <numeric>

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
class BillWalker {
public:
    explicit BillWalker(DashboardData& data) : data_(data) {}

    void prices(const QString& assembly)
    {
        if (!enter(assembly))
            return;
        // A copy (shared, cheap): the recursion adds to the cache, which may move its entries.
        const QueryRows bill = lines(assembly);
        for (const QStringList& line : bill.rows) {
            if (isAssembly(line.value(1)))
                prices(line.value(1));
            else {
                const double extended = leadingNumber(line.value(2));
                data_.categories.add(line.value(3), extended);
                data_.vendors.add(line.value(4), extended);
            }
        }
        path_.removeLast();
    }

    void labour(const QString& assembly)
    {
        if (!enter(assembly))
            return;
        const QueryRows tasks = db().select(
            QStringLiteral("Select id,[Resource],[Total] from [TASK] where lower([Assembly]) = lower(%1) order by id").arg(sqlText(assembly)));
        for (const QStringList& task : tasks.rows)
            data_.laborByResource.add(task.value(1), leadingNumber(task.value(2)));
        const QueryRows bill = lines(assembly);
        for (const QStringList& line : bill.rows)
            if (isAssembly(line.value(1)))
                labour(line.value(1));
        path_.removeLast();
    }

private:
    // False when the assembly is already on the path: a bill that contains itself.
    bool enter(const QString& assembly)
    {
        const QString key = assembly.toLower();
        for (qsizetype i = 0; i < path_.size(); ++i)
            if (path_[i].toLower() == key) {
                const QString cycle = (path_.mid(i) << assembly).join(QStringLiteral(" > "));
                if (!data_.cycles.contains(cycle))
                    data_.cycles << cycle;
                return false;
            }
        path_ << assembly;
        return true;
    }

    // The lines of a bill with the category and vendor of each line's part (the first PART row
    // of that number, ignoring case).
    QueryRows lines(const QString& assembly)
    {
        const QString key = assembly.toLower();
        const auto it = lines_.constFind(key);
        if (it != lines_.cend())
            return *it;
        const QString bill = QStringLiteral("lower([Assembly]) = lower(%1)").arg(sqlText(assembly));
        QueryRows rows = db().select(QStringLiteral("Select id,[Part #],[Extended] from [BOM] where %1 order by id").arg(bill));
        const QueryRows parts = db().select(QStringLiteral("Select id,[Part #],[Category],[Vendor] from [PART] where lower([Part #]) in "
                                                           "(Select lower([Part #]) from [BOM] where %1) order by id desc").arg(bill));
        QHash<QString, const QStringList*> byNumber;  // descending ids: the first row wins
        for (const QStringList& p : parts.rows)
            byNumber.insert(p.value(1).toLower(), &p);
        for (QStringList& line : rows.rows) {
            const QStringList* p = byNumber.value(line.value(1).toLower());
            line << (p ? p->value(2) : QString()) << (p ? p->value(3) : QString());
        }
        lines_.insert(key, rows);
        return rows;
    }

    DashboardData& data_;
    QStringList path_;
    QHash<QString, QueryRows> lines_;
};

double number(const QString& statement) { return leadingNumber(db().queryText(statement)); }
} // namespace

DashboardData buildDashboard(const QString& assembly, double labor)
{
    DashboardData data;
    data.assembly = assembly;
    data.labor = labor;
    Database::Scope scope;
    const QString part = sqlText(assembly);
    const QueryRows row = db().select(
        QStringLiteral("Select id,[Part Cost],[Sales Price],[Stock],[Description],[Picture] from [PART] where lower([Part #]) = lower(%1) order by id limit 1")
            .arg(part));
    if (!row.isEmpty()) {
        data.partCost = leadingNumber(row.value(0, 1));
        data.salesPrice = leadingNumber(row.value(0, 2));
        data.stock = leadingNumber(row.value(0, 3));
        data.description = row.value(0, 4);
        data.picture = row.value(0, 5);
    }
    data.building = number(QStringLiteral("Select Sum([Quantity]) from [ORD] where lower([Part #]) = lower(%1) and [Status] in ('Created','Processing')").arg(part));
    data.onOrder = number(QStringLiteral("Select Sum([Quantity]) from [POITEMS] where lower([Part #]) = lower(%1) and [Status] = 'Placed'").arg(part));
    BillWalker walker(data);
    walker.prices(assembly);
    walker.labour(assembly);
    data.categories.keepLargest(6);
    data.vendors.keepLargest(6);
    return data;
}

} // namespace kestrum
