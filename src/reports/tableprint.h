#pragma once
// Table print of a grid panel (its rows scaled to the page width) and record print of one record
// as label and value pairs, followed for a build order by its purchase order lines.
#include "data/database.h"

#include <QString>

class QWidget;

namespace kestrum {

class PrintJob;
struct TableDef;

// A table print of rows read with `id` first and then the printed columns (the rows of a
// grid panel, or every row of a table: see bom/allrows.h).
void drawTable(PrintJob& job, const QueryRows& rows, const TableDef& def);
bool printTable(QWidget* parent, const QueryRows& rows, const TableDef& def);

// What a record print shows: the record's row (every column) and, for a build order, the
// purchase order lines raised for it.
struct RecordContents {
    QueryRows record;
    QueryRows orderLines;
};
RecordContents readRecordContents(const TableDef& def, qint64 id);
void drawRecord(PrintJob& job, const TableDef& def, const RecordContents& contents);
// Reads the record and prints it; false when nothing was printed.
bool printRecord(QWidget* parent, const TableDef& def, qint64 id);

} // namespace kestrum
