// Stamps and document numbers.
#include "support/testenv.h"

#include "data/settings.h"
#include "data/stamps.h"
#include "platform/usersettings.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

using StampsTest = DataStoreTest;

// A field out of range falls back to its lowest value: month 13, day 45 and hour 25 become 01, 01
// and 00. A day that is only too late for its month rolls over instead: 2023-02-31 is three days
// past the 28th and becomes 2023-03-03. Years written as 0024 count from 2000, and an empty text
// gives the start of that year.
TEST(StampText, ParseCorrectsFieldsAndRollsDaysOver)
{
    auto text = [](const QString& s) { return stampText(parseStampText(s)); };
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "2000-01-01 00:00:00"},
        {"2024-13-45 25:61:61", "2024-01-01 00:00:00"},
        {"2023-02-31 10:00:00", "2023-03-03 10:00:00"},
        {"24-03-05 14:07:09", "2024-01-01 00:00:00"},  // fields at fixed positions: year 24, the rest out of place
        {"0024-03-05 14:07:09", "2024-03-05 14:07:09"},
        {"2024-03-05", "2024-03-05 00:00:00"},
        {"2024-03-05 14:07:09", "2024-03-05 14:07:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    const QString now = nowText();
    // Four digits for the year and two for every other field make 19 characters. A fresh stamp
    // must also survive parsing unchanged, or it would differ once read back.
    EXPECT_EQ(now.size(), 19);
    EXPECT_EQ(text(now), now);
}

TEST_F(StampsTest, NumbersCountUpWithTheCurrentPrefix)
{
    // A number is the prefix followed by the counter, padded to six digits. IDTABLE holds the last
    // number issued, one row per kind of document, so the first call leaves a count of 1.
    EXPECT_EQ(nextDocumentNumber("PO", "POPREFIX", "PO"), u"PO000001"_s);
    EXPECT_EQ(sql("Select [Description] || [Count] from IDTABLE"), u"PO1"_s);
    EXPECT_TRUE(setGlobalParam("POPREFIX", "BUY-"));
    // The prefix is read anew for each number and is not part of the counter. Changing it
    // therefore continues with 2 and does not start over.
    EXPECT_EQ(nextDocumentNumber("PO", "POPREFIX", "PO"), u"BUY-000002"_s);
    EXPECT_EQ(nextDocumentNumber("ORD", "ORDERPREFIX", "ORD"), u"ORD000001"_s);
    // Six digits are a minimum, not a limit: from 999998 the next two numbers are 999999 and then
    // 1000000, with seven digits.
    sql("Update IDTABLE set [Count] = 999998 where [Description] = 'ORD'");
    EXPECT_EQ(nextDocumentNumber("ORD", "ORDERPREFIX", "ORD"), u"ORD999999"_s);
    EXPECT_EQ(nextDocumentNumber("ORD", "ORDERPREFIX", "ORD"), u"ORD1000000"_s);
    EXPECT_EQ(count("IDTABLE"), 2);
}

// The last million numbers of a counter each come with a warning; the ones before do not.
TEST_F(StampsTest, ACounterNearItsEndWarnsWithEveryNumber)
{
    // Creates the counter row, which the updates in the loop need to have something to change.
    EXPECT_EQ(nextDocumentNumber("PO", "POPREFIX", "PO"), u"PO000001"_s);
    // The largest 64-bit value ends in 4775807. A count ending in 3775805 issues the number ending
    // in 3775806, which leaves 1000001 and no warning. One higher leaves exactly 1000000 and
    // warns. The last case leaves a single number and still gets its number along with the
    // warning.
    for (const auto& [count, warned] : {std::pair<qint64, bool>{9223372036853775805LL, false}, {9223372036853775806LL, true},
                                        {9223372036854775805LL, true}}) {
        sql(u"Update IDTABLE set [Count] = %1 where [Description] = 'PO'"_s.arg(count));
        prompts.clear();
        EXPECT_EQ(nextDocumentNumber("PO", "POPREFIX", "PO"), u"PO"_s + QString::number(count + 1));
        EXPECT_EQ(prompts.messages().size(), warned ? 1 : 0) << count;
        if (warned) {
            EXPECT_TRUE(prompts.texts()[0].contains(u"numbers left"_s)) << prompts.texts()[0].toStdString();
        }
    }
}

TEST_F(StampsTest, FailedCounterReadIssuesNoNumberAndNoSecondRow)
{
    EXPECT_EQ(nextDocumentNumber("PO", "POPREFIX", "PO"), u"PO000001"_s);
    // An IDTABLE that cannot be read (a column gone) must not get a fresh counter row.
    sql("Drop Table IDTABLE");
    // The row for PO is there but its count cannot be read. Taking that for a missing counter
    // would add a second row and start again at 1, repeating numbers already given out. Instead
    // the caller gets an empty text, the user a message, and the table keeps one row.
    sql("Create Table IDTABLE (id INTEGER PRIMARY KEY, [Description] TEXT)");
    sql("Insert into IDTABLE ([Description]) values ('PO')");
    prompts.clear();
    EXPECT_EQ(nextDocumentNumber("PO", "POPREFIX", "PO"), QString());
    EXPECT_FALSE(prompts.messages().isEmpty());
    EXPECT_EQ(count("IDTABLE"), 1);
}

TEST_F(StampsTest, NumberedRecordsGetTheirFirstLine)
{
    // Writing the name is not enough: records are stamped with the name loaded into memory, so it
    // has to be loaded again before one is created.
    UserSettings::writeText(kUserNameKey, "Ada");
    loadUserName();
    EXPECT_TRUE(setGlobalParam("COPREFIX", "SO"));
    EXPECT_EQ(createNumberedRecord("customer"), u"SO000001"_s);
    EXPECT_EQ(createNumberedRecord("PO"), u"PO000001"_s);
    // PART has no document numbers, so nothing is created and the result is empty. The table name
    // itself is taken without case, as "customer" above shows.
    EXPECT_EQ(createNumberedRecord("PART"), QString());
    EXPECT_EQ(sql("Select [CO #] || '|' || [User] from CUSTOMER"), u"SO000001|Ada"_s);
    // Both kinds of document share POITEMS, and the customer order too puts its number in [PO #].
    // Each first line starts with item 1 and quantity 1.
    EXPECT_EQ(sql("Select [PO #] || ',' || [Item] || ',' || [Quantity] || ';' from POITEMS order by id"),
              u"SO000001,1,1;PO000001,1,1;"_s);
    EXPECT_EQ(sql("Select length([Created]) from PO"), u"19"_s);
}

TEST_F(StampsTest, StampRecordKeepsCreatedOfExistingRecords)
{
    sql("Insert into PART ([Part #],[Created],[Updated],[User]) values ('R1','2001-01-01 00:00:00','x','x')");
    // The last argument says whether the record is new. With false only Updated and User are
    // replaced; with true, below, Created is overwritten as well and equals Updated, so passing
    // true for an existing record loses its creation date.
    stampRecord("PART", 1, false);
    EXPECT_EQ(sql("Select [Created] from PART"), u"2001-01-01 00:00:00"_s);
    EXPECT_EQ(sql("Select [User] from PART"), u"User"_s);
    EXPECT_NE(sql("Select [Updated] from PART"), u"x"_s);
    stampRecord("PART", 1, true);
    EXPECT_EQ(sql("Select [Created] = [Updated] from PART"), u"1"_s);
}
