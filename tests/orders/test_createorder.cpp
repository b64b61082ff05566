// Creating a build order as the Create Order dialog's OK does: numbering, the order row,
// refusals, all-or-nothing writing and the guard against a second start.
#include "orderfixture.h"

#include "orders/buildorder.h"
#include "platform/progress.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::OrdersTest;

// Gives the tests a one-line catalogue with round numbers: a TOP takes two P1, of which 3 are in
// stock, and half an hour of work at 40. Four boards thus need 8 P1, 3 from stock and 5 bought.
class CreateOrderTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        vendor("Acme");
        assembly("TOP", {{"Part Cost", "12.5"}});
        part("P1", {{"Vendor", "Acme"}, {"Part Cost", "1.25"}, {"Stock", "3"}});
        line("TOP", "P1", "2");
        task("TOP", "Solder", "0.5", "40");
    }
    // The number of orders drawn so far, as text. It is empty, not 0, until the first number is
    // drawn, because the counter's row does not exist before that.
    QString idCount() { return counter("ORD"); }
    BuildOrderCreator creator;
};

TEST_F(CreateOrderTest, WritesTheOrderAndEverythingDerivedFromIt)
{
    // The count is free text whose leading number is used, so "4 boards" orders 4.
    const auto r = creator.create("TOP", "4 boards", "First run");
    ASSERT_TRUE(r.created);
    EXPECT_EQ(r.orderNumber, u"ORD000001"_s);
    EXPECT_EQ(idCount(), u"1"_s);
    // Labour is 4 x 0.5 x 40 = 80. Parts are 4 x 12.5 = 50, from TOP's own Part Cost and not from
    // the cost of its lines. The final 1 says that both time stamps are equal on a new order.
    EXPECT_EQ(rows("Select [Order #],[Part #],[Quantity],[Description],[Status],[User],printf('%.2f|%.2f|%.2f',"
                   "[Target Labor],[Target Parts],[Target Total]),length([Created]),[Created] = [Updated] from ORD"),
              QStringList{"ORD000001|TOP|4|First run|Created|User|80.00|50.00|130.00|19|1"});
    EXPECT_EQ(stock("P1"), 0);
    EXPECT_EQ(rows("Select [PO #],[Vendor],[Status],[Total] from PO order by id"),
              (QStringList{"PO000001|** STOCK **|Stocked|3.75", "PO000002|Acme|Created|6.25"}));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('\n').toStdString();
}

TEST_F(CreateOrderTest, NumbersFollowThePrefixSettingAndTheCounter)
{
    EXPECT_TRUE(setGlobalParam("ORDERPREFIX", "B-"));
    // The counter holds the last number drawn, so 9 gives 10, padded to six digits.
    counter("ORD", "9");
    EXPECT_EQ(creator.create("TOP", "1", "").orderNumber, u"B-000010"_s);
    EXPECT_TRUE(setGlobalParam("ORDERPREFIX", "ORD"));
    // Six digits are a minimum: a longer number is written out in full. The row is updated here
    // because counter() would insert a second one for ORD.
    sql("Update IDTABLE set [Count] = 1234566 where [Description] = 'ORD'");
    EXPECT_EQ(creator.create("TOP", "1", "").orderNumber, u"ORD1234567"_s);
}

// A prefix is text like any other: quotes and percent signs number orders as letters do.
TEST_F(CreateOrderTest, PrefixesWithQuotesAndPercentSignsNumberOrders)
{
    struct Case {
        QString orderPrefix;
        QString poPrefix;
    } cases[] = {{u"%"_s, u"%"_s}, {u"'"_s, u"'"_s}, {u"B%1'"_s, u"P%10'"_s}};
    // Runs on across the cases, since changing a prefix does not restart the counter.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderPrefix.toStdString());
        ++n;
        EXPECT_TRUE(setGlobalParam("ORDERPREFIX", c.orderPrefix));
        EXPECT_TRUE(setGlobalParam("POPREFIX", c.poPrefix));
        // With no stock, each case buys all 8 P1 from Acme (8 x 1.25 = 10.00) on a single purchase
        // order. Otherwise the first case would also make a stock order, and the purchase order
        // numbers would run ahead of n.
        sql("Update PART set [Stock] = 0");
        const auto r = creator.create("TOP", "4", "");
        ASSERT_TRUE(r.created) << prompts.texts().join('\n').toStdString();
        const QString order = c.orderPrefix + u"00000"_s + QString::number(n);
        const QString po = c.poPrefix + u"00000"_s + QString::number(n);
        EXPECT_EQ(r.orderNumber, order);
        EXPECT_EQ(rows("Select [Order #],[PO #],[Vendor],[Total] from PO where [Order #] = ?", {order}),
                  QStringList{order + u"|"_s + po + u"|Acme|10.00"_s});
        EXPECT_EQ(rows("Select [PO #],[Part #],[Quantity] from POITEMS where [Order #] = ?", {order}), QStringList{po + u"|P1|8"_s});
        EXPECT_EQ(rows("Select [Resource] from WORKORDER where [Order #] = ?", {order}), QStringList{u"Solder"_s});
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(count("ORD"), 3);
}

