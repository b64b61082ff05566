// Hostile texts stored and read back unchanged, with no statement broken and no other row touched.
#include "hostiletext.h"
#include "support/testenv.h"

#include "data/settings.h"
#include "platform/usersettings.h"

using namespace kestrum;
using namespace kestrum::test;

class HostileTextTest : public DataStoreTest {};

TEST_F(HostileTextTest, GlobalSettingsKeepValuesAndKeys)
{
    const int rowsBefore = count(QStringLiteral("GlobalParam"));
    const auto texts = hostileTexts();
    for (const auto& h : texts) {
        SCOPED_TRACE(h.label);
        setGlobalParam(QStringLiteral("HOSTILE"), h.text);
        EXPECT_EQ(getGlobalParam(QStringLiteral("HOSTILE")), h.text);
        // As a key as well: it finds its own row and no other.
        setGlobalParam(h.text, QStringLiteral("v"));
        EXPECT_EQ(getGlobalParam(h.text), QStringLiteral("v"));
        setGlobalParam(h.text, h.text);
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
