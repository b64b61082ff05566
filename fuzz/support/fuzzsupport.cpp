/*
 * Gives the fuzz targets a process to run in: an application object, a prompter that answers
 * without a user, temporary storage, decoding of input bytes and the check that ends the process.
 * setUp() takes effect once, and openScratchDataStore() calls it itself, as does scratchFile()
 * through it. That data store is opened once and shared, so what one input writes there is still
 * present for the next.
 */
#include "support/fuzzsupport.h"

#include "data/appdata.h"
#include "data/schema.h"
#include "platform/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace kestrum::fuzz {

namespace {
class SilentPrompter : public Prompter {
public:
    MsgAnswer show(const Message& message) override
    {
        // Any question that offers more than Ok is answered with No.
        return message.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
};
} // namespace

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "kestrum-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static SilentPrompter silent;
    setPrompter(&silent);
}

QString scratchFolder()
{
    // In memory where the system offers it: a commit then costs no disk flush, and a fuzzer
    // runs many more inputs per second.
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return base + QStringLiteral("/kestrum-fuzz-XXXXXX");
}

QString openScratchDataStore()
{
    setUp();
    static QTemporaryDir dir(scratchFolder());
    static const bool opened = [] {
        resolveDataLocation(appData(), dir.path());
        // Without a data store every input would only meet the same refusal.
        if (!initSchema(appData()))
            std::abort();
        return true;
    }();
    (void)opened;
    return dir.path();
}

QString scratchFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = openScratchDataStore() + QLatin1Char('/') + name;
    QFile f(path);
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file written");
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

QString utf8(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString utf16(const uint8_t* data, size_t size)
{
    QString s;
    s.reserve(qsizetype(size / 2));
    // The low byte comes first: 0x41 0x00 gives the letter A. An odd last byte is dropped.
    for (size_t i = 0; i + 1 < size; i += 2)
        s.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return s;
}

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // Aborting is what makes the fuzzer record the input as a failure.
    std::abort();
}

} // namespace kestrum::fuzz
