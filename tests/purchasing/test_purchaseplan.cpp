// The purchase plan over all open orders: the offer chosen, the quantity bought, the orders' own
// lines taken over, and the purchase orders it makes.
#include "purchasefixture.h"

#include "data/currency.h"
#include "orders/purchaseplan.h"
#include "orders/recordstore.h"
#include "orders/shortages.h"

using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::PurchasingTest;

namespace {

// The helpers turn plans and stored rows into pipe-joined strings, so one comparison covers a
// whole line. A plan is made anew from the stored data at each call, so a test sets up its orders
// and offers first and asks again after each change.
class PlanTest : public PurchasingTest {
protected:
    PurchasePlan plan()
    {
        const PurchasePlan p = makePurchasePlan();
        // EXPECT and not ASSERT, since a fatal googletest assertion cannot stand in a function
        // that returns a value; the caller gets the plan even when it failed.
        EXPECT_TRUE(p.ok);
        return p;
    }
    PlacedPlan place()
    {
        // Places a freshly made plan, not one the test already holds. A test that checked plan()
        // before must leave the data alone in between if both are to agree.
        const PlacedPlan placed = placePurchasePlan(plan());
        EXPECT_TRUE(placed.ok) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        return placed;
    }
    // vendor|part|quantity|unit cost|total of each line.
    static QStringList lines(const PurchasePlan& p)
    {
        QStringList out;
        for (const PlanLine& l : p.lines)
            out << QStringList{l.vendor, l.part, QString::number(l.quantity), QString::number(l.unitCost), money(l.total)}.join('|');
        return out;
    }
    // Fixed to two decimals, so a total of 5 reads "5.00"; the unit cost beside it in lines()
    // keeps up to six significant digits, so 0.044 is not rounded away.
    static QString money(double v) { return QString::number(v, 'f', 2); }
    QStringList lineOrders()
    {
        // Ordered by id so that first() and last() pick the earliest and the latest link written.
        return rows(u"Select [PO #],[Item],[Part #],[Order #],[Quantity],[Folded] from POITEMORDERS order by id"_s);
    }
};

TEST_F(PlanTest, ThreeOrdersOfTwentyBuyOneLineOfTheMinimumAndAFourthBuysNothingMore)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    // The three orders are 60 short, below the minimum of 100, so 100 are bought at 0.05 for 5.00.
    // Going on to the break at 500 would cost 15.00 and must not be chosen.
    offer(u"P-RES"_s, u"V1"_s, 100, 10, {{100, 0.05}, {500, 0.03}});
    for (int i = 0; i < 3; ++i)
        order(u"BOARD"_s, 1);
    ASSERT_EQ(purchaseLines(u"P-RES"_s).size(), 3);

    const PurchasePlan p = plan();
    EXPECT_EQ(lines(p), QStringList{u"V1|P-RES|100|0.05|5.00"_s});
    ASSERT_EQ(p.lines.size(), 1);
    EXPECT_EQ(p.lines[0].folded.size(), 3);
    EXPECT_EQ(causesText(p.lines[0].serves), u"ORD000001:20,ORD000002:20,ORD000003:20"_s);

    const PlacedPlan placed = place();
    // The three build orders used up PO000001 to PO000003 for their own proposals, so the plan
    // gets the next number.
    EXPECT_EQ(placed.purchaseOrders, QStringList{u"PO000004"_s});
    EXPECT_EQ(purchaseLines(u"P-RES"_s), QStringList{u"|PO000004|100|0.0500|5.0000|"_s});
    EXPECT_EQ(lineOrders(), (QStringList{u"PO000004|1|P-RES|ORD000001|20|20"_s, u"PO000004|1|P-RES|ORD000002|20|20"_s,
                                         u"PO000004|1|P-RES|ORD000003|20|20"_s}));
    // The orders' purchase orders, left without lines, are gone; the plan's carries the total.
    EXPECT_EQ(rows(u"Select [PO #],[Order #],[Vendor],[Status],[Total] from PO"_s), QStringList{u"PO000004||V1|Created|5.00"_s});

    const ShortageReport after = readShortages();
    ASSERT_EQ(after.parts.size(), 1);
    EXPECT_EQ(after.parts[0].need, 60);
    // All 100 bought count as on order, not just the 60 needed, although the purchase order is
    // still only Created. The spare 40 is what covers the fourth order below.
    EXPECT_EQ(after.parts[0].onOrder, 100);
    EXPECT_EQ(after.parts[0].shortfall, 0);
    // Planning again right after placing must find nothing short, or each run would buy the same
    // parts again.
    EXPECT_TRUE(plan().lines.isEmpty());

