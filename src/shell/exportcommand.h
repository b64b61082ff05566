#pragma once
// The Export command of the picture menu: the grid's table as a CSV file the user names.
#include <QString>

namespace kestrum {

// Asks for the file ("No Export File Selected" when cancelled) and writes the table into it.
// Returns the file written, empty when nothing was written.
QString exportGridTable(const QString& table);

} // namespace kestrum
