#pragma once
// Table print of a grid panel (its rows scaled to the page width) and record print of one record
// as label and value pairs, followed for a build order by its purchase order lines.
#include <QString>

class QWidget;

namespace kestrum {

class PrintJob;
struct TableDef;

// The statement a whole table prints with: `id` and the visible columns, in table order.
QString tableStatement(const TableDef& def);

void drawTable(PrintJob& job, const QString& statement, const TableDef& def);
bool printTable(QWidget* parent, const QString& statement, const TableDef& def);

void drawRecord(PrintJob& job, const TableDef& def, qint64 id);
bool printRecord(QWidget* parent, const TableDef& def, qint64 id);

} // namespace kestrum
