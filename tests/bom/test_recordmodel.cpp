// The windowed row model: what it reads, in which order, and that an edit goes through the
// line rules.
#include "bom/editorchoice.h"
#include "bom/recordmodel.h"
#include "bomfixture.h"
#include "data/appdata.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

// Describes what a model should read. An empty match column means no filter, and the search text
// and sort column keep their defaults for a test to set afterwards.
RowSource rows(const char* table, const char* matchColumn = "", const QString& matchValue = {}, const char* order = "")
{
    RowSource s;
    s.table = QString::fromUtf8(table);
    s.matchColumn = QString::fromUtf8(matchColumn);
    s.matchValue = matchValue;
    s.orderColumn = QString::fromUtf8(order);
    return s;
}

// Adds lookups by column name, so the tests do not depend on where a column stands in its table.
class RecordModelTest : public BomTest {
protected:
    int column(const RecordModel& m, const QString& name)
    {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.columns()[c].name == name)
                return c;
        // Not found. Tests that go on to use the result as an index may check it first.
        return -1;
    }
    QStringList texts(RecordModel& m, const QString& name)
    {
        QStringList out;
        // Reads from the first row to the last through text(), so a long table passes through the
        // model's windows in order.
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.text(r, column(m, name));
        return out;
    }
};

// With 30 rows and a window of 7, rows must come out the same whichever window is loaded and in
// whatever order they are asked for.
TEST_F(RecordModelTest, ReadsInWindowsNewestFirstAndSortsStablyByIdOnTies)
{
    // Numbers are padded to two digits, and every third part is on Hold, which gives 10 Hold rows
    // and 20 OK rows with many ties.
    for (int i = 0; i < 30; ++i)
        part({.number = u"P%1"_s.arg(i, 2, 10, QLatin1Char('0')), .status = i % 3 == 0 ? u"Hold"_s : u"OK"_s});
    RecordModel m;
    m.setWindowSize(7);  // several windows for 30 rows
    m.setSource(rows("PART"));
    ASSERT_EQ(m.rowCount(), 30);
    EXPECT_EQ(m.text(0, column(m, u"Part #"_s)), u"P29"_s);
    EXPECT_EQ(m.text(29, column(m, u"Part #"_s)), u"P00"_s);
    // Windows read backwards, and jumping about, find the same rows as a forward read.
    const QStringList forward = texts(m, u"Part #"_s);
    // Neighbouring requests lie in different parts of the table, so the model cannot get by with
    // the window it has just loaded.
    for (int r : {29, 3, 17, 16, 0, 28, 12})
        EXPECT_EQ(m.text(r, column(m, u"Part #"_s)), forward[r]) << r;
    // Reading rows 20 to 24 again must not move or lose any of the rows around them.
    m.reread(20, 5);
    for (int r = 29; r >= 0; --r)
        EXPECT_EQ(m.text(r, column(m, u"Part #"_s)), forward[r]) << r;

    RowSource byStatus = rows("PART");
    // The sort column counts from 1 because its sign gives the direction; column 0 could not be
    // negated.
    byStatus.sortColumn = column(m, u"Status"_s) + 1;
    m.setSource(byStatus);
    QStringList numbers = texts(m, u"Part #"_s);
    // Hold rows first, then OK; inside each status the rows stay in id order across windows.
    QStringList expected;
    // Builds the expected order by hand: P00, P03 and so on up to P27 on Hold, then P01, P02, P04
    // and the rest.
    for (int i = 0; i < 30; i += 3)
        expected << u"P%1"_s.arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 30; ++i)
        if (i % 3)
            expected << u"P%1"_s.arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);

    byStatus.sortColumn = -byStatus.sortColumn;
    m.setSource(byStatus);
    EXPECT_EQ(m.text(0, column(m, u"Status"_s)), u"OK"_s);
    // P01 is the OK part with the lowest id. Turning the sort round reverses the status but not
    // the order within it.
    EXPECT_EQ(m.text(0, column(m, u"Part #"_s)), u"P01"_s);  // ties still by id
}

// Each search is a new read, and the row count shows what matched. The text 10 stands in both the
// number and the description of one part and still yields one row.
TEST_F(RecordModelTest, SearchKeepsRowsContainingTheTextInAnyVisibleColumnAndQuotesIt)
{
    part({.number = u"R-100"_s, .description = u"resistor 10k"_s});
    part({.number = u"C-200"_s, .description = u"cap O'Brien"_s});
    part({.number = u"X-300"_s, .description = u"other"_s});
    RowSource s = rows("PART");
    RecordModel m;
    const struct {
        const char* search;
        int rows;
    } cases[] = {{"", 3}, {"10", 1}, {"00", 3}, {"O'Brien", 1}, {"%", 3}, {"nothing", 0}, {"resistor", 1}};
    for (const auto& c : cases) {
        s.search = QString::fromUtf8(c.search);
        m.setSource(s);
        EXPECT_EQ(m.rowCount(), c.rows) << c.search;
        // Tells an empty result from a broken query: the search for nothing finds 0 rows without
        // failing, and an apostrophe must not break the statement.
        EXPECT_FALSE(m.readFailed()) << c.search;
    }
}

