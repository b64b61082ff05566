#pragma once
// What the grid and the record editor print or show from the reports library: a panel's rows,
// one record, the document of an order number and a build order's schedule.
#include "bom/recordmodel.h"

#include <QString>

class QWidget;

namespace kestrum {

// The rows a grid panel shows (its source and displayed columns) as a table print.
void printPanel(QWidget* parent, const RowSource& source, const QList<ColumnDef>& columns, const TableDef& def);
// The record print of one row of a table.
void printRecordOf(QWidget* parent, const QString& table, qint64 rowId);
// The purchase order document of a PO number; a customer order, which has no document of its
// own yet, prints as its record rather than as an empty purchase order.
void printOrderDocument(QWidget* parent, const QString& number);
// The schedule of a build order; its tasks open in the record editor.
void showSchedule(QWidget* parent, const QString& order);

} // namespace kestrum
