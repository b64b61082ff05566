// Explosion of a bill into the flattened bill: loss factors, stock lines, merged purchase lines,
// approved alternatives, sub-assemblies and circles in bills.
#include "orderfixture.h"

#include "bom/assemblytree.h"
#include "orders/buildorder.h"
#include "orders/flatbill.h"

using namespace kestrum;
using kestrum::test::OrdersTest;

namespace {
// One text per line, as part|vendor|quantity, in the order of the bill. Costs are left out and
// need a check of their own.
QStringList flat(const FlatBill& bill)
{
    QStringList out;
    for (const FLATBILL& l : bill.lines())
        out << QStringLiteral("%1|%2|%3").arg(l.partNo, l.vendor).arg(l.quantity);
    return out;
}
} // namespace

// The factor is 1 plus the stated loss plus one more percent, so 5 gives 1.06 and 49 gives 1.5,
// which is also the ceiling. An empty or negative loss gives exactly 1, while "0" and unreadable
// text give 1.01.
TEST(LossFactor, SinglePrecisionFactorsGiveTheStatedCounts)
{
    struct Case {
        const char* loss;
        qint64 ordered;
        qint64 explodes;
    } cases[] = {
        {"", 10, 10},      {"0", 100, 100},  {"0", 1000, 1009}, {"5", 10, 10},   {"5", 20, 21},
        {"5", 100, 105},   {"-5", 100, 100}, {"-1", 100, 100},  {"49", 100, 150}, {"60", 100, 150},
        {"abc", 1000, 1009}, {"5.0", 20, 21},
    };
    for (const auto& c : cases) {
        const float f = lossFactor(QString::fromLatin1(c.loss));
        // The float is widened before multiplying and the product is cut, not rounded. As a float,
        // 1.06 lies just under its decimal value, so 100 gives 105 and not 106; in the same way
        // 1000 x 1.01 gives 1009.
        EXPECT_EQ(qint64(double(c.ordered) * double(f)), c.explodes) << c.loss << " x " << c.ordered;
    }
    EXPECT_EQ(lossFactor(""), 1.0f);
    EXPECT_EQ(lossFactor("-5"), 1.0f);
    EXPECT_EQ(lossFactor("49"), 1.5f);
    EXPECT_EQ(lossFactor("60"), 1.5f);
    EXPECT_EQ(lossFactor("0"), float(1.01));
}

TEST(FlatBillLines, PurchaseLinesMergeIntoTheFirstStockLinesStayApart)
{
    // Parts are matched without regard to case, and the first line keeps its place and spelling.
    // For R1, 3 without a vendor, 4 from B and 1 from C become 8 from B: the first vendor named
    // fills the gap and later ones do not replace it. The two stock lines of 2 and 5 are left
    // unmerged.
    FlatBill bill;
    bill.addFlatBillLine("R1", kStockMarker, 2, 0);
    bill.addFlatBillLine("R1", "", 3, 0);
    bill.addFlatBillLine("C1", "A", 1, 0);
    bill.addFlatBillLine("r1", "B", 4, 0.5f);
    bill.addFlatBillLine("r1", "C", 1, 0);
    bill.addFlatBillLine("R1", kStockMarker, 5, 0);
    bill.addFlatBillLine("c1", "B", 2, 0);
    EXPECT_EQ(flat(bill), (QStringList{"R1|** STOCK **|2", "R1|B|8", "C1|A|3", "R1|** STOCK **|5"}));
    // The cost is filled in the same way: 0 at first, 0.5 from the second line, and not put back
    // to 0 by the third.
    EXPECT_EQ(bill.lines()[1].cost, 0.5f);
}

class ExplosionTest : public OrdersTest {
protected:
    // Orders through the fixture's creator, so that its flatBill and explosionCount can be read
    // after the call.
    CreateOrderResult order(const QString& assembly, const QString& count)
    {
        return creator.create(assembly, count, QStringLiteral("test"));
    }
    BuildOrderCreator creator;
};

