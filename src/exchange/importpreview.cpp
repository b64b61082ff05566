/*
 * Turns a chosen file into columns and rows, maps the columns to database columns and works out
 * which part a row names. chooseFile() or chooseData() settles the file type and cuts the file
 * into records; selectHeader() then splits and maps the header and counts the rows;
 * prepareForImport() comes after that, because selecting a header again undoes it. Rows are split
 * when asked for. One row and one identity are cached, so code that changes columns, mapping or
 * cells must reset cachedRow_ or identityRow_. A new file, type, header or mapping is refused
 * while an import runs.
 */
#include "exchange/importpreview.h"

#include "data/appdata.h"
#include "data/settings.h"
#include "exchange/bomfile.h"
#include "exchange/bomimport.h"
#include "exchange/headerwords.h"

#include <QFileInfo>

#include <algorithm>

namespace kestrum {

namespace {
// The global parameter that keeps the taught headers between sessions: read by the constructor,
// written by saveDictionary().
const QString kDictionaryField = QStringLiteral("Import Dictionary");
// What lookupDictionary() returns for a header nobody taught. It is compared as text, so it cannot
// serve as the name of a real column.
const QString kNotFound = QStringLiteral("???");

// Must equal roleColumn(HeaderRole::PartNumber): the mapping made from the built-in words is later
// searched for this text.
const QString kPartNumber = QStringLiteral("Part #");
// findHeader() examines records 0 to 59. A header further down is not suggested, though the user
// can still select it.
constexpr int kHeaderScanLines = 60;
// Rows under the header that decide whether runs of tabs align the columns.
constexpr int kTabRunRecords = 200;

// Gives an empty list when the table is not known, so callers simply find no names to match.
QStringList columnNames(const char* table)
{
    QStringList names;
    if (const TableDef* def = appData().table(QLatin1String(table)))
        for (const ColumnDef& c : def->columns)
            names << c.name;
    return names;
}

// The part columns a header may fill by its name alone; the others (type, status, stock,
// where used) carry the program's own meaning and are only filled by a choice of the user.
const QStringList& partColumnsByName()
{
    static const QStringList names = {QStringLiteral("Description"), QStringLiteral("Approved Part #"),
                                      QStringLiteral("Vendor Part #"), QStringLiteral("Vendor"),
                                      QStringLiteral("Manufacturer"), QStringLiteral("Part Cost"),
                                      QStringLiteral("Category"), QStringLiteral("Sales Price"),
                                      QStringLiteral("Comments")};
    return names;
}

// A quoted cell may contain line breaks. Each such character becomes one blank, so the text keeps
// its length and character positions.
QString plainHeader(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

// Recognises separator lines such as "-----" or "=== ===". An empty cell also counts, which lets
// isBlankRow() use this one test for both; "-5" does not, because of its digit.
bool isRuleText(const QString& cell)
{
    for (const QChar c : cell)
        if (!c.isSpace() && !QStringLiteral("-=_+*~|#").contains(c))
            return false;
    return true;
}

// The cells of a record as a header line would be split with that file type.
QStringList headerCells(const QString& text, int type)
{
    if (type == FileSpace)
        return splitAlignedHeader(text, kMaxImportColumns);
    QStringList cells;
    // splitImportLine() reports how many cells it found, and the list is cut to that number before
    // use.
    const int n = splitImportLine(text, importDelimiter(type), cells, kMaxImportColumns);
    return cells.mid(0, n);
}

// How many different known headers the cells name: built-in words, database columns and the
// headers the user taught.
int knownHeaders(const QStringList& cells, const QStringList& columns, const QStringList& dictionary)
{
    // Holds the keys already counted, so a repeated header adds nothing: "Qty, Qty" counts as one,
    // which is too few for findHeader() to accept the line.
    QStringList seen;
    for (const QString& cell : cells) {
        const QString key = headerKey(cell);
        if (key.isEmpty() || seen.contains(key))
            continue;
        bool known = !headerMeanings(cell).isEmpty() || columns.contains(key, Qt::CaseInsensitive);
        // The dictionary is a flat list: a taught header at each even index and its column right
        // after it. Taught headers are compared by their key here, more loosely than in
        // lookupDictionary().
        for (qsizetype i = 0; !known && i + 1 < dictionary.size(); i += 2)
            known = headerKey(dictionary[i]) == key;
        if (known)
            seen << key;
    }
    return int(seen.size());
}

// The best header candidate so far. A header of -1 means that no record qualified, and type is
// then -1 as well.
struct Layout {
    int type = -1;
    int header = -1;
    int known = 0;
};

// The first record of the file, with each file type, that names two known headers; the
// earliest wins, then the one naming more. The space type is tried last: its loose splitting
// finds words in any line.
Layout findHeader(const ImportFile& file, int onlyType, const QStringList& dictionary)
{
    Layout best;
    const QStringList columns = columnNames("BOM") + columnNames("PART");
    for (int type : {FileTab, FileComma, FileSemicolon, FileBar, FileColon, FileSpace}) {
        if (onlyType >= 0 && type != onlyType)
            continue;
        // One start more than is scanned, so that the last scanned record also has a following
        // start to end at. At the end of the file there is none, and -1 is passed instead.
        const QList<qsizetype> starts = file.recordStarts(type, kHeaderScanLines + 1);
        for (int i = 0; i < starts.size() && i < kHeaderScanLines; ++i) {
            const QString text = file.recordText(starts[i], i + 1 < starts.size() ? starts[i + 1] : -1);
            const int known = knownHeaders(headerCells(text, type), columns, dictionary);
            // One known word is not enough, since a title line may well contain "Part" or
            // "Reference" by itself.
            if (known < 2)
                continue;
            // If comma finds two known headers in record 3 and semicolon finds five there,
            // semicolon wins. A later type that first succeeds in record 5 loses, however many
            // headers it names. On a full tie the type tried earlier stays.
            if (best.header < 0 || i < best.header || (i == best.header && known > best.known))
                best = {type, i, known};
            // Later records of the same type could not win against this one, as an earlier record
            // is always preferred.
            break;
        }
    }
    return best;
}

// With no header line to go by: the delimiter found most often in the first line that holds
// text; with none, columns aligned by runs of spaces, or the type the extension suggests.
int typeWithoutHeader(ImportFile& file, const QString& path)
{
    // The file may have been read already, so reading starts again from the top. If all lines are
    // blank, the loop ends with nothing to count and the extension decides, or else comma.
    file.rewind();
    QString line;
    bool atEnd = false;
    while (!atEnd && line.trimmed().isEmpty())
        line = file.readImportLine(atEnd);
    int best = -1;
    qsizetype bestCount = 0;
    for (int type : {FileComma, FileSemicolon, FileTab, FileBar}) {
        const qsizetype n = line.count(importDelimiter(type).at(0));
        // Strictly more is needed to replace the best, so a tie goes to the type listed first:
        // "a,b;c" is read as comma-separated.
        if (n > bestCount) {
            best = type;
            bestCount = n;
        }
    }
    if (best >= 0)
        return best;
    // Trimmed first, because an indented line of plain text would otherwise look like aligned
    // columns.
    if (line.trimmed().contains(QLatin1String("  ")))
        return FileSpace;
    const int byExtension = fileTypeForExtension(path);
    return byExtension >= 0 ? byExtension : FileComma;
}
} // namespace

// The mapping text of a column that is not imported. Mappings are compared with it throughout, so
// it must not be the name of a database column.
QString notUsedText() { return QStringLiteral("Not Used"); }

// The whole cell must be one of the words: "none" is a placeholder, "none yet" is not. An empty or
// blank cell counts as well.
bool isPlaceholderText(const QString& cell)
{
    static const QStringList words = {QStringLiteral("~"), QStringLiteral("-"), QStringLiteral("--"),
                                      QStringLiteral("?"), QStringLiteral("??"), QStringLiteral("???"),
                                      QStringLiteral("n/a"), QStringLiteral("na"), QStringLiteral("none"),
                                      QStringLiteral("null"), QStringLiteral("unknown"), QStringLiteral("tbd"),
                                      QStringLiteral("nil")};
    const QString text = cell.trimmed();
    return text.isEmpty() || words.contains(text, Qt::CaseInsensitive);
}

bool isNotFittedText(const QString& cell)
{
    // Every mark holds "dn" or "no": most cells are passed over at once.
    if (cell.size() > 40
        || !(cell.contains(QLatin1String("dn"), Qt::CaseInsensitive) || cell.contains(QLatin1String("no"), Qt::CaseInsensitive)))
        return false;
    static const QStringList words = {
        QStringLiteral("dnp"), QStringLiteral("dni"), QStringLiteral("dnf"), QStringLiteral("do not populate"),
        QStringLiteral("do not place"), QStringLiteral("do not fit"), QStringLiteral("do not mount"),
        QStringLiteral("not populated"), QStringLiteral("not fitted"), QStringLiteral("not mounted"),
        QStringLiteral("no pop"), QStringLiteral("nopop"), QStringLiteral("no stuff"), QStringLiteral("not placed")};
    // Brackets are dropped, so "(DNP)" and "10k (DNP)" are recognised. Other punctuation stays,
    // and "DNP," is no mark.
    QString text = cell.simplified().toLower();
    text.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    if (words.contains(text))
        return true;
    // A value written with the mark: "10k DNP", "DNP 10k".
    const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only a mark of a single word can match here, since the tokens contain no blanks. It must
    // stand first or last: "10k dnp 0603" is not taken as a mark.
    return tokens.size() > 1 && (words.contains(tokens.first()) || words.contains(tokens.last()));
}

// Keeps these columns out of the choices offered to the user and out of the mapping by column
// name. The comparison is case-sensitive, so it expects the name as the table definition spells
// it.
bool isProtectedColumn(const QString& name)
{
    static const QStringList names = {QStringLiteral("Assy"),   QStringLiteral("Updated"),
                                      QStringLiteral("Created"), QStringLiteral("User"),
                                      QStringLiteral("Stock"),  QStringLiteral("Allocated"),
                                      QStringLiteral("On-Order"), QStringLiteral("Loss")};
    return names.contains(name);
}

// BOM comes before PART, so a column that both tables have is listed once, in the spelling and at
// the place of the BOM table. "Not Used" is always at index 0.
QStringList importColumnChoices()
{
    QStringList choices{notUsedText()};
    for (const char* table : {"BOM", "PART"}) {
        const TableDef* def = appData().table(QLatin1String(table));
        if (!def)
            continue;
        for (const ColumnDef& c : def->columns)
            if (!isProtectedColumn(c.name) && c.name != QLatin1String("Extended")
                && !choices.contains(c.name, Qt::CaseInsensitive))
                choices << c.name;
    }
    return choices;
}

// Writes the form that parseDictionaryText() reads back: the pair Ref, Des / Quantity becomes
// "Ref, Des",Quantity. Quotes inside an entry are not escaped, which is why saveDictionary() keeps
// such entries out.
QString dictionaryText(const QStringList& entries)
{
    QStringList out;
    for (const QString& e : entries)
        out << (e.contains(QLatin1Char(',')) ? QLatin1Char('"') + e + QLatin1Char('"') : e);
    return out.join(QLatin1Char(','));
}

QStringList parseDictionaryText(const QString& text)
{
    if (text.isEmpty())
        return {};
    const SplitResult r = splitFields(text, kMaxDictionaryEntries);
    return r.fields.mid(0, r.count);
}

ImportStepState importStepState(int step)
{
    ImportStepState st;
    // The limited value also indexes the instructions below, so a step of -1 shows the first and a
    // step of 7 the last.
    step = qBound(0, step, 2);
    st.selectHeaderEnabled = step == 1;
    st.importEnabled = step == 2;
    st.arrow = 3300 + step;
    static const char* const instructions[] = {
        "Select CSV or BOM File for import",
        "Using left mouse button, select the row that contains the header information.",
        "Verify that the file is separated into the correct headers. Assign your import file header (Red Row) to "
        "a database column (Blue Row) by clicking on the blue row and selecting a database column. Enter an "
        "assembly name."};
    st.instruction = QString::fromLatin1(instructions[step]);
    return st;
}

// The dictionary has to be loaded before a file is chosen, because taught headers count when the
// header line is searched.
ImportPreview::ImportPreview()
{
    dictionary = parseDictionaryText(getGlobalParam(kDictionaryField));
    columnChoices = importColumnChoices();
}

// Returns the file type settled on. During an import the current file stays and its type is
// returned. A failed open is not reported here: fileProblem() tells it afterwards.
int ImportPreview::chooseFile(const QString& path, int forcedType)
{
    if (importRunning())
        return fileType;
    auto file = std::make_shared<ImportFile>();
    file->open(path);
    return useFile(path, std::move(file), forcedType);
}

// For data that has no file name. With the path empty, typeWithoutHeader() gets no extension to go
// by.
int ImportPreview::chooseData(const QByteArray& bytes, int forcedType)
{
    if (importRunning())
        return fileType;
    auto file = std::make_shared<ImportFile>();
    file->setBytes(bytes);
    return useFile(QString(), std::move(file), forcedType);
}

int ImportPreview::useFile(const QString& path, std::shared_ptr<ImportFile> file, int forcedType)
{
    filePath = path;
    file_ = std::move(file);
    // A forced type restricts the search to that type. Otherwise all types are tried and the
    // header found also settles the type.
    const Layout found = findHeader(*file_, forcedType, dictionary);
    // No header line: the columns are told from the cells.
    inferred_ = found.header < 0 && forcedType < 0 && file_->isOpen() && !file_->isBinary() ? inferColumns(*file_)
                                                                                             : InferredColumns();
    // From the surest source to the weakest: the caller's choice, the type whose split showed a
    // header, the type inferred from the cells, and last the guess from the first line with text.
    fileType = forcedType >= 0 ? forcedType
        : found.type >= 0      ? found.type
        : inferred_.found()    ? inferred_.fileType
                               : typeWithoutHeader(*file_, path);
    suggestedHeaderRow = found.header;
    // No column exists until selectHeader() is called. With a count of 0, cell() returns empty
    // texts and mappingNote() says nothing.
    columnCount = 0;
    headerRow = -1;
    currentColumn = -1;
    rowCount = 0;
    readRecords();
    return fileType;
}

// A negative type leaves the decision to parseHeader(), which detects the delimiter from the
// header line once one is selected.
void ImportPreview::setFileType(int type)
{
    if (importRunning() || !file_)
        return;
    fileType = type;
    suggestedHeaderRow = type >= 0 ? findHeader(*file_, type, dictionary).header : -1;
    // Inferred columns fit just the type they were found with. They are dropped on a change and
    // not worked out again, so switching back does not restore them.
    if (inferred_.fileType != type)
        inferred_ = InferredColumns();
    columnCount = 0;
    headerRow = -1;
    currentColumn = -1;
    rowCount = 0;
    readRecords();
}

// Must follow every change of file or type, because the record starts depend on both. An undecided
// type is cut as comma-separated for the time being. The caches go too, as their row numbers refer
// to the old records.
void ImportPreview::readRecords()
{
    starts_ = file_ && file_->isOpen() ? file_->recordStarts(fileType < 0 ? FileComma : fileType) : QList<qsizetype>();
    cachedRow_ = identityRow_ = -1;
}

// An empty result means that the file can be used. The checks go from the most basic problem to
// the least, and the first one that applies is reported.
QString ImportPreview::fileProblem() const
{
    if (!file_ || !file_->isOpen())
        return QStringLiteral("The file could not be read.");
    if (file_->isBinary())
        return QStringLiteral("The file is not a text file.");
    if (file_->isEmpty())
        return QStringLiteral("The file is empty.");
    return {};
}

// Only the last extension is removed: "main.v2.csv" proposes "main.v2".
QString ImportPreview::proposedAssemblyName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// Returns the unsplit text between two record starts, line breaks inside it included. An index
// outside the file gives an empty text.
QString ImportPreview::recordAt(int index) const
{
    if (!file_ || index < 0 || index >= starts_.size())
        return {};
    return file_->recordText(starts_[index], index + 1 < starts_.size() ? starts_[index + 1] : -1);
}

QString ImportPreview::rawLine(int index) const
{
    return plainHeader(recordAt(index));
}

QStringList ImportPreview::rawLines() const
{
    QStringList out;
    for (int i = 0; i < rawLineCount(); ++i)
        out << rawLine(i);
    return out;
}

// A negative row asks for the columns inferred from the cells. If none were inferred, it goes the
// normal way, where parseHeader() raises it to row 0.
void ImportPreview::selectHeader(int row)
{
    if (importRunning())
        return;
    if (row < 0 && inferred_.found()) {
        useInferredColumns();
        parseRows();
        return;
    }
    headerRow = row;
    // The order matters: parseHeader() sets the column count and the final header row, parseRows()
    // counts rows from those, and inferPartNumberColumn() reads cells, which are empty until the
    // rows are counted.
    parseHeader();
    parseRows();
    inferPartNumberColumn();
}

void ImportPreview::useInferredColumns()
{
    resetColumns();
    // With -1 the first data row is record 0, since row() reads record headerRow + 1 + r. No
    // record is lost to a header.
    headerRow = -1;
    if (!file_ || !file_->isOpen() || starts_.isEmpty())
        return;
    delimiter = importDelimiter(fileType);
    tabRuns = inferred_.tabRuns;
    columnCount = inferred_.columnCount;
    for (int k = 0; k < columnCount; ++k) {
        headerTexts[k] = QStringLiteral("Column %1").arg(k + 1);
        mapping[k] = notUsedText();
        if (fileType == FileSpace)
            columnPositions[k] = inferred_.positions.value(k, -1);
    }
    // The names the columns are shown with say what their cells were taken for.
    auto name = [this](int k, const char* text, const QString& column) {
        // A column that was not recognised is -1 and is passed over. With an empty column name, as
        // for value and footprint, just the shown header changes and the column stays "Not Used".
        if (k < 0)
            return;
        headerTexts[k] = QString::fromLatin1(text);
        if (!column.isEmpty())
            mapping[k] = column;
    };
    name(inferred_.designators, "Designators", QStringLiteral("Reference Designator"));
    name(inferred_.quantity, "Quantity", QStringLiteral("Quantity"));
    name(inferred_.partNumber, "Part number", kPartNumber);
    name(inferred_.value, "Value", QString());
    name(inferred_.footprint, "Footprint", QString());
    valueColumn = inferred_.value;
    footprintColumn = inferred_.footprint;
    // Without a part number column the value is mapped to Part #. standInColumn records that this
    // is a substitute, so that makeIdentity() still combines it with the footprint.
    if (inferred_.partNumber < 0 && valueColumn >= 0) {
        standInColumn = valueColumn;
        mapping[valueColumn] = kPartNumber;
    }
    for (int k = 0; k < columnCount; ++k) {
        // At least 8 characters are allowed for, so "Value" gets 15 * 8 + 10 = 130 and
        // "Designators", with 11, gets 175.
        columnWidths[k] = 15 * int(qMax<qsizetype>(headerTexts[k].size(), 8)) + 10;
        totalWidth += columnWidths[k];
    }
}

namespace {
constexpr int kInferenceRows = 200;
} // namespace

// A column whose header names nothing known ("Field2") but whose cells read as part numbers
// is the part number column when no header names one.
void ImportPreview::inferPartNumberColumn()
{
    if (columnCount == 0 || (mappedColumn(kPartNumber) >= 0 && standInColumn < 0))
        return;
    int best = -1, bestCount = 0;
    for (int k = 0; k < columnCount; ++k) {
        // A column is a candidate only if nothing is known about it: not mapped, not used for
        // value, name or footprint, and with a header that neither the built-in words nor the
        // dictionary recognise.
        if (mapping[k] != notUsedText() || k == valueColumn || k == nameColumn || k == footprintColumn
            || !headerMeanings(headerTexts[k]).isEmpty() || lookupDictionary(headerTexts[k]) != kNotFound)
            continue;
        int filled = 0, shaped = 0;
        for (int r = 0; r < rowCount && r < kInferenceRows; ++r) {
            const QString text = cell(r, k);
            // Cells that say nothing count neither for nor against the column, so a sparsely
            // filled one can still qualify.
            if (isPlaceholderText(text) || isNotFittedText(text))
                continue;
            ++filled;
            shaped += looksLikePartNumber(text) ? 1 : 0;
        }
        // At least 80 percent of the filled cells must look right, in whole numbers: 8 of 10 pass,
        // and of 2 cells both must, since 1 * 10 is less than 2 * 8. Between columns the higher
        // count wins, and the leftmost on a tie.
        if (filled >= 2 && shaped * 10 >= filled * 8 && shaped > bestCount) {
            best = k;
            bestCount = shaped;
        }
    }
    if (best < 0)
        return;
    // The substitute gives Part # back before the better column takes it; otherwise two columns
    // would be mapped to it, and mappedColumn() returns the leftmost.
    if (standInColumn >= 0)
        mapping[standInColumn] = notUsedText();
    standInColumn = -1;
    mapping[best] = kPartNumber;
}

QList<int> ImportPreview::identityColumns() const
{
    // A column the user sent elsewhere is no longer the value, name or footprint.
    QList<int> out;
    for (int k : {valueColumn, nameColumn, footprintColumn})
        if (k >= 0 && k < columnCount && (mapping[k] == notUsedText() || k == standInColumn))
            out << k;
    return out;
}

// Returns the leftmost column mapped to exactly this text, or -1.
int ImportPreview::mappedColumn(const QString& column) const
{
    for (int k = 0; k < columnCount && k < mapping.size(); ++k)
        if (mapping[k] == column)
            return k;
    return -1;
}

// The lists get the full kMaxImportColumns entries, so they can be indexed before the real column
// count is known. Trimming and joins are cleared as well, so prepareForImport() must be called
// again afterwards. The header row, file type and row count are left to the caller.
void ImportPreview::resetColumns()
{
    headerTexts = QStringList(kMaxImportColumns);
    mapping = QStringList(kMaxImportColumns);
    columnPositions = QList<int>(kMaxImportColumns, -1);
    columnWidths = QList<int>(kMaxImportColumns, 0);
    totalWidth = 10;
    columnCount = 0;
    valueColumn = nameColumn = standInColumn = -1;
    footprintColumn = notFittedColumn = fittedColumn = -1;
    tabRuns = false;
    trim_ = false;
    joins_.clear();
    cachedRow_ = identityRow_ = -1;
}

void ImportPreview::parseHeader()
{
    resetColumns();
    if (!file_ || !file_->isOpen() || starts_.isEmpty())
        return;
    // The header row's line, or the last line when the file ends before it.
    headerRow = qBound(0, headerRow, int(starts_.size()) - 1);
    const QString header = recordAt(headerRow);

    // The records were cut as comma-separated while the type was open, so they are cut again once
    // it is known.
    if (fileType < 0) {
        fileType = detectDelimiter(header);
        readRecords();
    }
    delimiter = importDelimiter(fileType < 0 ? FileComma : fileType);

    if (fileType == FileSpace) {
        // Columns start where their header texts stand, each searched after the previous one.
        const QStringList texts = splitAlignedHeader(header, kMaxImportColumns);
        // Even a header without any text gives one column, so that the rows can still be shown.
        columnCount = qMax(1, int(texts.size()));
        qsizetype from = 0;
        for (int k = 0; k < texts.size(); ++k) {
            headerTexts[k] = texts[k];
            // Searching from the end of the previous text keeps repeated headers apart: in "Ref
            // Value   Ref" the starts are 0, 6 and 14, not 0, 6 and 0. The first column starts at
            // 0 even when its header is indented, so nothing to its left is cut off.
            const qsizetype at = k == 0 ? 0 : header.indexOf(texts[k], from);
            columnPositions[k] = int(at);
            if (at >= 0)
                from = at + texts[k].size();
        }
    } else {
        if (fileType == FileTab) {
            QStringList records;
            for (int i = headerRow; i < starts_.size() && i <= headerRow + kTabRunRecords; ++i)
                records << recordAt(i);
            // Decided before the header is split, because header and rows must be cut the same
            // way. The header and up to 200 records after it are looked at.
            tabRuns = alignsWithTabRuns(records);
        }
        columnCount = splitImportLine(header, delimiter, headerTexts, kMaxImportColumns, tabRuns);
        for (QString& h : headerTexts)
            h = plainHeader(h);
    }
    // All entries are set, also those beyond the column count, so that no unused one is left with
    // an empty text in place of "Not Used".
    for (int k = 0; k < kMaxImportColumns; ++k)
        mapping[k] = notUsedText();
    for (int k = 0; k < columnCount; ++k) {
        columnWidths[k] = 15 * int(headerTexts[k].size()) + 10;
        totalWidth += columnWidths[k];
    }
    // Comes last, as it needs the header texts, the column count and a mapping that is still all
    // "Not Used".
    automaticMapping();
}

// A header the user taught maps as taught; then a header named like a bill column, or like
// one of the part columns a file may fill; then the built-in words, each database column to
// the strongest claim. With no part number column the value (or name) column stands in.
void ImportPreview::automaticMapping()
{
    // Tells whether some column is already mapped to this database column. The later steps ask it
    // before they map, so they do not give one database column to two file columns.
    auto taken = [this](const QString& column) {
        return mapping.mid(0, columnCount).contains(column);
    };
    QList<bool> decided(columnCount, false);
    for (int k = 0; k < columnCount; ++k) {
        // Taught headers are applied without asking taken(): what the user taught stands, even if
        // two headers lead to the same column.
        const QString known = lookupDictionary(headerTexts[k]);
        if (known != kNotFound) {
            mapping[k] = known;
            decided[k] = true;
        }
    }
    const QStringList bom = columnNames("BOM");
    for (int k = 0; k < columnCount; ++k) {
        if (decided[k])
            continue;
        const QString text = headerTexts[k].simplified();
        auto byName = [&](const QStringList& names) {
            // The leftmost header gets the name. A second column with the same header finds it
            // taken and stays undecided for the built-in words.
            for (const QString& name : names)
                if (!isProtectedColumn(name) && name.compare(text, Qt::CaseInsensitive) == 0 && !taken(name)) {
                    mapping[k] = name;
                    // The assignment is also the return value: the column is marked as decided and
                    // true tells the caller to stop looking.
                    return decided[k] = true;
                }
            return false;
        };
        if (!byName(bom))
            byName(partColumnsByName());
    }
    for (HeaderRole role : headerRoleOrder()) {
        const QString column = roleColumn(role);
        // Skipping the role here means that a weaker word cannot add a second column: once
        // "Quantity" is mapped, "Count" remains "Not Used".
        if (!column.isEmpty() && taken(column))
            continue;
        // The lowest rank wins wherever the column stands: "MPN" beats an "LCSC" column to its
        // left. On equal ranks, as with "Supplier 1" and "Supplier 2", the leftmost wins because
        // the comparison is strict.
        int best = -1, bestRank = 0;
        for (int k = 0; k < columnCount; ++k) {
            if (decided[k])
                continue;
            for (const HeaderMeaning& m : headerMeanings(headerTexts[k]))
                if (m.role == role && (best < 0 || m.rank < bestRank)) {
                    best = k;
                    bestRank = m.rank;
                }
        }
        if (best < 0)
            continue;
        // Marked before the next role is tried, so one column cannot serve two roles.
        decided[best] = true;
        if (role == HeaderRole::Value)
            valueColumn = best;
        else if (role == HeaderRole::Name)
            nameColumn = best;
        else if (role == HeaderRole::Footprint)
            footprintColumn = best;
        else if (role == HeaderRole::NotFitted)
            notFittedColumn = best;
        else if (role == HeaderRole::Fitted)
            fittedColumn = best;
        else if (!column.isEmpty())
            mapping[best] = column;
    }
    if (!taken(kPartNumber)) {
        // The value is preferred to the name. A footprint does not stand in by itself, as many
        // different parts share one.
        standInColumn = valueColumn >= 0 ? valueColumn : nameColumn;
        if (standInColumn >= 0)
            mapping[standInColumn] = kPartNumber;
    }
}

// Only counts: 10 records with the header in record 2 leave 7 rows, and all 10 are rows when
// headerRow is -1. The splitting is left to row().
void ImportPreview::parseRows()
{
    cachedRow_ = identityRow_ = -1;
    rowCount = columnCount > 0 ? qMax(0, int(starts_.size()) - headerRow - 1) : 0;
}

void ImportPreview::setMapping(int column, const QString& text)
{
    if (column < 0 || column >= columnCount || importRunning())
        return;
    // When the user gives Part # to another column, the substitute is no longer needed and goes
    // back to "Not Used".
    if (text == kPartNumber && standInColumn >= 0 && standInColumn != column)
        mapping[standInColumn] = notUsedText();
    if (text == kPartNumber || column == standInColumn)
        standInColumn = -1;
    mapping[column] = text;
    // The cells are unchanged, so only the identity is dropped and the split row stays cached.
    identityRow_ = -1;
}

int ImportPreview::choiceIndex(int column) const
{
    // For a column outside the table the text is empty. Every choice begins with an empty text, so
    // the result is then index 0, "Not Used".
    const QString current = column >= 0 && column < columnCount ? mapping[column] : QString();
    for (qsizetype i = 0; i < columnChoices.size(); ++i)
        if (columnChoices[i].startsWith(current, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

// Goes from strict to loose, each pass over all columns: exact text, then ignoring case, then also
// ignoring extra blanks. An exact match further right therefore beats a loose one further left.
int ImportPreview::columnOfHeader(const QString& header) const
{
    for (auto cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (int k = 0; k < columnCount; ++k)
            if (headerTexts[k].compare(header, cs) == 0)
                return k;
    for (int k = 0; k < columnCount; ++k)
        if (headerTexts[k].simplified().compare(header.simplified(), Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// Always returns columnCount fields, empty ones for a row outside the file. The last row split is
// kept, so reading its cells one after another does not split it again.
QStringList ImportPreview::row(int r) const
{
    if (r < 0 || r >= rowCount)
        return QStringList(columnCount);
    if (r == cachedRow_)
        return cachedFields_;
    const QString text = recordAt(headerRow + 1 + r);
    QStringList fields;
    if (fileType == FileSpace && isHeaderless())
        splitInferredLine(text, inferred_, fields);
    else if (fileType == FileSpace)
        splitByPositions(text, columnPositions, fields, columnCount);
    else
        splitImportLine(text, delimiter, fields, columnCount, tabRuns);
    // Cut or filled up to exactly columnCount fields. The joins below index the list directly and
    // rely on this, so their column numbers must be below columnCount.
    fields = fields.mid(0, columnCount);
    while (fields.size() < columnCount)
        fields.append(QString());
    // Trimming comes before joining, so that a cell of blanks counts as empty and adds no stray
    // ";".
    if (trim_)
        for (QString& f : fields)
            f = f.trimmed();
    // With the pair (2, 5), "R1" in column 2 and "R2" in column 5, column 2 becomes "R1;R2".
    // Column 5 keeps its own text.
    for (const auto& [a, b] : joins_)
        if (!fields[b].isEmpty())
            fields[a] += QLatin1Char(';') + fields[b];
    cachedRow_ = r;
    cachedFields_ = fields;
    return fields;
}

QString ImportPreview::cell(int r, int column) const
{
    return column >= 0 && column < columnCount ? row(r).value(column) : QString();
}

RowIdentity ImportPreview::identity(int r) const
{
    // The import asks for a row's identity several times in a row: it is worked out once.
    const QStringList fields = row(r);
    // The cached identity is valid as long as neither the cells nor the mapping changed; the
    // places that change them set identityRow_ to -1.
    if (identityRow_ == r)
        return identity_;
    identityRow_ = r;
    identity_ = makeIdentity(r, fields);
    return identity_;
}

// Tries the sources from the strongest to the weakest and stops at the first that names something:
// part number, vendor part number, value with name and footprint, description. madeFrom stays
// empty for a real part number and otherwise names the headers used. If nothing is found, the part
// number stays empty.
RowIdentity ImportPreview::makeIdentity(int r, const QStringList& fields) const
{
    RowIdentity id;
    auto text = [&fields](int k) { return k >= 0 ? fields.value(k).trimmed() : QString(); };
    if (!fitsInferredColumns(r))
        return id;
    // The mark may stand in any cell, for instance in a comment, and not just in a column meant
    // for it.
    for (const QString& f : fields)
        id.notFitted = id.notFitted || isNotFittedText(f);
    if (notFittedColumn >= 0) {
        const QString mark = text(notFittedColumn).toLower();
        // In this column anything written means not fitted ("x", "1", "yes"), except a placeholder
        // or a clear denial such as "no" or "0".
        id.notFitted = id.notFitted || (!isPlaceholderText(mark) && mark != QLatin1String("no") && mark != QLatin1String("n")
                                        && mark != QLatin1String("0") && mark != QLatin1String("false"));
    }
    if (fittedColumn >= 0) {
        const QString mark = text(fittedColumn).toLower();
        // Here the sense is reversed and stricter: only a clear "no" counts, so an empty cell
        // leaves the part fitted.
        id.notFitted = id.notFitted || mark == QLatin1String("no") || mark == QLatin1String("n") || mark == QLatin1String("0")
            || mark == QLatin1String("false");
    }

    const int partColumn = mappedColumn(kPartNumber);
    if (partColumn >= 0 && partColumn != standInColumn && !isPlaceholderText(text(partColumn))
        && !isNotFittedText(text(partColumn))) {
        id.partNumber = text(partColumn);
        return id;
    }
    const int vendorPart = mappedColumn(QStringLiteral("Vendor Part #"));
    if (vendorPart >= 0 && !isPlaceholderText(text(vendorPart))) {
        id.partNumber = text(vendorPart);
        id.madeFrom = headerTexts[vendorPart].simplified();
        return id;
    }
    // Value, name and footprint together tell a 10k 0603 resistor from a 10k 0805 one.
    QStringList parts, from;
    for (int k : identityColumns()) {
        // "Resistor_SMD:R_0603", "device:C" name their library first.
        QString t = k == valueColumn ? text(k) : text(k).section(QLatin1Char(':'), -1);
        if (isPlaceholderText(t) || isNotFittedText(t) || parts.contains(t, Qt::CaseInsensitive))
            continue;
        parts << t;
        from << headerTexts[k].simplified();
    }
    if (parts.isEmpty() && id.notFitted) {
        // A row that only says it is not fitted ("C155  DNP") is still a place on the board.
        for (int k : identityColumns())
            if (parts.isEmpty() && !isPlaceholderText(text(k))) {
                parts << text(k);
                from << headerTexts[k].simplified();
            }
    }
    if (!parts.isEmpty()) {
        id.partNumber = parts.join(QLatin1Char(' '));
        id.madeFrom = from.join(QStringLiteral(" + "));
        // A row not fitted that names no part shares nothing with the other rows.
        id.alone = id.notFitted;
        return id;
    }
    // The last resort, since a description seldom identifies one part.
    const int description = mappedColumn(QStringLiteral("Description"));
    if (description >= 0 && !isPlaceholderText(text(description))) {
        id.partNumber = text(description);
        id.madeFrom = headerTexts[description].simplified();
        // Two rows described alike ("not yet found") need not be the same part.
        id.alone = true;
    }
    return id;
}

bool ImportPreview::fitsInferredColumns(int r) const
{
    // Without a header line, a title or a section heading is told by its designator cell.
    if (!isHeaderless() || inferred_.designators < 0)
        return true;
    // One entry shaped like a designator is enough. A title usually has none, gets an empty
    // identity from makeIdentity(), and skipReason() explains it.
    const QStringList list = designatorList(cell(r, inferred_.designators));
    return std::any_of(list.begin(), list.end(), [](const QString& d) { return looksLikeDesignator(d); });
}

// Unlike makeIdentity(), this keeps library prefixes and marks such as "DNP", so it gives the
// cells' own texts.
QString ImportPreview::identityText(int r) const
{
    QStringList parts;
    for (int k : identityColumns()) {
        const QString t = cell(r, k).trimmed();
        if (!isPlaceholderText(t) && !parts.contains(t, Qt::CaseInsensitive))
            parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

// An empty result means there is nothing to explain: the row is blank or has a part number.
QString ImportPreview::skipReason(int r) const
{
    if (isBlankRow(r) || !partNumber(r).isEmpty())
        return {};
    int filled = 0;
    bool numbers = true;
    for (const QString& f : row(r)) {
        const QString t = f.trimmed();
        // Rule characters and empty cells do not count as content. As the row is not blank, at
        // least one cell remains, so "numbers" is never true just for lack of text.
        if (isRuleText(t))
            continue;
        ++filled;
        for (const QChar c : t)
            numbers = numbers && (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c.isSpace());
    }
    // Asked first, because without a header line a title would otherwise be described as a heading
    // or a total.
    if (!fitsInferredColumns(r))
        return QStringLiteral("it does not fit the columns");
    // Applies when all remaining cells hold just digits, points, commas and blanks, such as "125"
    // and "12,50".
    if (numbers)
        return QStringLiteral("a total");
    if (filled == 1)
        return QStringLiteral("a heading");
    return QStringLiteral("no part number, value or description");
}

// A row of rule characters counts as blank too, so a line of dashes is not reported as skipped.
bool ImportPreview::isBlankRow(int r) const
{
    for (const QString& f : row(r))
        if (!isRuleText(f))
            return false;
    return true;
}

QString ImportPreview::mappingNote() const
{
    if (columnCount == 0)
        return {};
    QStringList notes;
    QStringList from;
    for (int k : identityColumns())
        from << QLatin1Char('"') + headerTexts[k].trimmed() + QLatin1Char('"');
    const bool partColumn = mappedColumn(kPartNumber) >= 0 && standInColumn < 0;
    if (standInColumn >= 0 && from.size() == 1)
        notes << QStringLiteral("No column names a part number: \"%1\" stands in for it.").arg(headerTexts[standInColumn].trimmed());
    else if (!partColumn && !from.isEmpty())
        notes << QStringLiteral("No column names a part number: each line's is made from %1.").arg(from.join(QStringLiteral(" + ")));
    else if (!partColumn && mappedColumn(QStringLiteral("Vendor Part #")) < 0 && mappedColumn(QStringLiteral("Description")) < 0)
        notes << QStringLiteral("No column is mapped to Part #: no line can be imported.");
    // A file read two ways says which one was taken.
    if (tabRuns)
        notes << QStringLiteral("The columns are aligned with runs of tabs: each run is read as one separator.");
    return notes.join(QLatin1Char('\n'));
}

// From here on row() trims and joins the cells, where the preview shows them as they stand in the
// file. The caches are dropped because the cached row was split without this.
void ImportPreview::prepareForImport(const QList<QPair<int, int>>& joinedColumns)
{
    trim_ = true;
    joins_ = joinedColumns;
    cachedRow_ = identityRow_ = -1;
}

// Compares the whole header text, ignoring case but not blanks or "_". If a header were stored
// twice, the first pair would win.
QString ImportPreview::lookupDictionary(const QString& header) const
{
    for (qsizetype i = 0; i + 1 < dictionary.size(); i += 2)
        if (dictionary[i].compare(header, Qt::CaseInsensitive) == 0)
            return dictionary[i + 1];
    return kNotFound;
}

void ImportPreview::saveDictionary()
{
    for (int k = 0; k < columnCount && k < mapping.size(); ++k) {
        const QString& header = headerTexts[k];
        const QString& column = mapping[k];
        // What the built-in words give is not worth a place among the 48 pairs.
        bool builtIn = false;
        // One matching meaning is enough, so "Part" mapped to Reference Designator is not stored,
        // while "Part" mapped to another column can be.
        for (const HeaderMeaning& m : headerMeanings(header))
            builtIn = builtIn || roleColumn(m.role) == column;
        // A quote cannot be stored: the reader takes every quote for a quoting mark.
        if (column != header && !builtIn && k != standInColumn && lookupDictionary(header) == kNotFound
            && dictionary.size() < kDictionaryWriteLimit && !column.isEmpty() && column != notUsedText()
            && !header.contains(QLatin1Char('"')) && !column.contains(QLatin1Char('"')))
            dictionary << header << column;
    }
    // The import itself does not depend on the learned words; a refused write was reported.
    (void)setGlobalParam(kDictionaryField, dictionaryText(dictionary));
}

} // namespace kestrum
