#include "exchange/csvexport.h"

#include "data/database.h"
#include "data/stamps.h"
#include "data/tabledef.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kestrum {

namespace {
// Appends text as the file's bytes: one byte per character, '?' for one the byte cannot hold.
void appendBytes(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* d = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u <= 0xFF) {
            *d++ = char(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;  // one '?' for the whole pair
        *d++ = '?';
    }
    out.resize(d - out.data());
}

bool needsQuotes(QStringView value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

void appendField(QByteArray& out, const QString& value)
{
    if (!needsQuotes(value)) {
        appendBytes(out, value);
        return;
    }
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    out += '"';
    appendBytes(out, quoted);
    out += '"';
}

// Writes the whole file in one go; the previous file stays when anything fails.
bool writeFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok)
        messageBoxUntranslated(translate("The file %1 could not be written.").arg(QFileInfo(fileName).fileName()),
                               translate("Export"), MsgButtons::Ok, MsgIcon::Warning);
    return ok;
}
} // namespace

QString csvField(const QString& value)
{
    if (!needsQuotes(value))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csvBytes(const QString& text)
{
    QByteArray out;
    appendBytes(out, text);
    return out;
}

bool exportTableCsv(const TableDef& def, const QString& fileName)
{
    QByteArray bytes;
    appendBytes(bytes, QStringLiteral("File Export: %1 Table:%2\r\n ").arg(nowText(), def.name));
    QString statement = QStringLiteral("Select * from %1").arg(sqlName(def.name));
    if (def.name.compare(QLatin1String("BOM"), Qt::CaseInsensitive) == 0)
        statement += QStringLiteral(" order by [Assembly],[Item]");
    const QueryRows rows = db().select(statement);

    // The names come with the rows; a table without rows still gets its header.
    QStringList names = rows.columns.mid(1);
    if (rows.columns.isEmpty())
        for (const ColumnDef& c : def.columns)
            names << c.name;
    for (qsizetype c = 0; c < names.size(); ++c) {
        if (c > 0)
            bytes += ',';
        appendField(bytes, names[c]);
    }
    bytes += "\r\n";

    qsizetype size = bytes.size();
    for (const QStringList& row : rows.rows)
        for (const QString& v : row)
            size += v.size() + 1;
    bytes.reserve(size + size / 16);
    for (const QStringList& row : rows.rows) {
        for (qsizetype c = 1; c < row.size(); ++c) {
            if (c > 1)
                bytes += ',';
            appendField(bytes, row[c]);
        }
        bytes += "\r\n";
    }
    const bool written = writeFile(fileName, bytes);
    return written && rows.ok;
}

bool exportLinesCsv(const QList<ExportLine>& lines, const QString& fileName)
{
    QByteArray bytes = "Part,Quantity\r\n ";
    for (const ExportLine& line : lines) {
        appendField(bytes, line.partNumber);
        bytes += ',';
        appendField(bytes, line.quantity);
        bytes += "\r\n";
    }
    return writeFile(fileName, bytes);
}

QString chooseExportFile(const QString& baseName)
{
    FileDialogRequest request;
    request.caption = translate("Export");
    request.filter = QStringLiteral("CSV Files (*.csv);;All Files (*)");
    request.defaultSuffix = QStringLiteral("exp");
    request.initialName = baseName + QStringLiteral(".csv");
    QString name = desktop().saveFileName(request);
    if (name.isEmpty()) {
        messageBox(QStringLiteral("No Export File Selected"), QStringLiteral("Export"));
        return {};
    }
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".exp");
    return name;
}

} // namespace kestrum
