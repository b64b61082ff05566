/*
 * Lets the database record its own changes, then reads the records back to explain or reverse
 * them. Triggers on the recorded tables write to HISTORY and take the operation under way from the
 * one row of HISTORY_SESSION, so code that changes a table reports nothing itself. ensureHistory
 * must succeed first; it switches recording on as its last step. The readers of entries share one
 * query joining HISTORY with HISTORY_OP. applyUndo uses it to find conflicts, then writes old
 * values back through the ordinary record functions, so the undo is recorded like other work.
 */
#include "data/history.h"

#include "data/appdata.h"
#include "data/records.h"
#include "data/schema.h"
#include "data/settings.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

namespace kestrum {

// The stamps are matched ignoring case, and in GlobalParam they count as data; the derived columns
// are matched in exact case. The triggers of both engines take their exceptions from here.
bool isUnrecorded(const QString& table, const QString& column)
{
    if (column.compare(QLatin1String("Updated"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("User"), Qt::CaseInsensitive) == 0)
        return table.compare(QLatin1String("GlobalParam"), Qt::CaseInsensitive) != 0;
    return (table == QLatin1String("BOM") && column == QLatin1String("Extended"))
        || (table == QLatin1String("PART") && column == QLatin1String("Used On"));
}

namespace {

// A trigger's text cannot take bound values, so names go into it as SQL strings with quotes
// doubled: Maker's becomes 'Maker''s'.
QString literal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString triggerName(const QString& table, const char* event)
{
    return QStringLiteral("kestrum_history_") + table + QLatin1Char('_') + QLatin1String(event);
}

struct Trigger {
    QString name, sql;
};

// The file engine's triggers of a table, for its stored columns: one for added rows, one for
// deleted rows, and one per recorded column for changed cells. A trigger of one column is only
// compiled into the statements that set that column and only writes when its value changed, so a
// statement that sets a few cells pays for those alone.
QList<Trigger> fileTriggers(const QString& table, const QStringList& columns)
{
    const QString t = literal(table);
    // Each trigger selects from the session row, so the operation is read when the trigger fires.
    // While [Op] is NULL a change is recorded without an operation; without the row the select
    // gives nothing and no change is recorded.
    const QString session = QStringLiteral(" FROM HISTORY_SESSION WHERE id = 1; END");
    QList<Trigger> out;
    auto add = [&](const QString& name, const QString& rest) {
        out.append({name, QStringLiteral("CREATE TRIGGER ") + name + rest});
    };
    // An added row keeps no values: HistoryEntry::added() goes by the NULL in [Old], and undoing
    // needs just the id.
    add(triggerName(table, "insert"), QStringLiteral(" AFTER INSERT ON ") + sqlName(table)
            + QStringLiteral(" BEGIN INSERT INTO HISTORY ([Op],[Table],[Row],[Column]) SELECT [Op], ") + t
            + QStringLiteral(", NEW.id, '*'") + session);
    // The deleted row as one JSON object; a function takes a bounded number of arguments, so a
    // wide table's object is joined from several.
    QStringList objects, pairs;
    // Fifty pairs are 100 arguments; 120 columns give three objects, of 50, 50 and 20 pairs.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        pairs << literal(columns[i]) + QStringLiteral(", OLD.") + sqlName(columns[i]);
        if (pairs.size() == 50 || i + 1 == columns.size()) {
            objects << QStringLiteral("json_object(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
            pairs.clear();
        }
    }
    // json_patch drops keys that are null in its second object. A NULL cell beyond the first fifty
    // columns is therefore missing from the joined object, and applyUndo does not name that column
    // when it adds the row again.
    QString row = objects.isEmpty() ? QStringLiteral("json_object()") : objects.first();
    for (qsizetype i = 1; i < objects.size(); ++i)
        row = QStringLiteral("json_patch(") + row + QStringLiteral(", ") + objects[i] + QLatin1Char(')');
    add(triggerName(table, "delete"), QStringLiteral(" AFTER DELETE ON ") + sqlName(table)
            + QStringLiteral(" BEGIN INSERT INTO HISTORY ([Op],[Table],[Row],[Column],[Old]) SELECT [Op], ") + t
            + QStringLiteral(", OLD.id, '*', ") + row + session);
    // Column names may hold any character: the triggers are numbered in the column order.
    int n = 0;
    // The number counts recorded columns: of A, Updated, B, the first gets 1 and the last 2. If A
    // is dropped, B becomes 1 and its trigger is made anew.
    for (const QString& column : columns) {
        if (isUnrecorded(table, column))
            continue;
        const QString c = sqlName(column);
        // IS NOT treats NULL as a value, so a change from NULL to 5 is recorded; with <> the
        // condition would be NULL and the trigger silent.
        add(triggerName(table, "update") + QLatin1Char('_') + QString::number(++n),
            QStringLiteral(" AFTER UPDATE OF ") + c + QStringLiteral(" ON ") + sqlName(table) + QStringLiteral(" WHEN OLD.") + c
                + QStringLiteral(" IS NOT NEW.") + c
                + QStringLiteral(" BEGIN INSERT INTO HISTORY ([Op],[Table],[Row],[Column],[Old],[New]) SELECT [Op], ") + t
                + QStringLiteral(", NEW.id, ") + literal(column) + QStringLiteral(", OLD.") + c + QStringLiteral(", NEW.") + c + session);
    }
    return out;
}

// The server's one trigger function, for every table: the table's name and its unrecorded
// columns come as the trigger's arguments.
const char kServerFunction[] = R"(CREATE FUNCTION kestrum_history_v1() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  op numeric := (SELECT "Op" FROM history_session WHERE id = 1);
  o jsonb;
  n jsonb;
  k text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM history_session WHERE id = 1) THEN
    RETURN NULL;
  END IF;
  IF TG_OP = 'INSERT' THEN
    INSERT INTO history ("Op", "Table", "Row", "Column") VALUES (op, TG_ARGV[0], NEW.id, '*');
  ELSIF TG_OP = 'DELETE' THEN
    INSERT INTO history ("Op", "Table", "Row", "Column", "Old") VALUES (op, TG_ARGV[0], OLD.id, '*', (to_jsonb(OLD) - 'id')::text);
  ELSE
    o := to_jsonb(OLD);
    n := to_jsonb(NEW);
    FOR k IN SELECT jsonb_object_keys(n) LOOP
      IF k <> 'id' AND NOT (k = ANY (TG_ARGV[1:])) AND (o -> k) IS DISTINCT FROM (n -> k) THEN
        INSERT INTO history ("Op", "Table", "Row", "Column", "Old", "New") VALUES (op, TG_ARGV[0], NEW.id, k, o ->> k, n ->> k);
      END IF;
    END LOOP;
  END IF;
  RETURN NULL;
END $$)";

// The trigger names no column, so it stays right when columns are added. For PART the arguments
// are 'PART', 'Updated', 'User', 'Used On'. The first keeps the table's own spelling for HISTORY,
// while the table itself is addressed in lower case.
QString serverTrigger(const QString& table)
{
    QStringList args{literal(table)};
    for (const char* c : {"Updated", "User", "Extended", "Used On"})
        if (isUnrecorded(table, QLatin1String(c)))
            args << literal(QLatin1String(c));
    return QStringLiteral("CREATE TRIGGER kestrum_history AFTER INSERT OR UPDATE OR DELETE ON \"%1\" FOR EACH ROW EXECUTE FUNCTION "
                          "kestrum_history_v1(%2)")
        .arg(table.toLower(), args.join(QStringLiteral(", ")));
}

bool serverHas(const char* query, const QString& name)
{
    const QueryRows rows = db().select(QLatin1String(query), {name});
    return rows.ok && !rows.isEmpty();
}

QString normalized(const QString& sql) { return sql.simplified(); }

// Reads seven cells from position at on; a query that feeds it must keep this order. A NULL or
// absent number becomes 0, so id 0 stands for no operation.
HistoryOperation operationFrom(const QStringList& r, qsizetype at)
{
    HistoryOperation o;
    o.id = r.value(at).toLongLong();
    o.when = r.value(at + 1);
    o.user = r.value(at + 2);
    o.workstation = r.value(at + 3);
    o.name = r.value(at + 4);
    o.undoes = r.value(at + 5).toLongLong();
    o.undoneBy = r.value(at + 6).toLongLong();
    return o;
}

// entryFrom reads these by position. The two null tests at the end tell a NULL cell from an empty
// text.
const QString kEntryColumns = QStringLiteral(
    "h.id, o.id, o.[When], o.[User], o.[Workstation], o.[Operation], o.[Undoes], o.[Undone], h.[Table], h.[Row], h.[Column], "
    "h.[Old], h.[New], h.[Old] is null, h.[New] is null");

HistoryEntry entryFrom(const QStringList& r)
{
    HistoryEntry e;
    e.id = r.value(0).toLongLong();
    e.operation = operationFrom(r, 1);
    e.table = r.value(8);
    e.row = r.value(9).toLongLong();
    e.column = r.value(10);
    e.oldValue = r.value(11);
    e.newValue = r.value(12);
    e.oldNull = r.value(13) == QLatin1String("1");
    e.newNull = r.value(14) == QLatin1String("1");
    return e;
}

// where is a whole clause or empty, with h for the entry and o for its operation. The left join
// keeps entries that have no operation. applyUndo relies on the order by id. A failed read gives
// an empty list, so ok alone tells it from no changes.
QList<HistoryEntry> entries(const QString& where, const SqlValues& values, bool* ok)
{
    const QueryRows rows = db().select(QStringLiteral("Select ") + kEntryColumns
                                           + QStringLiteral(" from HISTORY h left join HISTORY_OP o on o.id = h.[Op] ") + where
                                           + QStringLiteral(" order by h.id"),
                                       values);
    if (ok)
        *ok = rows.ok;
    QList<HistoryEntry> out;
    out.reserve(rows.size());
    for (const QStringList& r : rows.rows)
        out << entryFrom(r);
    return out;
}

// A stored cell as the engine gives it back from a row's JSON object.
SqlValue cellValue(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return nullptr;
    // JSON numbers arrive as doubles. Whole ones below 9e15, where a double still holds each
    // integer exactly (up to 2^53), go back as integers: 12.0 becomes 12, 12.5 stays real.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == qint64(d) && qAbs(d) < 9e15)
            return qint64(d);
        return d;
    }
    return v.toString();
}

