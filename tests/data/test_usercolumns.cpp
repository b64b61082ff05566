// User columns: stored form, the Column Manager's rules, link kinds.
#include "support/testenv.h"

#include "data/schema.h"
#include "data/settings.h"
#include "data/usercolumns.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

using UserColumnsTest = DataStoreTest;

TEST_F(UserColumnsTest, ManagerAddsCleanedNamesAndRefusesDuplicates)
{
    TableDef& bom = *appData().table("BOM");
    ColumnManagerModel model(appData().userColumns, bom);
    // Brackets and quotes are taken out of a name before it is checked. This one is kept as
    // "Supplier Code", which is why "SUPPLIER code" is then a duplicate, and a name made up of
    // such characters only counts as empty. "description" collides with a standard column of BOM.
    EXPECT_TRUE(model.add("Supplier [Code]", 0));
    EXPECT_FALSE(model.add("description", 1));
    EXPECT_FALSE(model.add("SUPPLIER code", 1));
    EXPECT_FALSE(model.add("'[]\"", 1));
    EXPECT_EQ(prompts.texts(), (QStringList{"Column name already exists", "Column name already exists",
                                            "Enter a column name"}));
    EXPECT_TRUE(model.add("Datasheet, rev B", 1));
    EXPECT_TRUE(model.ok());
    // The entries are stored once ok() is called, type 0 as Text and type 1 as Document. A name
    // with a comma in it is put in quotes, as the flat list would otherwise split it into two
    // fields and shift all that follow.
    EXPECT_EQ(getGlobalParam("USERCOLUMNS"), u"BOM,Supplier Code,Text,BOM,\"Datasheet, rev B\",Document"_s);

    restart();
    const TableDef& reloaded = *appData().table("BOM");
    EXPECT_EQ(reloaded.columns.last().name, u"Datasheet, rev B"_s);
    EXPECT_EQ(columnLinkKind(appData().userColumns, "Datasheet, rev B", "BOM"), LinkDocument);
}

TEST_F(UserColumnsTest, DeleteAsksAndStoresOnlyRemainingEntries)
{
    TableDef& part = *appData().table("PART");
    ColumnManagerModel model(appData().userColumns, part);
    ASSERT_TRUE(model.add("Photo", 2));
    ASSERT_TRUE(model.add("Notes", 0));
    EXPECT_FALSE(model.remove(-1));
    EXPECT_EQ(prompts.texts().last(), u"Select Item to Delete"_s);
    // One answer for each of the two removals below: the first is refused and must leave the
    // column in place, the second goes through.
    prompts.script({MsgAnswer::No, MsgAnswer::Yes});
    // The second member of an item is the index that remove() expects. It is not the position in
    // the sorted list, so it has to be taken from the item.
    const int photo = model.items().last().second;  // sorted: Notes, Photo
    EXPECT_FALSE(model.remove(photo));
    EXPECT_TRUE(model.remove(photo));
    EXPECT_EQ(model.items().size(), 1);
    EXPECT_FALSE(model.add("photo", 2));  // refused until the schema is re-initialised
    EXPECT_TRUE(model.ok());
    EXPECT_EQ(getGlobalParam("USERCOLUMNS"), u"PART,Notes,Text"_s);
    prompts.script({MsgAnswer::Yes});
    model.remove(model.items().first().second);
    EXPECT_TRUE(model.ok());
    // Removing the last entry leaves an empty list, which must replace the old text and not be
    // skipped as nothing to store.
    EXPECT_EQ(getGlobalParam("USERCOLUMNS"), QString());
}

TEST(ColumnLinkKind, StandardAndUserColumns)
{
    // Column names are compared with case here, so "part #" has no link although "Part #" in PART
    // has. A user column counts only for its own table: Photo is a picture in PART and nothing in
    // VENDOR. The Text column that VENDOR calls "Part #" gets no link either.
    UserColumnList list;
    list.count = 2;
    list.entries = {{"PART", "Photo", "Picture"}, {"VENDOR", "Part #", "Text"}};
    struct Case {
        const char* column;
        const char* table;
        int kind;
    } cases[] = {
        {"Part #", "PART", LinkRecord}, {"PO #", "", LinkRecord},      {"Document", "PART", LinkDocument},
        {"E-Mail", "VENDOR", LinkEmail}, {"Logo", "VENDOR", LinkPicture}, {"Order Site", "", LinkWebsite},
        {"Photo", "PART", LinkPicture},  {"Photo", "VENDOR", LinkNone},   {"part #", "PART", LinkNone},
        {"Part #", "VENDOR", LinkNone},  {"Comments", "BOM", LinkNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnLinkKind(list, QString::fromLatin1(c.column), QString::fromLatin1(c.table)), c.kind)
            << c.column << " " << c.table;
}
