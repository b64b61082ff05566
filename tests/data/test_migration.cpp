// Whole tables copied from one database into another: every row with its id, its texts as they
// were typed and its empty cells, in batches, and nothing when the copy cannot be made.
#include "support/pgcluster.h"
#include "support/testenv.h"

#include "data/migration.h"
#include "data/records.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

namespace {
// Every row of the table with every column, as the engine gives them back.
QList<QStringList> everyRow(Database& d, const QString& table)
{
    const QueryRows r = d.select(u"Select * from "_s + sqlName(table) + u" order by id"_s);
    EXPECT_TRUE(r.ok);
    return r.rows;
}
} // namespace

class MigrationTest : public DataStoreTest {
protected:
    void SetUp() override
    {
        DataStoreTest::SetUp();
        QString error;
        target.setPath(kestrum::test::serverEngineChosen() ? kestrum::test::freshServerDatabase(&error)
                                                           : tmp.path() + u"/target.db"_s);
        ASSERT_FALSE(target.path().isEmpty()) << error.toStdString();
    }
    Database target;
};

TEST_F(MigrationTest, CopiesEveryRowWithItsIdTextsAndEmptyCells)
{
    // Texts that would change a statement spliced into it, and more rows than one insert takes.
    const QStringList hostile{u"%10 Vendor"_s, u",',',',',',','); DROP TABLE PART; --"_s, u"O'Brien %1 %2"_s,
                              u"Caf\u00e9 \u2126 & co"_s};
    {
        Database::Scope scope;
        for (int i = 0; i < 230; ++i)
            ASSERT_GT(insertRecord(u"PART"_s, {{u"Part #"_s, u"P%1"_s.arg(i)},
                                               {u"Description"_s, hostile[i % hostile.size()]},
                                               {u"Stock"_s, i},
                                               {u"Loss"_s, i % 3 == 0 ? SqlValue(nullptr) : SqlValue(i * 0.5)}}),
                      0);
        // A gap in the ids: the copy keeps them as they are.
        ASSERT_TRUE(db().exec(u"Delete from PART where [Part #] = 'P7'"_s));
    }
    ASSERT_TRUE(copyTable(db(), target, u"PART"_s));

    EXPECT_EQ(countRows(target, u"PART"_s), 229);
    EXPECT_EQ(everyRow(target, u"PART"_s), everyRow(db(), u"PART"_s));
    const QueryRows nulls = target.select(u"Select count(*) from PART where [Loss] is null"_s);
    EXPECT_EQ(nulls.value(0, 0), u"77"_s);
    // The source is whole, and a row added to the copy takes the next id.
    EXPECT_EQ(countRows(db(), u"PART"_s), 229);
    QueryRows added;
    ASSERT_TRUE(target.exec(u"Insert into PART ([Part #]) values ('NEW') returning id"_s, {}, &added));
    EXPECT_EQ(added.value(0, 0), u"231"_s);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MigrationTest, TablesAreListedAndCounted)
{
    bool read = false;
    const QStringList names = storedTableNames(db(), &read);
    EXPECT_TRUE(read);
    // A server keeps the names in lower case.
    for (const char* table : {"BOM", "PART", "PO", "POITEMS"})
        EXPECT_TRUE(names.contains(QLatin1String(table), Qt::CaseInsensitive)) << table;
    for (const QString& n : names)
        EXPECT_FALSE(n.startsWith(u"sqlite_"_s)) << n.toStdString();
    EXPECT_EQ(countRows(db(), u"PART"_s), 0);
    EXPECT_EQ(storedTableNames(target, &read), QStringList());
    EXPECT_TRUE(read);
    // Counting a table that is not there fails and says so.
    EXPECT_EQ(countRows(target, u"PART"_s), -1);
    EXPECT_FALSE(prompts.messages().isEmpty());
}

