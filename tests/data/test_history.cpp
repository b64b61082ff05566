// The history: every change recorded under its operation, and an operation taken back.
#include "support/testenv.h"

#include "data/history.h"
#include "data/records.h"
#include "data/settings.h"

using namespace Qt::StringLiterals;
using namespace kestrum;

namespace {
// Checks that changes to PART are recorded as history entries grouped into operations, and that an
// operation can be undone, redone, refused or purged. The helpers each open a named
// Database::Scope, so every call makes one operation under the user set at that time. nextUndo and
// nextRedo then pick an operation by user, and undo passes it to applyUndo. The user set by edit
// stays in force afterwards, so later calls are recorded under that name until it is set again.
class HistoryTest : public test::DataStoreTest {
protected:
    qint64 addPart(const QString& number, const QString& vendor)
    {
        Database::Scope scope(u"Add part"_s);
        return insertRecord(u"PART"_s, {{u"Part #"_s, number}, {u"Vendor"_s, vendor}, {u"Stock"_s, 5}});
    }
    // The user is set before the scope opens, so that the operation carries the right name.
    // ASSERT_TRUE needs a void function and leaves only this helper, not the calling test.
    void edit(const QString& user, qint64 id, const QString& column, const SqlValue& value)
    {
        db().setUser(user);
        Database::Scope scope(u"Edit"_s);
        ASSERT_TRUE(updateById(u"PART"_s, id, {{column, value}}));
    }
    QString cell(qint64 id, const QString& column) { return rowById(u"PART"_s, id, {column}).value(0, 0); }
    // The undo runs in a scope of its own, so its writes form one operation that can itself be
    // undone, which is how redo works.
    UndoResult undo(qint64 op)
    {
        Database::Scope scope(u"Undo"_s);
        UndoResult r = applyUndo(op);
        // A refused undo is rolled back, so no partial change and no empty operation stay behind.
        if (r.status != UndoResult::Status::Done)
            scope.rollback();
        return r;
    }
};
} // namespace

TEST_F(HistoryTest, EveryChangeIsRecordedUnderItsOperation)
{
    db().setUser(u"ann"_s);
    const qint64 id = addPart(u"LM358"_s, u"Acme"_s);
    edit(u"ann"_s, id, u"Vendor"_s, u"Bolt %10 'Ltd'"_s);
    {
        // A write outside any scope is an operation of its own; derived values are not recorded.
        ASSERT_TRUE(db().exec(u"Update PART set [Used On] = 'X;', [Stock] = 7 where id = ?"_s, {id}));
    }
    bool ok = false;
    const QList<HistoryEntry> all = historyEntries(u"PART"_s, id, &ok);
    ASSERT_TRUE(ok);
    // Adding the row counts as one entry although three columns were filled; the Vendor edit and
    // the Stock update give one each. Used On was written too but leaves none.
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[0].added());
    EXPECT_EQ(all[0].operation.name, u"Add part"_s);
    EXPECT_EQ(all[0].operation.user, u"ann"_s);
    EXPECT_EQ(all[0].operation.workstation, Database::workstation());
    EXPECT_EQ(all[1].column, u"Vendor"_s);
    EXPECT_EQ(all[1].oldValue, u"Acme"_s);
    EXPECT_EQ(all[1].newValue, u"Bolt %10 'Ltd'"_s);
    EXPECT_EQ(all[1].operation.name, u"Edit"_s);
    EXPECT_EQ(all[2].column, u"Stock"_s);
    // A write outside a scope gets the general name Change, and an operation id that differs from
    // the edit before it.
    EXPECT_EQ(all[2].operation.name, u"Change"_s);
    EXPECT_NE(all[2].operation.id, all[1].operation.id);
    // The version of a row is the id of its latest entry, so each recorded change moves it on.
    EXPECT_EQ(rowVersion(u"PART"_s, id), all[2].id);
    // A rolled-back scope leaves no operation behind.
    {
        Database::Scope scope(u"Abandoned"_s);
        ASSERT_TRUE(updateById(u"PART"_s, id, {{u"Vendor"_s, u"Nobody"_s}}));
        scope.rollback();
    }
    EXPECT_EQ(historyEntries(u"PART"_s, id).size(), 3);
    EXPECT_EQ(count(u"HISTORY_OP"_s, u"where [Operation] = 'Abandoned'"_s), 0);
}

