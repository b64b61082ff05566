// The windowed row model: what it reads, in which order, and that an edit goes through the
// line rules.
#include "bom/editorchoice.h"
#include "bom/recordmodel.h"
#include "bomfixture.h"
#include "data/appdata.h"

namespace kestrum::test {
namespace {

RowSource rows(const char* table, const char* matchColumn = "", const QString& matchValue = {}, const char* order = "")
{
    RowSource s;
    s.table = QString::fromUtf8(table);
    s.matchColumn = QString::fromUtf8(matchColumn);
    s.matchValue = matchValue;
    s.orderColumn = QString::fromUtf8(order);
    return s;
}

class RecordModelTest : public BomTest {
protected:
    int column(const RecordModel& m, const QString& name)
    {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.columns()[c].name == name)
                return c;
        return -1;
    }
    QStringList texts(RecordModel& m, const QString& name)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.text(r, column(m, name));
        return out;
    }
};

TEST_F(RecordModelTest, ReadsInWindowsNewestFirstAndSortsStablyByIdOnTies)
{
    for (int i = 0; i < 30; ++i)
        part(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QString(), QStringLiteral("Part"),
             i % 3 == 0 ? QStringLiteral("Hold") : QStringLiteral("OK"));
    RecordModel m;
    m.setWindowSize(7);  // several windows for 30 rows
    m.setSource(rows("PART"));
    ASSERT_EQ(m.rowCount(), 30);
    EXPECT_EQ(m.text(0, column(m, QStringLiteral("Part #"))), QStringLiteral("P29"));
    EXPECT_EQ(m.text(29, column(m, QStringLiteral("Part #"))), QStringLiteral("P00"));
    // Windows read backwards, and jumping about, find the same rows as a forward read.
    const QStringList forward = texts(m, QStringLiteral("Part #"));
    for (int r : {29, 3, 17, 16, 0, 28, 12})
        EXPECT_EQ(m.text(r, column(m, QStringLiteral("Part #"))), forward[r]) << r;
    m.reread(20, 5);
    for (int r = 29; r >= 0; --r)
        EXPECT_EQ(m.text(r, column(m, QStringLiteral("Part #"))), forward[r]) << r;

    RowSource byStatus = rows("PART");
    byStatus.sortColumn = column(m, QStringLiteral("Status")) + 1;
    m.setSource(byStatus);
    QStringList numbers = texts(m, QStringLiteral("Part #"));
    // Hold rows first, then OK; inside each status the rows stay in id order across windows.
    QStringList expected;
    for (int i = 0; i < 30; i += 3)
        expected << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 30; ++i)
        if (i % 3)
            expected << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);

    byStatus.sortColumn = -byStatus.sortColumn;
    m.setSource(byStatus);
    EXPECT_EQ(m.text(0, column(m, QStringLiteral("Status"))), QStringLiteral("OK"));
    EXPECT_EQ(m.text(0, column(m, QStringLiteral("Part #"))), QStringLiteral("P01"));  // ties still by id
}

TEST_F(RecordModelTest, SearchKeepsRowsContainingTheTextInAnyVisibleColumnAndQuotesIt)
{
    part(QStringLiteral("R-100"), QString(), QStringLiteral("Part"), QStringLiteral("OK"), QStringLiteral("resistor 10k"));
    part(QStringLiteral("C-200"), QString(), QStringLiteral("Part"), QStringLiteral("OK"), QStringLiteral("cap O'Brien"));
    part(QStringLiteral("X-300"), QString(), QStringLiteral("Part"), QStringLiteral("OK"), QStringLiteral("other"));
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
        EXPECT_FALSE(m.readFailed()) << c.search;
    }
}

