// kestrum migrate FROM TO: copies a data set's tables (settings included) to an empty location.
#include "cli/cli.h"

#include "data/database.h"
#include "data/engine.h"
#include "data/migration.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace kestrum::cli {
namespace {

QString rowCount(Database& d, const QString& table)
{
    const qint64 n = countRows(d, table);
    return n < 0 ? QStringLiteral("?") : QString::number(n);
}

// The same file under two names (a link, "." or ".." in a path) is one database.
bool sameDatabase(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (isServerLocation(a) || isServerLocation(b))
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// The folders of path that do not exist yet, innermost first: those a failed copy removes again.
QStringList missingFolders(const QString& path)
{
    QStringList missing;
    for (QDir dir = QFileInfo(path).absoluteDir(); !dir.exists(); dir.setPath(QFileInfo(dir.absolutePath()).absolutePath())) {
        missing << dir.absolutePath();
        if (dir.isRoot())
            break;
    }
    return missing;
}

void removeFile(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

int runMigrate(Context&, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 2, 2))
        return usageError(args.error);
    const QString sourcePath = databaseOfLocation(pos[0]), targetPath = databaseOfLocation(pos[1]);
    if (sameDatabase(sourcePath, targetPath))
        return usageError(QStringLiteral("the source and the target are the same"));

    // The source is only read: a mistyped location is named, not created.
    if (!isServerLocation(sourcePath) && !QFileInfo(sourcePath).isFile())
        return usageError(QStringLiteral("there is no data set in %1 (no file %2)").arg(displayLocation(pos[0]), QDir::toNativeSeparators(sourcePath)));
    Database from;
    from.setReadOnlyAccess(true);
    from.setPath(sourcePath);
    bool read = false;
    const QStringList tables = storedTableNames(from, &read);
    if (!read || tables.isEmpty())
        return usageError(QStringLiteral("no tables to copy in ") + displayLocation(pos[0]));
    if (tables.contains(unfinishedCopyTable(), Qt::CaseInsensitive))
        return usageError(QStringLiteral("%1 holds an unfinished copy itself; it cannot be copied").arg(displayLocation(pos[0])));

    // The target: nothing of its own, at most what opening a new data set wrote there.
    const bool toFile = !isServerLocation(targetPath);
    CopyTarget target{CopyTarget::Empty, {}};
    if (!toFile || QFileInfo::exists(targetPath)) {
        Database probe;
        probe.setReadOnlyAccess(toFile);
        probe.setPath(targetPath);
        target = inspectCopyTarget(probe);
    }
    switch (target.state) {
    case CopyTarget::Unreadable:
        return usageError(QStringLiteral("cannot read the target ") + displayLocation(pos[1]));
    case CopyTarget::InUse:
        return usageError(QStringLiteral("the target is not empty (table %1 has rows)").arg(target.detail));
    case CopyTarget::UnfinishedCopy:
        out(QStringLiteral("The unfinished copy of %1 in the target is started again.").arg(target.detail));
        break;
    case CopyTarget::Empty:
    case CopyTarget::DefaultsOnly:
        break;
    }

    // A file target is written under another name and takes its place only when whole; a
    // server target holds the unfinished-copy mark until its last table is in.
    const QStringList createdFolders = toFile ? missingFolders(targetPath) : QStringList();
    const QString workPath = toFile ? targetPath + QStringLiteral(".partial") : targetPath;
    if (toFile) {
        if (!QDir().mkpath(QFileInfo(targetPath).absolutePath()))
            return usageError(QStringLiteral("cannot create the folder of ") + QDir::toNativeSeparators(targetPath));
        removeFile(workPath);  // left by a copy that was stopped: started again
    }
    Database to;
    to.setPath(workPath);
    bool ok = beginDataSetCopy(to, displayLocation(pos[0]));
    for (qsizetype i = 0; ok && i < tables.size(); ++i) {
        const QString& table = tables[i];
        const bool copied = copyTable(from, to, table);
        const QString a = rowCount(from, table), b = copied ? rowCount(to, table) : QStringLiteral("0");
        out(table + QLatin1Char(' ') + a + (a == b ? QString() : QStringLiteral(" (copied: %1)").arg(b)));
        ok = copied && a == b;
    }
    ok = ok && finishDataSetCopy(to);
    if (ok && toFile) {
        // A journal left beside the replaced file would be played back into the new one.
        QFile::remove(targetPath + QStringLiteral("-journal"));
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(workPath).toStdString(), QFile::encodeName(targetPath).toStdString(), error);
        ok = !error;
        if (!ok)
            std::fprintf(stderr, "kestrum: %s could not take the place of %s: %s\n", qPrintable(QDir::toNativeSeparators(workPath)),
                         qPrintable(QDir::toNativeSeparators(targetPath)), error.message().c_str());
    }
    if (ok)
        return 0;
    // Nothing of a failed copy stays: the file target is as it was, the server's is emptied.
    if (toFile) {
        removeFile(workPath);
        for (const QString& folder : createdFolders)
            QDir().rmdir(folder);
    } else {
        (void)discardDataSetCopy(to);
    }
    std::fprintf(stderr, "kestrum: the copy is incomplete; nothing of it was kept in %s\n", qPrintable(displayLocation(pos[1])));
    return 1;
}

const Register reg({QStringLiteral("migrate"),
                    QStringLiteral("migrate FROM TO       copy every table and setting of a data location (folder or server "
                                   "address) to an empty one, or one holding only what opening it wrote; print each "
                                   "table's rows"),
                    runMigrate});

} // namespace
} // namespace kestrum::cli