TEST_F(HistoryTest, UndoAndRedoTakeAWholeOperationBack)
{
    db().setUser(u"ann"_s);
    const qint64 keep = addPart(u"KEEP"_s, u"Acme"_s);
    const qint64 gone = addPart(u"GONE"_s, u"Bolt"_s);
    qint64 added = 0;
    {
        Database::Scope scope(u"Several"_s);
        // The operation mixes an update of two cells, an insert and a delete, so the undo has to
        // reverse all three kinds together.
        ASSERT_TRUE(updateById(u"PART"_s, keep, {{u"Vendor"_s, u"Changed"_s}, {u"Stock"_s, 9}}));
        added = insertRecord(u"PART"_s, {{u"Part #"_s, u"NEW"_s}});
        // The insert comes before the delete, so NEW cannot take the id of GONE, which the undo
        // needs free to bring that row back.
        ASSERT_GT(added, gone);
        ASSERT_TRUE(deleteById(u"PART"_s, gone));
    }
    const qint64 op = nextUndo(u"ann"_s);
    ASSERT_GT(op, 0);
    EXPECT_EQ(historyOperation(op).name, u"Several"_s);
    // Operations are offered by user: bob has made none, and 0 means there is nothing to undo.
    EXPECT_EQ(nextUndo(u"bob"_s), 0);

    const UndoResult r = undo(op);
    ASSERT_EQ(r.status, UndoResult::Status::Done) << r.conflicts.join(u'\n').toStdString();
    EXPECT_EQ(cell(keep, u"Vendor"_s), u"Acme"_s);
    EXPECT_EQ(cell(keep, u"Stock"_s), u"5"_s);
    EXPECT_EQ(cell(gone, u"Part #"_s), u"GONE"_s);  // back with its id
    EXPECT_EQ(cell(gone, u"Vendor"_s), u"Bolt"_s);
    EXPECT_TRUE(rowById(u"PART"_s, added).isEmpty());
    // The result names the parts it touched, including NEW, whose row no longer exists after the
    // undo.
    EXPECT_TRUE(r.parts.contains(u"NEW"_s));
    EXPECT_TRUE(r.parts.contains(u"GONE"_s));

    // Redo is the undo of the undo; a new change ends what can be redone.
    const qint64 redo = nextRedo(u"ann"_s);
    ASSERT_GT(redo, 0);
    ASSERT_EQ(undo(redo).status, UndoResult::Status::Done);
    EXPECT_EQ(cell(keep, u"Vendor"_s), u"Changed"_s);
    EXPECT_TRUE(rowById(u"PART"_s, gone).isEmpty());
    EXPECT_EQ(nextRedo(u"ann"_s), 0);
    // nextRedo gave the id of the undo operation. Undoing that wrote the very next operation, so
    // its id is one higher.
    EXPECT_EQ(nextUndo(u"ann"_s), redo + 1);  // the redo can be undone in turn
}

TEST_F(HistoryTest, AnUndoOverSomeoneElsesLaterChangeChangesNothingAndSaysWho)
{
    db().setUser(u"ann"_s);
    const qint64 id = addPart(u"LM358"_s, u"Acme"_s);
    edit(u"ann"_s, id, u"Vendor"_s, u"Bolt"_s);
    const qint64 annsEdit = nextUndo(u"ann"_s);
    edit(u"bob"_s, id, u"Vendor"_s, u"Cobalt"_s);

    const UndoResult r = undo(annsEdit);
    // The cell holds Cobalt and no longer the Bolt that ann wrote. Putting Acme back would
    // silently discard bob's change.
    EXPECT_EQ(r.status, UndoResult::Status::Conflict);
    ASSERT_EQ(r.conflicts.size(), 1);
    EXPECT_TRUE(r.conflicts[0].contains(u"Vendor changed by bob"_s)) << r.conflicts[0].toStdString();
    EXPECT_EQ(cell(id, u"Vendor"_s), u"Cobalt"_s);

    // Once bob's change is undone, ann's own comes back cleanly.
    ASSERT_EQ(undo(nextUndo(u"bob"_s)).status, UndoResult::Status::Done);
    // The cell is at Bolt again, yet the history now holds bob's edit and its undo as later
    // entries. Later entries alone must therefore not count as a conflict.
    EXPECT_EQ(undo(annsEdit).status, UndoResult::Status::Done);
    EXPECT_EQ(cell(id, u"Vendor"_s), u"Acme"_s);
}

