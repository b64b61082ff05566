#pragma once
// The figures of the product dashboard of one assembly: parts against labour, parts money by
// category and by vendor, stock / building / on order, gross profit and labour by resource.
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// Label and value pairs; a label is kept once, its values added.
struct DashboardSeries {
    QStringList labels;
    QList<double> values;
    void add(const QString& label, double value);
    // The n largest values above 0, largest first (the first of equal ones wins).
    void keepLargest(int n);
    void sortDescending();
    qsizetype size() const { return labels.size(); }
};

struct DashboardChart {
    enum Kind { Pie, Bar };
    QString title;
    Kind kind = Pie;
    DashboardSeries series;
};

struct DashboardData {
    QString assembly;
    QString description;
    QString picture;  // file name in the pictures folder
    double partCost = 0, labor = 0, salesPrice = 0;
    double stock = 0, building = 0, onOrder = 0;
    DashboardSeries categories, vendors, laborByResource;
    // The bill path of a cycle met on the way ("A > B > A"); the recursion stopped there.
    QStringList cycles;
    // The six charts in their order, each sorted largest first.
    QList<DashboardChart> charts() const;
};

// Reads everything the dashboard shows (the assembly list must be loaded).
DashboardData buildDashboard(const QString& assembly, double labor);

} // namespace kestrum
