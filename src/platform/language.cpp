#include "platform/language.h"

#include "platform/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace kestrum {

namespace {
QString g_programFolder;

struct LanguageName {
    const char* stem;
    const char* display;
};
// Each language is offered under the name its own speakers write, so a reader finds it whatever
// language the program is in.
constexpr LanguageName kLanguages[kLanguageCount] = {
    {"english", "English"},   {"french", "Fran\u00e7ais"},  {"spanish", "Espa\u00f1ol"},
    {"italian", "Italiano"},  {"german", "Deutsch"},        {"portuguese", "Portugu\u00eas"},
    {"chinese", "\u4e2d\u6587"}, {"japanese", "\u65e5\u672c\u8a9e"},
};

// Compares ignoring the case of A to Z only; every other letter must match exactly.
bool equalAsciiCaseless(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
        if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

// The folder of the program's resources: beside the executable in the build tree, or the
// share/kestrum folder of an installed layout (bin/ and share/ side by side).
QString programFolder()
{
    if (g_programFolder.isEmpty() && QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        const QString shared = QDir::cleanPath(bin + QStringLiteral("../share/kestrum")) + QLatin1Char('/');
        const auto marker = QStringLiteral("english.txt");
        g_programFolder = !QFile::exists(bin + marker) && QFile::exists(shared + marker) ? shared : bin;
    }
    return g_programFolder;
}

void setProgramFolder(const QString& folder)
{
    g_programFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QStringList Language::parse(const QByteArray& bytes)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8));
        if (unit == u'\r') {
            lines << current;
            current.clear();
        } else if (unit >= 0x20) {
            current.append(QChar(unit));
        }
    }
    return lines;
}

int Language::loadFile(const QString& fileName, QStringList& list)
{
    QFile f(programFolder() + fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        messageBoxUntranslated(fileName + QStringLiteral(":Missing"), QStringLiteral("Missing File"));
        return 0;
    }
    const QByteArray bytes = f.readAll();
    const QStringList lines = parse(bytes.mid(2));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < list.size())
            list[i] = lines[i];
        else
            list.append(lines[i]);
    }
    return int(lines.size());
}

void Language::reset()
{
    index_ = 0;
    sourceTexts_.clear();
    translatedTexts_.clear();
}

namespace {

// Qt's own texts (the buttons of message boxes, the file dialogs) in the chosen language.
void installQtTranslations(int index)
{
    static const char* const kLocales[kLanguageCount] = {"en", "fr", "es", "it", "de", "pt_BR", "zh_CN", "ja"};
    static QTranslator* installed = nullptr;
    if (!QCoreApplication::instance())
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (index < 1 || index >= kLanguageCount)
        return;
    auto* qt = new QTranslator;
    if (qt->load(QStringLiteral("qtbase_") + QLatin1String(kLocales[index]), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        installed = qt;
    } else {
        delete qt;
    }
}

} // namespace

void Language::load(int index)
{
    const bool changed = index != index_;
    index_ = index;
    if (index >= 1 && index < kLanguageCount) {
        const int count = loadFile(QStringLiteral("english.txt"), sourceTexts_);
        sourceTexts_ = sourceTexts_.mid(0, count);
        loadFile(languageFileStem(index) + QStringLiteral(".txt"), translatedTexts_);
    }
    installQtTranslations(index);
    // Open windows re-lay out and retranslate their labels without a restart.
    if (changed && QCoreApplication::instance())
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LanguageChange));
}

QString Language::translate(const QString& text) const
{
    if (index_ == 0)
        return text;
    for (qsizetype i = 0; i < sourceTexts_.size(); ++i) {
        if (equalAsciiCaseless(text, sourceTexts_[i])) {
            // A missing or empty translation shows the English text, never an empty label.
            const QString t = i < translatedTexts_.size() ? translatedTexts_[i] : QString();
            return t.isEmpty() ? text : t;
        }
    }
    return text;
}

Language& language()
{
    static Language lang;
    return lang;
}

QString translate(const QString& text) { return language().translate(text); }

QString languageDisplayName(int index)
{
    if (index < 0 || index >= kLanguageCount)
        return {};
    return QString::fromUtf8(kLanguages[index].display);
}

QString languageFileStem(int index)
{
    if (index < 0 || index >= kLanguageCount)
        return {};
    return QString::fromLatin1(kLanguages[index].stem);
}

} // namespace kestrum
