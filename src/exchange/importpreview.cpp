#include "exchange/importpreview.h"

#include "data/appdata.h"
#include "data/settings.h"
#include "exchange/bomfile.h"
#include "exchange/bomimport.h"

#include <QFileInfo>

namespace kestrum {

namespace {
const QString kDictionaryField = QStringLiteral("Import Dictionary");
const QString kNotFound = QStringLiteral("???");

QStringList bomColumnNames()
{
    QStringList names;
    if (const TableDef* def = appData().table(QStringLiteral("BOM")))
        for (const ColumnDef& c : def->columns)
            names << c.name;
    return names;
}
} // namespace

QString notUsedText() { return QStringLiteral("Not Used"); }

bool isProtectedColumn(const QString& name)
{
    static const QStringList names = {QStringLiteral("Assy"),   QStringLiteral("Updated"),
                                      QStringLiteral("Created"), QStringLiteral("User"),
                                      QStringLiteral("Stock"),  QStringLiteral("Allocated"),
                                      QStringLiteral("On-Order"), QStringLiteral("Loss")};
    return names.contains(name);
}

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

ImportPreview::ImportPreview()
{
    dictionary = parseDictionaryText(getGlobalParam(kDictionaryField));
    columnChoices = importColumnChoices();
}

int ImportPreview::chooseFile(const QString& path, int comboSelection)
{
    if (importRunning())
        return fileType;
    filePath = path;
    fileData.clear();
    inMemory_ = false;
    const int byExtension = fileTypeForExtension(path);
    fileType = byExtension >= 0 ? byExtension : comboSelection;
    columnCount = 0;
    headerRow = -1;
    currentColumn = -1;
    return fileType;
}

int ImportPreview::chooseData(const QByteArray& bytes, int comboSelection)
{
    if (importRunning())
        return fileType;
    chooseFile(QString(), comboSelection);
    fileData = bytes;
    inMemory_ = true;
    return fileType;
}

bool ImportPreview::openFile(ImportFile& file) const
{
    if (inMemory_) {
        file.setBytes(fileData);
        return true;
    }
    return file.open(filePath);
}

QString ImportPreview::proposedAssemblyName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QStringList ImportPreview::rawLines() const
{
    ImportFile file;
    return openFile(file) ? file.lines() : QStringList();
}

void ImportPreview::selectHeader(int row)
{
    if (importRunning())
        return;
    headerRow = row;
    parseHeader();
    parseRows();
}

void ImportPreview::parseHeader()
{
    headerTexts = QStringList(kMaxImportColumns);
    mapping = QStringList(kMaxImportColumns);
    columnPositions = QList<int>(kMaxImportColumns, -1);
    ImportFile file;
    if (!openFile(file))
        return;
    // The header row's line, or the last line when the file ends before it.
    QString header;
    bool atEnd = false;
    for (int i = 0; i <= headerRow && !atEnd; ++i)
        header = file.readImportLine(atEnd);

    if (fileType < 0)
        fileType = detectDelimiter(header);
    delimiter = importDelimiter(fileType < 0 ? FileComma : fileType);

    columnCount = splitImportLine(header, delimiter, headerTexts, kMaxImportColumns);
    for (int k = 0; k < kMaxImportColumns; ++k)
        mapping[k] = notUsedText();
    if (fileType == FileSpace) {
        // A space-aligned header usually ends with filler spaces, which leave an empty field.
        if (columnCount > 0 && headerTexts[columnCount - 1].isEmpty())
            --columnCount;
        // Each column starts where its header text stands, searched after the previous one.
        columnPositions[0] = 0;
        qsizetype from = headerTexts[0].size();
        for (int k = 1; k < columnCount; ++k) {
            const qsizetype at = header.indexOf(headerTexts[k], from);
            columnPositions[k] = int(at);
            if (at >= 0)
                from = at + headerTexts[k].size();
        }
    }

    columnWidths = QList<int>(kMaxImportColumns, 0);
    totalWidth = 10;
    for (int k = 0; k < columnCount; ++k) {
        columnWidths[k] = 15 * int(headerTexts[k].size()) + 10;
        totalWidth += columnWidths[k];
    }

    // Headers named like a bill column map to it (padding around the name does not count, as
    // in "| Quantity |"); the rest as the dictionary remembers them.
    const QStringList bom = bomColumnNames();
    for (int k = 0; k < columnCount; ++k) {
        for (const QString& name : bom)
            if (!isProtectedColumn(name) && name.compare(headerTexts[k].trimmed(), Qt::CaseInsensitive) == 0) {
                mapping[k] = name;
                break;
            }
        if (mapping[k] == notUsedText()) {
            const QString known = lookupDictionary(headerTexts[k]);
            if (known != kNotFound)
                mapping[k] = known;
        }
    }
}

void ImportPreview::parseRows()
{
    rowCount = 0;
    cells = {QStringList(columnCount)};
    ImportFile file;
    if (!openFile(file))
        return;
    cells.clear();
    QStringList fields;
    bool atEnd = false;
    for (int index = 0; !atEnd; ++index) {
        const QString line = file.readImportLine(atEnd);
        if (index <= headerRow)
            continue;
        if (fileType == FileSpace)
            splitByPositions(line, columnPositions, fields, columnCount);
        else
            splitImportLine(line, delimiter, fields, columnCount);
        QStringList row = fields.mid(0, columnCount);
        while (row.size() < columnCount)
            row.append(QString());
        cells.append(row);
        ++rowCount;
    }
    if (cells.isEmpty())
        cells = {QStringList(columnCount)};
}

void ImportPreview::setMapping(int column, const QString& text)
{
    if (column >= 0 && column < columnCount && !importRunning())
        mapping[column] = text;
}

int ImportPreview::choiceIndex(int column) const
{
    const QString current = column >= 0 && column < columnCount ? mapping[column] : QString();
    for (qsizetype i = 0; i < columnChoices.size(); ++i)
        if (columnChoices[i].startsWith(current, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

int ImportPreview::columnOfHeader(const QString& header) const
{
    for (auto cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (int k = 0; k < columnCount; ++k)
            if (headerTexts[k].compare(header, cs) == 0)
                return k;
    for (int k = 0; k < columnCount; ++k)
        if (headerTexts[k].trimmed().compare(header.trimmed(), Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

QString ImportPreview::cell(int row, int column) const
{
    return row >= 0 && row < cells.size() ? cells[row].value(column) : QString();
}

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
        // A quote cannot be stored: the reader takes every quote for a quoting mark.
        if (column != header && lookupDictionary(header) == kNotFound
            && dictionary.size() < kDictionaryWriteLimit && !column.isEmpty() && column != notUsedText()
            && !header.contains(QLatin1Char('"')) && !column.contains(QLatin1Char('"')))
            dictionary << header << column;
    }
    setGlobalParam(kDictionaryField, dictionaryText(dictionary));
}

} // namespace kestrum