TEST_F(ExplosionTest, AssemblyLossScalesWhatIsBuilt)
{
    // The task of one hour per assembly makes the built count visible in the work order.
    struct Case {
        const char* loss;
        const char* count;
        const char* hours;
    } cases[] = {{"", "10", "10.00"}, {"0", "1000", "1009.00"}, {"5", "20", "21.00"}, {"5", "100", "105.00"}, {"60", "10", "15.00"}};
    int n = 0;
    for (const auto& c : cases) {
        // A fresh name per case, so each order finds its own loss and its own task.
        const QString name = QStringLiteral("A%1").arg(++n);
        assembly(name, {{"Loss", QString::fromLatin1(c.loss)}});
        task(name, QStringLiteral("Bench"), "1", "10");
        const auto r = order(name, QString::fromLatin1(c.count));
        ASSERT_TRUE(r.created);
        EXPECT_EQ(sql(QStringLiteral("Select printf('%.2f',[Target Hours]) from WORKORDER where [Order #] = ?"), {r.orderNumber}),
                  QString::fromLatin1(c.hours))
            << c.loss << " x " << c.count;
    }
}

TEST_F(ExplosionTest, LineQuantitiesMultiplyAndTruncate)
{
    assembly("TOP");
    part("P2", {{"Vendor", "Acme"}});
    part("PH", {{"Vendor", "Acme"}});
    part("PL", {{"Vendor", "Acme"}, {"Loss", "5"}});
    line("TOP", "P2", "2");
    // The quantity is cut to a whole number before it is multiplied. Cutting afterwards would give
    // 1 here, since 3 x 0.5 is 1.5.
    line("TOP", "PH", "0.5");
    line("TOP", "PL", "10");
    ASSERT_TRUE(order("TOP", "3").created);
    // 2 x 3; 0.5 counts as 0 and its vendor line is still recorded; 30 x 1.06 = 31.8.
    EXPECT_EQ(flat(creator.flatBill), (QStringList{"P2|Acme|6", "PH|Acme|0", "PL|Acme|31"}));
    // The line with quantity 0 stays in the flattened bill but is not written to a purchase order.
    EXPECT_EQ(rows("Select [Part #],[Quantity] from POITEMS order by id"), (QStringList{"P2|6", "PL|31"}));
}

// A part's stock is used up before anything is bought. Stock of 20 covers a need of 5 and still
// leaves a vendor line of 0. Stock of -3 is entered as a stock line of -3 and bought on top, 5 + 3
// = 8, which brings the stock back to 0. Empty stock makes no stock line.
TEST_F(ExplosionTest, StockIsTakenAtOnceNegativeStockIsMadeUp)
{
    struct Case {
        const char* stock;
        const char* need;
        int stockAfter;
        QStringList lines;
    } cases[] = {
        {"7", "10", 0, {"P|** STOCK **|7", "P|V|3"}},
        {"20", "5", 15, {"P|** STOCK **|5", "P|V|0"}},
        {"-3", "5", 0, {"P|** STOCK **|-3", "P|V|8"}},
        {"", "4", 0, {"P|V|4"}},
    };
    for (const auto& c : cases) {
        // The cases reuse the names TOP and P, so the rows of the previous case have to go first.
        sql("Delete from PART");
        sql("Delete from BOM");
        assembly("TOP");
        part("P", {{"Vendor", "V"}, {"Stock", QString::fromLatin1(c.stock)}});
        line("TOP", "P", QString::fromLatin1(c.need));
        ASSERT_TRUE(order("TOP", "1").created);
        EXPECT_EQ(stock("P"), c.stockAfter) << c.stock;
        EXPECT_EQ(flat(creator.flatBill), c.lines) << c.stock;
    }
}

