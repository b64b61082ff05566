// Global settings, display settings, currency text and the comma splitter.
#include "support/testenv.h"

#include "data/schema.h"
#include "data/settings.h"
#include "platform/usersettings.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

using SettingsTest = DataStoreTest;

TEST_F(SettingsTest, GlobalParamIgnoresKeyCaseAndUpdatesInPlace)
{
    // The row is stored as "Currency", so this finds it only because the key is compared without
    // case.
    EXPECT_EQ(getGlobalParam("CURRENCY"), u"USD"_s);
    EXPECT_TRUE(setGlobalParam("CompanyName", "O'Neil & Sons \u00e9\u03a9"));
    EXPECT_TRUE(setGlobalParam("companyname", "Second"));
    // Both spellings would match here, so a second row added by the second write would make this
    // 2.
    EXPECT_EQ(count("GlobalParam", "where lower(field) = 'companyname'"), 1);
    EXPECT_EQ(getGlobalParam("COMPANYNAME", "My Company"), u"Second"_s);
    EXPECT_EQ(getGlobalParam("Address"), QString());
    EXPECT_EQ(count("GlobalParam", "where field = 'Address'"), 0);
    // Reading can write: a missing key with a default given is stored along with that default,
    // while the Address read above, which had none, leaves no row behind.
    EXPECT_EQ(getGlobalParam("FILEID", "0"), u"0"_s);
    EXPECT_EQ(count("GlobalParam", "where field = 'FILEID'"), 1);
}

TEST_F(SettingsTest, DisplaySettingsRoundTripAndShortListsHideNewColumns)
{
    // This is a copy, so the changes reach the loaded definition only by way of the database and
    // the restart further down.
    TableDef def = *appData().table("BOM");
    EXPECT_EQ(def.columns[0].visible, 0);
    def.columns[0].visible = 1;
    def.columns[4].width = 240;
    saveTableDisplay(def, "BOM");
    // One flag for each of the 13 columns of BOM, in column order. The first was 0 and is now 1;
    // the last four, Comments to User, stay hidden.
    EXPECT_EQ(sql("Select [Data] from TableParam where [Table] = 'BOM' and [Item] = 'DISPLAY'"),
              u"1,1,1,1,1,1,1,1,1,0,0,0,0"_s);
    saveTableDisplay(def, "BOM");
    // Still two rows after the second save, so saving replaces what is there and does not pile up.
    EXPECT_EQ(count("TableParam"), 2);

    // BOM now has 14 columns but the stored lists cover 13. The new one, at index 13, finds no
    // entry and gets 0 for both visibility and width, while the older ones keep their values.
    EXPECT_TRUE(setGlobalParam("USERCOLUMNS", "BOM,Supplier Code,Text"));
    restart();
    const TableDef& loaded = *appData().table("BOM");
    ASSERT_EQ(loaded.columnCount(), 14);
    EXPECT_EQ(loaded.columns[0].visible, 1);
    EXPECT_EQ(loaded.columns[4].width, 240);
    EXPECT_EQ(loaded.columns[13].name, u"Supplier Code"_s);
    EXPECT_EQ(loaded.columns[13].visible, 0);
    EXPECT_EQ(loaded.columns[13].width, 0);
}

TEST(CurrencyText, SymbolsAndSinglePrecision)
{
    // Amounts pass through single precision: 16777217 is 2^24 + 1, which a float cannot hold, so
    // it shows as 16777216.00. A code without a symbol, such as CHF, gives the bare number. Only
    // the leading number of the text counts, and a text without one gives 0.00.
    struct Case {
        const char* amount;
        const char* code;
        QString expected;
    } cases[] = {
        {"12.5", "EUR", u"\u20ac12.50"_s},
        {"12.5", "CHF", u"12.50"_s},
        {"12.5", "GBP", u"\u00a312.50"_s},
        {"3", "JPY", u"\u00a53.00"_s},
        {"16777217", "USD", u"$16777216.00"_s},
        {"abc", "USD", u"$0.00"_s},
        {" 7.25 each", "CAD", u"$7.25"_s},
        {"", "", u"0.00"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(currencyText(QString::fromLatin1(c.amount), QString::fromLatin1(c.code)), c.expected) << c.amount;
}

TEST(SplitFields, QuotesEmptyFieldsAndTheCap)
{
    // Commas inside quotes do not split, and a quote left open takes in the rest of the text. An
    // empty text has no fields at all, not one empty field. Fields past the maximum are dropped:
    // "a,b,c,d" with 2 gives a and b. nonEmpty is 2 for "a,,b" but 3 for "a,b,", where the empty
    // field comes last.
    struct Case {
        const char* text;
        int max;
        QStringList fields;
        int nonEmpty;
    } cases[] = {
        {"a,\"b,c\",d", 10, {"a", "b,c", "d"}, 3},
        {"a,,b", 10, {"a", "", "b"}, 2},
        {"a,b,", 10, {"a", "b", ""}, 3},
        {"", 10, {}, 0},
        {"solo", 10, {"solo"}, 1},
        {"a,b,c,d", 2, {"a", "b"}, 2},
        {"\"unterminated,x", 10, {"unterminated,x"}, 1},
    };
    for (const auto& c : cases) {
        const auto r = splitFields(QString::fromLatin1(c.text), c.max);
        EXPECT_EQ(r.fields, c.fields) << c.text;
        EXPECT_EQ(r.count, c.fields.size()) << c.text;
        EXPECT_EQ(r.nonEmpty, c.nonEmpty) << c.text;
    }
}

TEST(LeadingNumbers, ReadLikeTheCLibraryInAnyLocale)
{
    EXPECT_DOUBLE_EQ(leadingNumber("  3.25abc"), 3.25);
    EXPECT_DOUBLE_EQ(leadingNumber("-1e3x"), -1000.0);
    // An exponent without digits is not part of the number, so "1e" reads as 1. In the same way
    // reading stops at the first character that does not fit, and a text that starts with one
    // gives 0.
    EXPECT_DOUBLE_EQ(leadingNumber("1e"), 1.0);
    EXPECT_DOUBLE_EQ(leadingNumber(".5"), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumber("x1"), 0.0);
    EXPECT_EQ(leadingInt("42 pcs"), 42);
    EXPECT_EQ(leadingInt("-7"), -7);
    // A value too large for an int stops at the largest one and does not wrap around.
    EXPECT_EQ(leadingInt("99999999999"), INT_MAX);
    EXPECT_EQ(leadingInt(""), 0);
}

TEST_F(SettingsTest, PerUserValuesHaveDefaults)
{
    // Nothing has been written yet, so both reads return the default passed in. After the writes
    // below the same defaults must lose to the stored values, the name with its non-ASCII letter
    // intact.
    EXPECT_EQ(UserSettings::readText(kUserNameKey, "User"), u"User"_s);
    EXPECT_EQ(UserSettings::readInt(kLanguageKey, 0), 0);
    UserSettings::writeInt(kLanguageKey, 4);
    UserSettings::writeText(kUserNameKey, "J\u00fcrgen");
    EXPECT_EQ(UserSettings::readInt(kLanguageKey, 0), 4);
    EXPECT_EQ(UserSettings::readText(kUserNameKey, "User"), u"J\u00fcrgen"_s);
}
