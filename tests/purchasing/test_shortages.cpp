// What the open orders need per part against stock, allocation and what is on order.
#include "purchasefixture.h"

#include "orders/shortages.h"

using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::PurchasingTest;

namespace {

// need|stock|allocated|on order|short|orders of one part; empty when the part is not listed.
QString shortageOf(const QString& part)
{
    const ShortageReport report = readShortages();
    EXPECT_TRUE(report.ok);
    for (const PartShortage& s : report.parts)
        if (s.part.compare(part, Qt::CaseInsensitive) == 0)
            return QStringList{QString::number(s.need), QString::number(s.stock), QString::number(s.allocated),
                               QString::number(s.onOrder), QString::number(s.shortfall), causesText(s.causes)}
                .join(QLatin1Char('|'));
    return {};
}

TEST_F(PurchasingTest, OpenOrdersNeedTheirSumAndTheShortfallFallsOnThem)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    for (int i = 0; i < 3; ++i)
        order(u"BOARD"_s, 1);
    EXPECT_EQ(shortageOf(u"P-RES"_s), u"60|0|0|0|60|ORD000001:20,ORD000002:20,ORD000003:20"_s);
    // The assembly itself is ordered, not needed.
    EXPECT_EQ(shortageOf(u"BOARD"_s), QString());
}

TEST_F(PurchasingTest, AnOrdersLinesAddUpWhereverTheyStandAmongOtherOrdersLines)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    const QString first = order(u"BOARD"_s, 1);
    order(u"BOARD"_s, 1);
    // A line added to the first order later, after the second order's lines.
    insert(u"POITEMS"_s, {{u"PO #"_s, u"PO000001"_s}, {u"Order #"_s, first}, {u"Item"_s, 2}, {u"Part #"_s, u"p-res"_s},
                          {u"Quantity"_s, 5}});
    EXPECT_EQ(shortageOf(u"P-RES"_s), u"45|0|0|0|45|ORD000001:25,ORD000002:20"_s);
    const ShortageReport report = readShortages();
    ASSERT_EQ(report.parts.size(), 1);
    EXPECT_EQ(report.parts[0].demands.size(), 2);
    // The orders' own lines in need order, the first order's two lines together.
    QStringList proposals;
    for (const ProposalLine& p : report.parts[0].proposals)
        proposals << p.order + u':' + QString::number(p.quantity);
    EXPECT_EQ(proposals, (QStringList{u"ORD000001:20"_s, u"ORD000001:5"_s, u"ORD000002:20"_s}));
}

TEST_F(PurchasingTest, StockTakenForAnOrderIsAllocatedToIt)
{
    board(u"BOARD"_s, u"P-RES"_s, 20, u"25"_s);
    order(u"BOARD"_s, 1);  // takes 20 of the 25
    order(u"BOARD"_s, 1);  // takes the last 5, 15 to buy
    EXPECT_EQ(shortageOf(u"P-RES"_s), u"40|0|25|0|15|ORD000002:15"_s);
    // Stock counted later (a delivery) covers the earliest open need first.
    sql("Update PART set [Stock] = 10 where [Part #] = 'P-RES'");
    EXPECT_EQ(shortageOf(u"P-RES"_s), u"40|10|25|0|5|ORD000002:5"_s);
}

TEST_F(PurchasingTest, APurchaseLineCountsAsOnOrderFromPlacedUntilReceived)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    order(u"BOARD"_s, 1);
    struct Case {
        const char* poStatus;
        const char* lineStatus;
        const char* expected;
    };
    const Case cases[] = {
        {"Created", "", "20|0|0|0|20|ORD000001:20"},  // only proposed by the order
        {"Placed", "", "20|0|0|20|0|"},               // the PO's status reaches its empty lines
        {"Created", "Acknowledged", "20|0|0|20|0|"},  // a line's own status wins
        {"Shipped", "Shipped", "20|0|0|20|0|"},
        {"Placed", "Received", "20|0|0|0|20|ORD000001:20"},
        {"Received", "", "20|0|0|0|20|ORD000001:20"},
        {"Canceled", "Canceled", "20|0|0|0|20|ORD000001:20"},
    };
    for (const Case& c : cases) {
        sql(u"Update PO set [Status] = ?"_s, {QString::fromLatin1(c.poStatus)});
        sql(u"Update POITEMS set [Status] = ?"_s, {QString::fromLatin1(c.lineStatus)});
        EXPECT_EQ(shortageOf(u"P-RES"_s), QString::fromLatin1(c.expected)) << c.poStatus << " / " << c.lineStatus;
    }
}