TEST_F(RecordModelTest, BillRowsFollowTheItemOrderAndCarryIdsMarksAndLinkKinds)
{
    assembly(u"A1"_s);
    // Item 2 is inserted before item 1, so reading by id would give the wrong order.
    const qint64 second = line(u"A1"_s, u"2"_s, u"R1"_s);
    const qint64 first = line(u"a1"_s, u"1"_s, u"C1"_s);
    line(u"OTHER"_s, u"1"_s, u"X"_s);
    RecordModel m;
    m.setSource(rows("BOM", "Assembly", u"A1"_s, "Item"));
    // Marks are not stored in the model but asked for through this callback, here by row id, so
    // they follow the row and not its position.
    m.setMarks([&](int, qint64 id) { return id == second ? 1 : 0; });
    ASSERT_EQ(m.rowCount(), 2);
    const int partCol = column(m, u"Part #"_s), qty = column(m, u"Quantity"_s);
    EXPECT_EQ(m.index(0, 0).data(RecordModel::RowIdRole).toLongLong(), first);
    EXPECT_EQ(m.index(1, 0).data(RecordModel::MarkRole).toInt(), 1);
    EXPECT_EQ(m.index(0, 0).data(RecordModel::MarkRole).toInt(), 0);
    // Kind 0 marks the part number as a link, and -1 means that the cell is no link.
    EXPECT_EQ(m.index(0, partCol).data(RecordModel::LinkKindRole).toInt(), 0);
    EXPECT_EQ(m.index(0, qty).data(RecordModel::LinkKindRole).toInt(), -1);
    EXPECT_TRUE(m.flags(m.index(0, qty)) & Qt::ItemIsEditable);

    sql(u"Insert into ORD ([Order #],[Status]) values ('O1','Created')"_s);
    RecordModel ord;
    ord.setSource(rows("ORD"));
    ASSERT_EQ(ord.rowCount(), 1);
    const int orderNo = column(ord, u"Order #"_s);
    // A missing column would be -1 and make the index below invalid, so the flag check would pass
    // for the wrong reason.
    ASSERT_GE(orderNo, 0);
    EXPECT_FALSE(ord.flags(ord.index(0, orderNo)) & Qt::ItemIsEditable);
    EXPECT_TRUE(ord.flags(ord.index(0, column(ord, u"Status"_s))) & Qt::ItemIsEditable);
}

// Display and edit roles differ for amounts: two decimals are the least shown, and further stored
// digits are kept, so 4.6 shows as 4.60 but 0.0125 stays whole.
TEST_F(RecordModelTest, AmountsShowTwoDecimalsWhileTheEditorGetsTheStoredText)
{
    assembly(u"A1"_s);
    line({.assembly = u"A1"_s, .item = u"1"_s, .part = u"R1"_s, .quantity = u"3"_s, .cost = u"4.6"_s});
    line({.assembly = u"A1"_s, .item = u"2"_s, .part = u"R2"_s, .quantity = u"2"_s, .cost = u"0.0125"_s});
    RecordModel m;
    m.setSource(rows("BOM", "Assembly", u"A1"_s, "Item"));
    ASSERT_EQ(m.rowCount(), 2);
    const int cost = column(m, u"Part Cost"_s), qty = column(m, u"Quantity"_s);
    ASSERT_GE(cost, 0);
    EXPECT_EQ(m.index(0, cost).data(Qt::DisplayRole).toString(), u"4.60"_s);
    EXPECT_EQ(m.index(0, cost).data(Qt::EditRole).toString(), u"4.6"_s);
    EXPECT_EQ(m.index(1, cost).data(Qt::DisplayRole).toString(), u"0.0125"_s);
    // Quantity is a number too but not an amount, so it gets no decimals.
    EXPECT_EQ(m.index(0, qty).data(Qt::DisplayRole).toString(), u"3"_s);
    // Shown with two decimals, stored as typed.
    EXPECT_TRUE(m.setData(m.index(0, cost), u"5"_s));
    EXPECT_EQ(m.index(0, cost).data(Qt::DisplayRole).toString(), u"5.00"_s);
    EXPECT_EQ(field(u"BOM"_s, m.rowId(0), u"Part Cost"_s), u"5"_s);
}

