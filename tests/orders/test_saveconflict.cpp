// A record saved after another process changed or deleted it: the save asks instead of undoing
// their work, and every answer writes what it says.
#include "orderfixture.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "orders/recordstore.h"

using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::OrdersTest;

namespace {
// Each test starts from one vendor, one part without stock and an assembly TOP that uses two of
// that part. Because the stock is 0, ordering TOP has to create a purchase order, which the later
// tests then edit.
class SaveConflictTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        vendor("Acme");
        assembly("TOP");
        part("LM358", {{"Vendor", "Acme"}, {"Description", "op-amp"}, {"Part Cost", "0.40"}, {"Stock", "0"}});
        line("TOP", "LM358", "2");
        loadAssemblies(assemblyList());
        // The row id is kept because both loadRecordById() and the tool's edit command address a
        // record by id, not by part number.
        partRow = sql("Select id from PART where [Part #] = 'LM358'").toLongLong();
    }
    // Another process: the command-line tool, as a second desk or a script would.
    void elsewhere(const QStringList& args)
    {
        // The tool works on the same data location as this process, so its change reaches the
        // database without any open RecordForm hearing of it. ASSERT_EQ leaves only this helper
        // when it fails; the calling test carries on and is marked as failed.
        const test::ToolRun run = test::runTool(QStringList{u"--data"_s, location} + args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // The lookup result is dereferenced at once, so pass only names of tables that exist.
    const TableDef& def(const char* table) { return *appData().table(QString::fromLatin1(table)); }
    qint64 partRow = 0;
};

// Records what the save asked and answers as told.
struct Answer {
    SaveChoice choice;
    // Grows with each question, so a test can count the questions over several saves.
    QList<SaveConflict> asked;
    ConflictResolver resolver()
    {
        // The lambda holds a pointer to this Answer and adds to its list, so the Answer must
        // outlive the resolver and must not be replaced by a copy that the test then inspects.
        return [this](const SaveConflict& c) {
            asked << c;
            return choice;
        };
    }
};
} // namespace

