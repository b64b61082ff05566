#pragma once
// Every row of a table at once, for what shows a whole table (a print, the plain grid): `id`
// first, then the columns asked for.
#include "bom/recordmodel.h"
#include "data/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// The rows whose key column matches the key ignoring case (every row when keyColumn is empty),
// ordered by orderColumn and then by id.
QueryRows allRows(const QString& table, const QStringList& columns, const QString& keyColumn = {}, const QString& key = {},
                  const QString& orderColumn = {});
// The visible columns of every row of the table, in id order.
QueryRows visibleRowsOf(const TableDef& def);
// Every row of a grid panel's source with its displayed columns (none: the table's visible
// columns), in the order the panel shows them.
QueryRows sourceRows(const RowSource& source, const QList<ColumnDef>& columns = {});

} // namespace kestrum