TEST_F(HistoryTest, OldOperationsGoAfterTheRetentionTime)
{
    db().setUser(u"ann"_s);
    const qint64 id = addPart(u"OLD"_s, u"Acme"_s);
    // This backdates every operation recorded so far. The edit has to come after it, or it would
    // be purged with the rest.
    ASSERT_TRUE(db().exec(u"Update HISTORY_OP set [When] = '2001-01-01 00:00:00'"_s));
    edit(u"ann"_s, id, u"Vendor"_s, u"New"_s);
    ASSERT_TRUE(setGlobalParam(u"HISTORYDAYS"_s, u"30"_s));
    purgeHistory();
    const QList<HistoryEntry> left = historyEntries();
    // An empty list would let the loop below pass without checking a single entry.
    ASSERT_FALSE(left.isEmpty());
    for (const HistoryEntry& e : left)
        EXPECT_NE(e.operation.when, u"2001-01-01 00:00:00"_s);
    // The recent edit must survive although the operation that added its row is gone.
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](const HistoryEntry& e) { return e.newValue == u"New"_s; }));
}

TEST_F(HistoryTest, ADataSetFromBeforeHasItsTriggersReplacedAndItsHistoryStillUndoes)
{
    SKIP_ON_SERVER("the file's triggers are checked; the server's function is shared by its tables");
    db().setUser(u"ann"_s);
    const qint64 id = addPart(u"LM358"_s, u"Acme"_s);
    edit(u"ann"_s, id, u"Vendor"_s, u"Bolt"_s);
    const qint64 before = nextUndo(u"ann"_s);
    // What an earlier version left: one update trigger for the whole table, and the trigger of a
    // column that is gone. Either would record a cell twice if it stayed.
    const QString vendorTrigger =
        sql(u"Select name from sqlite_master where type = 'trigger' and tbl_name = 'PART' and sql like '%UPDATE OF [Vendor] ON%'"_s);
    ASSERT_TRUE(vendorTrigger.startsWith(u"kestrum_history_PART_update_"_s)) << vendorTrigger.toStdString();
    sql(u"DROP TRIGGER "_s + vendorTrigger);
    // IS NOT also compares NULL as a value, so this trigger records a cell that goes to or from
    // empty, which <> would miss.
    sql(u"CREATE TRIGGER kestrum_history_PART_update AFTER UPDATE ON PART BEGIN INSERT INTO HISTORY "
        "([Op],[Table],[Row],[Column],[Old],[New]) SELECT [Op], 'PART', NEW.id, 'Vendor', OLD.[Vendor], NEW.[Vendor] FROM "
        "HISTORY_SESSION WHERE id = 1 AND OLD.[Vendor] IS NOT NEW.[Vendor]; END"_s);
    sql(u"CREATE TRIGGER kestrum_history_PART_update_999 AFTER UPDATE OF [Vendor] ON PART BEGIN INSERT INTO HISTORY "
        "([Op],[Table],[Row],[Column]) SELECT [Op], 'PART', NEW.id, 'Gone' FROM HISTORY_SESSION WHERE id = 1; END"_s);
    // Start-up has to replace the triggers. If it only added the missing one, a change of Vendor
    // would leave three entries: Vendor twice and Gone once.
    restart();

    // A cell set to what it held and an unrecorded cell leave nothing; the changed one, one entry.
    const qsizetype recorded = historyEntries(u"PART"_s, id).size();
    {
        // The user is set again after the restart, so that the edit belongs to ann and nextUndo
        // finds it under her name.
        db().setUser(u"ann"_s);
        Database::Scope scope(u"Edit"_s);
        // Stock already holds 5 from addPart, so only Vendor, going from Bolt to Cobalt, may add
        // an entry.
        ASSERT_TRUE(updateById(u"PART"_s, id, {{u"Vendor"_s, u"Cobalt"_s}, {u"Stock"_s, 5}, {u"Used On"_s, u"X;"_s}}));
    }
    const QList<HistoryEntry> after = historyEntries(u"PART"_s, id);
    ASSERT_EQ(after.size(), recorded + 1);
    EXPECT_EQ(after.last().column, u"Vendor"_s);
    EXPECT_EQ(after.last().oldValue, u"Bolt"_s);
    EXPECT_EQ(after.last().newValue, u"Cobalt"_s);

    // The new edit and the one recorded before the change both come back.
    ASSERT_EQ(undo(nextUndo(u"ann"_s)).status, UndoResult::Status::Done);
    // Once the newer edit is undone, nextUndo steps past it and its undo to the edit recorded
    // before the restart.
    ASSERT_EQ(nextUndo(u"ann"_s), before);
    ASSERT_EQ(undo(before).status, UndoResult::Status::Done);
    EXPECT_EQ(cell(id, u"Vendor"_s), u"Acme"_s);
}