TEST_F(ExplosionTest, SubAssemblyStockCoversPartOfItsNeed)
{
    assembly("TOP", {{"Stock", "50"}});
    // The loss applies to what is still to be built after stock is taken. Applied to all 5 first,
    // it would give 7, less 2 from stock, so 5 to build and not 4.
    assembly("SUB", {{"Stock", "2"}, {"Loss", "40"}});
    part("P", {{"Vendor", "V"}});
    line("TOP", "SUB", "5");
    line("SUB", "P", "1");
    ASSERT_TRUE(order("TOP", "1").created);
    EXPECT_EQ(stock("SUB"), 0);
    EXPECT_EQ(stock("TOP"), 50);  // the ordered assembly is never taken from stock
    // 3 still needed x 1.41 = 4 SUB built; no vendor line for SUB.
    EXPECT_EQ(flat(creator.flatBill), (QStringList{"SUB|** STOCK **|2", "P|V|4"}));
}

TEST_F(ExplosionTest, SamePartInTwoSubAssembliesIsBoughtOnOneLine)
{
    assembly("TOP");
    assembly("S1");
    assembly("S2");
    part("R1", {{"Vendor", "A"}, {"Stock", "3"}});
    line("TOP", "S1", "1");
    line("TOP", "S2", "1");
    line("S1", "R1", "2");
    line("S2", "r1", "4");
    ASSERT_TRUE(order("TOP", "1").created);
    // S1 takes 2 of the 3 in stock and leaves a vendor line of 0. S2 takes the last one and needs
    // 3 more, which are added to that line. The stock lines stay separate, each in the spelling of
    // its own bill.
    EXPECT_EQ(flat(creator.flatBill), (QStringList{"R1|** STOCK **|2", "R1|A|3", "r1|** STOCK **|1"}));
    EXPECT_EQ(stock("R1"), 0);
}

TEST_F(ExplosionTest, PreferredApprovedPartReplacesTheLine)
{
    assembly("TOP");
    part("ALT-1", {{"Vendor", "AltCo"}});
    part("ALT-2", {{"Vendor", "Other"}});
    // The entry counts only when a semicolon ends it, and only the first one is looked at. P2's
    // list has no semicolon, and P3's begins with a part that is not in the catalogue, so both
    // lines keep their own part although ALT-2 exists.
    part("P1", {{"Vendor", "V"}, {"Loss", "40"}, {"Approved Part #", "alt-1;ALT-2;"}});
    part("P2", {{"Vendor", "V"}, {"Approved Part #", "ALT-1"}});
    part("P3", {{"Vendor", "V"}, {"Approved Part #", "MISSING;ALT-2;"}});
    line("TOP", "P1", "10");
    line("TOP", "P2", "1");
    line("TOP", "P3", "1");
    ASSERT_TRUE(order("TOP", "1").created);
    // Bought as ALT-1 (as spelled in the catalogue) from its vendor, with P1's loss: 10 x 1.41.
    EXPECT_EQ(flat(creator.flatBill), (QStringList{"ALT-1|AltCo|14", "P2|V|1", "P3|V|1"}));

    // Both arguments are read and written: they keep their values when the answer is false, and
    // receive the catalogue's spelling and vendor when it is true. An empty first entry also means
    // no preferred part.
    QString p = "X", v = "Y";
    EXPECT_FALSE(preferredApprovedPart(p, v, ";ALT-1;"));
    EXPECT_FALSE(preferredApprovedPart(p, v, ""));
    EXPECT_EQ(p + v, QStringLiteral("XY"));
    EXPECT_TRUE(preferredApprovedPart(p, v, "Alt-2;"));
    EXPECT_EQ(p + "/" + v, QStringLiteral("ALT-2/Other"));
}

TEST_F(ExplosionTest, CircleIsExplodedOnceAndReportedOnce)
{
    assembly("A");
    assembly("B");
    part("PA", {{"Vendor", "V"}});
    part("PB", {{"Vendor", "V"}});
    line("A", "PA", "1");
    line("A", "B", "2");
    line("B", "PB", "1");
    line("B", "a", "1");  // closes the circle
    line("B", "B", "1");  // and a second one
    // A circle does not stop the order. The line that closes it is left out and the rest is
    // bought: 1 PA, and 2 PB for the two B.
    const auto r = order("A", "1");
    ASSERT_TRUE(r.created);
    EXPECT_EQ(flat(creator.flatBill), (QStringList{"PA|V|1", "PB|V|2"}));
    // The bill of B holds two circles, but one order gives one message, for the circle met first.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.texts()[0],
              QStringLiteral("Circular bill: a is used inside its own bill (on the bill of B). It was not exploded again."));
}

