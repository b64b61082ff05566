// Language files lie beside the program and may be edited by hand: any bytes must load, and
// what translate() then answers must follow the files. The input is cut into three files
// (English, French, Spanish) at points chosen by its first two bytes; each file's first two
// bytes stand for the byte-order mark.
#include "support/fuzzsupport.h"

#include "platform/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrum;

namespace {

bool sameIgnoringAsciiCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a[i], y = b[i];
        const auto up = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c; };
        if (up(x) != up(y))
            return false;
    }
    return true;
}

void writeFile(const QString& folder, const char* name, const QByteArray& bytes)
{
    QFile f(folder + QLatin1String(name));
    fuzz::require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "language file written");
    f.write(bytes);
}

// What translate() must answer for each English line once a language is loaded.
void checkTranslations(const QStringList& english, const QStringList& translated)
{
    for (qsizetype i = 0; i < english.size() && i < 64; ++i) {
        qsizetype first = 0;
        while (!sameIgnoringAsciiCase(english[first], english[i]))
            ++first;
        const QString t = first < translated.size() ? translated[first] : QString();
        fuzz::require(translate(english[i]) == (t.isEmpty() ? english[i] : t), "a text takes the translation of its line");
    }
    fuzz::require(translate(QStringLiteral("\x01 not a line")) == QStringLiteral("\x01 not a line"), "an unknown text stays");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = Language::parse(bytes);
    qsizetype returns = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\r' && bytes[i + 1] == 0)
            ++returns;
    fuzz::require(lines.size() == returns, "one line per carriage return");
    for (const QString& line : lines)
        for (QChar c : line)
            fuzz::require(c.unicode() >= 0x20, "no control character inside a line");

    if (size < 2)
        return 0;
    static QTemporaryDir folder(fuzz::scratchFolder());
    const QString dir = folder.path() + QLatin1Char('/');
    setProgramFolder(dir);
    const QByteArray body = bytes.mid(2);
    const qsizetype a = body.size() * data[0] / 255, b = a + (body.size() - a) * data[1] / 255;
    const QByteArray files[3] = {body.left(a), body.mid(a, b - a), body.mid(b)};
    writeFile(dir, "english.txt", files[0]);
    writeFile(dir, "french.txt", files[1]);
    writeFile(dir, "spanish.txt", files[2]);
    const QStringList english = Language::parse(files[0].mid(2));
    const QStringList french = Language::parse(files[1].mid(2));
    const QStringList spanish = Language::parse(files[2].mid(2));

    language().reset();
    language().load(1);
    checkTranslations(english, french);
    // A second language is read over the first: its lines replace the first ones', the
    // first language's further lines stay behind them.
    language().load(2);
    QStringList merged = french;
    for (qsizetype i = 0; i < spanish.size(); ++i) {
        if (i < merged.size())
            merged[i] = spanish[i];
        else
            merged << spanish[i];
    }
    checkTranslations(english, merged);
    language().reset();
    fuzz::require(translate(english.value(0)) == english.value(0), "English after a reset");
    return 0;
}
