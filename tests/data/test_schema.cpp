// Start-up of the data store: fresh location, second start, rebuilds, leftovers, defaults.
#include "support/testenv.h"

#include "data/schema.h"
#include "data/settings.h"
#include "platform/usersettings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

using SchemaTest = DataStoreTest;

namespace {
// Returns the statement the table was created with, or an empty text if no object has that name.
// Tests use it both as a check for existence and to compare the exact layout.
QString tableSql(const QString& table)
{
    return db().queryText(u"Select sql from sqlite_master where name = ?"_s, {table});
}
} // namespace

TEST_F(SchemaTest, FreshLocationGetsFoldersTablesAndDefaults)
{
    SKIP_ON_SERVER("the file and the file engine's table texts");
    EXPECT_TRUE(QFileInfo(location + "/Kestrum/BOM.db").isFile());
    EXPECT_TRUE(QFileInfo(location + "/Kestrum/Data").isDir());
    EXPECT_TRUE(QFileInfo(location + "/Kestrum/Pictures").isDir());
    for (const QString& t : recordTableNames() + QStringList{"GlobalParam", "TableParam"})
        EXPECT_FALSE(tableSql(t).isEmpty()) << t.toStdString();
    EXPECT_EQ(appData().tables.size(), 9);
    // The counts leave out the id column: the BOM statement below lists id and then 13 more
    // columns.
    EXPECT_EQ(appData().table("bom")->columnCount(), 13);
    EXPECT_EQ(appData().table("PART")->columnCount(), 21);
    EXPECT_EQ(appData().table("PO")->columnCount(), 24);
    // The rows come back joined into one text, so each ends in its own ';', and the order by id
    // shows the order in which the defaults were written.
    EXPECT_EQ(db().queryText("Select field || '=' || value || ';' from GlobalParam order by id"),
              u"ORDERPREFIX=ORD;POPREFIX=PO;COPREFIX=CO;Currency=USD;"_s);  // empty built-in keys are not written
    EXPECT_EQ(appData().currencyCode, u"USD"_s);
    EXPECT_EQ(tableSql("BOM"),
              QStringLiteral("CREATE TABLE [BOM] (id INTEGER PRIMARY KEY,[Assembly] TEXT,[Item] INTEGER,[Part #] TEXT,"
                             "[Quantity] INTEGER,[Reference Designator] TEXT,[Picture] TEXT,[Description] TEXT,"
                             "[Part Cost] TEXT,[Extended] REAL,[Comments] TEXT,[Created] TEXT,[Updated] TEXT,[User] TEXT)"));
}