// setData() goes the same way as a grid edit, so one changed quantity also updates Extended and
// the stamp: 4 x 0.50 = 2.
TEST_F(RecordModelTest, AnEditCommitsThroughTheLineRulesAndANonNumberIsRefused)
{
    assembly(u"A1"_s);
    part(u"R1"_s, u"0.50"_s);
    const qint64 id = line({.assembly = u"A1"_s, .item = u"1"_s, .part = u"R1"_s, .quantity = u"2"_s, .cost = u"0.50"_s});
    reload();
    RecordModel m;
    m.setSource(rows("BOM", "Assembly", u"A1"_s, "Item"));
    const QModelIndex qty = m.index(0, column(m, u"Quantity"_s));

    EXPECT_TRUE(m.setData(qty, u"4"_s));
    EXPECT_DOUBLE_EQ(field(u"BOM"_s, id, u"Extended"_s).toDouble(), 2.0);
    EXPECT_EQ(m.data(qty).toString(), u"4"_s);  // re-read after the commit
    EXPECT_FALSE(field(u"BOM"_s, id, u"Updated"_s).isEmpty());

    // A number must make up the whole text, with a point as decimal sign; each refusal leaves the
    // stored 4 and gives one message.
    for (const char* bad : {"abc", "4x", "1,5"}) {
        prompts.clear();
        EXPECT_FALSE(m.setData(qty, QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(field(u"BOM"_s, id, u"Quantity"_s), u"4"_s) << bad;
        ASSERT_EQ(prompts.messages().size(), 1) << bad;
        EXPECT_TRUE(prompts.messages()[0].text.contains(u"number"_s)) << bad;
    }
    // Spaces around a number are accepted, unlike other characters.
    EXPECT_TRUE(m.setData(qty, u" 7 "_s));
    EXPECT_TRUE(m.setData(qty, QString()));  // empty is allowed

    const QModelIndex refs = m.index(0, column(m, u"Reference Designator"_s));
    // The number check does not apply to a text column, and the apostrophe must reach the table
    // unchanged.
    EXPECT_TRUE(m.setData(refs, u"O'Brien"_s));
    EXPECT_EQ(field(u"BOM"_s, id, u"Reference Designator"_s), u"O'Brien"_s);
}

// Needs no fixture, as the choice depends only on the names of table and column. The same column
// can differ by table: Part # is a typing list in BOM but plain text in PART.
TEST(EditorChoice, ColumnsGetTheirEditorKindAndValues)
{
    const struct {
        const char* table;
        const char* column;
        EditorKind kind;
        int fixedCount;
    } cases[] = {
        {"BOM", "Quantity", EditorKind::Text, 0},        {"BOM", "Part #", EditorKind::TypingList, 0},
        {"PART", "Part #", EditorKind::Text, 0},         {"CUSTOMER", "Part #", EditorKind::TypingList, 0},
        {"PO", "Vendor", EditorKind::TypingList, 0},     {"PART", "Vendor", EditorKind::Text, 0},
        {"PO", "Currency", EditorKind::TypingList, 0},   {"PO", "Due Date", EditorKind::Date, 0},
        {"ORD", "Need-By", EditorKind::Date, 0},         {"PO", "Status", EditorKind::FixedList, 10},
        {"ORD", "Status", EditorKind::FixedList, 5},     {"PART", "Status", EditorKind::FixedList, 3},
        {"VENDOR", "Status", EditorKind::Text, 0},       {"PART", "Make/Buy", EditorKind::FixedList, 2},
        {"VENDOR", "Type", EditorKind::FixedList, 2},    {"PART", "Type", EditorKind::Text, 0},
    };
    for (const auto& c : cases) {
        const EditorChoice e = chooseCellEditor(QString::fromUtf8(c.table), QString::fromUtf8(c.column));
        EXPECT_EQ(e.kind, c.kind) << c.table << " " << c.column;
        // Only the fixed lists carry their values here; for typing lists the count is 0, even for
        // Currency, whose codes are added when its items are built.
        EXPECT_EQ(e.fixedValues.size(), c.fixedCount) << c.table << " " << c.column;
    }
    const QStringList po = chooseCellEditor(u"PO"_s, u"Status"_s).fixedValues;
    EXPECT_EQ(po.first(), u"Created"_s);
    EXPECT_EQ(po.last(), u"Canceled"_s);
    // An empty cell selects the first entry, case is ignored in the search, and an unknown value
    // gives -1 instead of a wrong entry.
    EXPECT_EQ(fixedListIndex(po, QString()), 0);
    EXPECT_EQ(fixedListIndex(po, u"received"_s), 4);
    EXPECT_EQ(fixedListIndex(po, u"Lost"_s), -1);
}

TEST_F(RecordModelTest, TypingListAddsFixedCodesOnceAndSorts)
{
    // EUR is stored twice, one entry is blank and usd is in lower case, so each way of getting a
    // doubled or useless item is covered.
    sql(u"Insert into PO ([Currency]) values ('EUR'),('CHF'),('EUR'),(''),('usd')"_s);
    const QStringList items = typingListItems(chooseCellEditor(u"PO"_s, u"Currency"_s));
    // AUD, CAD, CNY, GBP and JPY are not in the table and come from the fixed codes. The stored
    // usd keeps its spelling and gets no second USD beside it.
    EXPECT_EQ(items, (QStringList{"AUD", "CAD", "CHF", "CNY", "EUR", "GBP", "JPY", "usd"}));
}

} // namespace
} // namespace kestrum::test
