#pragma once
// What the open orders still need, part by part, against what there is: the stock, what was taken
// from stock for them, and what is on order; the shortfall and the orders it falls on.
//
// Open are the build orders not Stocked, Shipped or Canceled and the customer orders not a Quote,
// Shipped, Returned or Canceled. A build order needs what its purchase lines hold (the lines taken
// from stock and the lines to buy, whatever their status) plus what consolidated lines took over
// from its own lines; a customer order needs its lines not yet Shipped. A purchase line's status
// is its own, or its purchase order's while its own is empty. On order is every line not yet
// Received (nor Rejected, Returned or Canceled) except the lines a build order made for itself
// that are not yet Placed: those are only proposals, and a purchase plan takes them over.
#include <QList>
#include <QString>

#include <utility>

namespace kestrum {

struct OrderDemand {
    QString order;         // a build order's or a customer order's number
    QString needBy;        // its Need-By or Promise Date; empty when it has none
    qint64 need = 0;       // what the order needs of the part
    qint64 allocated = 0;  // what was taken from stock for it
};

// A line a build order made for itself that is not yet Placed.
struct ProposalLine {
    qint64 id = 0;  // the POITEMS row
    QString po;
    QString order;
    qint64 quantity = 0;
};

// A purchase line bought for no single order, not yet received: what a purchase plan made.
struct OpenLine {
    QString po;
    qint64 item = 0;
    QString vendor;
    qint64 quantity = 0;
    qint64 served = 0;     // what the orders it serves take of it
    bool placed = false;   // Placed or further; otherwise still Created
};

struct PartShortage {
    QString part;  // as the catalogue writes it (as the lines do when it has no row)
    QString description;
    bool assembly = false;  // made, not bought: its open build orders count as on order
    qint64 need = 0;
    qint64 stock = 0;
    qint64 allocated = 0;
    qint64 onOrder = 0;
    qint64 shortfall = 0;
    // Every open order that needs the part, earliest need first (by date, then number).
    QList<OrderDemand> demands;
    // The orders the stock and what is on order do not reach, taken earliest first, with what
    // stays short of each.
    QList<std::pair<QString, qint64>> causes;
    // In the order their orders need the part (as demands), the lines of one order as they were
    // made; a line of an order that needs nothing of the part in all stands with the first.
    QList<ProposalLine> proposals;
    QList<OpenLine> openLines;
};

struct ShortageReport {
    bool ok = false;  // false when a read failed (reported): the rest is then empty
    // Parts with a need not yet taken from stock, a shortfall or proposals; by part number.
    QList<PartShortage> parts;
};

ShortageReport readShortages();

// "ORD000001:20,CO000002:5"
QString causesText(const QList<std::pair<QString, qint64>>& causes);

} // namespace kestrum
