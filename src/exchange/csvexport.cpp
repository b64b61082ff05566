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
const QString kCrLf = QStringLiteral("\r\n");

// Writes the whole text in one go; the previous file stays when anything fails.
bool writeFile(const QString& fileName, const QString& text)
{
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = csvBytes(text);
        ok = file.write(bytes) == bytes.size();
        ok = ok && file.commit();
    }
    if (!ok)
        messageBoxUntranslated(translate("The file %1 could not be written.").arg(QFileInfo(fileName).fileName()),
                               translate("Export"), MsgButtons::Ok, MsgIcon::Warning);
    return ok;
}
} // namespace

QString csvField(const QString& value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : value)
        if (special.contains(c)) {
            quote = true;
            break;
        }
    if (!quote)
        return value;
    QString out = value;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QByteArray csvBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() <= 0xFF) {
            out.append(char(c.unicode()));
            continue;
        }
        // One '?' per character, also for a surrogate pair.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append('?');
    }
    return out;
}

bool exportTableCsv(const TableDef& def, const QString& fileName)
{
    QString text = QStringLiteral("File Export: %1 Table:%2\r\n ").arg(nowText(), def.name);
    QString statement = QStringLiteral("Select * from %1").arg(sqlName(def.name));
    if (def.name.compare(QLatin1String("BOM"), Qt::CaseInsensitive) == 0)
        statement += QStringLiteral(" order by [Assembly],[Item]");
    const QueryRows rows = db().select(statement);

    // The names come with the rows; a table without rows still gets its header.
    QStringList names = rows.columns.mid(1);
    if (rows.columns.isEmpty())
        for (const ColumnDef& c : def.columns)
            names << c.name;
    QStringList fields;
    for (const QString& n : names)
        fields << csvField(n);
    text += fields.join(QLatin1Char(',')) + kCrLf;

    text.reserve(text.size() + rows.size() * 16 * qMax<qsizetype>(names.size(), 1));
    for (const QStringList& row : rows.rows) {
        for (qsizetype c = 1; c < row.size(); ++c) {
            if (c > 1)
                text += QLatin1Char(',');
            text += csvField(row[c]);
        }
        text += kCrLf;
    }
    const bool written = writeFile(fileName, text);
    return written && rows.ok;
}

bool exportLinesCsv(const QList<ExportLine>& lines, const QString& fileName)
{
    QString text = QStringLiteral("Part,Quantity\r\n ");
    for (const ExportLine& line : lines)
        text += csvField(line.partNumber) + QLatin1Char(',') + csvField(line.quantity) + kCrLf;
    return writeFile(fileName, text);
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