// A count that is no whole number of boards (nothing, none, one run into other text, one cut
// down in silence) is refused by name: no order, no number drawn, stock untouched.
TEST_F(CreateOrderTest, CountsThatAreNoWholeNumberOfBoardsAreRefused)
{
    for (const char* countText : {"", "abc", "0", "1e3", "1.5", "99999999999", "1000001"}) {
        // Cleared for each count, so that the one message found belongs to this case.
        prompts.clear();
        EXPECT_FALSE(creator.create("TOP", countText, "").created) << countText;
        ASSERT_EQ(prompts.messages().size(), 1) << countText;
        EXPECT_TRUE(prompts.texts()[0].contains(u"\""_s + QString::fromLatin1(countText) + u"\""_s)) << prompts.texts()[0].toStdString();
    }
    EXPECT_EQ(count("ORD") + count("PO") + count("POITEMS") + count("WORKORDER"), 0);
    EXPECT_EQ(stock("P1"), 3);
    // What is still accepted: leading blanks, text after a blank, and the upper limit itself.
    // 1000001 above is the first number past it.
    EXPECT_EQ(orderCount(u" 12 boards"_s), 12);
    EXPECT_EQ(orderCount(u"1000000"_s), 1000000);
}

TEST_F(CreateOrderTest, NegativeCountAndMissingAssemblyAreRefused)
{
    EXPECT_FALSE(creator.create("TOP", "-2", "").created);
    EXPECT_FALSE(creator.create("", "2", "").created);
    EXPECT_EQ(prompts.texts(), (QStringList{"The count must not be negative.", "Choose the assembly to build."}));
    EXPECT_EQ(prompts.messages()[0].caption, u"Create Order"_s);
    EXPECT_EQ(count("ORD"), 0);
    // A refusal comes before any number is drawn, so the counter has no row yet.
    EXPECT_EQ(idCount(), QString());
    EXPECT_EQ(stock("P1"), 3);
}

TEST_F(CreateOrderTest, AFailureLeavesNothingWritten)
{
    SKIP_ON_SERVER("a trigger in the file engine's language");
    // Makes the first purchase order line fail, after which the order, its stock changes and the
    // numbers drawn must all be undone together.
    sql("Create Trigger no_lines before insert on POITEMS begin select raise(ABORT, 'lines refused'); end");
    EXPECT_FALSE(creator.create("TOP", "4", "").created);
    EXPECT_TRUE(prompts.texts().contains("The order was not created."));
    EXPECT_EQ(count("ORD") + count("PO") + count("WORKORDER"), 0);
    EXPECT_EQ(stock("P1"), 3);
    EXPECT_EQ(idCount(), QString());
    EXPECT_EQ(counter("PO"), QString());

    sql("Drop Trigger no_lines");
    prompts.clear();
    // The failed attempt leaves no gap: the next order gets the first number.
    EXPECT_EQ(creator.create("TOP", "4", "").orderNumber, u"ORD000001"_s);
}

namespace {
// Presses OK again (and asks whether Cancel may close) while the first creation pumps events.
class ImpatientUser : public Progress {
public:
    // Runs inside the first creation. It uses a creator of its own, so the second press can be
    // refused only if the guard is shared by all creators and not kept in one object.
    void pump() override
    {
        ++pumps;
        // Once one pump finds a creation running this stays false, whatever later pumps find.
        cancelAllowed = cancelAllowed && !BuildOrderCreator::isRunning();
        BuildOrderCreator second;
        if (second.create("TOP", "1", "second").created)
            ++secondCreations;
        // Records the status in force at each pump; a text replaced before the next pump does not
        // show up.
        statuses << status;
    }
    void setStatus(const QString& text) override { status = text; }
    int pumps = 0;
    int secondCreations = 0;
    bool cancelAllowed = true;
    QString status;
    QStringList statuses;
};
} // namespace

TEST_F(CreateOrderTest, ASecondPressDuringTheRunStartsNothing)
{
    ImpatientUser user;
    setProgress(&user);
    const auto r = creator.create("TOP", "2", "");
    // The progress pointer refers to a local object, so it is reset before the assertion below,
    // which can leave the test early.
    setProgress(nullptr);
    ASSERT_TRUE(r.created);
    EXPECT_GT(user.pumps, 0);
    EXPECT_EQ(user.secondCreations, 0);
    EXPECT_FALSE(user.cancelAllowed);
    EXPECT_TRUE(user.statuses.contains("Adding Assy:TOP"));
    EXPECT_TRUE(user.statuses.contains("Create Purchase Orders"));
    EXPECT_EQ(count("ORD"), 1);
    // The guard must be lowered again at the end, or no further order could be made.
    EXPECT_FALSE(BuildOrderCreator::isRunning());
}
