#pragma once
// The state of the Import BOM File dialog's preview, without widgets: the chosen file and its
// type, the header line, the file columns with their mapping to database columns, the data
// cells, the column choices and the import dictionary that remembers mappings chosen by hand.
#include "exchange/columninference.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kestrum {

inline constexpr int kPreviewRowHeight = 20;
inline constexpr int kMaxDictionaryEntries = 100;  // read from the settings
inline constexpr int kDictionaryWriteLimit = 96;   // 48 pairs: the dictionary grows no further

// The mapping of a file column that goes nowhere.
QString notUsedText();
// Names the import never writes (stamps, stock figures, the loss allowance).
bool isProtectedColumn(const QString& name);
// "Not Used", then the columns of BOM and then of PART in schema order, user columns included;
// each name once (ignoring case), without the stamp, stock, loss and Extended columns.
QStringList importColumnChoices();

// The dictionary as stored: pairs joined with ","; a text holding a comma or quote is quoted.
QString dictionaryText(const QStringList& entries);
QStringList parseDictionaryText(const QString& text);

// What the Import BOM File dialog shows in each of its three steps (0 choose the file, 1 choose
// the header line, 2 map the columns and import): which buttons are enabled, which arrow
// picture is visible, and the instruction (to be passed through translate()).
struct ImportStepState {
    bool fileEnabled = true;
    bool selectHeaderEnabled = false;
    bool importEnabled = false;
    int arrow = 3300;  // picture id: 3300, 3301 or 3302
    QString instruction;
};
ImportStepState importStepState(int step);

class ImportFile;

// What names the part of one row. A row without a part number takes it from the next best
// columns: the distributor's number, else value, name and footprint together, else the
// description.
struct RowIdentity {
    QString partNumber;  // empty: the row names no part
    QString madeFrom;    // the columns it was made from ("Value + Pattern"); empty: the part number
    bool alone = false;  // known too loosely to share a line with other rows
    bool notFitted = false;  // marked do-not-populate
};

// A cell that only says the text is missing ("~", "-", "unknown", "n/a" ...).
bool isPlaceholderText(const QString& cell);
// A cell that marks a part as not to be fitted: "DNP", "DNI", "do not fit", "not populated" ...
bool isNotFittedText(const QString& cell);

class ImportPreview {
public:
    ImportPreview();  // loads the import dictionary

    // While an import runs the preview does not change: chooseFile, selectHeader and
    // setMapping leave it as it is.

    // Step 1: a file was chosen. Its content decides the file type (forcedType, when not -1,
    // is taken instead) and suggests the header row: the first line whose cells name at least
    // two known headers (suggestedHeaderRow, -1 when none does). Returns the file type now in
    // force and puts the preview back into raw mode.
    int chooseFile(const QString& path, int forcedType = -1);
    // The same for a file already in memory (no name: the type comes from the content).
    int chooseData(const QByteArray& bytes, int forcedType = -1);
    // The user picked another file type: the lines are read again with it, back in raw mode.
    void setFileType(int type);
    // Why nothing can be imported from the chosen file (unreadable, empty, not text); empty
    // when it can be.
    QString fileProblem() const;
    // The assembly name the dialog proposes: the file name without its extension.
    static QString proposedAssemblyName(const QString& path);
    // The lines of the raw preview: records of the file type in force (a quoted cell may hold
    // line breaks, shown as spaces).
    int rawLineCount() const { return int(starts_.size()); }
    QString rawLine(int index) const;
    QStringList rawLines() const;
    // Step 2: the line clicked in the raw preview becomes the header; columns and rows are read.
    // A row below 0, for a file without a header line whose columns were told from their cells
    // (hasInferredColumns), reads every line as data with those columns.
    void selectHeader(int row);
    bool hasInferredColumns() const { return inferred_.found(); }
    bool isHeaderless() const { return headerRow < 0 && columnCount > 0; }
    // False for a row of a file without a header line whose designator cell holds none.
    bool fitsInferredColumns(int r) const;
    void parseHeader();
    void parseRows();

