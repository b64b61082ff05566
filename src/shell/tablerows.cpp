/*
 * Queries a table's visible columns and splits each result row into its record id and its cells.
 */
#include "shell/tablerows.h"

#include "data/tabledef.h"

namespace kestrum {

GridRows readGridRows(const TableDef& def, const QString& assembly)
{
    GridRows out;
    QStringList names;
    for (const ColumnDef& c : def.columns) {
        if (c.visible) {
            out.columns << c.name;
            names << sqlName(c.name);
        }
    }
    // id goes first so that the loop below can cut it off: a row 7, R1, 2 gives id 7 and the cells
    // R1, 2, in step with out.columns.
    QString sql = QStringLiteral("Select %1 from %2").arg((QStringList{QStringLiteral("id")} + names).join(QLatin1Char(',')),
                                                           sqlName(def.name));
    const bool perAssembly = def.name == QLatin1String("BOM") || def.name == QLatin1String("TASK");
    // For other tables the assembly argument has no effect.
    if (perAssembly)
        sql += QStringLiteral(" where lower([Assembly]) = lower(%1)").arg(sqlText(assembly));
    // id settles ties, so rows with an equal Item or Task # keep a steady order.
    if (def.name == QLatin1String("BOM"))
        sql += QStringLiteral(" order by [Item], id");
    else if (def.name == QLatin1String("TASK"))
        sql += QStringLiteral(" order by [Task #], id");
    else
        sql += QStringLiteral(" order by id");
    const QueryRows rows = db().select(sql);
    out.ok = rows.ok;
    for (const QStringList& r : rows.rows) {
        out.ids << r.value(0).toLongLong();
        out.rows << r.mid(1);
    }
    return out;
}

} // namespace kestrum
