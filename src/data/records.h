#pragma once
// Records of the data set's tables, read and written by id or by a key: what the program asks of
// its tables again and again, written once. Every value is bound; every table and column name is
// checked against the schema (a name the table does not have is reported and nothing runs).
#include "data/database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace kestrum {

// Cells to write: each column with its value, in order.
using Cells = QList<std::pair<QString, SqlValue>>;

// "lower([column]) = lower(?)": a key (a part number, an assembly, a document number, a vendor)
// matched as the program matches them, ignoring the case of ASCII letters. Bind the key.
QString keyMatches(const QString& column);
// "lower([column]) in (lower(?),...)" for that many keys (at least one). Bind the keys.
QString keyIn(const QString& column, qsizetype count);

// Whether the table holds that column ("id" included): the record tables as the schema made
// them, their user columns, and the program's settings tables. A missing one is reported.
[[nodiscard]] bool checkColumn(const QString& table, const QString& column);
// The columns as a select list of checked names ("*" when there are none); empty (reported)
// when one of them is not a column of the table.
QString selectList(const QString& table, const QStringList& columns);

// The first row (lowest id) whose key column holds the key, ignoring case; all rows when
// firstOnly is false, in id order.
QueryRows rowsByKey(const QString& table, const QString& keyColumn, const QString& key, const QStringList& columns,
                    bool firstOnly = true);
// The row with that id.
QueryRows rowById(const QString& table, qint64 id, const QStringList& columns = {});
// The id of the first row with that key: 0 when there is none, -1 when the read failed.
qint64 idByKey(const QString& table, const QString& keyColumn, const QString& key);

[[nodiscard]] bool updateById(const QString& table, qint64 id, const Cells& cells);
// Every row whose key column holds the key, ignoring case.
[[nodiscard]] bool updateByKey(const QString& table, const QString& keyColumn, const QString& key, const Cells& cells);
// The new row's id; -1 when it could not be added (reported).
qint64 insertRecord(const QString& table, const Cells& cells);
[[nodiscard]] bool deleteById(const QString& table, qint64 id);

// Parts by their number (the first row of that number, as everywhere in the program).
inline QueryRows findPart(const QString& number, const QStringList& columns)
{
    return rowsByKey(QStringLiteral("PART"), QStringLiteral("Part #"), number, columns);
}
inline qint64 partId(const QString& number) { return idByKey(QStringLiteral("PART"), QStringLiteral("Part #"), number); }
// Every row of that part number.
[[nodiscard]] inline bool updatePart(const QString& number, const Cells& cells)
{
    return updateByKey(QStringLiteral("PART"), QStringLiteral("Part #"), number, cells);
}

} // namespace kestrum
