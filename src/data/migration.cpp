#include "data/migration.h"

#include "data/engine.h"

#include <algorithm>

namespace kestrum {

namespace {
// Rows per insert: many at once save round trips to a server, within the placeholders an
// engine takes in one statement (999 in the oldest SQLite libraries).
qsizetype rowsPerInsert(qsizetype columns)
{
    return std::clamp<qsizetype>(999 / qMax<qsizetype>(columns, 1), 1, 200);
}
} // namespace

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

qint64 countRows(Database& d, const QString& table)
{
    const QueryRows r = d.select(QStringLiteral("Select count(*) from ") + sqlName(table));
    return r.ok && !r.isEmpty() ? r.value(0, 0).toLongLong() : -1;
}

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
    const auto flush = [&] {
        if (batched == 0)
            return;
        const QString statement = batched == batchRows ? fullBatch : head + QStringList(batched, rowMarks).join(QLatin1Char(','));
        ok = to.exec(statement, batch) && ok;
        batch.clear();
        batched = 0;
    };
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
        const QString sequenceOf = QLatin1Char('"') + table.toLower().replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        (void)to.select(QStringLiteral("Select setval(pg_get_serial_sequence(?, 'id'), coalesce(max(id), 0) + 1, false) from ") + sqlName(table),
                        {sequenceOf});
    }
    if (!ok)
        scope.rollback();
    return ok;
}

} // namespace kestrum
