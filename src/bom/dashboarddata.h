#pragma once
// What the product dashboard reads of one assembly's bill and task list.
#include <QList>
#include <QString>

namespace kestrum {

// A line of a bill with the category and vendor of its part (the first PART row of that
// number, ignoring case; empty when the part is not in the catalogue).
struct CostedLine {
    QString part;
    double extended = 0;
    QString category;
    QString vendor;
};
// The lines of the assembly's bill in id order.
QList<CostedLine> costedBillLines(const QString& assembly);

// A task of an assembly: its resource and its cost.
struct ResourceCost {
    QString resource;
    double total = 0;
};
// The tasks of the assembly in id order.
QList<ResourceCost> assemblyTaskCosts(const QString& assembly);

} // namespace kestrum
