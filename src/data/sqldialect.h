#pragma once
// The program writes each statement once, in the file engine's dialect; this turns one into the
// server's: bracketed and backticked names become quoted names, table names are kept in lower
// case (the file engine ignores their case), the schema's types become the server's and `id`
// an identity column, and the few functions of the file engine are mapped onto the server's.
//
// Empty texts in numeric columns: the file engine stores '' as a text beside the numbers. On the
// server a numeric column holds numbers or NULL, so an empty text written into a numeric column
// is stored as NULL, and NULL reads back as an empty cell. Sorting keeps its order (the file
// engine sorts texts after numbers, the server sorts NULLs last) and sums skip it as both do.
#include <QByteArray>

#include <functional>

namespace kestrum {

// Whether a column of a table (lower-case table name) is numeric on the server.
using NumericColumn = std::function<bool(const QByteArray& table, const QByteArray& column)>;

QByteArray toServerDialect(const QByteArray& statement, const NumericColumn& numeric = {});

// Whether the statement changes the tables' layout (their column types must be read again).
bool changesLayout(const QByteArray& statement);

} // namespace kestrum
