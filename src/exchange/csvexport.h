#pragma once
// CSV files for spreadsheets: a whole table, or a record's lines. The file name is already
// chosen by the caller; a file that cannot be written is reported and false returned.
//
// Format: 8-bit text (a character the byte cannot hold is written as '?'), CR LF line ends,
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

// One value as a field of the file (quoted when it must be), and text as the file's bytes.
QString csvField(const QString& value);
QByteArray csvBytes(const QString& text);

} // namespace kestrum
