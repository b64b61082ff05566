/*
 * Finds columns of a table definition by name, ignoring case, and appends new ones without a check
 * for duplicates.
 */
#include "data/tabledef.h"

namespace kestrum {

int TableDef::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into columns, so it must not be kept while columns are added.
const ColumnDef* TableDef::column(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &columns[i];
}

void addColumnDef(TableDef& def, const QString& name, const QString& type, int kind, int visible,
                  int readOnly)
{
    def.columns.append(ColumnDef{name, type, qint16(kind), qint16(visible), 0, qint16(readOnly)});
}

} // namespace kestrum
