#pragma once
// What the printed documents, the schedule, the dashboard and the command line read of the order
// tables. A document number is matched exactly, as these have always found their documents.
#include "data/database.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// The first row (lowest id) of the build order of that number.
QueryRows buildOrderRow(const QString& order, const QStringList& columns);

// The purchase order document: its row (every column; none when there is no such order) and then
// its lines, `id` first and then Item, Quantity, Part #, Vendor Part # (the vendor's own number
// of the part, from its offer or the part's record; empty when unknown), Description, Cost and
// Extended.
struct PurchaseOrderContents {
    QString number;
    QueryRows order;
    QueryRows lines;
};
PurchaseOrderContents readPurchaseOrderContents(const QString& number);

// The purchase orders raised for a build order, in id order.
QueryRows purchaseOrdersOfOrder(const QString& order, const QStringList& columns);
// The purchase order lines raised for a build order, `id` first and then PO #, Quantity, Part #,
// Description and Status, grouped by purchase order.
QueryRows purchaseLinesOfOrder(const QString& order);

// The work hours planned for a build order: its work orders' Target Hours added up.
double plannedWorkHours(const QString& order);
// How many of a part are being built (build orders Created or Processing) and how many are on
// order from vendors (purchase order lines Placed). The part number is matched ignoring case.
double quantityBeingBuilt(const QString& part);
double quantityOnOrder(const QString& part);

} // namespace kestrum
