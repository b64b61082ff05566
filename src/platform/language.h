#pragma once
// Interface languages: the English texts and, line for line, their translations, read from
// UTF-16LE files beside the program. translate() is applied to every label and message.
#include <QString>
#include <QStringList>

namespace kestrum {

// The folder of the running program, with a trailing '/'. Language files, help and fonts live here.
QString programFolder();
void setProgramFolder(const QString& folder);  // tests and tools point it elsewhere

class Language {
public:
    // Loads the language of that index (1 to 7); index 0 means the built-in English texts.
    void load(int index);
    // Reads one language file from programFolder() into list, from entry 0 on; returns the
    // number of lines read. A missing file is reported as "<name>:Missing".
    static int loadFile(const QString& fileName, QStringList& list);
    // Reads language-file bytes (after the byte-order mark) into lines.
    static QStringList parse(const QByteArray& bytes);
    QString translate(const QString& text) const;
    int index() const { return index_; }
    void reset();

private:
    int index_ = 0;
    QStringList sourceTexts_;
    QStringList translatedTexts_;
};

Language& language();
QString translate(const QString& text);
inline QString translate(const char* text) { return translate(QString::fromUtf8(text)); }

// "English", "Français" ... by index; empty for an index out of range.
QString languageDisplayName(int index);
// File name stem ("english", "french" ...) by index; empty out of range.
QString languageFileStem(int index);
inline constexpr int kLanguageCount = 8;

} // namespace kestrum
