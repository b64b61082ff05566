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
#include <QList>

#include <functional>

namespace kestrum {

// Whether a column of a table (lower-case table name) is numeric on the server.
using NumericColumn = std::function<bool(const QByteArray& table, const QByteArray& column)>;

QByteArray toServerDialect(const QByteArray& statement, const NumericColumn& numeric = {});

// Placeholders. The program's statements mark each value with "?"; on the server they are $1, $2,
// ... An empty text stands for an empty cell, which a numeric column holds as NULL there, so a
// placeholder whose value is an empty text is written as the text '' before the statement is
// translated (the rules above then apply to it), and the others are numbered afterwards.
struct Placeholders {
    QByteArray statement;  // the "?" of empty texts written as ''
    QList<int> values;     // for each "?" left, in order, the index of its value
    int count = 0;         // the "?" the statement had
};
Placeholders fillEmptyTexts(const QByteArray& statement, const std::function<bool(int value)>& isEmptyText);
// The "?" outside texts and names numbered $1, $2, ... in order.
QByteArray numberPlaceholders(const QByteArray& statement);

// Whether the statement changes the tables' layout (their column types must be read again).
bool changesLayout(const QByteArray& statement);

} // namespace kestrum
