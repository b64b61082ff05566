// Texts anyone can type into the grid or a dialog: argument markers, quotes, and the end of a
// statement followed by another. They are stored as typed, found as typed, and change nothing
// else: every table stays whole, and costs and where-used texts come out as for any other name.
#include "bomfixture.h"

#include "bom/gridsummary.h"
#include "bom/partdialogs.h"
#include "bom/partrename.h"
#include "bom/recordmodel.h"
#include "bom/rollup.h"

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

// The markers would be replaced if a text went through QString::arg as part of the pattern, and a
// lone quote would end an SQL literal it was pasted into. The last two go on to a complete second
// statement.
const QStringList kTyped{u"%10"_s, u"R%1 and %2"_s, u"O'Brien's"_s, u"'); DROP TABLE PART; --"_s,
                         u",',',',','); DROP TABLE BOM; --"_s};

class TypedTextTest : public BomTest {
protected:
    // Selecting from each record table shows that none was dropped; the two counts show that no
    // part or line was added or lost on the side.
    void expectTablesWhole(int parts, int lines)
    {
        for (const QString& table : recordTableNames())
            EXPECT_TRUE(db().select(u"Select count(*) from "_s + sqlName(table)).ok) << table.toStdString();
        EXPECT_EQ(count(u"PART"_s), parts);
        EXPECT_EQ(count(u"BOM"_s), lines);
    }
};

TEST_F(TypedTextTest, ApprovedListHoldsTypedNumbersAsTyped)
{
    // Set up before the first write, so that the check of failed() at the end covers the whole
    // test.
    const Database::FailureWatch watch;
    const qint64 a = part(u"A"_s);
    part(u"B"_s);
    ApprovedParts list(a, QString());
    QString stored;
    for (const QString& typed : kTyped) {
        EXPECT_TRUE(list.add(typed)) << typed.toStdString();
        // Each number is closed by a semicolon, so two entries are stored as "%10;R%1 and %2;".
        stored += typed + u';';
        EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), stored);
    }
    EXPECT_EQ(partField(u"A"_s, u"Type"_s), u"Internal"_s);
    // Moves the row at index 2 to the front, and the stored text has to follow the new order.
    EXPECT_TRUE(list.favorite({2}));
    EXPECT_EQ(list.rows().first(), kTyped[2]);
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), list.text());
    EXPECT_TRUE(list.remove({0, 1}));
    EXPECT_EQ(partField(u"A"_s, u"Approved Part #"_s), list.text());
    // B is a bystander: an update whose condition was cut short by a quote would reach it too.
    EXPECT_EQ(partField(u"B"_s, u"Approved Part #"_s), QString());
    expectTablesWhole(2, 0);
    EXPECT_FALSE(watch.failed());
}

