/*
 * Presents the results of the shortage and purchase logic as rows for Qt's table views, without
 * reading any data set records itself. The shortages side keeps the whole report and a separate
 * list of positions into it, so switching the filter rebuilds that list and leaves the report
 * alone. Cell requests go through the position list, while the plan side maps a row number
 * straight to a plan line. Both replace their contents inside a model reset, which makes attached
 * views drop their old indexes.
 */
#include "orders/purchasingmodels.h"

#include "data/currency.h"
#include "orders/ordertext.h"
#include "platform/language.h"

namespace kestrum {

namespace {
// Up to 12 significant digits with no trailing zeros, so a unit price of 0.0125 shows in full
// instead of being cut to cents.
QString amount(double value) { return QString::number(value, 'g', 12); }
QString count(const std::optional<qint64>& value) { return value ? QString::number(*value) : QString(); }
} // namespace

void ShortagesModel::setReport(const ShortageReport& report)
{
    // The reset has to enclose refilter() as well: shown_ holds positions in parts_, and a view
    // asking between the two steps would use old positions on new parts.
    beginResetModel();
    parts_ = report.parts;
    refilter();
    endResetModel();
}

void ShortagesModel::setShortOnly(bool shortOnly)
{
    beginResetModel();
    shortOnly_ = shortOnly;
    refilter();
    endResetModel();
}

void ShortagesModel::refilter()
{
    // Stores positions, not copies. With shortfalls 0, 5, 0, 2 and the filter on, shown_ becomes
    // 1, 3, so view row 1 is parts_[3].
    shown_.clear();
    for (int i = 0; i < parts_.size(); ++i)
        if (!shortOnly_ || parts_[i].shortfall > 0)
            shown_ << i;
}

const PartShortage* ShortagesModel::shortageAt(int row) const
{
    // The pointer goes into parts_, so it must not be kept past the next setReport(). A row
    // outside the shown ones gives null, which data() relies on.
    return row >= 0 && row < shown_.size() ? &parts_[shown_[row]] : nullptr;
}

// A table has no child rows, so a valid parent gets 0 here and in columnCount().
int ShortagesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }
int ShortagesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ShortagesModel::data(const QModelIndex& index, int role) const
{
    const PartShortage* s = index.isValid() ? shortageAt(index.row()) : nullptr;
    if (!s)
        return {};
    // Answered before the column is looked at, so every cell of a short part's row reports it.
    if (role == ShortRole)
        return s->shortfall > 0;
    // The range test needs the number columns Need to Short to stay next to each other in the
    // Column enum.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= Need && index.column() <= Short ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Part: return s->part;
    case Description: return s->description;
    case Need: return QString::number(s->need);
    case Stock: return QString::number(s->stock);
    case Allocated: return QString::number(s->allocated);
    case OnOrder: return QString::number(s->onOrder);
    case Short: return QString::number(s->shortfall);
    case Orders: return causesText(s->causes);
    default: return {};
    }
}

QVariant ShortagesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles are matched to the Column enum by position, so a new column needs its title at
    // the same place.
    static const char* const titles[] = {"Part #", "Description", "Need", "Stock", "Allocated", "On Order", "Short", "Orders"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return translate(titles[section]);
}

void PurchasePlanModel::setPlan(const PurchasePlan& plan)
{
    beginResetModel();
    plan_ = plan;
    endResetModel();
}

int PurchasePlanModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(plan_.lines.size()); }
int PurchasePlanModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PurchasePlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= plan_.lines.size())
        return {};
    const PlanLine& l = plan_.lines[index.row()];
    // Quantity to TakesOver must stay adjacent in the enum for this range test to hold.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= Quantity && index.column() <= TakesOver ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Vendor: return l.vendor;
    case Part: return l.part;
    case Sku: return l.sku;
    case Quantity: return QString::number(l.quantity);
    // The offer's own price and currency beside the cost in the data set's: never one for the other.
    case Price: return amount(l.unitPrice) + QLatin1Char(' ') + l.currency;
    case UnitCost: return amount(l.unitCost) + QLatin1Char(' ') + datasetCurrency();
    case Total: return money(l.total);
    // An unknown lead time leaves the cell blank, while a known one of zero days shows 0.
    case LeadDays: return count(l.leadDays);
    // This is how many of the orders' own lines are replaced, not a quantity of parts.
    case TakesOver: return QString::number(l.folded.size());
    case Serves: return causesText(l.serves);
    default: return {};
    }
}

QVariant PurchasePlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const titles[] = {"Vendor", "Part #", "SKU", "Quantity", "Price", "Unit Cost", "Total", "Lead Days",
                                         "Takes Over", "Serves"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return translate(titles[section]);
}

} // namespace kestrum
