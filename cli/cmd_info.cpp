#include "cli/cli.h"

#include "data/appdata.h"
#include "data/database.h"
#include "data/engine.h"
#include "data/migration.h"

namespace kestrum::cli {
namespace {

int runInfo(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 0, 0))
        return usageError(args.error);
    openDataStore(ctx);
    out(appData().dataFolder);
    out(displayLocation(db().path()));  // never a password given in the address
    int status = 0;
    for (const QString& table : recordTableNames()) {
        const qint64 n = countRows(db(), table);
        // A count that could not be read is said to be unread, never printed as 0.
        if (n < 0)
            status = 1;
        out(table + QLatin1Char(' ') + (n < 0 ? QStringLiteral("unreadable") : QString::number(n)));
    }
    return status;
}

const Register reg({QStringLiteral("info"),
                    QStringLiteral("info                 initialise the data store; print its folder, database and row counts"),
                    runInfo});

} // namespace
} // namespace kestrum::cli