TEST_F(RecordModelTest, BillRowsFollowTheItemOrderAndCarryIdsMarksAndLinkKinds)
{
    assembly(QStringLiteral("A1"));
    const qint64 second = line(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("R1"));
    const qint64 first = line(QStringLiteral("a1"), QStringLiteral("1"), QStringLiteral("C1"));
    line(QStringLiteral("OTHER"), QStringLiteral("1"), QStringLiteral("X"));
    RecordModel m;
    m.setSource(rows("BOM", "Assembly", QStringLiteral("A1"), "Item"));
    m.setMarks([&](int, qint64 id) { return id == second ? 1 : 0; });
    ASSERT_EQ(m.rowCount(), 2);
    const int partCol = column(m, QStringLiteral("Part #")), qty = column(m, QStringLiteral("Quantity"));
    EXPECT_EQ(m.index(0, 0).data(RecordModel::RowIdRole).toLongLong(), first);
    EXPECT_EQ(m.index(1, 0).data(RecordModel::MarkRole).toInt(), 1);
    EXPECT_EQ(m.index(0, 0).data(RecordModel::MarkRole).toInt(), 0);
    EXPECT_EQ(m.index(0, partCol).data(RecordModel::LinkKindRole).toInt(), 0);
    EXPECT_EQ(m.index(0, qty).data(RecordModel::LinkKindRole).toInt(), -1);
    EXPECT_TRUE(m.flags(m.index(0, qty)) & Qt::ItemIsEditable);

    sql(QStringLiteral("Insert into ORD ([Order #],[Status]) values ('O1','Created')"));
    RecordModel ord;
    ord.setSource(rows("ORD"));
    ASSERT_EQ(ord.rowCount(), 1);
    const int orderNo = column(ord, QStringLiteral("Order #"));
    ASSERT_GE(orderNo, 0);
    EXPECT_FALSE(ord.flags(ord.index(0, orderNo)) & Qt::ItemIsEditable);
    EXPECT_TRUE(ord.flags(ord.index(0, column(ord, QStringLiteral("Status")))) & Qt::ItemIsEditable);
}

TEST_F(RecordModelTest, AnEditCommitsThroughTheLineRulesAndANonNumberIsRefused)
{
    assembly(QStringLiteral("A1"));
    part(QStringLiteral("R1"), QStringLiteral("0.50"));
    const qint64 id = line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("R1"), QStringLiteral("2"), QStringLiteral("0.50"));
    reload();
    RecordModel m;
    m.setSource(rows("BOM", "Assembly", QStringLiteral("A1"), "Item"));
    const QModelIndex qty = m.index(0, column(m, QStringLiteral("Quantity")));

    EXPECT_TRUE(m.setData(qty, QStringLiteral("4")));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("BOM"), id, QStringLiteral("Extended")).toDouble(), 2.0);
    EXPECT_EQ(m.data(qty).toString(), QStringLiteral("4"));  // re-read after the commit
    EXPECT_FALSE(field(QStringLiteral("BOM"), id, QStringLiteral("Updated")).isEmpty());

    for (const char* bad : {"abc", "4x", "1,5"}) {
        prompts.clear();
        EXPECT_FALSE(m.setData(qty, QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(field(QStringLiteral("BOM"), id, QStringLiteral("Quantity")), QStringLiteral("4")) << bad;
        ASSERT_EQ(prompts.messages().size(), 1) << bad;
        EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("number"))) << bad;
    }
    EXPECT_TRUE(m.setData(qty, QStringLiteral(" 7 ")));
    EXPECT_TRUE(m.setData(qty, QString()));  // empty is allowed

    const QModelIndex refs = m.index(0, column(m, QStringLiteral("Reference Designator")));
    EXPECT_TRUE(m.setData(refs, QStringLiteral("O'Brien")));
    EXPECT_EQ(field(QStringLiteral("BOM"), id, QStringLiteral("Reference Designator")), QStringLiteral("O'Brien"));
}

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
        EXPECT_EQ(e.fixedValues.size(), c.fixedCount) << c.table << " " << c.column;
    }
    const QStringList po = chooseCellEditor(QStringLiteral("PO"), QStringLiteral("Status")).fixedValues;
    EXPECT_EQ(po.first(), QStringLiteral("Created"));
    EXPECT_EQ(po.last(), QStringLiteral("Canceled"));
    EXPECT_EQ(fixedListIndex(po, QString()), 0);
    EXPECT_EQ(fixedListIndex(po, QStringLiteral("received")), 4);
    EXPECT_EQ(fixedListIndex(po, QStringLiteral("Lost")), -1);
}

TEST_F(RecordModelTest, TypingListAddsFixedCodesOnceAndSorts)
{
    sql(QStringLiteral("Insert into PO ([Currency]) values ('EUR'),('CHF'),('EUR'),(''),('usd')"));
    const QStringList items = typingListItems(chooseCellEditor(QStringLiteral("PO"), QStringLiteral("Currency")));
    EXPECT_EQ(items, (QStringList{"AUD", "CAD", "CHF", "CNY", "EUR", "GBP", "JPY", "usd"}));
}

} // namespace
} // namespace kestrum::test
