#pragma once
// The state of the Import BOM File dialog's preview, without widgets: the chosen file and its
// type, the header line, the file columns with their mapping to database columns, the data
// cells, the column choices and the import dictionary that remembers mappings chosen by hand.
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

class ImportFile;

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

class ImportPreview {
public:
    ImportPreview();  // loads the import dictionary

    // While an import runs the preview does not change: chooseFile, selectHeader and
    // setMapping leave it as it is.

    // Step 1: a file was chosen. Its extension may select the file type (csv comma, bom space);
    // otherwise comboSelection stays. Returns the file type now in force (-1 for none) and puts
    // the preview back into raw mode.
    int chooseFile(const QString& path, int comboSelection);
    // The same for a file already in memory (no name, so no type from an extension).
    int chooseData(const QByteArray& bytes, int comboSelection);
    // The assembly name the dialog proposes: the file name without its extension.
    static QString proposedAssemblyName(const QString& path);
    // The lines of the raw preview.
    QStringList rawLines() const;
    // Step 2: the line clicked in the raw preview becomes the header; columns and rows are read.
    void selectHeader(int row);
    void parseHeader();
    void parseRows();

    // A choice in the blue row: the column's mapping becomes text.
    void setMapping(int column, const QString& text);
    // The choice the drop-down list selects for a column: the first that begins with the
    // column's mapping (ignoring case); -1 when none does.
    int choiceIndex(int column) const;
    // The file column whose header text is header: exactly, else ignoring case, else ignoring
    // case and surrounding blanks; -1 when none.
    int columnOfHeader(const QString& header) const;
    QString cell(int row, int column) const;
    bool isRawMode() const { return columnCount == 0; }

    // The remembered database column of a header text (ignoring case), or "???".
    QString lookupDictionary(const QString& header) const;
    // Adds the mappings chosen by hand that are new to the dictionary, and stores it.
    void saveDictionary();

    QString filePath;
    QByteArray fileData;  // the file's bytes when it was handed over in memory
    int fileType = -1;
    QString delimiter;
    int headerRow = -1;
    int columnCount = 0;
    QStringList headerTexts;   // kMaxImportColumns entries, the first columnCount meaningful
    QStringList mapping;       // per file column: database column, "Not Used" or empty
    QList<int> columnPositions;  // space type: where each column starts in the header line
    QList<int> columnWidths;     // pixels: 15 per header character + 10
    int totalWidth = 10;
    QList<QStringList> cells;  // rowCount rows of columnCount fields
    int rowCount = 0;
    int currentColumn = -1;
    QStringList dictionary;    // header, column, header, column ...
    QStringList columnChoices;

private:
    bool openFile(ImportFile& file) const;  // the chosen file, from disk or memory
    bool inMemory_ = false;
};

} // namespace kestrum
