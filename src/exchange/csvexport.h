#pragma once
// CSV files for spreadsheets: a whole table, or a record's lines. The file name is already
// chosen by the caller; a file that cannot be written is reported and false returned.
#include <QString>

namespace kestrum {

struct TableDef;

bool exportTableCsv(const TableDef& def, const QString& fileName);

} // namespace kestrum
