#include "exchange/csvexport.h"

#include "data/database.h"
#include "data/stamps.h"
#include "data/tabledef.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>

namespace kestrum {

namespace {
// Appends text as the file's bytes: one byte per character, '?' for one the byte cannot hold.
// Returns whether every character fitted.
bool appendBytes(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* d = out.data() + at;
    bool fitted = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u <= 0xFF) {
            *d++ = char(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;  // one '?' for the whole pair
        *d++ = '?';
        fitted = false;
    }
    out.resize(d - out.data());
    return fitted;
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

// The bytes of a file being written: 8-bit text as long as every character fits in a byte;
// otherwise the caller writes the file again as UTF-8 with a byte-order mark.
struct CsvSink {
    bool utf8 = false;
    bool lost = false;  // an 8-bit file met a character it cannot carry
    QByteArray bytes;

    CsvSink(bool asUtf8) : utf8(asUtf8)
    {
        if (utf8)
            bytes = "\xEF\xBB\xBF";
    }
    void text(QStringView t)
    {
        if (utf8)
            bytes += t.toUtf8();
        else if (!appendBytes(bytes, t))
            lost = true;
    }
    // A value exactly as the database holds it (8-bit).
    void latin1(QByteArrayView v)
    {
        if (utf8)
            bytes += QString::fromLatin1(v).toUtf8();
        else
            bytes.append(v);
    }
    void field(const QString& value)
    {
        if (!needsQuotes(value)) {
            text(value);
            return;
        }
        QString quoted = value;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        bytes += '"';
        text(quoted);
        bytes += '"';
    }
};

void refuse(const QString& fileName, const char* why)
{
    messageBoxUntranslated(translate(why).arg(QFileInfo(fileName).fileName()), translate("Export"), MsgButtons::Ok,
                           MsgIcon::Warning);
}

// An export may only create a file or replace a regular one that is not the program's own
// database or one of its journals; a device, a pipe or a folder is never turned into a file.
bool targetUsable(const QString& fileName)
{
    const QFileInfo target(fileName);
    const QString database = db().path();
    if (!database.isEmpty()) {
        const QFileInfo live(database);
        const QString dbFolder = live.absoluteDir().canonicalPath();
        const QString folder = target.absoluteDir().canonicalPath();
        const QString name = target.fileName();
        bool own = !folder.isEmpty() && folder == dbFolder;
        own = own && [&] {
            for (const char* suffix : {"", "-journal", "-wal", "-shm"})
                if (name.compare(live.fileName() + QLatin1String(suffix), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }();
        std::error_code ec;
        own = own || (target.exists() && live.exists()
                      && std::filesystem::equivalent(QFile::encodeName(target.absoluteFilePath()).toStdString(),
                                                     QFile::encodeName(live.absoluteFilePath()).toStdString(), ec));
        if (own) {
            refuse(fileName, "The file %1 is the program's own database and is not overwritten by an export.");
            return false;
        }
    }
    std::error_code ec;
    const auto status = std::filesystem::status(QFile::encodeName(target.absoluteFilePath()).toStdString(), ec);
    if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::regular) {
        refuse(fileName, "%1 is not a regular file; the export was not written.");
        return false;
    }
    return true;
}

// Writes the whole file in one go; the previous file stays when anything fails, and a file
// that is replaced keeps its permissions.
bool writeFile(const QString& fileName, const QByteArray& bytes)
{
    const QFileInfo before(fileName);
    const bool replacing = before.exists();
    const QFileDevice::Permissions permissions = replacing ? QFile::permissions(fileName) : QFileDevice::Permissions();
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (ok && replacing)
        QFile::setPermissions(fileName, permissions);
    if (!ok)
        refuse(fileName, "The file %1 could not be written.");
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

namespace {
// One pass over the table into the sink; false when the read failed.
bool writeTable(const TableDef& def, const QString& stamp, CsvSink& sink)
{
    sink.text(QStringLiteral("File Export: %1 Table:%2\r\n ").arg(stamp, def.name));
    QString statement = QStringLiteral("Select * from ") + sqlName(def.name);
    if (def.name.compare(QLatin1String("BOM"), Qt::CaseInsensitive) == 0)
        statement += QStringLiteral(" order by [Assembly],[Item]");

    const auto appendHeader = [&](const QStringList& names) {
        for (qsizetype c = 0; c < names.size(); ++c) {
            if (c > 0)
                sink.bytes += ',';
            sink.field(names[c]);
        }
        sink.bytes += "\r\n";
    };
    bool headerWritten = false;
    // Rows are streamed and written byte for byte: the file holds the same 8-bit text as the
    // database, so only values carrying a character reference need to become text first.
    const bool ok = db().forEachRow(statement, [&](int count, const char* const* values, const char* const* names) {
        if (!headerWritten) {
            QStringList header;
            for (int c = 1; c < count; ++c)
                header << Database::widen(names[c]);
            appendHeader(header);
            headerWritten = true;
        }
        for (int c = 1; c < count; ++c) {
            if (c > 1)
                sink.bytes += ',';
            const QByteArrayView value(values[c] ? values[c] : "");
            if (value.contains("&#")) {
                sink.field(Database::widen(values[c]));
            } else if (value.indexOf(',') < 0 && value.indexOf('"') < 0 && value.indexOf('\r') < 0
                       && value.indexOf('\n') < 0) {
                sink.latin1(value);
            } else {
                sink.field(QString::fromLatin1(value));
            }
        }
        sink.bytes += "\r\n";
    });
    // A table without rows still gets its header.
    if (!headerWritten) {
        QStringList names;
        for (const ColumnDef& c : def.columns)
            names << c.name;
        appendHeader(names);
    }
    return ok;
}

void writeLines(const QList<ExportLine>& lines, CsvSink& sink)
{
    sink.text(u"Part,Quantity\r\n ");
    for (const ExportLine& line : lines) {
        sink.field(line.partNumber);
        sink.bytes += ',';
        sink.field(line.quantity);
        sink.bytes += "\r\n";
    }
}
} // namespace

bool exportTableCsv(const TableDef& def, const QString& fileName)
{
    if (!targetUsable(fileName))
        return false;
    // Both passes read the same rows: one transaction.
    Database::Scope scope;
    const QString stamp = nowText();
    CsvSink sink(false);
    bool ok = writeTable(def, stamp, sink);
    if (ok && sink.lost) {
        sink = CsvSink(true);
        ok = writeTable(def, stamp, sink);
    }
    const bool written = writeFile(fileName, sink.bytes);
    return written && ok;
}

bool exportLinesCsv(const QList<ExportLine>& lines, const QString& fileName)
{
    if (!targetUsable(fileName))
        return false;
    CsvSink sink(false);
    writeLines(lines, sink);
    if (sink.lost) {
        sink = CsvSink(true);
        writeLines(lines, sink);
    }
    return writeFile(fileName, sink.bytes);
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
