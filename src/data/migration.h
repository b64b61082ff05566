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

} // namespace kestrum
