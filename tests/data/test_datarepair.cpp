// What start-up and numbering do with a database that another tool or a fault has changed:
// columns they do not know, damaged counters, and a start that must not write.
#include "support/testenv.h"

#include "data/schema.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "data/usercolumns.h"

#include <QCryptographicHash>
#include <QFile>

#include <limits>

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

using DataRepair = DataStoreTest;

namespace {
QStringList storedColumns(const QString& table)
{
    QStringList names;
    tableColumns(table, names);
    return names;
}
} // namespace

TEST_F(DataRepair, ColumnsAddedByAnotherToolSurviveStartUp)
{
    sql("Alter table PART add column [Shelf] TEXT");
    sql("Insert into PART ([Part #],[Shelf]) values ('R1','B-7')");
    restart();
    EXPECT_EQ(storedColumns("PART").last(), u"Shelf"_s);
    EXPECT_EQ(sql("Select [Shelf] from PART where [Part #] = 'R1'"), u"B-7"_s);
    EXPECT_FALSE(appData().table("PART")->hasColumn("Shelf"));  // kept, not shown

    // A user column added later goes before it; its values stay through the rebuild.
    ColumnManagerModel add(appData().userColumns, *appData().table("PART"));
    ASSERT_TRUE(add.add("Bin", 0));
    ASSERT_TRUE(add.ok());
    restart();
    QStringList columns = storedColumns("PART");
    EXPECT_EQ(columns.mid(columns.size() - 2), (QStringList{"Bin", "Shelf"}));
    sql("Update PART set [Bin] = '12'");

    // Only the column the user deleted in the Column Manager goes, once.
    ColumnManagerModel remove(appData().userColumns, *appData().table("PART"));
    prompts.script({MsgAnswer::Yes});
    ASSERT_TRUE(remove.remove(remove.items().first().second));
    ASSERT_TRUE(remove.ok());
    restart();
    columns = storedColumns("PART");
    EXPECT_FALSE(columns.contains("Bin"));
    EXPECT_EQ(columns.last(), u"Shelf"_s);
    EXPECT_EQ(sql("Select [Shelf] from PART where [Part #] = 'R1'"), u"B-7"_s);
    EXPECT_TRUE(droppedUserColumns().isEmpty());

    // A Bin column made again by another tool is not dropped by the old deletion.
    sql("Alter table PART add column [Bin] TEXT");
    restart();
    EXPECT_TRUE(storedColumns("PART").contains("Bin"));
}

TEST_F(DataRepair, ADamagedCounterNeverIssuesANumberThatExists)
{
    struct Case {
        const char* count;  // stored as written (NULL: no value)
        const char* expected;
        bool told;
    };
    const Case cases[] = {
        {"10", "ORD000011", false},  // sound and ahead: used as it is
        {"'abc'", "ORD000008", true},
        {"-5", "ORD000008", true},
        {"NULL", "ORD000008", true},
        {"2", "ORD000008", true},  // behind: ORD000003 exists
        {"9223372036854775807", "ORD000008", true},
    };
    sql("Insert into ORD ([Order #]) values ('ORD000003')");
    sql("Insert into ORD ([Order #]) values ('ord000007')");
    sql("Insert into ORD ([Order #]) values ('ORD-99')");  // not a number of this form
    ASSERT_FALSE(nextDocumentNumber("ORD", "ORDERPREFIX", "ORD").isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        if (test::serverEngineChosen() && c.count[0] == '\'')
            continue;  // the server keeps no text in a numeric column
        prompts.clear();
        sql(u"Update IDTABLE set [Count] = %1 where [Description] = 'ORD'"_s.arg(QLatin1String(c.count)));
        const QString number = nextDocumentNumber("ORD", "ORDERPREFIX", "ORD");
        EXPECT_EQ(number, QLatin1String(c.expected));
        EXPECT_EQ(prompts.messages().size(), c.told ? 1 : 0);
        EXPECT_EQ(sql("Select [Count] from IDTABLE where [Description] = 'ORD'"), QString::number(QString(c.expected).mid(3).toLongLong()));
    }
    // When the numbers in use reach the largest counter, nothing is issued.
    prompts.clear();
    sql(u"Insert into ORD ([Order #]) values ('ORD%1')"_s.arg(std::numeric_limits<qint64>::max()));
    sql(u"Update IDTABLE set [Count] = %1 where [Description] = 'ORD'"_s
            .arg(test::serverEngineChosen() ? u"NULL"_s : u"'x'"_s));
    EXPECT_TRUE(nextDocumentNumber("ORD", "ORDERPREFIX", "ORD").isEmpty());
    EXPECT_EQ(prompts.messages().size(), 1);
}

TEST_F(DataRepair, AStartWithNothingChangedWritesNothing)
{
    SKIP_ON_SERVER("the file's own bytes");
    const auto digest = [&] {
        QFile f(db().path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    restart();
    EXPECT_EQ(digest(), before);
    saveTableDisplay(*appData().table("PART"), "PART");
    const QByteArray saved = digest();
    restart();
    saveTableDisplay(*appData().table("PART"), "PART");
    EXPECT_TRUE(setGlobalParam("Currency", getGlobalParam("Currency")));
    EXPECT_EQ(digest(), saved);
    EXPECT_EQ(count("GlobalParam", "where [field] like '%APIKey'"), 0);  // empty built-in keys are not stored
}
