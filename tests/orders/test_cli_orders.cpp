// kestrum order, stock-in and buy against a data set made by the test.
#include "orderfixture.h"

#include "data/appdata.h"

#include <QProcess>

using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::OrdersTest;

namespace {
// What one run of the tool left behind. The code starts at -1, so a run that did not finish in
// time cannot pass for a success, which is 0.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Starts the built tool as a separate process and blocks until it ends, at most 60 seconds. The
// streams are read after the exit, when all the output has arrived, and are decoded as UTF-8.
CliRun kestrumRun(const QStringList& args)
{
    QProcess p;
    p.start(kestrum::test::binDir() + u"/kestrum"_s, args);
    CliRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
} // namespace

// Follows one order through its whole life: created, refused a move to stock without consent,
// moved once, then refused a second move.
TEST_F(OrdersTest, CommandLineCreatesAnOrderAndMovesItToStock)
{
    vendor("Acme");
    assembly("Top", {{"Stock", "1"}});
    part("P1", {{"Vendor", "Acme"}, {"Part Cost", "1.25"}, {"Stock", "3"}});
    part("P2", {{"Part Cost", "2"}});
    line("Top", "P1", "2");
    line("Top", "P2", "1");

    // The assembly is typed as TOP while the catalogue spells it Top; the order row must carry the
    // catalogue's spelling.
    const CliRun order = kestrumRun({"--data", location, "order", "TOP", "4", "--description", "From the shell"});
    ASSERT_EQ(order.code, 0) << order.err.toStdString();
    // Four boards need 8 P1 and 4 P2. The 3 P1 in stock make the stock order (3 x 1.25 = 3.75),
    // the other 5 go to Acme (6.25), and P2, which has no vendor, lands under Unknown (4 x 2 =
    // 8.00).
    EXPECT_EQ(order.out, QStringLiteral("ORD000001\nPO000001\t** STOCK **\tStocked\t3.75\n"
                                        "PO000002\tAcme\tCreated\t6.25\nPO000003\tUnknown\tCreated\t8.00\n"));
    EXPECT_EQ(sql("Select [Part #] || '|' || [Quantity] || '|' || [Description] from ORD"), u"Top|4|From the shell"_s);

    // Without --yes the question counts as declined: it is shown on standard error, the exit code
    // is not 0 and the stock stays at 1.
    const CliRun declined = kestrumRun({"--data", location, "stock-in", "ORD000001"});
    EXPECT_NE(declined.code, 0);
    EXPECT_TRUE(declined.err.contains("Order: Move Finished Parts to Stock?")) << declined.err.toStdString();
    EXPECT_EQ(stock("Top"), 1);

    // Order numbers match whatever their case, and the output shows the stored spelling. The last
    // column is the new stock: 1 + 4 = 5.
    const CliRun moved = kestrumRun({"--data", location, "--yes", "stock-in", "ord000001"});
    ASSERT_EQ(moved.code, 0) << moved.err.toStdString();
    EXPECT_EQ(moved.out, u"ORD000001\tStocked\tTop\t5\n"_s);
    EXPECT_EQ(sql("Select [Status] from ORD"), u"Stocked"_s);
    // An order already stocked must not be counted in twice, which would make the stock 9.
    const CliRun again = kestrumRun({"--data", location, "--yes", "stock-in", "ORD000001"});
    EXPECT_NE(again.code, 0);
    EXPECT_EQ(stock("Top"), 5);
}

// Texts anyone can type into the vendor grid reach the purchase orders as typed; none of them
// changes what a statement does.
TEST_F(OrdersTest, CommandLineOrderMakesOutPurchaseOrdersToVendorsAsTyped)
{
    // Quotes, commas and a whole statement in one value, which must end up in the purchase order
    // character for character. The %10 in the other texts would change if a value were run through
    // QString's numbered placeholders.
    const QString email = u",',',',',',','); DROP TABLE PART; --"_s;
    vendor(u"Acme"_s, {{u"Address"_s, u"%10"_s}, {u"E-Mail"_s, email}});
    vendor(u"Bolt %10 Ltd"_s, {{u"Address"_s, u"1 Main St"_s}, {u"Contact"_s, u"O'Brien"_s}});
    assembly(u"TOP"_s);
    part(u"P1"_s, {{u"Vendor"_s, u"Acme"_s}, {u"Part Cost"_s, u"2"_s}});
    part(u"P2"_s, {{u"Vendor"_s, u"Bolt %10 Ltd"_s}, {u"Part Cost"_s, u"1.5"_s}});
    line(u"TOP"_s, u"P1"_s, u"3"_s);
    line(u"TOP"_s, u"P2"_s, u"1"_s);
    // Kept to compare with the table after the order. No part has stock, so even the Stock column
    // must come out the same.
    const QStringList parts = rows(u"Select * from PART order by id"_s);

    const CliRun order = kestrumRun({u"--data"_s, location, u"order"_s, u"TOP"_s, u"2"_s});
    ASSERT_EQ(order.code, 0) << order.err.toStdString();
    EXPECT_TRUE(order.err.isEmpty()) << order.err.toStdString();
    // Two boards take 6 P1 at 2 (12.00) and 2 P2 at 1.5 (3.00), one purchase order per vendor.
    EXPECT_EQ(order.out, u"ORD000001\nPO000001\tAcme\tCreated\t12.00\nPO000002\tBolt %10 Ltd\tCreated\t3.00\n"_s);
    EXPECT_EQ(rows(u"Select [PO #],[Vendor],[Address],[E-Mail],[Contact] from PO order by id"_s),
              (QStringList{u"PO000001|Acme|%10|"_s + email + u"|"_s, u"PO000002|Bolt %10 Ltd|1 Main St||O'Brien"_s}));
    EXPECT_EQ(rows(u"Select [PO #],[Part #],[Quantity] from POITEMS order by id"_s), (QStringList{u"PO000001|P1|6"_s, u"PO000002|P2|2"_s}));
    EXPECT_EQ(rows(u"Select * from PART order by id"_s), parts);
    // The row count each table must end with. A table that recordTableNames() lists but this map
    // lacks is expected to hold -1 rows, so it fails until it is added here.
    const QMap<QString, int> expected{{u"PART"_s, 3}, {u"BOM"_s, 2}, {u"TASK"_s, 0}, {u"VENDOR"_s, 2}, {u"ORD"_s, 1},
                                      {u"PO"_s, 2},   {u"CUSTOMER"_s, 0}, {u"POITEMS"_s, 2}, {u"WORKORDER"_s, 0}};
    for (const QString& table : recordTableNames())
        EXPECT_EQ(count(table), expected.value(table, -1)) << table.toStdString();
}

TEST_F(OrdersTest, CommandLineRefusesBadOrders)
{
    assembly("TOP");
    part("P1");
    // The error is a fragment looked for within standard error, not the full text. A negative
    // count has a message of its own; 0, text, 1e3 and a number too big share the one that quotes
    // the count.
    struct Case {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"order", "TOP", "-1"}, "Create Order: The count must not be negative."},
        {{"order", "TOP", "0"}, "The count must be a whole number from 1 to 1000000; \"0\""},
        {{"order", "TOP", "abc"}, "\"abc\" is not one"},
        {{"order", "TOP", "1e3"}, "\"1e3\" is not one"},
        {{"order", "TOP", "99999999999"}, "\"99999999999\" is not one"},
        {{"order", "P1", "1"}, "kestrum: P1 is not an assembly"},
        {{"order", "TOP"}, "kestrum: wrong number of arguments"},
        {{"order", "TOP", "1", "--colour", "red"}, "kestrum: unknown option --colour"},
        {{"stock-in", "ORD999"}, "kestrum: no build order ORD999"},
    };
    for (const auto& c : cases) {
        const CliRun r = kestrumRun(QStringList{"--data", location} + c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.error))) << r.err.toStdString();
        // A refused command prints nothing on standard output, so a caller reading it never takes
        // an error for a result.
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(count("ORD"), 0);
}

