#pragma once
// Two bills compared line by line, by part identity (the part number, ignoring case) and
// designators: the lines one adds, removes or changes in quantity or designators. Used to
// bring an assembly to a new revision of its BOM file, and to compare two assemblies.
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

struct BillEntry {
    qint64 id = 0;
    QString partNumber;
    QString quantity;
    QString designators;
};

struct BillChange {
    enum Kind { Added, Removed, Changed };
    Kind kind = Added;
    QString partNumber;
    BillEntry before;  // Removed, Changed
    BillEntry after;   // Added, Changed
};

struct BillDifference {
    QList<BillChange> changes;
    int unchanged = 0;
    int count(BillChange::Kind kind) const;
};

// The lines of an assembly's bill in id order; ok false when the read failed.
QList<BillEntry> readBill(const QString& assembly, bool* ok);
// What turns the bill from into the bill to. Several lines of one part pair up in order.
BillDifference compareBills(const QList<BillEntry>& from, const QList<BillEntry>& to);
// One line per change: "+ PART  qty 4  C1,C2", "- PART  qty 1  R9",
// "~ PART  qty 2 -> 3  designators C1,C2 -> C1,C2,C5".
QStringList differenceLines(const BillDifference& difference);
// "N added, N removed, N changed, N unchanged".
QString differenceSummary(const BillDifference& difference);

} // namespace kestrum
