// Hostile texts stored and read back unchanged, with no statement broken and no other row touched.
#include "hostiletext.h"
#include "bom/bomfixture.h"

#include "bom/linerules.h"
#include "data/settings.h"
#include "exchange/bomimport.h"
#include "exchange/importpreview.h"
#include "platform/usersettings.h"

#include <QFile>

using namespace Qt::StringLiterals;

using namespace kestrum;
using namespace kestrum::test;

// Hostile texts go in through the settings functions, the grid's cell commit and the CSV import,
// and are then read back and compared as whole strings. The settings tests need just the data
// store, while the bill tests build on an assembly or an imported file. Row counts and an empty
// prompt list show that nothing else was added or reported. The import test first cuts the texts
// down with asFileField(), so it compares against that reduced form and not the raw text.
class HostileTextTest : public DataStoreTest {};

TEST_F(HostileTextTest, GlobalSettingsKeepValuesAndKeys)
{
    // The store may already hold settings, so the final count is this baseline plus one row for
    // HOSTILE and one for each text used as a key.
    const int rowsBefore = count(u"GlobalParam"_s);
    const auto texts = hostileTexts();
    for (const auto& h : texts) {
        SCOPED_TRACE(h.label);
        EXPECT_TRUE(setGlobalParam(u"HOSTILE"_s, h.text));
        EXPECT_EQ(getGlobalParam(u"HOSTILE"_s), h.text);
        // As a key as well: it finds its own row and no other.
        EXPECT_TRUE(setGlobalParam(h.text, u"v"_s));
        EXPECT_EQ(getGlobalParam(h.text), u"v"_s);
        // Writing to an existing key must replace its value. A second row for the same key would
        // push the count below over its expected total.
        EXPECT_TRUE(setGlobalParam(h.text, h.text));
        EXPECT_EQ(getGlobalParam(h.text), h.text);
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // One row per distinct key (keys compare ignoring case; these differ in more than case).
    EXPECT_EQ(count(u"GlobalParam"_s), rowsBefore + 1 + texts.size());
    // HOSTILE is not read again after the restart, because it holds just the last text of the
    // loop.
    restart();
    for (const auto& h : texts)
        EXPECT_EQ(getGlobalParam(h.text), h.text) << h.label;
}

TEST_F(HostileTextTest, TableSettingsKeepData)
{
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.label);
        // The value comes first, then the table and the item, as the two queries below show.
        setTableParam(h.text, u"PART"_s, u"HOSTILE"_s);
        setTableParam(u"x"_s, h.text, h.text);
        EXPECT_EQ(db().queryText(u"Select [Data] from TableParam where [Table] = 'PART' and [Item] = 'HOSTILE'"_s),
                  h.text);
        // Here the text is part of the condition, so it is bound as a parameter. Written into the
        // statement, a quote in it would end the literal early.
        EXPECT_EQ(db().queryText(u"Select [Data] from TableParam where [Table] = ? and [Item] = ?"_s, {h.text, h.text}), u"x"_s);
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(HostileTextTest, PerUserSettingsKeepValues)
{
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.label);
        // One key is overwritten on each pass, so a failed write would show up as the previous
        // text.
        UserSettings::writeText(QString::fromLatin1(kUserNameKey), h.text);
        EXPECT_EQ(UserSettings::readText(QString::fromLatin1(kUserNameKey)), h.text);
    }
}

namespace {
// What a CAD file can carry inside one quoted field: no quote and no line end; the import
// trims the blanks around a part number.
QString asFileField(QString text)
{
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    // Trimming comes last, because removing a quote or a line end can leave a blank at the edge.
    return text.trimmed();
}
} // namespace

class HostileBillTest : public BomTest {};

TEST_F(HostileBillTest, LineRulesKeepTypedTexts)
{
    assembly(u"TOP"_s);
    const qint64 l = line(u"TOP"_s, u"1"_s, u"R1"_s);
    part(u"R1"_s);
    reload();
    GridState g{u"BOM"_s, u"TOP"_s, {}, {}};
    reloadPanels(g);
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.label);
        for (const char* column : {"Description", "Reference Designator", "Comments"}) {
            const QString c = QString::fromLatin1(column);
            // The old value is read afresh for each commit, since the previous pass has already
            // changed this cell.
            const QString old = field(u"BOM"_s, l, c);
            EXPECT_TRUE(commitCell(g, EditContext{u"BOM"_s, c, l, u"TOP"_s, old, h.text}));
            EXPECT_EQ(field(u"BOM"_s, l, c), h.text) << column;
        }
        // A typed part number creates its part under exactly that number.
        const QString old = field(u"BOM"_s, l, u"Part #"_s);
        EXPECT_TRUE(commitCell(g, EditContext{u"BOM"_s, u"Part #"_s, l, u"TOP"_s, old, h.text}));
        EXPECT_EQ(field(u"BOM"_s, l, u"Part #"_s), h.text);
        EXPECT_EQ(partField(h.text, u"Part #"_s), h.text);
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // Every commit went to line l, so a second row would mean that an edit had added a line
    // instead of changing it.
    EXPECT_EQ(count(u"BOM"_s), 1);
}

TEST_F(HostileBillTest, ImportKeepsFileTexts)
{
    const auto texts = hostileTexts();
    QByteArray file = "Part #,Quantity,Reference Designator,Description\r\n";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString t = asFileField(texts[i].text);
        file += u"\"H%1 %2\",%3,\"%2\",\"%2\"\r\n"_s.arg(i).arg(t).arg(i + 1).toUtf8();
    }
    const QString path = tmp.path() + u"/hostile.csv"_s;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    // Closing writes out the buffered bytes before the preview reads the file by its path.
    f.close();

    ImportPreview preview;
    preview.chooseFile(path, -1);
    preview.selectHeader(0);
    reload();
    const ImportOutcome outcome = runImport(preview, u"HOSTILE"_s);
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.linesAdded, texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].label);
        const QString t = asFileField(texts[i].text);
        // The index keeps the numbers distinct even if two texts reduce to the same field. Should
        // a text reduce to nothing, H3 and a blank are trimmed to H3, as the import does.
        const QString number = u"H%1 %2"_s.arg(i).arg(t).trimmed();
        const QueryRows rows = db().select(
            u"Select [Reference Designator],[Description],[Quantity] from BOM where [Assembly] = 'HOSTILE' and [Part #] = ?"_s, {number});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.value(0, 0), t);
        EXPECT_EQ(rows.value(0, 1), t);
        // Quantities run from 1 upwards in file order, so values taken from a neighbouring row
        // would be noticed.
        EXPECT_EQ(rows.value(0, 2), QString::number(i + 1));
        EXPECT_EQ(partField(number, u"Description"_s), t);
    }
}
