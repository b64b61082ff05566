#pragma once
// CSV files for spreadsheets: a whole table, or a record's lines. The file name is already
// chosen by the caller; a file that cannot be written is reported and false returned.
//
// The file is never the program's own database or journal, nor anything but a regular file
// or a new name; a replaced file keeps its permissions.
//
// Format: 8-bit text, or UTF-8 with a byte-order mark when some text holds a character above
// U+00FF (spreadsheets read both); CR LF line ends,
// fields separated by ",", values as stored; a value holding a comma, a double quote or a line
// break is enclosed in double quotes with its inner quotes doubled.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrum {

struct TableDef;

bool exportTableCsv(const TableDef& def, const QString& fileName);

// One line of a record's line table: its part number and quantity as shown.
struct ExportLine {
    QString partNumber;
    QString quantity;
};
bool exportLinesCsv(const QList<ExportLine>& lines, const QString& fileName);

// Asks for the export file with the Save File dialog, starting from baseName + ".csv"; a name
// typed without an extension gets ".exp". Empty after "No Export File Selected" was shown.
QString chooseExportFile(const QString& baseName);

// One value as a field of the file (quoted when it must be), and text as 8-bit bytes ('?' for
// a character a byte cannot hold).
QString csvField(const QString& value);
QByteArray csvBytes(const QString& text);

} // namespace kestrum