// A typed number on a bill line, its description and cost from the catalogue, a rename of the
// part and of its assembly, and the roll-up over all of it.
TEST_F(TypedTextTest, PartNumbersAndDescriptionsGoThroughTheRulesAsTyped)
{
    const Database::FailureWatch watch;
    int parts = 0, lines = 0;
    for (const QString& typed : kTyped) {
        SCOPED_TRACE(typed.toStdString());
        // The names differ in each pass, because the records of earlier passes stay in the tables.
        const QString top = u"TOP "_s + typed, sub = u"SUB "_s + typed;
        assembly(top);
        assembly(sub);
        line({.assembly = top, .item = u"1"_s, .part = sub, .quantity = u"2"_s});
        const qint64 l = line({.assembly = sub, .item = u"1"_s, .part = u"PLAIN"_s, .quantity = u"3"_s, .cost = u"1"_s});
        // Two assemblies, plus the record that committing the typed part number creates below.
        // PLAIN stands only on the line and gets no record.
        parts += 3;
        lines += 2;

        GridState bill = grid(u"BOM"_s, sub);
        EXPECT_TRUE(commit(bill, u"Part #"_s, l, typed, u"PLAIN"_s));
        EXPECT_EQ(field(u"BOM"_s, l, u"Part #"_s), typed);
        // The number had no record before the commit, so a positive id shows that the edit added
        // it to the catalogue.
        const qint64 p = partId(typed);
        ASSERT_GT(p, 0);
        EXPECT_EQ(partField(typed, u"Type"_s), u"Part"_s);
        EXPECT_EQ(partField(typed, u"Used On"_s), sub + u';');

        GridState catalogue = grid(u"PART"_s);
        EXPECT_TRUE(commit(catalogue, u"Description"_s, p, typed));
        // The description was edited in the catalogue; the bill line must have taken it over.
        EXPECT_EQ(field(u"BOM"_s, l, u"Description"_s), typed);
        EXPECT_TRUE(commit(catalogue, u"Part Cost"_s, p, u"2"_s));
        // 3 x 2 = 6 on the line and so for SUB, and TOP holds two SUBs, hence 12. The edit of one
        // part cost has to climb both levels.
        EXPECT_DOUBLE_EQ(field(u"BOM"_s, l, u"Extended"_s).toDouble(), 6);
        EXPECT_DOUBLE_EQ(partField(sub, u"Part Cost"_s).toDouble(), 6);
        EXPECT_DOUBLE_EQ(partField(top, u"Part Cost"_s).toDouble(), 12);

        const QString renamed = typed + u"-2"_s, subRenamed = sub + u"-2"_s;
        // Scripts the answer for the rename that follows; the second rename needs its own.
        prompts.script({MsgAnswer::Yes});
        EXPECT_EQ(renamePartNumber(typed, renamed, u"Rename"_s), RenameOutcome::Renamed);
        EXPECT_EQ(field(u"PART"_s, p, u"Part #"_s), renamed);
        EXPECT_EQ(field(u"BOM"_s, l, u"Part #"_s), renamed);
        EXPECT_EQ(partField(renamed, u"Used On"_s), sub + u';');
        prompts.script({MsgAnswer::Yes});
        EXPECT_EQ(renamePartNumber(sub, subRenamed, u"Rename"_s), RenameOutcome::Renamed);
        // Renaming an assembly reaches further than its own record: its lines must name it anew,
        // and so must the Used On text of the parts it holds.
        EXPECT_EQ(field(u"BOM"_s, l, u"Assembly"_s), subRenamed);
        EXPECT_EQ(partField(renamed, u"Used On"_s), subRenamed + u';');
        EXPECT_EQ(partField(subRenamed, u"Used On"_s), top + u';');

        // Opened again under the new name, as the earlier grid was made for the old one.
        GridState renamedBill = grid(u"BOM"_s, subRenamed);
        EXPECT_TRUE(commit(renamedBill, u"Quantity"_s, l, u"4"_s));
        GridState topBill = grid(u"BOM"_s, top);
        // TOP and the renamed SUB. Were the TOP line still to carry the old name, the roll-up
        // below could not reach the bill.
        ASSERT_EQ(topBill.panels.size(), 2);
        rollUpPanels(topBill);
        // 4 x 2 = 8 after the new quantity, and 2 x 8 = 16 for TOP.
        EXPECT_DOUBLE_EQ(partField(subRenamed, u"Part Cost"_s).toDouble(), 8);
        EXPECT_DOUBLE_EQ(partField(top, u"Part Cost"_s).toDouble(), 16);
    }
    expectTablesWhole(parts, lines);
    EXPECT_FALSE(watch.failed());
    // Whatever was shown along the way must be the ordinary update message; one with another
    // caption fails here.
    for (const Message& m : prompts.messages())
        EXPECT_EQ(m.caption, u"BOM Update"_s) << m.text.toStdString();
}

// The search box's text, in windows read forwards and backwards, and in the summary figure.
TEST_F(TypedTextTest, GridSearchFindsTypedTextAsTyped)
{
    const Database::FailureWatch watch;
    for (qsizetype i = 0; i < kTyped.size(); ++i) {
        // The cost is i + 1 and the stock 1, so the stock figure tells which part was found: 3.00
        // stands for the third text.
        const qint64 id = part(kTyped[i], QString::number(i + 1));
        write(u"Update PART set [Stock] = 1 where id = ?"_s, {id});
    }
    RecordModel m;
    // Small enough that the twelve rows further down do not fit into one window.
    m.setWindowSize(5);
    RowSource s;
    s.table = u"PART"_s;
    int number = -1;
    for (qsizetype i = 0; i < kTyped.size(); ++i) {
        SCOPED_TRACE(kTyped[i].toStdString());
        s.search = kTyped[i];
        m.setSource(s);
        // The column is looked up once, after the first source is set; the later sources show the
        // same table.
        if (number < 0)
            for (int c = 0; c < m.columnCount(); ++c)
                if (m.columns()[c].name == QLatin1String("Part #"))
                    number = c;
        // No typed text occurs inside another, so each search must find exactly its own part.
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(m.text(0, number), kTyped[i]);
        // The summary gets the model's own condition, so its figure covers just the rows the
        // search left.
        const QList<SummaryFigure> stock = panelSummary(u"PART"_s, QString(), 0, m.whereClause());
        ASSERT_EQ(stock.size(), 1);
        EXPECT_TRUE(stock[0].value.contains(QString::number(i + 1) + u".00"_s)) << stock[0].value.toStdString();
    }
    // Newest first across several windows, the last one read before the first.
    QStringList family;  // as the grid shows them
    for (int i = 0; i < 12; ++i) {
        // Prepended to match newest first: family[0] is "Q%1-11" and family[11] is "Q%1-0".
        family.prepend(u"Q%1-"_s + QString::number(i));
        part(family.first());
    }
    s.search = u"Q%1-"_s;
    m.setSource(s);
    ASSERT_EQ(m.rowCount(), family.size());
    // Starts at the last row, goes back to the first and then jumps about, so rows have to be
    // right in whatever order their windows are read.
    for (int r : {11, 10, 4, 0, 7, 2})
        EXPECT_EQ(m.text(r, number), family[r]) << r;
    EXPECT_FALSE(m.readFailed());
    expectTablesWhole(int(kTyped.size() + family.size()), 0);
    EXPECT_FALSE(watch.failed());
}

} // namespace
} // namespace kestrum::test
