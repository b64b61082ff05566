/*
 * Reads a table's visible columns through allRows(), limited to one assembly and ordered by its
 * line number for BOM and TASK.
 */
#include "gui/tablerows.h"

#include "bom/allrows.h"
#include "data/tabledef.h"

namespace kestrum {

GridRows readGridRows(const TableDef& def, const QString& assembly)
{
    GridRows out;
    for (const ColumnDef& c : def.columns)
        if (c.visible)
            out.columns << c.name;
    const bool bill = def.name == QLatin1String("BOM"), tasks = def.name == QLatin1String("TASK");
    const QueryRows rows = allRows(def.name, out.columns, bill || tasks ? QStringLiteral("Assembly") : QString(), assembly,
                                   bill ? QStringLiteral("Item") : tasks ? QStringLiteral("Task #") : QString());
    out.ok = rows.ok;
    for (const QStringList& r : rows.rows) {
        // The id comes ahead of the requested columns, so it is split off here; ids and rows stay
        // parallel, one entry each per record.
        out.ids << r.value(0).toLongLong();
        out.rows << r.mid(1);
    }
    return out;
}

} // namespace kestrum
