#pragma once
// What purchase lines bought for several orders at once keep of those orders (POITEMORDERS), and
// the statements a purchase plan writes with them. Numbers are matched ignoring case.
#include "data/database.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrum {

// One order served by a purchase line (the line is its PO # and Item).
struct LineOrder {
    QString po;
    qint64 item = 0;
    QString part;
    QString order;
    qint64 quantity = 0;  // how much of the line goes to the order
    qint64 folded = 0;    // how much of that replaced the order's own line
};

[[nodiscard]] bool addLineOrders(const QList<LineOrder>& rows);

// The lines bought for the build order together with others: PO #, the quantity that serves the
// order, Part #, Description and the line's Status, by PO # and item. ok false when the read failed.
QueryRows sharedLinesOfOrder(const QString& order);
// What the order's share of those lines costs: its quantity at each line's Cost.
std::optional<double> sharedLinesCost(const QString& order);

// The purchase order of that vendor raised for no single order and still Created (first by id);
// empty when there is none, nothing when the read failed.
std::optional<QString> openStockPurchaseOrder(const QString& vendor);

// Removes these POITEMS rows.
[[nodiscard]] bool deletePoLines(const QList<qint64>& ids);
// The number of lines a purchase order has left; nothing when the read failed.
std::optional<qint64> poLineCount(const QString& poNumber);
// Removes the PO row(s) of that number.
[[nodiscard]] bool deletePurchaseOrder(const QString& poNumber);

} // namespace kestrum
