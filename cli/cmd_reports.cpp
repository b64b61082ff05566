// Printing from the command line: the documents go straight to a PDF file, no dialog.
#include "cli/cli.h"

#include "bom/allrows.h"
#include "bom/assemblytree.h"
#include "bom/rollup.h"
#include "data/appdata.h"
#include "data/records.h"
#include "data/settings.h"
#include "orders/documentdata.h"
#include "orders/recordstore.h"
#include "platform/widgets/printing.h"
#include "reports/dashboardview.h"
#include "reports/purchaseorder.h"
#include "reports/schedulewindow.h"
#include "reports/tableprint.h"

#include <QFileInfo>

namespace kestrum::cli {
namespace {

// Registers the print and dashboard commands, which write a document to a file. Both check the
// argument count and the file extension before they open the data store, then look up the named
// item and hand it to the report code, whose success flag becomes the exit status. Wrong arguments
// end with status 2 and a failed write with 1; on success the file name goes to standard output.
bool isPdf(const QString& file) { return file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive); }

int written(bool ok, const QString& file)
{
    if (!ok) {
        usageError(QStringLiteral("could not write ") + file);
        // Not the 2 that usageError returns: a failed write stays distinct from a wrong argument.
        return 1;
    }
    out(file);
    return 0;
}

TableDef* tableNamed(const QString& name)
{
    TableDef* def = appData().table(name);
    if (!def)
        usageError(QStringLiteral("no table ") + name);
    return def;
}

int runPrint(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 3, 4))
        return usageError(args.error);
    const QString what = pos[0];
    const QString file = pos.last();
    // Only record names both a table and a row; positional() lets three or four arguments through,
    // so the exact count is settled here.
    const int expected = what == QLatin1String("record") ? 4 : 3;
    if (pos.size() != expected)
        return usageError(QStringLiteral("wrong number of arguments for print ") + what);
    if (!isPdf(file))
        return usageError(QStringLiteral("the output file must end in .pdf"));
    openDataStore(ctx);
    PdfPrinting pdf(QFileInfo(file).absoluteFilePath());
    // pdf is declared before the guard, so it is destroyed after it and outlives the guard's use
    // of the pointer.
    PrintingGuard guard(&pdf);
    if (what == QLatin1String("po")) {
        if (purchaseOrderId(pos[1]) <= 0)
            return usageError(QStringLiteral("no purchase order ") + pos[1]);
        return written(printPurchaseOrder(nullptr, pos[1]), file);
    }
    if (what == QLatin1String("table")) {
        const TableDef* stored = tableNamed(pos[1]);
        if (!stored)
            return 2;
        // The columns and widths the grid shows for the table.
        TableDef def = *stored;
        // Works on a copy, so the display settings do not alter the definition that appData()
        // holds.
        loadTableDisplay(def, def.name);
        return written(printTable(nullptr, visibleRowsOf(def), def), file);
    }
    if (what == QLatin1String("record")) {
        const TableDef* def = tableNamed(pos[1]);
        bool ok = false;
        const qint64 id = pos[2].toLongLong(&ok);
        if (!def)
            return 2;
        // Text that is not a whole number leaves ok false and is turned down before any lookup.
        // Only the id column is asked for, because just the row's existence matters.
        if (!ok || rowById(def->name, id, {QStringLiteral("id")}).isEmpty())
            return usageError(QStringLiteral("no record ") + pos[2] + QStringLiteral(" in ") + def->name);
        return written(printRecord(nullptr, *def, id), file);
    }
    if (what == QLatin1String("schedule")) {
        if (buildOrderRow(pos[1], {QStringLiteral("id")}).isEmpty())
            return usageError(QStringLiteral("no build order ") + pos[1]);
        return written(printSchedule(nullptr, pos[1]), file);
    }
    return usageError(QStringLiteral("print what? table, record, po or schedule"));
}

int runDashboard(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 2, 2))
        return usageError(args.error);
    // suffix() takes what follows the last dot, so Board.v2.PDF gives pdf.
    const QString suffix = QFileInfo(pos[1]).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
        return usageError(QStringLiteral("the output file must end in .png or .pdf"));
    openDataStore(ctx);
    loadAssemblies(assemblyList());
    const int entry = assemblyList().indexOf(pos[0]);
    if (entry < 0)
        return usageError(pos[0] + QStringLiteral(" is not an assembly"));
    const QString assembly = assemblyList().entries[entry].name;
    // The labour figure the bill panel shows for the assembly.
    QList<BomPanel> panels(1);
    const double labor = laborCost(panels, assembly);
    const DashboardData data = buildDashboard(assembly, labor);
    // usageError serves only to print here: its result is dropped, so a cycle is reported on
    // standard error and the dashboard is still saved.
    for (const QString& cycle : data.cycles)
        usageError(QStringLiteral("a bill contains itself: ") + cycle);
    return written(saveDashboard(data, QFileInfo(pos[1]).absoluteFilePath()), pos[1]);
}

// Constructing this static object adds the command to the registry before main runs. The final
// true marks it as drawing, which commandNeedsGui reads.
const Register regDashboard({QStringLiteral("dashboard"),
                             QStringLiteral("dashboard ASSEMBLY FILE.png|FILE.pdf  the product dashboard of an assembly as an image or PDF"),
                             runDashboard, true});
const Register regPrint({QStringLiteral("print"),
                         QStringLiteral("print table TABLE FILE.pdf | record TABLE ROWID FILE.pdf | po PONUMBER FILE.pdf | "
                                        "schedule ORDER FILE.pdf  print to a PDF file"),
                         runPrint, true});

} // namespace
} // namespace kestrum::cli
