#include "data/outputfile.h"

#include "data/database.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kestrum {

namespace {
namespace fs = std::filesystem;

fs::path nativePath(const QString& fileName)
{
    return fs::path(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString());
}

// Where a write to p lands: symbolic links followed even when their end does not exist yet
// (a dangling link to a journal would create that journal), then made canonical.
fs::path landingPath(fs::path p)
{
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path next = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

bool isOwnDatabase(const fs::path& target)
{
    const QString database = db().path();
    if (database.isEmpty() || database.contains(QLatin1String("://")))
        return false;
    const fs::path live = nativePath(database);
    const fs::path landing = landingPath(target);
    const fs::path liveLanding = landingPath(live);
    std::error_code ec;
    // The same folder, and the database's name or a journal's (case aside: the name the user
    // typed may only differ in case on a file system that ignores it).
    if (landing.parent_path() == liveLanding.parent_path()) {
        const QString name = QFile::decodeName(landing.filename().string().c_str());
        const QString liveName = QFile::decodeName(liveLanding.filename().string().c_str());
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            if (name.compare(liveName + QLatin1String(suffix), Qt::CaseInsensitive) == 0)
                return true;
    }
    // A hard link, or a path the comparison above could not see through.
    return fs::exists(target, ec) && fs::exists(live, ec) && fs::equivalent(target, live, ec);
}
} // namespace

OutputTarget outputTarget(const QString& fileName)
{
    if (fileName.isEmpty())
        return OutputTarget::NotRegular;
    const fs::path target = nativePath(fileName);
    if (isOwnDatabase(target))
        return OutputTarget::OwnDatabase;
    std::error_code ec;
    const fs::file_type type = fs::status(target, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular)
        return OutputTarget::NotRegular;
    return OutputTarget::Usable;
}

bool outputFileUsable(const QString& fileName, const QString& title)
{
    const char* why = nullptr;
    switch (outputTarget(fileName)) {
    case OutputTarget::Usable:
        return true;
    case OutputTarget::OwnDatabase:
        why = "The file %1 is the program's own database and is not overwritten.";
        break;
    case OutputTarget::NotRegular:
        why = "%1 is not a regular file; nothing was written to it.";
        break;
    }
    messageBoxUntranslated(translate(why).arg(QFileInfo(fileName).fileName()), title, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

bool setNewFileMode(const QString& fileName)
{
#ifdef Q_OS_UNIX
    // Reading the mask means setting it: put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::chmod(QFile::encodeName(fileName).constData(), 0666 & ~mask) == 0;
#else
    return QFile::exists(fileName);
#endif
}

} // namespace kestrum
