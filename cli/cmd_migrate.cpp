// kestrum migrate FROM TO: copies a data set's tables (settings included) to an empty location.
#include "cli/cli.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/engine.h"
#include "data/schema.h"

namespace kestrum::cli {
namespace {

QStringList tableNames(Database& d)
{
    QStringList names;
    const QueryRows r = d.select(QStringLiteral("Select name from sqlite_master where type = 'table' order by name"));
    for (const auto& row : r.rows)
        if (!row.value(0).startsWith(QLatin1String("sqlite_")))
            names << row.value(0);
    return names;
}

QString rowCount(Database& d, const QString& table)
{
    const QString n = d.queryText(QStringLiteral("Select count(*) from %1").arg(sqlName(table)));
    return d.lastFailed() ? QStringLiteral("?") : n;
}

// Creates the table on the target with the source's columns and types, then copies every row
// with its id, in one transaction.
bool copyTable(Database& from, Database& to, const QString& table)
{
    const QueryRows info = from.select(QStringLiteral("PRAGMA table_info(%1)").arg(sqlName(table)));
    if (!info.ok || info.isEmpty())
        return false;
    QStringList columns, definitions{QStringLiteral("id INTEGER PRIMARY KEY")};
    for (qsizetype i = 0; i < info.size(); ++i) {
        const QString name = info.value(i, QStringLiteral("name"));
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        columns << sqlName(name);
        definitions << sqlName(name) + QLatin1Char(' ') + info.value(i, QStringLiteral("type"));
    }
    Database::Scope scope(to);
    to.queryText(QStringLiteral("Create Table if not exists %1 (%2)").arg(sqlName(table), definitions.join(QLatin1Char(','))));
    if (to.lastFailed())
        return false;
    const QString head = QStringLiteral("Insert into %1 (id%2) values ").arg(sqlName(table), columns.isEmpty() ? QString() : QLatin1Char(',') + columns.join(QLatin1Char(',')));
    bool ok = true;
    QStringList batch;
    auto flush = [&] {
        if (!batch.isEmpty()) {
            to.queryText(head + batch.join(QLatin1Char(',')));
            ok = ok && !to.lastFailed();
            batch.clear();
        }
    };
    const QString select = QStringLiteral("Select id%1 from %2 order by id")
                               .arg(columns.isEmpty() ? QString() : QLatin1Char(',') + columns.join(QLatin1Char(',')), sqlName(table));
    ok = from.forEachRow(select, [&](int count, const char* const* values, const char* const*) {
        QStringList row;
        for (int i = 0; i < count; ++i)
            row << (values[i] ? sqlText(Database::widen(values[i])) : QStringLiteral("NULL"));
        batch << QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
        if (batch.size() >= 200)
            flush();
    }) && ok;
    flush();
    // Rows added later on the server take ids after the copied ones.
    if (ok && isServerLocation(to.path()))
        to.queryText(QStringLiteral("Select setval(pg_get_serial_sequence(%1, 'id'), coalesce(max(id), 0) + 1, false) from %2")
                         .arg(sqlText(QLatin1Char('"') + table.toLower().replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"')),
                              sqlName(table)));
    if (!ok)
        scope.rollback();
    return ok;
}

// Where a location's database is: the file inside a folder, or the server's address.
QString databaseOf(const QString& location)
{
    if (isServerLocation(location))
        return location;
    AppData probe;
    resolveDataLocation(probe, location);
    return probe.databasePath();
}

int runMigrate(Context&, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 2, 2))
        return usageError(args.error);
    Database from, to;
    from.setPath(databaseOf(pos[0]));
    to.setPath(databaseOf(pos[1]));
    if (from.path() == to.path())
        return usageError(QStringLiteral("the source and the target are the same"));
    const QStringList targetTables = tableNames(to);
    if (to.lastFailed())
        return usageError(QStringLiteral("cannot read the target ") + displayLocation(pos[1]));
    for (const QString& t : targetTables)
        if (rowCount(to, t) != QLatin1String("0"))
            return usageError(QStringLiteral("the target is not empty (table %1 has rows)").arg(t));
    const QStringList tables = tableNames(from);
    if (from.lastFailed() || tables.isEmpty())
        return usageError(QStringLiteral("no tables to copy in ") + displayLocation(pos[0]));
    int status = 0;
    for (const QString& table : tables) {
        const bool copied = copyTable(from, to, table);
        const QString a = rowCount(from, table), b = rowCount(to, table);
        out(table + QLatin1Char(' ') + a + (a == b ? QString() : QStringLiteral(" (copied: %1)").arg(b)));
        if (!copied || a != b)
            status = 1;
    }
    if (status != 0)
        std::fprintf(stderr, "kestrum: the copy is incomplete\n");
    return status;
}

const Register reg({QStringLiteral("migrate"),
                    QStringLiteral("migrate FROM TO       copy every table and setting of a data location (folder or server "
                                   "address) to an empty one; print each table's rows"),
                    runMigrate});

} // namespace
} // namespace kestrum::cli
