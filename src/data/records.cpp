/*
 * Builds parameterised SQL for reading, updating, inserting and deleting table rows and hands it
 * to db(). Column names pass through checkColumn before they are joined into the text, because a
 * name cannot be bound as a value can; the values travel separately, in the order of their
 * question marks. The set list and the value list are both made from the same Cells, which keeps
 * the two in step. A name that fails the check ends the call before the database is reached, and
 * the caller sees an empty text, false, -1 or rows whose ok is false.
 */
#include "data/records.h"

#include "data/appdata.h"
#include "data/schema.h"
#include "platform/prompter.h"

#include <optional>

namespace kestrum {

namespace {
// The program's own tables beside the record tables, with their columns.
struct SettingsTable {
    const char* name;
    QStringList columns;
};
const QList<SettingsTable>& settingsTables()
{
    static const QList<SettingsTable> tables = {
        {"GlobalParam", {QStringLiteral("field"), QStringLiteral("value")}},
        {"TableParam", {QStringLiteral("Table"), QStringLiteral("Item"), QStringLiteral("Data")}},
        {"IDTABLE", {QStringLiteral("Description"), QStringLiteral("Count")}},
    };
    return tables;
}

// Whether the table has the column; nullopt when the table itself is unknown.
std::optional<bool> hasColumn(const QString& table, const QString& column)
{
    // The id column is in no settings list, so it is answered from the table names alone. An
    // unknown table therefore gives false here, not nullopt, and checkColumn words its message
    // accordingly.
    if (column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 && !table.isEmpty())
        return recordTableNames().contains(table, Qt::CaseInsensitive) || [&] {
            for (const SettingsTable& t : settingsTables())
                if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        }();
    for (const SettingsTable& t : settingsTables())
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.columns.contains(column, Qt::CaseInsensitive);
    if (!recordTableNames().contains(table, Qt::CaseInsensitive))
        return std::nullopt;
    // The loaded definition holds the user's columns; before loading, the schema's own.
    const TableDef* loaded = appData().table(table);
    // A definition that is present but still has no columns counts as not loaded; otherwise each
    // column of the table would be refused.
    if (loaded && loaded->columnCount() > 0)
        return loaded->hasColumn(column);
    return standardTableDef(table).hasColumn(column);
}

// Two cells give "a = ?, b = ?". An empty list clears ok, since an update with nothing to set is
// not valid SQL. After a refused column the returned text is incomplete, so callers must test ok
// before using it.
QString setList(const QString& table, const Cells& cells, bool* ok)
{
    QStringList parts;
    *ok = !cells.isEmpty();
    for (const auto& [column, value] : cells) {
        if (!checkColumn(table, column)) {
            *ok = false;
            break;
        }
        parts << sqlName(column) + QStringLiteral(" = ?");
    }
    return parts.join(QStringLiteral(", "));
}

// Same order as the marks of setList and insertRecord. The updates append their id or key
// afterwards, because the mark of the where clause comes last.
SqlValues valuesOf(const Cells& cells)
{
    SqlValues out;
    out.reserve(cells.size());
    for (const auto& cell : cells)
        out << cell.second;
    return out;
}
} // namespace

QString keyMatches(const QString& column) { return QStringLiteral("lower(") + sqlName(column) + QStringLiteral(") = lower(?)"); }

QString keyIn(const QString& column, qsizetype count)
{
    QStringList marks;
    // A count of 0 still writes one mark, as "in ()" is a syntax error on some servers; the caller
    // must then bind one value too. A count of 3 gives three marks.
    for (qsizetype i = 0; i < qMax<qsizetype>(count, 1); ++i)
        marks << QStringLiteral("lower(?)");
    return QStringLiteral("lower(") + sqlName(column) + QStringLiteral(") in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool checkColumn(const QString& table, const QString& column)
{
    const std::optional<bool> has = hasColumn(table, column);
    if (has.value_or(false))
        return true;
    // This tests whether the optional holds an answer, not whether the answer is true: a held
    // false means a missing column, an empty one a missing table.
    messageBox(has ? QStringLiteral("The table %1 has no column %2.").arg(table, column)
                   : QStringLiteral("There is no table %1.").arg(table),
               QStringLiteral("Data Base"), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

QString selectList(const QString& table, const QStringList& columns)
{
    // With no column to check, id stands in to prove that the table is known.
    if (columns.isEmpty())
        return checkColumn(table, QStringLiteral("id")) ? QStringLiteral("*") : QString();
    QStringList names;
    for (const QString& c : columns) {
        if (!checkColumn(table, c))
            return {};
        names << sqlName(c);
    }
    return names.join(QLatin1Char(','));
}

QueryRows rowsByKey(const QString& table, const QString& keyColumn, const QString& key, const QStringList& columns,
                    bool firstOnly)
{
    const QString list = selectList(table, columns);
    if (list.isEmpty() || !checkColumn(table, keyColumn))
        return QueryRows{{}, {}, false};
    // The order makes "limit 1" pick the lowest id when several rows share the key.
    return db().select(QStringLiteral("Select ") + list + QStringLiteral(" from ") + sqlName(table) + QStringLiteral(" where ")
                           + keyMatches(keyColumn) + QStringLiteral(" order by id") + (firstOnly ? QStringLiteral(" limit 1") : QString()),
                       {key});
}

QueryRows rowById(const QString& table, qint64 id, const QStringList& columns)
{
    const QString list = selectList(table, columns);
    if (list.isEmpty())
        return QueryRows{{}, {}, false};
    return db().select(QStringLiteral("Select ") + list + QStringLiteral(" from ") + sqlName(table) + QStringLiteral(" where id = ?"), {id});
}

qint64 idByKey(const QString& table, const QString& keyColumn, const QString& key)
{
    const QueryRows rows = rowsByKey(table, keyColumn, key, {QStringLiteral("id")});
    // A failed read must stay apart from an absent key, or a caller could take an error for a free
    // number.
    if (!rows.ok)
        return -1;
    return rows.isEmpty() ? 0 : rows.value(0, 0).toLongLong();
}

bool updateById(const QString& table, qint64 id, const Cells& cells)
{
    bool ok = false;
    const QString set = setList(table, cells, &ok);
    return ok && db().exec(QStringLiteral("Update ") + sqlName(table) + QStringLiteral(" set ") + set + QStringLiteral(" where id = ?"),
                           valuesOf(cells) << id);
}

bool updateByKey(const QString& table, const QString& keyColumn, const QString& key, const Cells& cells)
{
    bool ok = false;
    const QString set = setList(table, cells, &ok);
    return ok && checkColumn(table, keyColumn)
        && db().exec(QStringLiteral("Update ") + sqlName(table) + QStringLiteral(" set ") + set + QStringLiteral(" where ")
                         + keyMatches(keyColumn),
                     valuesOf(cells) << key);
}

qint64 insertRecord(const QString& table, const Cells& cells)
{
    QStringList names, marks;
    for (const auto& cell : cells) {
        if (!checkColumn(table, cell.first))
            return -1;
        names << sqlName(cell.first);
        marks << QStringLiteral("?");
    }
    // Without cells the "default values" form is used, as empty parentheses would not parse
    // everywhere. The returning clause hands the new id back as a row of the same statement, so no
    // second query is needed.
    const QString statement = QStringLiteral("Insert into ") + sqlName(table)
        + (cells.isEmpty() ? QStringLiteral(" default values")
                           : QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") values (")
                                 + marks.join(QLatin1Char(',')) + QLatin1Char(')'))
        + QStringLiteral(" returning id");
    QueryRows added;
    return db().exec(statement, valuesOf(cells), &added) && !added.isEmpty() ? added.value(0, 0).toLongLong() : -1;
}

bool deleteById(const QString& table, qint64 id)
{
    // The id check is here for the table name, which goes into the text unbound.
    return checkColumn(table, QStringLiteral("id"))
        && db().exec(QStringLiteral("Delete from ") + sqlName(table) + QStringLiteral(" where id = ?"), {id});
}

} // namespace kestrum