    // Each order still shows what is bought for it, and its share of the line at the break reached.
    LineGrid shared;
    // The purchase order names no build order, yet the line must still show up under ORD000002,
    // with that order's 20 and not the line's 100.
    ASSERT_TRUE(loadLines(lineConfig(LineKind::BuildPurchases, u"ORD000002"_s), shared));
    EXPECT_EQ(shared.rows, QList<QStringList>{(QStringList{u"PO000004"_s, u"20"_s, u"P-RES"_s, u"Resistor"_s, QString()})});
    RecordForm form = loadRecordForm(u"ORD"_s, u"Order #"_s, u"ORD000002"_s);
    recalcFormTotals(form);
    // 20 pieces at 0.05 make 1.00: the order pays the price of the shared line, though 20 alone
    // would not reach the break at 100.
    EXPECT_EQ(form.field(u"Actual Parts"_s), u"1.00"_s);

    const QString fourth = order(u"BOARD"_s, 1);
    const PurchasePlan again = plan();
    // The need rises to 80, still within the 100 on order, so nothing is bought; the new order's
    // own line is only folded into PO000004.
    EXPECT_TRUE(again.lines.isEmpty());
    ASSERT_EQ(again.folds.size(), 1);
    EXPECT_EQ(again.folds[0].po, u"PO000004"_s);
    place();
    EXPECT_EQ(purchaseLines(u"P-RES"_s), QStringList{u"|PO000004|100|0.0500|5.0000|"_s});
    EXPECT_EQ(lineOrders().last(), u"PO000004|1|P-RES|"_s + fourth + u"|20|20"_s);
    EXPECT_EQ(readShortages().parts.value(0).need, 80);
}

TEST_F(PlanTest, BuyingUpToTheNextBreakWhenItCostsLessInAll)
{
    board(u"BOARD"_s, u"P-RES"_s, 450);
    offer(u"P-RES"_s, u"V1"_s, 100, 10, {{100, 0.05}, {500, 0.03}});
    order(u"BOARD"_s, 1);
    // 450 pieces at 0.05 would cost 22.50, while 500 at 0.03 cost 15.00, so the plan buys 50 more
    // than needed.
    EXPECT_EQ(lines(plan()), QStringList{u"V1|P-RES|500|0.03|15.00"_s});
}

TEST_F(PlanTest, OffersAreComparedInTheDataSetsCurrencyAndNeverWithoutARate)
{
    board(u"BOARD"_s, u"P-RES"_s, 100);
    offer(u"P-RES"_s, u"V1"_s, 0, 1, {{1, 0.05}});
    QString error;
    ASSERT_TRUE(setCurrencyRate(u"EUR"_s, 1.1, &error));
    offer(u"P-RES"_s, u"Euro Parts"_s, 0, 1, {{1, 0.04}}, u"EUR"_s);
    order(u"BOARD"_s, 1);

    PurchasePlan p = plan();
    ASSERT_EQ(p.lines.size(), 1);
    // 0.04 EUR at a rate of 1.1 is 0.044, or 4.40 for 100 pieces, which beats V1's 5.00. The
    // line's cost is the converted one, while unitPrice stays in the vendor's currency.
    EXPECT_EQ(lines(p), QStringList{u"Euro Parts|P-RES|100|0.044|4.40"_s});
    EXPECT_EQ(p.lines[0].currency, u"EUR"_s);
    EXPECT_DOUBLE_EQ(p.lines[0].unitPrice, 0.04);

    // Without the rate the euro offer is left out, and the plan says so.
    ASSERT_TRUE(removeCurrencyRate(u"eur"_s));
    p = plan();
    EXPECT_EQ(lines(p), QStringList{u"V1|P-RES|100|0.05|5.00"_s});
    ASSERT_EQ(p.notes.size(), 1);
    EXPECT_TRUE(p.notes[0].contains(u"EUR, which has no rate"_s)) << p.notes[0].toStdString();
}

