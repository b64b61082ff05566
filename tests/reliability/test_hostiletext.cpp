// Hostile texts stored and read back unchanged, with no statement broken and no other row touched.
#include "hostiletext.h"
#include "bom/bomfixture.h"

#include "bom/linerules.h"
#include "data/settings.h"
#include "exchange/bomimport.h"
#include "exchange/importpreview.h"
#include "platform/usersettings.h"

#include <QFile>

using namespace kestrum;
using namespace kestrum::test;

class HostileTextTest : public DataStoreTest {};

TEST_F(HostileTextTest, GlobalSettingsKeepValuesAndKeys)
{
    const int rowsBefore = count(QStringLiteral("GlobalParam"));
    const auto texts = hostileTexts();
    for (const auto& h : texts) {
        SCOPED_TRACE(h.label);
        EXPECT_TRUE(setGlobalParam(QStringLiteral("HOSTILE"), h.text));
        EXPECT_EQ(getGlobalParam(QStringLiteral("HOSTILE")), h.text);
        // As a key as well: it finds its own row and no other.
        EXPECT_TRUE(setGlobalParam(h.text, QStringLiteral("v")));
        EXPECT_EQ(getGlobalParam(h.text), QStringLiteral("v"));
        EXPECT_TRUE(setGlobalParam(h.text, h.text));
        EXPECT_EQ(getGlobalParam(h.text), h.text);
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // One row per distinct key (keys compare ignoring case; these differ in more than case).
    EXPECT_EQ(count(QStringLiteral("GlobalParam")), rowsBefore + 1 + texts.size());
    restart();
    for (const auto& h : texts)
        EXPECT_EQ(getGlobalParam(h.text), h.text) << h.label;
}

TEST_F(HostileTextTest, TableSettingsKeepData)
{
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.label);
        setTableParam(h.text, QStringLiteral("PART"), QStringLiteral("HOSTILE"));
        setTableParam(QStringLiteral("x"), h.text, h.text);
        EXPECT_EQ(db().queryText(QStringLiteral("Select [Data] from TableParam where [Table] = 'PART' and [Item] = 'HOSTILE'")),
                  h.text);
        EXPECT_EQ(db().queryText(QStringLiteral("Select [Data] from TableParam where [Table] = %1 and [Item] = %1")
                                     .arg(sqlText(h.text))),
                  QStringLiteral("x"));
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(HostileTextTest, PerUserSettingsKeepValues)
{
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.label);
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
    return text.trimmed();
}
} // namespace

class HostileBillTest : public BomTest {};

TEST_F(HostileBillTest, LineRulesKeepTypedTexts)
{
    assembly(QStringLiteral("TOP"));
    const qint64 l = line(QStringLiteral("TOP"), QStringLiteral("1"), QStringLiteral("R1"));
    part(QStringLiteral("R1"));
    reload();
    GridState g{QStringLiteral("BOM"), QStringLiteral("TOP"), {}, {}};
    g.hooks.reloadGrid = [&g] { reloadPanels(g); };
    reloadPanels(g);
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.label);
        for (const char* column : {"Description", "Reference Designator", "Comments"}) {
            const QString c = QString::fromLatin1(column);
            const QString old = field(QStringLiteral("BOM"), l, c);
            EXPECT_TRUE(commitCell(g, EditContext{QStringLiteral("BOM"), c, l, QStringLiteral("TOP"), old, h.text}));
            EXPECT_EQ(field(QStringLiteral("BOM"), l, c), h.text) << column;
        }
        // A typed part number creates its part under exactly that number.
        const QString old = field(QStringLiteral("BOM"), l, QStringLiteral("Part #"));
        EXPECT_TRUE(commitCell(g, EditContext{QStringLiteral("BOM"), QStringLiteral("Part #"), l, QStringLiteral("TOP"), old, h.text}));
        EXPECT_EQ(field(QStringLiteral("BOM"), l, QStringLiteral("Part #")), h.text);
        EXPECT_EQ(partField(h.text, QStringLiteral("Part #")), h.text);
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("BOM")), 1);
}

TEST_F(HostileBillTest, ImportKeepsFileTexts)
{
    const auto texts = hostileTexts();
    QByteArray file = "Part #,Quantity,Reference Designator,Description\r\n";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString t = asFileField(texts[i].text);
        file += QStringLiteral("\"H%1 %2\",%3,\"%2\",\"%2\"\r\n").arg(i).arg(t).arg(i + 1).toUtf8();
    }
    const QString path = tmp.path() + QStringLiteral("/hostile.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();

    ImportPreview preview;
    preview.chooseFile(path, -1);
    preview.selectHeader(0);
    reload();
    const ImportOutcome outcome = runImport(preview, QStringLiteral("HOSTILE"));
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.linesAdded, texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].label);
        const QString t = asFileField(texts[i].text);
        const QString number = QStringLiteral("H%1 %2").arg(i).arg(t).trimmed();
        const QueryRows rows = db().select(
            QStringLiteral("Select [Reference Designator],[Description],[Quantity] from BOM where [Assembly] = 'HOSTILE' and [Part #] = %1")
                .arg(sqlText(number)));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.value(0, 0), t);
        EXPECT_EQ(rows.value(0, 1), t);
        EXPECT_EQ(rows.value(0, 2), QString::number(i + 1));
        EXPECT_EQ(partField(number, QStringLiteral("Description")), t);
    }
}
