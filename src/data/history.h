#pragma once
// The history of the data set: every change the program writes, grouped by operation (when, who,
// which workstation, what), with the old and new value of each changed cell; and the undoing of
// an operation as a new one. The cells are recorded by triggers on the tables, in the same
// transaction as the change, on both engines (see Database's "History").
//
// A row of HISTORY is one changed cell (`Column` the column), or one added row (`Column` "*",
// no values) or one deleted row (`Column` "*", `Old` the row's cells as a JSON object). Values
// the program derives from others (a bill line's Extended, a part's Used On) and the stamps
// (Updated, User) are not recorded: they follow from the rest.
#include "data/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// The tables whose changes are recorded.
const QStringList& recordedTables();

// The cells the program derives from others or stamps (a bill line's Extended, a part's Used On,
// Updated, User): not recorded, and no sign that someone else changed a row.
bool isUnrecorded(const QString& table, const QString& column);

// Creates the history tables and the triggers of the recorded tables that lack them, and tells
// Database to record. False (reported) when they cannot be made; nothing is recorded then.
[[nodiscard]] bool ensureHistory();
// (Re)creates the triggers of one table after its columns changed.
[[nodiscard]] bool ensureHistoryTriggers(const QString& table);
// Deletes the operations older than the retention setting (HISTORYDAYS, days; 0 keeps all).
void purgeHistory();

struct HistoryOperation {
    qint64 id = 0;
    QString when, user, workstation, name;
    qint64 undoes = 0;    // the operation this one undid (an undo, or a redo of an undo)
    qint64 undoneBy = 0;  // the operation that undid this one
};

struct HistoryEntry {
    qint64 id = 0;
    HistoryOperation operation;
    QString table;
    qint64 row = 0;
    QString column;  // "*": the row was added (no old value) or deleted (old: its cells)
    QString oldValue, newValue;
    bool oldNull = true, newNull = true;
    bool added() const { return column == QLatin1String("*") && oldNull; }
    bool deleted() const { return column == QLatin1String("*") && !oldNull; }
};

// The recorded changes, oldest first: all, of one table, or of one row. ok false when the read
// failed (reported).
QList<HistoryEntry> historyEntries(const QString& table = QString(), qint64 row = -1, bool* ok = nullptr);
HistoryOperation historyOperation(qint64 id);

// "user (workstation) at when": who made an operation, for messages.
QString whoAndWhen(const HistoryOperation& op);
// Who last changed the cell (or, column empty, any cell) of the row, or added or deleted it;
// "someone else" when that is not recorded.
QString lastChangedBy(const QString& table, qint64 row, const QString& column = QString());

// The version of a row: the latest recorded change of it (0 when none is kept). A window keeps
// it when it shows the row and compares it before it saves.
qint64 rowVersion(const QString& table, qint64 row);
// The cells of the row changed after that version, by whom: column -> the latest such change.
QList<HistoryEntry> changesSince(const QString& table, qint64 row, qint64 version);

// The user's operation that Undo takes back next (0: none): the latest of theirs that is not an
// undo and was not undone. The one Redo takes back: the user's latest undo not yet undone, when
// the user has done nothing else since.
qint64 nextUndo(const QString& user);
qint64 nextRedo(const QString& user);

struct UndoResult {
    enum class Status { Done, Conflict, Failed };
    Status status = Status::Failed;
    HistoryOperation undone;   // the operation taken back
    QStringList conflicts;     // each: what was changed since, by whom, when
    // What the undo changed, for the values derived from them: bill assemblies and parts.
    QStringList assemblies, parts;
    QStringList tables;        // the tables it wrote
};

// Takes the operation back inside the current scope (the caller opens it, named for the undo,
// and recomputes derived values before it ends): every cell to its old value, added rows
// deleted, deleted rows added again with their ids. Only where nothing was changed since by a
// later operation; otherwise nothing is written and the conflicts say who changed what.
UndoResult applyUndo(qint64 operation);

} // namespace kestrum