QString describe(const HistoryEntry& later)
{
    const QString what = later.column == QLatin1String("*")
        ? (later.added() ? QStringLiteral("added") : QStringLiteral("deleted"))
        : QStringLiteral("%1 changed").arg(later.column);
    const HistoryOperation& o = later.operation;
    if (o.id == 0)
        return QStringLiteral("%1 row %2: %3 by another program").arg(later.table).arg(later.row).arg(what);
    return QStringLiteral("%1 row %2: %3 by %4 on %5 at %6 (%7)")
        .arg(later.table)
        .arg(later.row)
        .arg(what, o.user, o.workstation, o.when, o.name);
}
} // namespace

const QStringList& recordedTables()
{
    // The record tables, the settings, and what purchasing keeps beside them: vendor offers,
    // currency rates, and which orders a consolidated purchase line serves.
    static const QStringList tables = recordTableNames()
        + QStringList{QStringLiteral("GlobalParam"), QStringLiteral("OFFER"), QStringLiteral("CurrencyRate"),
                      QStringLiteral("POITEMORDERS")};
    return tables;
}

bool ensureHistoryTriggers(const QString& table)
{
    if (db().isServer()) {
        // On the server the trigger's presence is enough, since its function takes the columns
        // from the row itself. to_regclass gives NULL for an unknown table, so nothing is found.
        if (serverHas("Select 1 from pg_trigger where tgname = 'kestrum_history' and tgrelid = to_regclass(?)", table.toLower()))
            return true;
        return db().execNative(QString(), serverTrigger(table));
    }
    QStringList columns;
    if (tableColumns(table, columns) < 0)
        return false;
    // What an earlier version made (one update trigger for all columns) or a column since dropped
    // left goes; a trigger whose text is already right stays.
    const QueryRows stored = db().select(QStringLiteral("Select name, sql from sqlite_master where type = 'trigger' and lower(tbl_name) = "
                                                        "lower(?) and name like 'kestrum\\_history\\_%' escape '\\'"),
                                         {table});
    if (!stored.ok)
        return false;
    QHash<QString, QString> have;
    for (const QStringList& r : stored.rows)
        have.insert(r.value(0), normalized(r.value(1)));
    const QList<Trigger> wanted = fileTriggers(table, columns);
    QSet<QString> names;
    for (const Trigger& trigger : wanted)
        names.insert(trigger.name);
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (!names.contains(it.key()) && !db().exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + sqlName(it.key())))
            return false;
    for (const Trigger& trigger : wanted) {
        const auto found = have.constFind(trigger.name);
        if (found != have.cend() && *found == normalized(trigger.sql))
            continue;
        // The name may still carry an older text, for instance after the numbers moved, and CREATE
        // TRIGGER fails on a name in use.
        if (!db().exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + sqlName(trigger.name)) || !db().exec(trigger.sql))
            return false;
    }
    return true;
}

