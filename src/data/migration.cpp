/*
 * Fills a target data set with the tables of another and keeps a half-done copy from passing for a
 * whole one. The calls go in order: inspectCopyTarget tells what the target holds,
 * beginDataSetCopy puts in a mark table and drops the rest, copyTable runs once for each table,
 * and finishDataSetCopy drops the mark. While the mark stands, the copy can be begun again or
 * thrown away with discardDataSetCopy. Beginning does not look at the verdict of the inspection,
 * so the caller must do so before tables are dropped.
 */
#include "data/migration.h"

#include "data/engine.h"
#include "data/schema.h"

#include <QDateTime>

#include <algorithm>

namespace kestrum {

namespace {
// Rows per insert: many at once save round trips to a server, within the placeholders an
// engine takes in one statement (999 in the oldest SQLite libraries).
qsizetype rowsPerInsert(qsizetype columns)
{
    // 10 columns give 99 rows; 3 would give 333 and are held to 200; 1200 give 0, raised to 1. The
    // inner qMax prevents a division by zero.
    return std::clamp<qsizetype>(999 / qMax<qsizetype>(columns, 1), 1, 200);
}
const QString kMarkTable = QStringLiteral("UNFINISHED_COPY");

bool hasTable(const QStringList& names, const QString& table) { return names.contains(table, Qt::CaseInsensitive); }

// Whether the rows of a table are only what opening a new data set writes.
bool onlyDefaultRows(Database& d, const QString& table, bool* ok)
{
    *ok = true;
    if (table.compare(QLatin1String("HISTORY_SESSION"), Qt::CaseInsensitive) == 0)
        return true;  // its one row says no operation is under way
    if (table.compare(QLatin1String("GlobalParam"), Qt::CaseInsensitive) == 0) {
        // Each stored pair must equal a default, the field ignoring case and the value exactly.
        // Defaults that are absent do not matter, so an empty table passes too.
        const QueryRows rows = d.select(QStringLiteral("Select [field],[value] from GlobalParam"));
        *ok = rows.ok;
        for (const QStringList& row : rows.rows) {
            const bool isDefault = std::any_of(defaultSettings().cbegin(), defaultSettings().cend(), [&](const auto& setting) {
                return setting.first.compare(row.value(0), Qt::CaseInsensitive) == 0 && setting.second == row.value(1);
            });
            if (!isDefault)
                return false;
        }
        return rows.ok;
    }
    if (table.compare(QLatin1String("TableParam"), Qt::CaseInsensitive) == 0) {
        // Column widths and choices, written when the desktop program closes.
        const QueryRows rows = d.select(QStringLiteral("Select count(*) from TableParam where [Item] not in ('DISPLAY','WIDTH')"));
        *ok = rows.ok;
        return rows.ok && rows.value(0, 0) == QLatin1String("0");
    }
    const qint64 n = countRows(d, table);
    *ok = n >= 0;
    return n == 0;
}
} // namespace

QString unfinishedCopyTable() { return kMarkTable; }

// A null string means no mark, or that looking for it failed; a mark whose source cannot be told
// gives a general name instead. inspectCopyTarget depends on this difference.
QString unfinishedCopySource(Database& d)
{
    const QueryRows mark = d.select(QStringLiteral("Select name from sqlite_master where type = 'table' and lower(name) = lower(?)"), {kMarkTable});
    if (!mark.ok || mark.isEmpty())
        return {};
    const QueryRows source = d.select(QStringLiteral("Select [Source] from ") + sqlName(kMarkTable) + QStringLiteral(" order by id limit 1"));
    const QString name = source.value(0, 0);
    return name.isEmpty() ? QStringLiteral("another data set") : name;
}

CopyTarget inspectCopyTarget(Database& d)
{
    bool ok = false;
    const QStringList tables = storedTableNames(d, &ok);
    if (!ok)
        return {CopyTarget::Unreadable, {}};
    if (tables.isEmpty())
        return {CopyTarget::Empty, {}};
    // Checked before the contents, since a partly copied table would otherwise look like data in
    // use. The mark is known to exist here, so a null source means a failed read.
    if (hasTable(tables, kMarkTable)) {
        const QString source = unfinishedCopySource(d);
        return source.isNull() ? CopyTarget{CopyTarget::Unreadable, {}} : CopyTarget{CopyTarget::UnfinishedCopy, source};
    }
    // The history last: a change it recorded is better named by the table it changed.
    QStringList ordered = tables;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const QString& t) { return !t.startsWith(QLatin1String("HISTORY"), Qt::CaseInsensitive); });
    for (const QString& table : ordered) {
        const bool defaults = onlyDefaultRows(d, table, &ok);
        if (!ok)
            return {CopyTarget::Unreadable, table};
        if (!defaults)
            return {CopyTarget::InUse, table};
    }
    return {CopyTarget::DefaultsOnly, {}};
}

