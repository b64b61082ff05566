#pragma once
// What the order operations ask of their tables again and again, written once: stock moves,
// purchase orders and their lines, the work orders of a build order. Every value is bound. Order,
// PO, vendor and resource keys are matched ignoring case, as everywhere in the program, unless
// said otherwise. A read that failed (already reported) gives nullopt or ok false, never
// "no rows".
#include "data/database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrum {

// Adds delta to the [Stock] of every row of that part number. Relative, so that moves made at
// the same time on other workstations all count.
[[nodiscard]] bool changeStock(const QString& part, qint64 delta);

// The PO row of a purchase order number, compared exactly, first by id; 0 when there is none or
// the read failed.
qint64 purchaseOrderId(const QString& poNumber);
// The number of the build order's purchase order from that vendor, first by id; empty when it has none.
std::optional<QString> purchaseOrderOfVendor(const QString& order, const QString& vendor);
// The sum of the [Total] of the build order's purchase orders (0 when it has none).
std::optional<double> purchaseOrdersTotal(const QString& order);

// The largest [Item] among the lines of a purchase order (0 when it has none).
std::optional<qint64> lastPoItem(const QString& poNumber);
// The sum of the [Extended] of a purchase order's lines (0 when it has none).
std::optional<double> poLinesTotal(const QString& poNumber);
// Writes the text as the purchase order's [Sub-Total] and [Total].
[[nodiscard]] bool setPoTotal(const QString& poNumber, const QString& total);

// The columns of the build order's work orders, in id order.
QueryRows workOrdersOf(const QString& order, const QStringList& columns);
// The columns of the build order's work order of that resource, first by id.
QueryRows workOrderOfResource(const QString& order, const QString& resource, const QStringList& columns);
// Writes [Target Hours] of the build order's work orders of that resource.
[[nodiscard]] bool setWorkOrderHours(const QString& order, const QString& resource, const QString& hours);

} // namespace kestrum