// Recording is switched off on entry and on again after the commit, so a failure leaves it off.
// Tables, session row, server function and triggers are made in one scope and are rolled back
// together.
bool ensureHistory()
{
    db().setRecordedTables({});
    Database::Scope scope;
    bool ok = db().exec(QStringLiteral("Create Table if not exists HISTORY_OP (id INTEGER PRIMARY KEY, [When] TEXT, [User] TEXT, "
                                       "[Workstation] TEXT, [Operation] TEXT, [Kind] TEXT, [Undoes] INTEGER, [Undone] INTEGER)"))
        && db().exec(QStringLiteral("Create Table if not exists HISTORY (id INTEGER PRIMARY KEY, [Op] INTEGER, [Table] TEXT, "
                                    "[Row] INTEGER, [Column] TEXT, [Old] TEXT, [New] TEXT)"))
        && db().exec(QStringLiteral("Create Table if not exists HISTORY_SESSION (id INTEGER PRIMARY KEY, [Op] INTEGER)"))
        && db().exec(QStringLiteral("Create Index if not exists HISTORY_ByOperation on HISTORY ([Op])"))
        && db().exec(QStringLiteral("Create Index if not exists HISTORY_ByRow on HISTORY ([Table],[Row])"))
        && db().exec(QStringLiteral("Create Index if not exists HISTORY_OP_ByUser on HISTORY_OP ([User])"));
    if (ok) {
        // The triggers need the row with id 1, and its [Op] must be NULL while no operation runs;
        // a left-over id would credit other programs' changes to the operation that was cut short.
        const QueryRows session = db().select(QStringLiteral("Select [Op] from HISTORY_SESSION where id = 1"));
        ok = session.ok;
        if (ok && session.isEmpty())
            ok = db().exec(QStringLiteral("Insert into HISTORY_SESSION (id, [Op]) values (1, NULL)"));
        else if (ok && !session.value(0, 0).isEmpty())  // left by a program that stopped in the middle
            ok = db().exec(QStringLiteral("Update HISTORY_SESSION set [Op] = NULL where id = 1"));
    }
    // The function must exist before the triggers that name it. An existing one is not replaced,
    // so a changed body needs a new name.
    if (ok && db().isServer() && !serverHas("Select 1 from pg_proc where proname = ?", QStringLiteral("kestrum_history_v1")))
        ok = db().execNative(QString(), QLatin1String(kServerFunction));
    for (const QString& table : recordedTables())
        ok = ok && ensureHistoryTriggers(table);
    if (!ok) {
        scope.rollback();
        return false;
    }
    if (!scope.commit())
        return false;
    db().setRecordedTables(recordedTables());
    return true;
}