// The tool has no clipboard and no browser: the list is printed and each missing service is
// named on standard error, never passed over in silence.
TEST_F(OrdersTest, CommandLineBuyPrintsTheListAndSaysWhatItCannotDo)
{
    // P1 is listed under its vendor's part number; P2 has none, so its own number stands in. The
    // order line spells the part p1 and must still find P1.
    part(u"P1"_s, {{u"Vendor Part #"_s, u"V-1"_s}});
    part(u"P2"_s);
    vendor(u"Shop"_s, {{u"Order Site"_s, u"https://shop.example/order"_s}});
    sql(u"Insert into PO ([PO #],[Vendor]) values ('PO000001','Shop'),('PO000002','')"_s);
    sql(u"Insert into POITEMS ([PO #],[Item],[Quantity],[Part #]) values ('PO000001',1,10,'p1'),('PO000001',2,4,'P2')"_s);

    const CliRun shop = kestrumRun({u"--data"_s, location, u"buy"_s, u"po000001"_s});
    // Neither the clipboard nor the browser being absent is a failure: the list was delivered, so
    // the exit code stays 0.
    EXPECT_EQ(shop.code, 0) << shop.err.toStdString();
    EXPECT_EQ(shop.out, u"V-1,10\nP2,4\n"_s);
    EXPECT_EQ(shop.err, u"kestrum: cannot copy to the clipboard here: there is no desktop clipboard\n"
                        "kestrum: cannot open https://shop.example/order here: there is no desktop to open it with\n"_s);

    // No vendor, so nothing to open; no lines, so an empty list.
    const CliRun bare = kestrumRun({u"--data"_s, location, u"buy"_s, u"PO000002"_s});
    EXPECT_EQ(bare.code, 0) << bare.err.toStdString();
    EXPECT_TRUE(bare.out.isEmpty()) << bare.out.toStdString();
    EXPECT_EQ(bare.err, u"kestrum: cannot copy to the clipboard here: there is no desktop clipboard\n"_s);

    // An order number that does not exist is an error, unlike an order without lines.
    const CliRun missing = kestrumRun({u"--data"_s, location, u"buy"_s, u"PO999"_s});
    EXPECT_NE(missing.code, 0);
    EXPECT_EQ(missing.err, u"kestrum: no purchase order PO999\n"_s);
}