TEST_F(PlanTest, AnOfferThatCannotMeetTheNeedBuysWhatItCanAndKeepsOrdersLinesForTheRest)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    // With 45 to be had in multiples of 10, at most 40 can be bought against a need of 60.
    offer(u"P-RES"_s, u"V1"_s, 10, 10, {{10, 0.05}}, QString(), 45);
    const QString first = order(u"BOARD"_s, 1);
    order(u"BOARD"_s, 1);
    const QString third = order(u"BOARD"_s, 1);

    const PurchasePlan p = plan();
    EXPECT_EQ(lines(p), QStringList{u"V1|P-RES|40|0.05|2.00"_s});
    ASSERT_EQ(p.notes.size(), 1);
    EXPECT_TRUE(p.notes[0].contains(u"only 40 of the 60 short can be bought"_s)) << p.notes[0].toStdString();
    place();
    // Two orders' lines are taken over; the third keeps its own line for the 20 still short.
    EXPECT_EQ(rows(u"Select [Order #],[Quantity] from POITEMS where [Part #] = 'P-RES' order by id"_s),
              (QStringList{third + u"|20"_s, u"|40"_s}));
    EXPECT_EQ(readShortages().parts.value(0).shortfall, 20);
    // The 40 bought cover the first two orders in full at 20 each, so the link list begins with
    // the first order.
    EXPECT_EQ(lineOrders().first(), u"PO000004|1|P-RES|"_s + first + u"|20|20"_s);
}

TEST_F(PlanTest, WhatCannotBeBoughtIsSaidAndLeftAsItWas)
{
    board(u"BOARD"_s, u"P-CAP"_s, 5);
    assembly(u"SUB"_s);
    line(u"SUB"_s, u"P-CAP"_s, u"1"_s);
    order(u"BOARD"_s, 2);
    insert(u"CUSTOMER"_s, {{u"CO #"_s, u"CO000001"_s}, {u"Status"_s, u"Placed"_s}});
    // A customer order for two of the assembly SUB, which has no stock, makes an assembly itself
    // short; the plan must point to a build order instead of looking for an offer.
    insert(u"POITEMS"_s, {{u"PO #"_s, u"CO000001"_s}, {u"Order #"_s, QString()}, {u"Item"_s, 1}, {u"Part #"_s, u"SUB"_s},
                          {u"Quantity"_s, 2}});
    // Taken before placing, to show that the order's own line for the capacitor survives a plan
    // that buys nothing.
    const QStringList before = purchaseLines(u"P-CAP"_s);

    const PurchasePlan p = plan();
    EXPECT_TRUE(p.lines.isEmpty());
    EXPECT_EQ(p.notes, (QStringList{u"P-CAP: no offer to buy from; 10 short."_s,
                                    u"SUB: made here, not bought; 2 short: build them with a build order."_s}));
    place();
    EXPECT_EQ(purchaseLines(u"P-CAP"_s), before);
    EXPECT_TRUE(lineOrders().isEmpty());
}

TEST_F(PlanTest, ALaterPlanAddsToTheVendorsPurchaseOrderUntilItIsPlaced)
{
    board(u"BOARD"_s, u"P-RES"_s, 20);
    board(u"BOARD"_s, u"P-CAP"_s, 4);
    offer(u"P-RES"_s, u"V1"_s, 0, 1, {{1, 0.05}});
    order(u"BOARD"_s, 1);
    // The capacitor has no offer yet: its own line stays on the order's purchase order.
    EXPECT_EQ(place().purchaseOrders, QStringList{u"PO000002"_s});
    EXPECT_EQ(rows(u"Select [PO #],[Order #] from PO order by id"_s), (QStringList{u"PO000001|ORD000001"_s, u"PO000002|"_s}));

    // The vendor is written "v1" here and "V1" above; the line must still join the same vendor's
    // purchase order.
    offer(u"P-CAP"_s, u"v1"_s, 0, 1, {{1, 0.2}});
    EXPECT_EQ(place().purchaseOrders, QStringList{u"PO000002"_s});
    EXPECT_EQ(rows(u"Select [PO #],[Item],[Part #],[Quantity] from POITEMS order by id"_s),
              (QStringList{u"PO000002|1|P-RES|20"_s, u"PO000002|2|P-CAP|4"_s}));
    // 20 at 0.05 plus 4 at 0.2 make 1.80. PO000001 is gone, because the capacitor was its last
    // line.
    EXPECT_EQ(rows(u"Select [PO #],[Total] from PO"_s), QStringList{u"PO000002|1.80"_s});

    sql("Update PO set [Status] = 'Placed'");
    order(u"BOARD"_s, 1);
    // Once placed, PO000002 takes no more lines. The new build order used PO000003 for its own
    // proposal, so the plan opens PO000004.
    EXPECT_EQ(place().purchaseOrders, QStringList{u"PO000004"_s});
}

} // namespace
