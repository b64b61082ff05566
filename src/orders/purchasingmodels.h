#pragma once
// The rows of the Shortages window: the shortage of each part and the purchase plan's lines, as
// item models over the results of the logic (they read nothing themselves).
#include "orders/purchaseplan.h"
#include "orders/shortages.h"

#include <QAbstractTableModel>

namespace kestrum {

class ShortagesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { ShortRole = Qt::UserRole + 1 };  // true on the cells of a part that is short
    enum Column { Part, Description, Need, Stock, Allocated, OnOrder, Short, Orders, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    void setReport(const ShortageReport& report);
    // Only the parts that are short; otherwise every part an open order still needs.
    void setShortOnly(bool shortOnly);
    bool shortOnly() const { return shortOnly_; }
    const PartShortage* shortageAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void refilter();
    QList<PartShortage> parts_;
    QList<int> shown_;
    bool shortOnly_ = false;
};

class PurchasePlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Vendor, Part, Sku, Quantity, Price, UnitCost, Total, LeadDays, TakesOver, Serves, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    void setPlan(const PurchasePlan& plan);
    const PurchasePlan& plan() const { return plan_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PurchasePlan plan_;
};

} // namespace kestrum
