// The command line's history and undo: a part's edits listed with old and new values, the last
// one taken back, then a whole build order with its purchase orders and stock.
#include "orderfixture.h"


using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::OrdersTest;

namespace {
test::ToolRun kestrumRun(const QStringList& args) { return test::runTool(args); }
} // namespace

// The steps build on each other: each undo takes back whatever the steps before it left as the
// latest change, so they can't be reordered.
TEST_F(OrdersTest, HistoryListsEditsAndUndoTakesBackTheLastThenAnOrder)
{
    vendor("Acme");
    assembly("TOP");
    part("P1", {{"Vendor", "Acme"}, {"Part Cost", "1.25"}, {"Stock", "3"}});
    line("TOP", "P1", "2");
    const QString id = sql("Select id from PART where [Part #] = 'P1'");

    // The second name contains %10, which looks like a QString::arg() place marker and would be
    // altered if the value went through a later arg() call.
    for (const char* v : {"Bolt", "Cobalt %10"})
        ASSERT_EQ(kestrumRun({"--data", location, "edit", "PART", id, "Vendor", v}).exitCode, 0);
    const test::ToolRun history = kestrumRun({"--data", location, "history", "PART", id});
    ASSERT_EQ(history.exitCode, 0) << history.err.toStdString();
    const QStringList lines = history.out.split('\n', Qt::SkipEmptyParts);
    QStringList vendorChanges;
    for (const QString& l : lines) {
        // Empty parts are kept here, so a line has nine fields even when an old or new value is
        // empty.
        const QStringList f = l.split('\t');
        ASSERT_EQ(f.size(), 9) << l.toStdString();
        EXPECT_EQ(f[1], u"User"_s);
        if (f[6] == u"Vendor"_s)
            vendorChanges << f[7] + u" -> "_s + f[8];
    }
    // The changes are expected oldest first, and each new value is the old value of the next.
    EXPECT_EQ(vendorChanges, (QStringList{u"Acme -> Bolt"_s, u"Bolt -> Cobalt %10"_s}));

    const test::ToolRun undo = kestrumRun({"--data", location, "undo"});
    ASSERT_EQ(undo.exitCode, 0) << undo.err.toStdString();
    EXPECT_TRUE(undo.out.startsWith(u"Undo: Edit"_s)) << undo.out.toStdString();
    // Only the second of the two edits is taken back, so the vendor is Bolt and not Acme.
    EXPECT_EQ(sql("Select [Vendor] from PART where [Part #] = 'P1'"), u"Bolt"_s);

    // Four TOP need 4 x 2 = 8 of P1. The 3 in stock are used up, which leaves stock at 0 and
    // something to purchase.
    ASSERT_EQ(kestrumRun({"--data", location, "order", "TOP", "4"}).exitCode, 0);
    ASSERT_EQ(count("ORD"), 1);
    ASSERT_GT(count("POITEMS"), 0);
    EXPECT_EQ(stock("P1"), 0);
    const test::ToolRun undoOrder = kestrumRun({"--data", location, "undo"});
    ASSERT_EQ(undoOrder.exitCode, 0) << undoOrder.err.toStdString();
    EXPECT_TRUE(undoOrder.out.startsWith(u"Undo: Create order"_s)) << undoOrder.out.toStdString();
    for (const char* table : {"ORD", "PO", "POITEMS", "WORKORDER"})
        EXPECT_EQ(count(table), 0) << table;
    // The undo returns the 3 parts as well as removing the rows.
    EXPECT_EQ(stock("P1"), 3);

    // Another user's undo finds nothing of theirs; a redo brings the order back.
    const test::ToolRun none = kestrumRun({"--data", location, "undo", "--user", "nobody"});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_TRUE(none.err.contains(u"nothing to undo"_s)) << none.err.toStdString();
    // The refused undo just before must not have disturbed what can be redone.
    ASSERT_EQ(kestrumRun({"--data", location, "undo", "--redo"}).exitCode, 0);
    EXPECT_EQ(count("ORD"), 1);
    EXPECT_EQ(stock("P1"), 0);
}