TEST_F(ExplosionTest, DeepAndWideBillsAreExplodedCompletely)
{
    // 40 levels deep plus 40 side by side: far beyond any fixed limit of explosions.
    auto setup = std::make_unique<Database::Scope>();
    assembly("TOP");
    QString parent = "TOP";
    for (int i = 1; i <= 40; ++i) {
        const QString deep = QStringLiteral("D%1").arg(i), wide = QStringLiteral("W%1").arg(i);
        assembly(deep);
        assembly(wide);
        line(parent, deep, "1");
        line("TOP", wide, "1");
        part("PD" + QString::number(i), {{"Vendor", "V"}});
        part("PW" + QString::number(i), {{"Vendor", "V"}});
        line(deep, "PD" + QString::number(i), "1");
        line(wide, "PW" + QString::number(i), "1");
        parent = deep;
    }
    setup.reset();
    ASSERT_TRUE(order("TOP", "1").created);
    // TOP itself, 40 nested and 40 side by side. Each of the 80 below TOP has one part of its own,
    // hence the 80 purchase lines.
    EXPECT_EQ(creator.explosionCount, 81);
    EXPECT_EQ(count("POITEMS"), 80);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ExplosionTest, QuantitiesThatDoNotFitAreRefusedAndNothingIsWritten)
{
    // A line's own quantity, the product down two levels, and a stock, each past what an
    // order can hold; before, they wrapped around 64 bits into stock and negative lines.
    struct Case {
        const char* subQuantity;
        const char* partQuantity;
        const char* stock;
        const char* named;
    } cases[] = {
        {"1", "1e300", "0", "of P on the bill of SUB"},
        {"1", "9e18", "0", "of P on the bill of SUB"},
        {"1000000000", "1000000000", "0", "of P on the bill of SUB"},
        {"1", "2", "1e300", "stock"},
    };
    for (const auto& c : cases) {
        sql("Delete from PART");
        sql("Delete from BOM");
        prompts.clear();
        assembly("TOP");
        assembly("SUB");
        part("P", {{"Vendor", "V"}, {"Stock", QString::fromLatin1(c.stock)}});
        line("TOP", "SUB", QString::fromLatin1(c.subQuantity));
        line("SUB", "P", QString::fromLatin1(c.partQuantity));
        // Read before the order and compared after it, since a refused order must not use up a
        // number either.
        const QString counterBefore = counter("ORD");
        // Compared as the stored text, because stock() turns the value into an int, which cannot
        // hold 1e300.
        const QString stockBefore = sql("Select [Stock] from PART where [Part #] = 'P'");
        EXPECT_FALSE(order("TOP", "1").created) << c.partQuantity;
        for (const char* table : {"ORD", "PO", "POITEMS", "WORKORDER"})
            EXPECT_EQ(count(table), 0) << table << " " << c.partQuantity;
        EXPECT_EQ(sql("Select [Stock] from PART where [Part #] = 'P'"), stockBefore);
        EXPECT_EQ(counter("ORD"), counterBefore);
        ASSERT_EQ(prompts.messages().size(), 1) << c.partQuantity;
        EXPECT_TRUE(prompts.messages()[0].text.contains(QString::fromLatin1(c.named))) << prompts.messages()[0].text.toStdString();
        EXPECT_TRUE(prompts.messages()[0].text.contains("too large"));
    }
    // A large quantity that fits is still built.
    sql("Delete from BOM");
    // P now sits directly on TOP: 1000 boards x 1000000000 gives the 1000000000000 expected below.
    line("TOP", "P", "1000000000");
    // P is left over from the last case with a stock of 1e300, which would have this order refused
    // too.
    sql("Update PART set [Stock] = 0");
    ASSERT_TRUE(order("TOP", "1000").created);
    EXPECT_EQ(rows("Select [Quantity] from POITEMS"), QStringList{"1000000000000"});
}
