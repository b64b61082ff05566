// kestrum migrate FROM TO: copies a data set's tables (settings included) to an empty location.
#include "cli/cli.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/engine.h"
#include "data/migration.h"
#include "data/schema.h"

namespace kestrum::cli {
namespace {

QString rowCount(Database& d, const QString& table)
{
    const qint64 n = countRows(d, table);
    return n < 0 ? QStringLiteral("?") : QString::number(n);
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
    bool read = false;
    const QStringList targetTables = storedTableNames(to, &read);
    if (!read)
        return usageError(QStringLiteral("cannot read the target ") + displayLocation(pos[1]));
    for (const QString& t : targetTables)
        if (rowCount(to, t) != QLatin1String("0"))
            return usageError(QStringLiteral("the target is not empty (table %1 has rows)").arg(t));
    const QStringList tables = storedTableNames(from, &read);
    if (!read || tables.isEmpty())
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
