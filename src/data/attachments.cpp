/*
 * Turns a chosen file into a numbered copy in the documents folder and handles the ";" lists in
 * which such names are stored. addAttachment reduces the source to a bare file name, takes a
 * number from the GlobalParam table, builds the stored name and copies the file under it.
 * attachmentPath leads back from a stored name to the file.
 */
#include "data/attachments.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/outputfile.h"
#include "data/records.h"
#include "data/settings.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrum {

QStringList splitAttachments(const QString& text)
{
    QStringList names;
    // The empty piece after the closing ";" is dropped here, as are names of a single character.
    for (const QString& piece : text.split(QLatin1Char(';')))
        if (piece.size() >= 2)
            names << piece;
    return names;
}

QString joinAttachments(const QStringList& names)
{
    QString text;
    for (const QString& n : names)
        if (!n.isEmpty())
            text += n + QLatin1Char(';');
    return text;
}

int attachmentIcon(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Without a dot the whole name is searched.
    const QString ext = (dot >= 0 ? name.mid(dot + 1) : name).toLower();
    static const std::pair<const char*, int> keys[] = {{"pdf", 1}, {"doc", 2}, {"xls", 3}, {"zip", 4},
                                                       {"png", 5}, {"jpg", 5}, {"bmp", 5}, {"txt", 4}};
    // A match anywhere in the extension is enough, so "docx" gets icon 2 and "xlsx" icon 3.
    for (const auto& [key, icon] : keys)
        if (ext.contains(QLatin1String(key)))
            return icon;
    return 0;
}

std::optional<qint64> nextFileId()
{
    // The stored value is the next free number: with 41 stored, 42 is written and 41 returned. If
    // the write fails no number is handed out, as the next call would give it again.
    Database::Scope scope;
    const QueryRows read = rowsByKey(QStringLiteral("GlobalParam"), QStringLiteral("field"), QStringLiteral("FILEID"), {QStringLiteral("value")});
    if (!read.ok)
        return std::nullopt;
    const qint64 id = qint64(leadingNumber(read.value(0, 0)));
    if (!setGlobalParam(QStringLiteral("FILEID"), QString::number(id + 1)))
        return std::nullopt;
    return id;
}

QString attachmentName(const QString& fileName, qint64 id)
{
    // ";" separates the names of a stored list: a name holding it would read back as two.
    if (fileName.contains(QLatin1Char(';'))) {
        QString kept = fileName;
        return attachmentName(kept.replace(QLatin1Char(';'), QLatin1Char('_')), id);
    }
    // The number goes before the last dot to keep the extension: "plan.pdf" with 7 becomes
    // "plan&&000007.pdf". Numbers above six digits are not cut.
    const QString number = QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return fileName + QStringLiteral("&&") + number;
    return fileName.left(dot) + QStringLiteral("&&") + number + fileName.mid(dot);
}

QString attachmentFileName(const QString& name)
{
    QString n = name;
    // Both separators count on every platform, so the folder part goes whichever way the path was
    // written.
    const qsizetype slash = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        n = n.mid(slash + 1);
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return {};
    for (QChar c : n)
        if (c.unicode() < 0x20 || c == QLatin1Char(':'))
            return {};
    return n;
}

QString attachmentPath(const QString& name)
{
    const QString file = attachmentFileName(name);
    // A name that carries a folder or is otherwise unusable is refused, not shortened, so the path
    // stays directly inside the documents folder.
    if (file.isEmpty() || file != name)
        return {};
    return appData().documentsFolder() + QLatin1Char('/') + file;
}

QString addAttachment(const QString& sourcePath)
{
    const QString file = attachmentFileName(QFileInfo(sourcePath).fileName());
    const QString folder = appData().documentsFolder();
    QString target;
    bool copied = false;
    // Checked before a number is drawn, so a missing source file does not use one up.
    if (!file.isEmpty() && QFileInfo(sourcePath).isFile() && QDir().mkpath(folder)) {
        // Without a fresh number the copy could replace a file another record lists.
        if (const std::optional<qint64> id = nextFileId()) {
            target = attachmentName(file, *id);
            const QString path = folder + QLatin1Char('/') + target;
            if (!outputFileUsable(path, translate("File Select")))
                return {};
            // QFile::copy does not overwrite an existing file.
            QFile::remove(path);  // a file of that name is replaced
            copied = QFile::copy(sourcePath, path) && setNewFileMode(path);
        }
    }
    if (!copied) {
        messageBoxUntranslated(translate("The file %1 could not be copied into the Data folder.").arg(sourcePath),
                               translate("File Select"), MsgButtons::Ok, MsgIcon::Error);
        return {};
    }
    return target;
}

} // namespace kestrum