    // A choice in the blue row: the column's mapping becomes text. Choosing "Part #" for a
    // column ends the stand-in of the value column.
    void setMapping(int column, const QString& text);
    // The choice the drop-down list selects for a column: the first that begins with the
    // column's mapping (ignoring case); -1 when none does.
    int choiceIndex(int column) const;
    // The file column whose header text is header: exactly, else ignoring case, else ignoring
    // case and surrounding blanks; -1 when none.
    int columnOfHeader(const QString& header) const;
    // The data row's fields (columnCount of them), read from the file when asked for: cells
    // are never all held at once. Trimmed and joined as the import prepares them.
    QStringList row(int r) const;
    QString cell(int row, int column) const;
    bool isRawMode() const { return columnCount == 0; }
    // The part a row names (see RowIdentity).
    RowIdentity identity(int r) const;
    QString partNumber(int r) const { return identity(r).partNumber; }
    // The row's value, name and footprint as one text (what a description may keep of them).
    QString identityText(int r) const;
    // A row with no text but rule characters (----, ====, |): not a row of the bill.
    bool isBlankRow(int r) const;
    // A row the import will skip: it has text but names no part. The preview marks these.
    bool isSkippedRow(int r) const { return !isBlankRow(r) && partNumber(r).isEmpty(); }
    // Why a row with text names no part: a heading, a total, or no part number, value or
    // description; empty for a row that names a part or is blank.
    QString skipReason(int r) const;
    // What the preview says about the mapping (a part number made from other columns); empty
    // when there is nothing to say.
    QString mappingNote() const;

    // The remembered database column of a header text (ignoring case), or "???".
    QString lookupDictionary(const QString& header) const;
    // Adds the mappings chosen by hand that are new to the dictionary, and stores it.
    void saveDictionary();
    // Called by the import: cells are read trimmed, and columns with the same mapping are
    // joined into the first of them (pairs of first, later column).
    void prepareForImport(const QList<QPair<int, int>>& joinedColumns);

    QString filePath;
    int fileType = -1;
    QString delimiter;
    bool tabRuns = false;  // a run of tabs is one separator: the file aligns its columns with them
    int headerRow = -1;
    int suggestedHeaderRow = -1;
    int columnCount = 0;
    QStringList headerTexts;   // kMaxImportColumns entries, the first columnCount meaningful
    QStringList mapping;       // per file column: database column, "Not Used" or empty
    QList<int> columnPositions;  // space type: where each column starts in the header line
    QList<int> columnWidths;     // pixels: 15 per header character + 10
    int totalWidth = 10;
    int rowCount = 0;
    int currentColumn = -1;
    int valueColumn = -1;       // the file's value column, -1 when none
    int nameColumn = -1;        // the file's name (device, component name) column
    int standInColumn = -1;     // the value or name column mapped to "Part #" for want of one
    int footprintColumn = -1;   // the file's footprint (package, pattern) column
    int notFittedColumn = -1;   // a column marking parts not fitted ("DNP")
    int fittedColumn = -1;      // a column marking parts fitted ("Fitted": yes or no)
    QStringList dictionary;    // header, column, header, column ...
    QStringList columnChoices;

private:
    void automaticMapping();
    void resetColumns();
    void useInferredColumns();
    void inferPartNumberColumn();
    int mappedColumn(const QString& column) const;
    QList<int> identityColumns() const;
    RowIdentity makeIdentity(int r, const QStringList& fields) const;
    void readRecords();
    QString recordAt(int index) const;

    int useFile(const QString& path, std::shared_ptr<ImportFile> file, int forcedType);
    std::shared_ptr<ImportFile> file_;
    InferredColumns inferred_;
    QList<qsizetype> starts_;  // where each record of the file type in force begins
    bool trim_ = false;
    QList<QPair<int, int>> joins_;
    mutable int cachedRow_ = -1;
    mutable QStringList cachedFields_;
    mutable int identityRow_ = -1;  // the row whose identity is held, -1 when none
    mutable RowIdentity identity_;
};

} // namespace kestrum
