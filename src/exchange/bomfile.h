#pragma once
// Reading BOM files written by CAD tools: the file types and their delimiters, lines and
// records, and the splitting of a record into fields (by delimiter, or at fixed positions for
// space-aligned files).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// The file types in the order the File Type list shows them.
enum ImportFileType { FileComma = 0, FileSemicolon = 1, FileSpace = 2, FileBar = 3, FileTab = 4, FileColon = 5 };
inline constexpr int kImportFileTypeCount = 6;
inline constexpr int kMaxImportColumns = 40;

// "Comma (CSV)", "Semi-colon", "Space (Eagle)", "Vertical Bar", "Tab", "Colon".
const QStringList& importFileTypeNames();
// The delimiter of a file type; empty for an index out of range (then nothing splits).
QString importDelimiter(int fileType);
// The file type an extension suggests: csv gives comma, bom gives space; -1 for any other.
// Only a hint: the content decides (many .csv files are written with ";" or tabs).
int fileTypeForExtension(const QString& path);

// A BOM file held in memory as UTF-8. A file with a UTF-16 byte-order mark is read as UTF-16,
// a valid UTF-8 file (with or without its mark) as UTF-8, any other byte by byte (Latin-1).
class ImportFile {
public:
    bool open(const QString& path);  // false when it cannot be read
    void setBytes(QByteArray bytes);  // the file's bytes, already read
    bool isOpen() const { return open_; }
    // No text at all, or mostly bytes no text file holds (a picture, a program): nothing can
    // be imported from it.
    bool isEmpty() const;
    bool isBinary() const { return binary_; }
    void rewind() { pos_ = 0; }
    // The next physical line; a line ends at CR LF, LF or CR. atEnd is set when the end of the
    // file ended the line: a file that ends with a line end yields one further, empty line.
    QString readImportLine(bool& atEnd);
    // Every line of the file, as readImportLine delivers them.
    QStringList lines();

    // Where each record starts. A record is one line, or several when a quoted cell holds line
    // breaks (not for the space type, whose files know no quoting); limit < 0 reads them all.
    QList<qsizetype> recordStarts(int fileType, int limit = -1) const;
    // The text of the record at start, without its line end (the record ends where the next
    // one starts, or at the end of the file).
    QString recordText(qsizetype start, qsizetype next) const;
    qsizetype size() const { return data_.size(); }

private:
    QByteArray data_;
    qsizetype pos_ = 0;
    bool open_ = false;
    bool binary_ = false;
};

// Splits a line at the delimiter into fields (cleared first; the list grows when needed) and
// returns the number of fields, at most maximum. A double quote opens a quoted cell only at
// the start of a cell (spaces before it are dropped); inside it "" is one quote and the
// delimiter is text; text after the closing quote stays in the cell. A quote elsewhere is an
// ordinary character (0.96" OLED). A space delimiter splits at runs of spaces. A delimiter
// that is not one character long never splits. With collapseRuns, a run of delimiters is one
// separator too (a tab file whose columns are aligned with runs of tabs).
int splitImportLine(const QString& line, const QString& delimiter, QStringList& fields, int maximum,
                    bool collapseRuns = false);
// Whether a tab-separated table aligns its columns with runs of tabs: the records that hold a
// tab (the header line first, then the rows below it) all split into the header's number of
// cells when a run counts as one separator, and not all alike when every tab does.
bool alignsWithTabRuns(const QStringList& records);
// The header of a space-aligned file: split at runs of two or more spaces when the line has
// any (so "Part #" and "Position (mil)" stay whole), else at single spaces; no empty fields.
QStringList splitAlignedHeader(const QString& line, int maximum);
// Cuts a line at fixed character positions: column k runs from positions[k] to positions[k + 1]
// (the last column to the end of the line). Columns beyond the line, and columns whose
// positions are missing (-1) or out of order, stay empty; fields keep their filler spaces.
void splitByPositions(const QString& line, const QList<int>& positions, QStringList& fields, int count);
// The file type whose delimiter occurs most often in the header line; ties go to the earlier
// type, and a line with none of them is taken as comma-separated.
int detectDelimiter(const QString& headerLine);

} // namespace kestrum
