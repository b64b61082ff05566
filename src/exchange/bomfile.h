#pragma once
// Reading BOM files written by CAD tools: the file types and their delimiters, lines, and the
// splitting of a line into fields (by delimiter, or at fixed positions for space-aligned files).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// The file types in the order the File Type list shows them.
enum ImportFileType { FileComma = 0, FileSemicolon = 1, FileSpace = 2, FileBar = 3, FileTab = 4 };
inline constexpr int kImportFileTypeCount = 5;
inline constexpr int kMaxImportColumns = 40;

// "Comma (CSV)", "Semi-colon", "Space (Eagle)", "Vertical Bar", "Tab".
const QStringList& importFileTypeNames();
// The delimiter of a file type; empty for an index out of range (then nothing splits).
QString importDelimiter(int fileType);
// The file type that choosing a file selects from its extension: csv gives comma, bom gives
// space; -1 for any other extension.
int fileTypeForExtension(const QString& path);

// A BOM file held in memory. A file that is valid UTF-8 (with or without a byte-order mark)
// is read as UTF-8; any other file byte by byte, each byte one character.
class ImportFile {
public:
    bool open(const QString& path);  // false when it cannot be read
    void setBytes(const QByteArray& bytes);  // the file's bytes, already read
    bool isOpen() const { return open_; }
    void rewind() { pos_ = 0; }
    // The next line; a line ends at CR LF, LF or CR. atEnd is set when the end of the file
    // ended the line: a file that ends with a line end yields one further, empty line.
    QString readImportLine(bool& atEnd);
    // Every line of the file, as readImportLine delivers them.
    QStringList lines();

private:
    QString text_;
    qsizetype pos_ = 0;
    bool open_ = false;
};

// Splits a line at the delimiter into fields (cleared first; the list grows when needed) and
// returns the number of fields, at most maximum. A double quote starts a section that runs to
// the next quote, delimiters included; the quotes are not kept. A space delimiter splits at
// runs of spaces. A delimiter that is not one character long never splits.
int splitImportLine(const QString& line, const QString& delimiter, QStringList& fields, int maximum);
// Cuts a line at fixed character positions: column k runs from positions[k] to positions[k + 1]
// (the last column to the end of the line). Columns beyond the line, and columns whose
// positions are missing (-1) or out of order, stay empty; fields keep their filler spaces.
void splitByPositions(const QString& line, const QList<int>& positions, QStringList& fields, int count);
// The file type whose delimiter occurs most often in the header line; ties go to the earlier
// type, and a line with none of them is taken as comma-separated.
int detectDelimiter(const QString& headerLine);

} // namespace kestrum
