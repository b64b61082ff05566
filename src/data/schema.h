#pragma once
// Where the data lives and what the database looks like: the data folder, BOM.db, the settings
// tables, the nine record tables (created, or rebuilt when their column set changed) and the
// default settings rows.
#include "data/appdata.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// Sets the data location (the per-user value, or the documents folder written back to it),
// creates <location>/Kestrum and points Database at its BOM.db. A non-empty override is used
// for this run only and is not stored.
void resolveDataLocation(AppData& app, const QString& overrideLocation = QString());
// The database of a data location, without creating anything: the server's address, or the
// BOM.db file in the location's Kestrum folder.
QString databaseOfLocation(const QString& location);
// The settings that opening a data set writes when they are missing, with their values.
const QList<QPair<QString, QString>>& defaultSettings();

// Creates the folders and tables, fills the table definitions and ensures the default settings.
// False, after one message naming the file and the reason, when the database cannot be used
// (with `failure` given, that text is stored there instead of shown); a read-only database is
// read as it is, without creating or rebuilding anything.
[[nodiscard]] bool initSchema(AppData& app, QString* failure = nullptr);

// The standard columns of a record table (no user columns).
TableDef standardTableDef(const QString& table);
[[nodiscard]] bool createTable(const TableDef& def);
// Names (and declared types) of the stored table's columns after `id`; -1 when the table does
// not exist.
int tableColumns(const QString& table, QStringList& names, QStringList* types = nullptr);
// Creates the table, or rebuilds it in one transaction when its columns differ from the
// definition's followed by the stored columns it does not know; those are kept unless named
// in `dropped` (deleted by the user). False when a step failed and nothing changed.
[[nodiscard]] bool ensureTable(const TableDef& def, const QStringList& dropped = {});
// A `sql_temp` left by an interrupted rebuild is renamed, never dropped; returns the new name.
QString keepLeftoverTempTable();

} // namespace kestrum
