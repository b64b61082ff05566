#pragma once
// Whole tables of a data set: their names and sizes, and their copy into another database (a
// file or a server) with every row's id, as a data location is moved.
#include "data/database.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// The tables the database holds by name, the engine's own left out; ok false when the list
// could not be read (reported).
QStringList storedTableNames(Database& d, bool* ok = nullptr);
// The table's number of rows; -1 when it could not be counted (reported).
qint64 countRows(Database& d, const QString& table);
// Creates the table in `to` with the columns and types it has in `from` and copies every row
// with its id, in one transaction: all of them or, on a failure (reported), none. On a server
// the rows added later take ids after the copied ones.
[[nodiscard]] bool copyTable(Database& from, Database& to, const QString& table);

// A whole data set copied into another database. The copy marks its target before it changes
// anything and removes the mark as its last step: a target holding the mark (a copy that was
// stopped half-way) is refused when opened, and the next copy into it starts again.
// The source named by the mark of an unfinished copy in the database: null when there is no
// mark (or it could not be read, reported).
QString unfinishedCopySource(Database& d);
// The table that holds the mark.
QString unfinishedCopyTable();

// What a database holds as the target of a copy.
struct CopyTarget {
    enum State {
        Empty,           // no tables
        DefaultsOnly,    // only what opening a new data set writes: empty tables, the default
                         // settings, display settings and the history's session row
        UnfinishedCopy,  // a copy into it began and did not end (detail: its source)
        InUse,           // data of its own (detail: a table holding it)
        Unreadable,      // its tables could not be read (reported)
    };
    State state = Unreadable;
    QString detail;
};
CopyTarget inspectCopyTarget(Database& d);

// Marks the target as holding an unfinished copy of `source` (a name to show), then removes
// every table it holds: the defaults of a new data set, or what an unfinished copy left.
[[nodiscard]] bool beginDataSetCopy(Database& to, const QString& source);
// Removes the mark: the copy is whole.
[[nodiscard]] bool finishDataSetCopy(Database& to);
// Removes every table of the target, the mark last: what a failed copy wrote is not left.
bool discardDataSetCopy(Database& to);

} // namespace kestrum
