#pragma once
// What a build order derives: work orders per resource, target costs, and one purchase order
// per vendor from the flattened bill. Each returns false when one of its statements failed
// (already reported); the caller then abandons the whole order.
#include "orders/flatbill.h"

#include <QString>

namespace kestrum {

// Books the assembly's tasks, each multiplied by count, into the order's work orders.
[[nodiscard]] bool recordAssemblyLabour(const QString& assembly, qint64 count, const QString& order);
// Adds one task's hours x count to the order's work order of that resource (created on first use
// with the task's rate). The assembly, task number and task name are not stored.
[[nodiscard]] bool addWorkOrderHours(const QString& order, qint64 count, const QString& assembly, const QString& taskNumber,
                       const QString& resource, const QString& hours, const QString& taskName,
                       const QString& rate);
// Writes the order's Target Labor (its work orders), Target Parts (assembly cost x count) and Total.
[[nodiscard]] bool calculateTargetCosts(const QString& order, const QString& assembly, qint64 count);
// Creates the PO of one vendor for the order (empty for a purchase made for no single order),
// made out with the vendor's address and contact; its number, empty when no number could be
// drawn or a statement failed.
QString createPurchaseOrder(const QString& order, const QString& vendor, const QString& prefix);
// One PO per vendor (in order of first appearance) with a POITEMS line per FLATBILL line whose
// quantity is not 0; stock becomes a "Stocked" PO of the vendor kStockMarker.
[[nodiscard]] bool createPurchaseOrders(const QString& order, const QList<FLATBILL>& flatBill);

} // namespace kestrum