TEST_F(SchemaTest, SecondStartChangesNothing)
{
    SKIP_ON_SERVER("the file engine's table texts");
    // One record and one changed setting stand for the user's own data. The second start must
    // neither lose the record nor put the default ORD back over "X-".
    sql("Insert into PART ([Part #]) values ('R1')");
    sql("Update GlobalParam set value = 'X-' where field = 'ORDERPREFIX'");
    // Joins name and statement of every object in the file into one text, so a table that was
    // added, dropped or created differently by the second start shows up in a single comparison.
    const QString before = db().queryText("Select group_concat(name || sql, '|') from sqlite_master");
    restart();
    EXPECT_EQ(db().queryText("Select group_concat(name || sql, '|') from sqlite_master"), before);
    EXPECT_EQ(count("GlobalParam"), 4);
    EXPECT_EQ(getGlobalParam("ORDERPREFIX"), u"X-"_s);
    EXPECT_EQ(count("PART"), 1);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(SchemaTest, EmptyPrefixIsReplacedByItsDefault)
{
    // An empty prefix is treated as missing, unlike the "X-" of the test before. The row is read
    // directly afterwards, so the default must really be stored and not just supplied on reading.
    sql("Update GlobalParam set value = '' where field = 'ORDERPREFIX'");
    restart();
    EXPECT_EQ(db().queryText("Select value from GlobalParam where field = 'ORDERPREFIX'"), u"ORD"_s);
}

TEST_F(SchemaTest, RebuildKeepsRowsWhenUserColumnsChange)
{
    sql("Insert into VENDOR ([Vendor],[Phone]) values ('Acme','555'),('O''Brien','777')");
    // The list is flat, three fields to a column: table, name, type. This text therefore holds two
    // entries, Account for VENDOR and Datasheet for PART.
    EXPECT_TRUE(setGlobalParam("USERCOLUMNS", "VENDOR,Account,Text,PART,Datasheet,Document"));
    restart();
    EXPECT_TRUE(appData().table("VENDOR")->hasColumn("Account"));
    sql("Update VENDOR set [Account] = 'A-1' where [Vendor] = 'Acme'");
    // In SQL a null joined to a text gives null, so without ifnull the row of O'Brien, who has no
    // Account, would disappear from the result instead of showing '-'.
    EXPECT_EQ(db().queryText("Select [Vendor] || [Phone] || ifnull([Account],'-') || ';' from VENDOR order by id"),
              u"Acme555A-1;O'Brien777-;"_s);

    // Same column count, different name: the new column appears before the old one, which the
    // list no longer names but nobody deleted: it stays, values and all.
    EXPECT_TRUE(setGlobalParam("USERCOLUMNS", "VENDOR,Region,Text,PART,Datasheet,Document"));
    restart();
    QStringList names;
    tableColumns("VENDOR", names);
    // The first 17 names belong to the standard columns. What follows must be the column from the
    // list, then the one that is no longer in it.
    EXPECT_EQ(names.mid(17), (QStringList{"Region", "Account"}));
    EXPECT_EQ(db().queryText("Select [Vendor] || [Phone] || ifnull([Region],'-') || ifnull([Account],'-') || ';' from VENDOR order by id"),
              u"Acme555-A-1;O'Brien777--;"_s);

    // One column fewer in the list: rows and columns survive.
    EXPECT_TRUE(setGlobalParam("USERCOLUMNS", "PART,Datasheet,Document"));
    restart();
    EXPECT_EQ(db().queryText("Select id || [Vendor] || ';' from VENDOR order by id"), u"1Acme;2O'Brien;"_s);
    // The table in the database and its definition in memory part ways here: the table still has
    // 19 columns (17, Region and Account), while the definition knows only what the list names.
    EXPECT_EQ(tableColumns("VENDOR", names), 19);
    EXPECT_FALSE(appData().table("VENDOR")->hasColumn("Account"));
    EXPECT_TRUE(db().queryText("Select name from sqlite_master where name = 'sql_temp'").isEmpty());
}

TEST_F(SchemaTest, LeftoverTempTableIsKeptNotDropped)
{
    sql("Insert into PART ([Part #]) values ('C7')");
    // Sets up a table under the working name of a rebuild, holding a row found nowhere else. The
    // new column Extra makes PART change at the next start, which needs that name. The leftover is
    // renamed to sql_temp_kept_1 and PART keeps its own row.
    sql("Create Table sql_temp ([Part #],[Description])");
    sql("Insert into sql_temp values ('R9','rescued')");
    EXPECT_TRUE(setGlobalParam("USERCOLUMNS", "PART,Extra,Text"));
    restart();
    EXPECT_EQ(db().queryText("Select [Part #] || [Description] from sql_temp_kept_1"), u"R9rescued"_s);
    EXPECT_EQ(db().queryText("Select [Part #] from PART"), u"C7"_s);
    EXPECT_TRUE(appData().table("PART")->hasColumn("Extra"));
    // Must stop the test when it fails, since the next line reads the first message. The user is
    // told once, under the new name of the table.
    ASSERT_EQ(prompts.messages().size(), 1) << prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(prompts.messages()[0].text.contains("sql_temp_kept_1"));
}

TEST_F(SchemaTest, FailedRebuildStepLeavesTheTableAsItWas)
{
    sql("Insert into TASK ([Assembly],[Task Name]) values ('A1','Solder')");
    // A view of the same name as the temporary table makes the first step fail.
    sql("Create View sql_temp as select 1 as x");
    // The new column forces a change of TASK, which then fails because of the view. The row must
    // still be there afterwards, and the failure must be reported.
    EXPECT_TRUE(setGlobalParam("USERCOLUMNS", "TASK,Station,Text"));
    restart();
    EXPECT_EQ(db().queryText("Select [Assembly] || [Task Name] from TASK"), u"A1Solder"_s);
    EXPECT_FALSE(prompts.messages().isEmpty());
}

TEST_F(SchemaTest, FirstStartWithoutLocationUsesDocumentsAndStoresIt)
{
    // Empties both the state in memory and the stored location, so that resolveDataLocation finds
    // nothing to go by and has to choose a folder itself.
    appData() = AppData{};
    UserSettings::writeText(kDataLocationKey, QString());
    resolveDataLocation(appData());
    const QString stored = UserSettings::readText(kDataLocationKey);
    EXPECT_FALSE(stored.isEmpty());
    // The stored text is the parent folder and may use the platform's own separators. It is
    // converted before the comparison, and the Kestrum folder below it is where the data lives.
    EXPECT_EQ(appData().dataFolder, QDir::fromNativeSeparators(stored) + "/Kestrum");
    EXPECT_TRUE(QFileInfo(appData().dataFolder).isDir());
    EXPECT_EQ(db().path(), appData().dataFolder + "/BOM.db");
}