// Removes everything up to the newest operation that is too old: if that is 30, operations 1 to 30
// go with their entries. Entries without an operation do not match the condition and stay.
void purgeHistory()
{
    // A year unless the data set says otherwise; the default is not written into the data set.
    const QString setting = getGlobalParam(QStringLiteral("HISTORYDAYS"));
    const int days = setting.isEmpty() ? 365 : leadingInt(setting);
    if (days <= 0)
        return;
    // Compared as text, which follows time because the parts run from year to second in fixed
    // widths; [When] must be stored in the same form.
    const QString before = QDateTime::currentDateTime().addDays(-days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QueryRows last = db().select(QStringLiteral("Select max(id) from HISTORY_OP where [When] < ?"), {before});
    const qint64 upTo = last.value(0, 0).toLongLong();
    if (!last.ok || upTo <= 0)
        return;
    Database::Scope scope;
    if (!db().exec(QStringLiteral("Delete from HISTORY where [Op] <= ?"), {upTo})
        || !db().exec(QStringLiteral("Delete from HISTORY_OP where id <= ?"), {upTo}))
        scope.rollback();
}

QList<HistoryEntry> historyEntries(const QString& table, qint64 row, bool* ok)
{
    if (table.isEmpty())
        return entries(QString(), {}, ok);
    if (row < 0)
        return entries(QStringLiteral("where lower(h.[Table]) = lower(?)"), {table}, ok);
    return entries(QStringLiteral("where lower(h.[Table]) = lower(?) and h.[Row] = ?"), {table, row}, ok);
}

HistoryOperation historyOperation(qint64 id)
{
    const QueryRows r = db().select(
        QStringLiteral("Select id, [When], [User], [Workstation], [Operation], [Undoes], [Undone] from HISTORY_OP where id = ?"), {id});
    return r.isEmpty() ? HistoryOperation{} : operationFrom(r.rows.first(), 0);
}

QString whoAndWhen(const HistoryOperation& op)
{
    return op.user + QStringLiteral(" (") + op.workstation + QStringLiteral(") at ") + op.when;
}

// The inner query picks the highest fitting entry. With entry 40 for Cost and 45 for another
// column, asking for Cost finds 40 and asking without a column finds 45. A "*" entry counts for
// any column.
QString lastChangedBy(const QString& table, qint64 row, const QString& column)
{
    const QString someone = QStringLiteral("someone else");
    if (!db().isRecording())
        return someone;
    const QList<HistoryEntry> found = column.isEmpty()
        ? entries(QStringLiteral("where h.[Table] = ? and h.[Row] = ? and h.id = (Select max(id) from HISTORY where [Table] = ? and "
                                 "[Row] = ?)"),
                  {table, row, table, row}, nullptr)
        : entries(QStringLiteral("where h.id = (Select max(id) from HISTORY where [Table] = ? and [Row] = ? and [Column] in (?, '*'))"),
                  {table, row, column}, nullptr);
    return found.isEmpty() ? someone : whoAndWhen(found.last().operation);
}

// Later entries get higher ids, so a row's highest id serves as its version; 0 also means that
// nothing is being recorded.
qint64 rowVersion(const QString& table, qint64 row)
{
    if (!db().isRecording())
        return 0;
    return db().select(QStringLiteral("Select max(id) from HISTORY where [Table] = ? and [Row] = ?"), {table, row}).value(0, 0).toLongLong();
}

// Given version 120, entries 121 and 125 of the row come back in that order; a cell changed twice
// appears twice.
QList<HistoryEntry> changesSince(const QString& table, qint64 row, qint64 version)
{
    return entries(QStringLiteral("where h.[Table] = ? and h.[Row] = ? and h.id > ?"), {table, row, version}, nullptr);
}

// A redo counts as work that can be undone again. If 6 undid 5, both are passed over and an
// earlier operation is next; once 7 has redone it, 7 is next.
qint64 nextUndo(const QString& user)
{
    return db()
        .select(QStringLiteral("Select id from HISTORY_OP where [User] = ? and [Undone] is null and ([Kind] is null or [Kind] = "
                               "'redo') order by id desc limit 1"),
                {user})
        .value(0, 0)
        .toLongLong();
}

// Ordinary work after the undo blocks it, later undos and redos do not. If 7 undid 6 and 8 undid
// 5, the first redo takes 8 and is stored as 9, and the next still finds 7.
qint64 nextRedo(const QString& user)
{
    return db()
        .select(QStringLiteral("Select u.id from HISTORY_OP u where u.[User] = ? and u.[Kind] = 'undo' and u.[Undone] is null and not "
                               "exists (Select 1 from HISTORY_OP d where d.[User] = u.[User] and d.id > u.id and d.[Kind] is null) "
                               "order by u.id desc limit 1"),
                {user})
        .value(0, 0)
        .toLongLong();
}

// The result starts as Failed and changes at a conflict or at the very end, so an early return
// reports failure. Nothing is rolled back here: writes made before a failure remain in the
// caller's scope, which has to roll back.
UndoResult applyUndo(qint64 operation)
{
    UndoResult result;
    const QueryRows op = db().select(
        QStringLiteral("Select id, [When], [User], [Workstation], [Operation], [Undoes], [Undone], [Kind] from HISTORY_OP where id = ?"),
        {operation});
    if (!op.ok || op.isEmpty())
        return result;
    result.undone = operationFrom(op.rows.first(), 0);
    // Taking back an undo is a redo; taking back ordinary work or a redo is an undo.
    const QString kind = op.value(0, 7) == QLatin1String("undo") ? QStringLiteral("redo") : QStringLiteral("undo");
    bool ok = false;
    const QList<HistoryEntry> changes = entries(QStringLiteral("where h.[Op] = ?"), {operation}, &ok);
    if (!ok)
        return result;
    // Anything a later operation (or another program) did to a cell or row this one changed.
    const QList<HistoryEntry> later = entries(
        // An operation that was undone and the undo that took it back cancel out.
        QStringLiteral("where (h.[Op] is null or h.[Op] <> ?) and h.id > ? and (o.id is null or (o.[Undone] is null and (o.[Kind] is "
                       "null or o.[Kind] <> 'undo'))) and exists (Select 1 from HISTORY x where x.[Op] = ? and x.[Table] = h.[Table] and "
                       "x.[Row] = h.[Row] and (x.[Column] = h.[Column] or x.[Column] = '*' or h.[Column] = '*'))"),
        {operation, changes.isEmpty() ? qint64(0) : changes.first().id, operation}, &ok);
    if (!ok)
        return result;
    // Suppose the operation changed Cost in PART row 3. A later change of another column there is
    // no conflict; a later change of Cost, or deleting the row, is one. A later operation that was
    // undone is passed over with its undo, but a redo of it counts again. If this operation added
    // or deleted the row, any later entry for the row conflicts.
    if (!later.isEmpty()) {
        QSet<QString> told;
        for (const HistoryEntry& e : later) {
            const QString line = describe(e);
            if (!told.contains(line)) {
                told.insert(line);
                result.conflicts << line;
            }
        }
        result.status = UndoResult::Status::Conflict;
        return result;
    }
    // What the derived values of the bills depend on, before and after.
    auto note = [&](const QString& table, const QString& column, const QString& value) {
        if (table == QLatin1String("BOM") && column == QLatin1String("Assembly"))
            result.assemblies << value;
        else if ((table == QLatin1String("BOM") || table == QLatin1String("PART")) && column == QLatin1String("Part #"))
            result.parts << value;
    };
    // An entry for some other column does not say which assembly or part its row belongs to, so
    // these are read from the row as stored.
    auto noteRow = [&](const QString& table, qint64 row) {
        if (table != QLatin1String("BOM") && table != QLatin1String("PART"))
            return;
        const QueryRows r = rowById(table, row,
                                    table == QLatin1String("BOM") ? QStringList{QStringLiteral("Assembly"), QStringLiteral("Part #")}
                                                                  : QStringList{QStringLiteral("Part #")});
        for (qsizetype c = 0; c < r.columns.size(); ++c)
            note(table, r.columns[c], r.value(0, c));
    };
    // The writes below drop their own results; the watch collects failures instead, so it must
    // exist before the first write. It ends the loop and is asked again before the operations are
    // linked.
    Database::FailureWatch watch;
    // Newest first, so each entry meets the state it left behind. A cell that went 5, 7, 9 goes
    // back to 7, then 5; a row added and then edited has its edits reversed before it is deleted.
    for (qsizetype i = changes.size() - 1; i >= 0 && !watch.failed(); --i) {
        const HistoryEntry& e = changes[i];
        if (!result.tables.contains(e.table))
            result.tables << e.table;
        if (e.added()) {
            // Noted before the delete, while the row can still be read.
            noteRow(e.table, e.row);
            (void)deleteById(e.table, e.row);
        } else if (e.deleted()) {
            const QJsonObject cells = QJsonDocument::fromJson(e.oldValue.toUtf8()).object();
            // The old id is given explicitly, because the row's earlier history entries refer to
            // it.
            Cells row{{QStringLiteral("id"), e.row}};
            const TableDef* def = appData().table(e.table);
            for (auto it = cells.begin(); it != cells.end(); ++it) {
                // A column dropped since cannot take its value back.
                if (!def || def->hasColumn(it.key()) || e.table == QLatin1String("GlobalParam")) {
                    row.append({it.key(), cellValue(it.value())});
                    note(e.table, it.key(), it.value().toVariant().toString());
                }
            }
            (void)insertRecord(e.table, row);
        } else {
            note(e.table, e.column, e.oldValue);
            note(e.table, e.column, e.newValue);
            noteRow(e.table, e.row);
            // An entry for a column dropped since is passed over. Otherwise oldNull decides
            // whether NULL or the recorded text goes back, so a NULL cell does not turn into an
            // empty text.
            const TableDef* def = appData().table(e.table);
            if (def && !def->hasColumn(e.column))
                continue;
            (void)updateById(e.table, e.row, {{e.column, e.oldNull ? SqlValue(nullptr) : SqlValue(e.oldValue)}});
        }
    }
    // Links the two operations both ways. [Kind] keeps nextUndo from offering an undo as ordinary
    // work, and nextRedo from being blocked by it. Without an operation under way there is nothing
    // to link and the result stays Failed.
    const qint64 undo = db().currentOperation();
    if (watch.failed() || undo == 0
        || !db().exec(QStringLiteral("Update HISTORY_OP set [Undoes] = ?, [Kind] = ? where id = ?"), {operation, kind, undo})
        || !db().exec(QStringLiteral("Update HISTORY_OP set [Undone] = ? where id = ?"), {undo, operation}))
        return result;
    // A cell that was NULL was noted as an empty text, which names no assembly or part, so it is
    // taken out.
    result.assemblies.removeDuplicates();
    result.parts.removeDuplicates();
    result.assemblies.removeAll(QString());
    result.parts.removeAll(QString());
    result.status = UndoResult::Status::Done;
    return result;
}

} // namespace kestrum
