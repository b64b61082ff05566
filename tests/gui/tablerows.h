#pragma once
// The rows the tests' plain grid shows: the visible columns of a table, the bill of the current
// assembly (or its tasks) for BOM and TASK, every row otherwise.
#include "data/database.h"

#include <QString>
#include <QStringList>

namespace kestrum {

struct TableDef;

struct GridRows {
    QStringList columns;      // the visible columns
    QList<QStringList> rows;  // their values
    QList<qint64> ids;        // the `id` of each row
    bool ok = true;
};

GridRows readGridRows(const TableDef& def, const QString& assembly);

} // namespace kestrum