// Uses two scopes on purpose: the mark is committed in the first, and the tables are dropped in
// the second, all or none. A mark that is already there is kept, with the source it names.
bool beginDataSetCopy(Database& to, const QString& source)
{
    bool ok = false;
    if (!hasTable(storedTableNames(to, &ok), kMarkTable)) {
        // The mark is saved before anything is removed: a copy stopped from here on is known.
        Database::Scope scope(to);
        // A failed listing also looks like a missing mark; testing ok first keeps anything from
        // being created then.
        if (!ok || !to.exec(QStringLiteral("Create Table ") + sqlName(kMarkTable) + QStringLiteral(" (id INTEGER PRIMARY KEY,[Source] TEXT,[Started] TEXT)"))
            || !to.exec(QStringLiteral("Insert into ") + sqlName(kMarkTable) + QStringLiteral(" ([Source],[Started]) values (?,?)"),
                        {source, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))})) {
            scope.rollback();
            return false;
        }
        if (!scope.commit())
            return false;
    }
    const QStringList tables = storedTableNames(to, &ok);
    if (!ok)
        return false;
    Database::Scope scope(to);
    for (const QString& table : tables)
        if (table.compare(kMarkTable, Qt::CaseInsensitive) != 0 && !to.exec(QStringLiteral("Drop Table ") + sqlName(table))) {
            scope.rollback();
            return false;
        }
    return scope.commit();
}

bool finishDataSetCopy(Database& to) { return to.exec(QStringLiteral("Drop Table ") + sqlName(kMarkTable)); }

// A failed drop does not stop the others, because exec stands before ok in the condition. The mark
// goes last and only when all the rest went, so what remains is still known as an unfinished copy.
bool discardDataSetCopy(Database& to)
{
    bool ok = false;
    const QStringList tables = storedTableNames(to, &ok);
    for (const QString& table : tables)
        if (table.compare(kMarkTable, Qt::CaseInsensitive) != 0)
            ok = to.exec(QStringLiteral("Drop Table ") + sqlName(table)) && ok;
    return ok && finishDataSetCopy(to);
}

QStringList storedTableNames(Database& d, bool* ok)
{
    const QueryRows r = d.select(QStringLiteral("Select name from sqlite_master where type = 'table' order by name"));
    if (ok)
        *ok = r.ok;
    QStringList names;
    for (const auto& row : r.rows)
        if (!row.value(0).startsWith(QLatin1String("sqlite_")))
            names << row.value(0);
    return names;
}

// Gives -1 when the count cannot be read, which onlyDefaultRows needs to tell a failure from an
// empty table.
qint64 countRows(Database& d, const QString& table)
{
    const QueryRows r = d.select(QStringLiteral("Select count(*) from ") + sqlName(table));
    return r.ok && !r.isEmpty() ? r.value(0, 0).toLongLong() : -1;
}

// Takes over column names and types, not defaults, constraints or indexes. The source must have an
// id column: it becomes the primary key, heads the column list and sets the reading order. No
// column information counts as failure.
bool copyTable(Database& from, Database& to, const QString& table)
{
    const QueryRows info = from.select(QStringLiteral("PRAGMA table_info(") + sqlName(table) + QLatin1Char(')'));
    if (!info.ok || info.isEmpty())
        return false;
    QStringList columns{QStringLiteral("id")}, definitions{QStringLiteral("id INTEGER PRIMARY KEY")};
    for (qsizetype i = 0; i < info.size(); ++i) {
        const QString name = info.value(i, QStringLiteral("name"));
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        columns << sqlName(name);
        definitions << sqlName(name) + QLatin1Char(' ') + info.value(i, QStringLiteral("type"));
    }
    Database::Scope scope(to);
    if (!to.exec(QStringLiteral("Create Table if not exists ") + sqlName(table) + QStringLiteral(" (")
                 + definitions.join(QLatin1Char(',')) + QLatin1Char(')')))
        return false;

    const QString head = QStringLiteral("Insert into ") + sqlName(table) + QStringLiteral(" (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") values ");
    const QString rowMarks = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    const qsizetype batchRows = rowsPerInsert(columns.size());
    // Full batches share one statement text, so the engine prepares it once.
    const QString fullBatch = head + QStringList(batchRows, rowMarks).join(QLatin1Char(','));
    bool ok = true;
    SqlValues batch;
    qsizetype batched = 0;
    // With 200 rows to a batch, 450 rows go as 200, 200 and 50, the last with a shorter statement
    // of its own.
    const auto flush = [&] {
        if (batched == 0)
            return;
        const QString statement = batched == batchRows ? fullBatch : head + QStringList(batched, rowMarks).join(QLatin1Char(','));
        ok = to.exec(statement, batch) && ok;
        batch.clear();
        batched = 0;
    };
    // ok is tested after forEachRow, so that a failure flush met during the reading is kept; with
    // the operands the other way round it would be overwritten.
    ok = from.forEachRow(QStringLiteral("Select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + sqlName(table)
                             + QStringLiteral(" order by id"),
                         [&](int count, const char* const* values, const char* const*) {
                             for (int i = 0; i < count; ++i)
                                 batch << (values[i] ? SqlValue(Database::widen(values[i])) : SqlValue(nullptr));
                             if (++batched == batchRows)
                                 flush();
                         })
        && ok;
    flush();
    // Rows added later on the server take ids after the copied ones.
    if (ok && isServerLocation(to.path())) {
        // The name is quoted and in lower case because pg_get_serial_sequence reads it as an
        // identifier. With false as its last argument setval makes the given number the next id:
        // 58 after a highest id of 57, 1 for an empty table.
        const QString sequenceOf = QLatin1Char('"') + table.toLower().replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        (void)to.select(QStringLiteral("Select setval(pg_get_serial_sequence(?, 'id'), coalesce(max(id), 0) + 1, false) from ") + sqlName(table),
                        {sequenceOf});
    }
    if (!ok)
        scope.rollback();
    return ok;
}

} // namespace kestrum
