// Language files and translation.
#include "support/testenv.h"

#include "platform/language.h"
#include "platform/prompter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace kestrum;

namespace {
// Writes small language files into a temporary folder and checks that translation goes by
// position: a text's place in english.txt picks the line at the same place in the other file. The
// fixture points the global program folder and prompter at test values and puts the globals back
// afterwards. The last two tests do without the fixture and check the language names and the
// language files in the test binaries' folder.
QByteArray utf16File(const QStringList& lines, bool lastLineEnded = true)
{
    QByteArray out("\xFF\xFE", 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString l = lines[i];
        if (lastLineEnded || i + 1 < lines.size())
            l += u"\r\n"_s;
        for (QChar c : l) {
            // Low byte first, to match the FF FE mark: U+00F6 goes out as F6 00.
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
    }
    return out;
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolder(dir.path());
        setPrompter(&prompts);
    }
    void TearDown() override
    {
        // The prompter and folder are members that die with the fixture, so no global may still
        // refer to them; the reset lets the next test start untranslated.
        setPrompter(nullptr);
        language().reset();
        setProgramFolder(kestrum::test::binDir());
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    test::RecordingPrompter prompts;
};
} // namespace

TEST_F(LanguageTest, TranslatesIgnoringAsciiCaseOnly)
{
    QStringList english;
    for (int i = 0; i < 300; ++i)
        english << u"Text %1"_s.arg(i);
    english[10] = "Delete";
    english[11] = "\u00c9tat";
    english[299] = "Last";
    QStringList german = english;
    german[10] = "L\u00f6schen";
    german[11] = "Zustand";
    german.resize(290);
    write("english.txt", utf16File(english));
    write("german.txt", utf16File(german));

    EXPECT_EQ(translate("Delete"), u"Delete"_s);  // index 0: nothing translated
    language().load(4);
    EXPECT_EQ(translate("DELETE"), u"L\u00f6schen"_s);
    EXPECT_EQ(translate("delete"), u"L\u00f6schen"_s);
    EXPECT_EQ(translate("delete "), u"delete "_s);
    EXPECT_EQ(translate("\u00e9tat"), u"\u00e9tat"_s);  // only A to Z ignore case
    EXPECT_EQ(translate("\u00c9TAT"), u"Zustand"_s);
    EXPECT_EQ(translate("Last"), u"Last"_s);  // beyond the translation: English, never empty
    EXPECT_EQ(translate("Unknown"), u"Unknown"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(LanguageTest, FileFormatAndMissingFiles)
{
    // parse takes the bytes after the two-byte mark. The tab is dropped, giving "ab", and the last
    // text is left out because no line end follows it.
    const QStringList lines = Language::parse(utf16File({"a\tb", "c", "unterminated"}, false).mid(2));
    EXPECT_EQ(lines, (QStringList{"ab", "c"}));
    write("english.txt", utf16File({"Open"}));
    language().load(1);
    EXPECT_EQ(prompts.texts(), QStringList{"french.txt:Missing"});
    EXPECT_EQ(prompts.messages()[0].caption, u"Missing File"_s);
    EXPECT_EQ(translate("Open"), u"Open"_s);
}

TEST(LanguageNames, EachLanguageIsNamedAsItsSpeakersWriteIt)
{
    // In the order of the stored setting's index, which must not move.
    const QStringList names{u"English"_s, u"Fran\u00e7ais"_s, u"Espa\u00f1ol"_s, u"Italiano"_s,
                            u"Deutsch"_s, u"Portugu\u00eas"_s, u"\u4e2d\u6587"_s, u"\u65e5\u672c\u8a9e"_s};
    ASSERT_EQ(names.size(), kLanguageCount);
    for (int i = 0; i < kLanguageCount; ++i)
        EXPECT_EQ(languageDisplayName(i), names[i]) << i;
    EXPECT_EQ(languageFileStem(6), u"chinese"_s);
    EXPECT_EQ(languageFileStem(7), u"japanese"_s);
    EXPECT_EQ(languageDisplayName(8), QString());
}

TEST(ShippedLanguageFiles, EveryTranslationIsAlignedAndComplete)
{
    setProgramFolder(kestrum::test::binDir());
    QStringList english;
    const int n = Language::loadFile("english.txt", english);
    // Ends the test if the English file gave few lines, since the loops below would then prove
    // little.
    ASSERT_GT(n, 40);
    for (int i = 1; i < kLanguageCount; ++i) {
        QStringList other;
        EXPECT_EQ(Language::loadFile(languageFileStem(i) + ".txt", other), n) << languageFileStem(i).toStdString();
        // A wrong line count does not end the test, so k must also stay inside the other list.
        for (int k = 0; k < n && k < other.size(); ++k)
            EXPECT_FALSE(other[k].isEmpty()) << languageFileStem(i).toStdString() << " line " << k;
    }
    Language german;
    german.load(4);
    EXPECT_EQ(german.translate("delete"), u"L\u00f6schen"_s);
}
