/*
 * Runs lookup, file choice and writing in that order, so an unknown table returns before the user
 * is asked for a file.
 */
#include "shell/exportcommand.h"

#include "data/appdata.h"
#include "exchange/csvexport.h"

namespace kestrum {

QString exportGridTable(const QString& table)
{
    const TableDef* def = appData().table(table);
    if (!def)
        return {};
    const QString file = chooseExportFile(table);
    if (file.isEmpty() || !exportTableCsv(*def, file))
        return {};
    return file;
}

} // namespace kestrum