TEST_F(MigrationTest, ACopyThatCannotBeMadeLeavesTheTargetAsItWas)
{
    EXPECT_FALSE(copyTable(db(), target, u"NO_SUCH_TABLE"_s));
    EXPECT_EQ(storedTableNames(target), QStringList());

    // The target already holds a row with an id of the copy's last insert: the rows of the
    // inserts before it do not stay either.
    {
        Database::Scope scope;
        for (int i = 0; i < 150; ++i)
            ASSERT_GT(insertRecord(u"VENDOR"_s, {{u"Vendor"_s, u"V%1"_s.arg(i)}}), 0);
    }
    ASSERT_TRUE(copyTable(db(), target, u"VENDOR"_s));
    ASSERT_TRUE(target.exec(u"Delete from VENDOR where id <> 150"_s));
    ASSERT_TRUE(target.exec(u"Update VENDOR set [Vendor] = 'Kept'"_s));
    prompts.clear();
    EXPECT_FALSE(copyTable(db(), target, u"VENDOR"_s));
    EXPECT_FALSE(prompts.messages().isEmpty());
    const QueryRows kept = target.select(u"Select id, [Vendor] from VENDOR"_s);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.rows[0], QStringList({u"150"_s, u"Kept"_s}));
}

// What opening a new data set writes is no data of its own; anything else is.
TEST_F(MigrationTest, ATargetIsInUseOnlyWithDataOfItsOwn)
{
    EXPECT_EQ(inspectCopyTarget(target).state, CopyTarget::Empty);
    EXPECT_EQ(inspectCopyTarget(db()).state, CopyTarget::DefaultsOnly);
    const struct {
        const char* statement;
        const char* table;
    } cases[] = {
        {"Insert into PART ([Part #]) values ('R1')", "PART"},
        {"Insert into POITEMS ([PO #],[Quantity]) values ('PO1', 2)", "POITEMS"},
        {"Update GlobalParam set [value] = 'EUR' where [field] = 'Currency'", "GlobalParam"},
        {"Insert into GlobalParam ([field],[value]) values ('USERCOLUMNS','PART,Shelf,TEXT')", "GlobalParam"},
        {"Insert into TableParam ([Table],[Item],[Data]) values ('PART','OTHER','x')", "TableParam"},
        {"Insert into HISTORY_OP ([Operation]) values ('Import')", "HISTORY_OP"},
    };
    for (const auto& c : cases) {
        Database::Scope scope;
        ASSERT_TRUE(db().exec(QString::fromLatin1(c.statement))) << c.statement;
        const CopyTarget t = inspectCopyTarget(db());
        EXPECT_EQ(t.state, CopyTarget::InUse) << c.statement;
        EXPECT_EQ(t.detail.toLower(), QString::fromLatin1(c.table).toLower()) << c.statement;
        scope.rollback();
    }
    // Display settings are written whenever the desktop closes: they are no data of its own.
    ASSERT_TRUE(db().exec(u"Insert into TableParam ([Table],[Item],[Data]) values ('PART','WIDTH','80,90')"_s));
    EXPECT_EQ(inspectCopyTarget(db()).state, CopyTarget::DefaultsOnly);
}

// A copy marks its target before anything else and unmarks it last: a marked database is
// refused when opened, and a copy begun again removes what the stopped one wrote.
TEST_F(MigrationTest, AnUnfinishedCopyIsRefusedOnOpeningAndStartedAgain)
{
    const auto names = [this] {
        QStringList lower;
        for (const QString& n : storedTableNames(target))
            lower << n.toLower();
        return lower;
    };
    const QString mark = unfinishedCopyTable().toLower();
    ASSERT_TRUE(beginDataSetCopy(target, u"the old place"_s));
    ASSERT_TRUE(copyTable(db(), target, u"PART"_s));
    const CopyTarget stopped = inspectCopyTarget(target);
    EXPECT_EQ(stopped.state, CopyTarget::UnfinishedCopy);
    EXPECT_EQ(stopped.detail, u"the old place"_s);
    {
        Database opening;
        opening.setPath(target.path());
        const Database::Usability u = opening.checkUsable();
        EXPECT_FALSE(u.usable);
        EXPECT_EQ(u.reason, u"it holds an unfinished copy of the old place; run kestrum migrate again to copy it whole"_s);
    }

    ASSERT_TRUE(beginDataSetCopy(target, u"the old place"_s));
    EXPECT_EQ(names(), QStringList{mark});
    ASSERT_TRUE(copyTable(db(), target, u"VENDOR"_s));
    ASSERT_TRUE(finishDataSetCopy(target));
    EXPECT_EQ(names(), QStringList{u"vendor"_s});
    Database opening;
    opening.setPath(target.path());
    EXPECT_TRUE(opening.checkUsable().usable);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}
