/*
 * Reads a whole table, or everything a panel shows, into one QueryRows with the id ahead of the
 * other columns. allRows builds a single Select, and visibleRowsOf calls it with the visible
 * columns of a table. sourceRows walks a RecordModel row by row instead and reports trouble
 * through ok.
 */
#include "bom/allrows.h"

#include "data/records.h"

namespace kestrum {

QueryRows allRows(const QString& table, const QStringList& columns, const QString& keyColumn, const QString& key,
                  const QString& orderColumn)
{
    // Names become part of the SQL text, so each is checked before the statement is built, while
    // the key is bound as a value.
    const QString list = selectList(table, QStringList{QStringLiteral("id")} + columns);
    if (list.isEmpty() || (!keyColumn.isEmpty() && !checkColumn(table, keyColumn))
        || (!orderColumn.isEmpty() && !checkColumn(table, orderColumn)))
        return QueryRows{{}, {}, false};
    QString sql = QStringLiteral("Select ") + list + QStringLiteral(" from ") + sqlName(table);
    SqlValues values;
    if (!keyColumn.isEmpty()) {
        sql += QStringLiteral(" where ") + keyMatches(keyColumn);
        values << key;
    }
    // The closing id settles the order of rows that are equal in orderColumn.
    sql += QStringLiteral(" order by ") + (orderColumn.isEmpty() ? QString() : sqlName(orderColumn) + QStringLiteral(", ")) + QStringLiteral("id");
    return db().select(sql, values);
}

QueryRows visibleRowsOf(const TableDef& def)
{
    QStringList names;
    for (const ColumnDef& c : visibleColumns(def))
        names << c.name;
    return allRows(def.name, names);
}

QueryRows sourceRows(const RowSource& source, const QList<ColumnDef>& columns)
{
    // The panel's own model builds the statement, so the print shows the rows as the panel does.
    Database::Scope scope;
    RecordModel model;
    model.setWindowSize(500);
    model.setSource(source, columns);
    QueryRows out;
    out.ok = !model.readFailed();
    out.columns << QStringLiteral("id");
    for (const ColumnDef& c : model.columns())
        out.columns << c.name;
    for (int row = 0; row < model.rowCount(); ++row) {
        const qint64 id = model.rowId(row);
        // Rows gathered before this point stay in the result, so a caller must check ok before
        // taking it as complete.
        if (id < 0) {
            out.ok = false;  // the rows went while they were read
            break;
        }
        QStringList values{QString::number(id)};
        for (int c = 0; c < model.columnCount(); ++c)
            values << model.text(row, c);
        out.rows << values;
    }
    return out;
}

} // namespace kestrum