TEST_F(PurchasingTest, FinishedOrCanceledOrdersNeedNothing)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    order(u"BOARD"_s, 1);
    for (const char* status : {"Stocked", "shipped", "Canceled"}) {
        sql(u"Update ORD set [Status] = ?"_s, {QString::fromLatin1(status)});
        EXPECT_EQ(shortageOf(u"P-RES"_s), QString()) << status;
    }
    // A line of a finished order that was placed still arrives.
    sql("Update PO set [Status] = 'Placed'");
    board(u"OTHER"_s, u"P-RES"_s, 30);
    order(u"OTHER"_s, 1);
    EXPECT_EQ(shortageOf(u"P-RES"_s), u"30|0|0|20|10|ORD000002:10"_s);
}

TEST_F(PurchasingTest, CustomerOrdersNeedTheirLinesNotYetShipped)
{
    part(u"P-RES"_s, {{"Stock", "4"}});
    assembly(u"BOARD"_s, {{"Stock", "1"}});
    line(u"BOARD"_s, u"P-RES"_s, u"1"_s);
    insert(u"CUSTOMER"_s, {{u"CO #"_s, u"CO000001"_s}, {u"Status"_s, u"Placed"_s}});
    insert(u"CUSTOMER"_s, {{u"CO #"_s, u"CO000002"_s}, {u"Status"_s, u"Quote"_s}});
    auto coLine = [&](const char* co, const char* part, int quantity, const char* status) {
        insert(u"POITEMS"_s, {{u"PO #"_s, QString::fromLatin1(co)}, {u"Order #"_s, QString()}, {u"Item"_s, 1},
                              {u"Part #"_s, QString::fromLatin1(part)}, {u"Quantity"_s, quantity}, {u"Status"_s, QString::fromLatin1(status)}});
    };
    coLine("CO000001", "P-RES", 10, "");
    coLine("CO000001", "P-RES", 7, "Shipped");
    coLine("CO000002", "P-RES", 50, "");  // a quote is no order yet
    coLine("CO000001", "BOARD", 3, "");
    EXPECT_EQ(shortageOf(u"P-RES"_s), u"10|4|0|0|6|CO000001:6"_s);
    // An assembly being built is on its way to the customer.
    EXPECT_EQ(shortageOf(u"BOARD"_s), u"3|1|0|0|2|CO000001:2"_s);
    order(u"BOARD"_s, 2);
    EXPECT_EQ(shortageOf(u"BOARD"_s), u"3|1|0|2|0|"_s);
}

TEST_F(PurchasingTest, TheShortfallFallsOnTheLatestNeedFirst)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    const QString first = order(u"BOARD"_s, 1);
    const QString second = order(u"BOARD"_s, 1);
    const QString third = order(u"BOARD"_s, 1);
    sql(u"Update ORD set [Need-By] = ? where [Order #] = ?"_s, {u"2030-03-01"_s, first});
    sql(u"Update ORD set [Need-By] = ? where [Order #] = ?"_s, {u"2030-01-01"_s, third});
    sql("Update PART set [Stock] = 30");
    // Dated needs before undated ones, the earliest date first: the third, then the first.
    EXPECT_EQ(shortageOf(u"P-RES"_s), QStringLiteral("60|30|0|0|30|%1:10,%2:20").arg(first, second));
}

} // namespace