// The two sides change different fields: they change Vendor from Acme to Bolt, the form changes
// Description to dual op-amp. The stored pair afterwards therefore tells the four answers apart.
TEST_F(SaveConflictTest, AChangeMadeElsewhereSinceTheRecordWasShownIsAskedAboutNotLost)
{
    struct Case {
        const char* name;
        SaveChoice choice;
        const char* vendor;       // stored afterwards
        const char* description;  // stored afterwards
        SaveOutcome outcome;
    };
    // Keeping theirs still writes the field that only the form changed, giving Bolt with dual
    // op-amp. Overwriting also puts the form's old Acme back. A reviewed answer writes just the
    // listed columns, so with Vendor alone Acme returns and the description stays op-amp. Cancel
    // writes nothing.
    const Case cases[] = {
        {"keep theirs", {SaveChoice::Kind::KeepTheirs, {}}, "Bolt", "dual op-amp", SaveOutcome::Saved},
        {"overwrite", {SaveChoice::Kind::Overwrite, {}}, "Acme", "dual op-amp", SaveOutcome::Saved},
        {"reviewed", {SaveChoice::Kind::Reviewed, {u"Vendor"_s}}, "Acme", "op-amp", SaveOutcome::Saved},
        {"cancel", {SaveChoice::Kind::Cancel, {}}, "Bolt", "op-amp", SaveOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves other values behind, so the row is put back before the form is loaded.
        sql("Update PART set [Vendor] = 'Acme', [Description] = 'op-amp' where id = ?", {partRow});
        // The order matters: the form has to be loaded before the other process edits the row, or
        // it would show Bolt already and there would be no conflict.
        RecordForm form = loadRecordById(def("PART"), partRow);
        elsewhere({u"edit"_s, u"PART"_s, QString::number(partRow), u"Vendor"_s, u"Bolt"_s});
        form.setField(u"Description"_s, u"dual op-amp"_s);
        Answer answer{c.choice, {}};
        EXPECT_EQ(saveRecordChecked(def("PART"), form, {}, answer.resolver()), c.outcome);
        EXPECT_EQ(sql("Select [Vendor] from PART where id = ?", {partRow}), QString::fromLatin1(c.vendor));
        EXPECT_EQ(sql("Select [Description] from PART where id = ?", {partRow}), QString::fromLatin1(c.description));
        ASSERT_EQ(answer.asked.size(), 1);
        const SaveConflict& asked = answer.asked[0];
        EXPECT_FALSE(asked.deleted);
        EXPECT_TRUE(asked.by.startsWith(u"User ("_s)) << asked.by.toStdString();
        QStringList fields;
        for (const FieldVersions& f : asked.fields)
            fields << f.column + u":"_s + f.shown + u"/"_s + f.theirs + u"/"_s + f.mine;
        // The triples read shown/theirs/mine. In Description only mine differs from what was
        // shown, in Vendor only theirs does, and the question lists both.
        EXPECT_EQ(fields, (QStringList{u"Description:op-amp/op-amp/dual op-amp"_s, u"Vendor:Acme/Bolt/Acme"_s}));
    }
}

TEST_F(SaveConflictTest, WithoutAChangeElsewhereNothingIsAskedAndASecondSaveDoesNotAskAboutTheFirst)
{
    RecordForm form = loadRecordById(def("PART"), partRow);
    form.setField(u"Description"_s, u"dual op-amp"_s);
    // Cancel is the answer here so that an unexpected question would also show up as a wrong
    // outcome, not just in the list.
    Answer answer{{SaveChoice::Kind::Cancel, {}}, {}};
    EXPECT_EQ(saveRecordChecked(def("PART"), form, {}, answer.resolver()), SaveOutcome::Saved);
    // The form is not loaded again between the saves. The first save must therefore have renewed
    // what the form counts as shown, or its own new description would look like someone else's
    // change.
    form.setField(u"Part Cost"_s, u"0.50"_s);
    EXPECT_EQ(saveRecordChecked(def("PART"), form, {}, answer.resolver()), SaveOutcome::Saved);
    EXPECT_TRUE(answer.asked.isEmpty());
    EXPECT_EQ(sql("Select [Description] || '|' || [Part Cost] from PART where id = ?", {partRow}), u"dual op-amp|0.50"_s);
    EXPECT_EQ(sql("Select [Part Cost] from BOM where [Part #] = 'LM358'"), u"0.50"_s);  // carried to its lines
}

// The same form and lines go through two saves after their order is gone, first answered with Drop
// and then with SaveAsNew, so dropping must leave both usable.
TEST_F(SaveConflictTest, ARecordDeletedElsewhereIsDroppedOrSavedAsNewNeverLeftHalf)
{
    elsewhere({u"order"_s, u"TOP"_s, u"3"_s});
    const qint64 po = sql("Select id from PO").toLongLong();
    ASSERT_GT(po, 0);
    auto open = [&](EditorLines& lines) {
        RecordForm form = loadRecordById(def("PO"), po);
        // The lines are found by the form's PO # and Order #, so the form has to be loaded first.
        lines.config = lineConfig(LineKind::OrderLines, form.field(u"PO #"_s), form.field(u"Order #"_s));
        lines.loaded = loadLines(lines.config, lines.grid);
        // Called straight after loading and before any edit, so that the lines kept for comparison
        // are those first shown.
        lines.keepShown();
        form.setField(u"Comments"_s, u"call first"_s);
        return form;
    };
    EditorLines lines;
    RecordForm form = open(lines);
    ASSERT_EQ(lines.grid.rowCount(), 1);
    elsewhere({u"undo"_s});  // takes the whole order back: its purchase order is gone
    ASSERT_EQ(count("PO"), 0);

    Answer drop{{SaveChoice::Kind::Drop, {}}, {}};
    EXPECT_EQ(saveRecordChecked(def("PO"), form, {&lines}, drop.resolver()), SaveOutcome::Dropped);
    ASSERT_EQ(drop.asked.size(), 1);
    EXPECT_TRUE(drop.asked[0].deleted);
    EXPECT_TRUE(drop.asked[0].by.startsWith(u"User ("_s));
    EXPECT_EQ(count("PO"), 0);
    EXPECT_EQ(count("POITEMS"), 0);  // no lines left behind without their order

    Answer asNew{{SaveChoice::Kind::SaveAsNew, {}}, {}};
    EXPECT_EQ(saveRecordChecked(def("PO"), form, {&lines}, asNew.resolver()), SaveOutcome::Saved);
    // The new record carries the number PO000001 from the form, and the next check finds its line
    // under that same number.
    EXPECT_EQ(sql("Select [PO #] || '|' || [Comments] from PO"), u"PO000001|call first"_s);
    EXPECT_EQ(count("POITEMS", "where [PO #] = 'PO000001' and [Part #] = 'LM358'"), 1);
    // The form takes on the id of the inserted row, since the id it was loaded with no longer
    // exists.
    EXPECT_EQ(form.id, sql("Select id from PO").toLongLong());
}

TEST_F(SaveConflictTest, UnchangedLinesAreNotWrittenAgainAndLinesChangedElsewhereAreAskedAbout)
{
    elsewhere({u"order"_s, u"TOP"_s, u"3"_s});
    const qint64 po = sql("Select id from PO").toLongLong();
    EditorLines lines;
    RecordForm form = loadRecordById(def("PO"), po);
    lines.config = lineConfig(LineKind::OrderLines, form.field(u"PO #"_s), form.field(u"Order #"_s));
    lines.loaded = loadLines(lines.config, lines.grid);
    lines.keepShown();
    // The ids serve as a fingerprint: a save that deleted and inserted the lines again could
    // change them even if every cell stayed the same.
    const QString lineIds = sql("Select group_concat(id) from POITEMS");
    form.setField(u"Comments"_s, u"call first"_s);
    Answer answer{{SaveChoice::Kind::KeepTheirs, {}}, {}};
    ASSERT_EQ(saveRecordChecked(def("PO"), form, {&lines}, answer.resolver()), SaveOutcome::Saved);
    EXPECT_EQ(sql("Select group_concat(id) from POITEMS"), lineIds);

    // Their quantity stays when mine is kept off; overwriting puts my lines back.
    const QString item = sql("Select id from POITEMS");
    elsewhere({u"edit"_s, u"POITEMS"_s, item, u"Quantity"_s, u"9"_s});
    lines.grid.setCell(0, 6, u"Hold"_s);
    ASSERT_EQ(saveRecordChecked(def("PO"), form, {&lines}, answer.resolver()), SaveOutcome::Saved);
    // The list covers both saves, so a size of one also proves that the first save, which changed
    // only the comment, asked nothing.
    ASSERT_EQ(answer.asked.size(), 1);
    ASSERT_EQ(answer.asked[0].fields.size(), 1);
    // Changed lines are reported as a single field named Lines, not cell by cell.
    EXPECT_EQ(answer.asked[0].fields[0].column, u"Lines"_s);
    // Keeping theirs applies to the lines as a whole: the quantity 9 stays, and the Hold typed
    // into the grid is not stored, so the status is still empty.
    EXPECT_EQ(sql("Select [Quantity] || '|' || [Status] from POITEMS"), u"9|"_s);
    EXPECT_EQ(lines.grid.cell(0, 1), u"9"_s);  // the editor shows what is stored now
}
