#pragma once
// A condition on the rows of a table as the program writes it, with "?" for each value, and the
// values bound to those placeholders in order: what a window's rows, their count and their
// summary figures share.
#include "data/sqlvalue.h"

#include <QString>

namespace kestrum {

struct RowFilter {
    QString condition;  // without "where"; empty for every row
    SqlValues values;

    RowFilter() = default;
    // The program's own condition text (a caller without values passes only the text).
    RowFilter(const QString& text, const SqlValues& bound = {}) : condition(text), values(bound) {}

    bool isEmpty() const { return condition.isEmpty(); }
    // " where " and the condition, or nothing for every row.
    QString where() const { return condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition; }
};

} // namespace kestrum
