/*
 * Provides four commands that read or change bills through the same tree and grid code as the
 * program. Each one checks its positional arguments before openDataStore, so a malformed call ends
 * without touching the data. Editing and rolling up use a GridState with no view behind it, which
 * needs the assembly list and its panels loaded first. Bad arguments and unknown names return the
 * status of usageError; a failed read or a refused edit returns 1.
 */
#include "cli/cli.h"

#include "bom/assemblytree.h"
#include "bom/bomgrid.h"
#include "bom/linerules.h"
#include "bom/rollup.h"
#include "data/appdata.h"
#include "data/records.h"

namespace kestrum::cli {
namespace {

void printItems(const QList<TreeItem>& items, int depth)
{
    static const char* const kStatus[] = {"", " [Hold]", " [Archive]"};
    for (const TreeItem& item : items) {
        // An item whose entry lies outside the assembly list counts as status 0 and prints without
        // a mark.
        const int status = item.entry >= 0 && item.entry < assemblyList().entries.size() ? assemblyList().entries[item.entry].status : 0;
        out(QString(depth * 2, QLatin1Char(' ')) + item.text + QLatin1String(kStatus[status]));
        printItems(item.children, depth + 1);
    }
}

int runTree(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 0, 0))
        return usageError(args.error);
    openDataStore(ctx);
    printItems(fillAssemblyTree(QString()).roots, 0);
    return 0;
}

// A grid without a view, on the bills of one assembly.
GridState headlessGrid(const QString& table, const QString& assembly)
{
    GridState grid{table, assembly, {}, {}};
    // Takes the place of a view: a rule that asks for a new tree still has it filled, and the
    // result is dropped.
    grid.hooks.refillTree = [](const QString& select) { fillAssemblyTree(select); };
    return grid;
}

int runEdit(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 4, 4))
        return usageError(args.error);
    bool isNumber = false;
    // The conversion must take the whole text, so "12x" is refused here, before the store is
    // opened.
    const qint64 id = pos[1].toLongLong(&isNumber);
    if (!isNumber)
        return usageError(QStringLiteral("ROWID must be a number: ") + pos[1]);
    openDataStore(ctx);
    const TableDef* def = appData().table(pos[0]);
    if (!def)
        return usageError(QStringLiteral("unknown table ") + pos[0]);
    const int col = def->indexOf(pos[2]);
    if (col < 0)
        return usageError(QStringLiteral("unknown column ") + pos[2] + QStringLiteral(" in ") + def->name);
    // From here on the names come from the table definition, not from what was typed.
    const QString column = def->columns[col].name;
    // The grid shows these cells read-only: the command line does not write them either.
    if (def->columns[col].readOnly)
        return usageError(QStringLiteral("the column ") + column + QStringLiteral(" of ") + def->name + QStringLiteral(" is read-only"));
    // Rows of these two tables belong to an assembly, which is read as a second column and picked
    // up below as value(0, 1). For other tables the assembly stays empty.
    const bool bill = def->name == QLatin1String("BOM") || def->name == QLatin1String("TASK");
    const QueryRows row = rowById(def->name, id, bill ? QStringList{column, QStringLiteral("Assembly")} : QStringList{column});
    // A read that fails is told apart from one that finds no row, which counts as a bad argument.
    if (!row.ok)
        return 1;
    if (row.isEmpty())
        return usageError(QStringLiteral("no row %1 in %2").arg(id).arg(def->name));
    loadAssemblies(assemblyList());
    const QString assembly = bill ? row.value(0, 1) : QString();
    GridState grid = headlessGrid(def->name, assembly);
    reloadPanels(grid);
    // The edit carries both the stored value just read and the new one from the command line.
    const RuleResult result = commitCell(grid, EditContext{def->name, column, id, assembly, row.value(0, 0), pos[3]});
    // The tree's check of bills that contain each other speaks as it does in the program.
    if (result.assembliesChanged)
        fillAssemblyTree(grid.currentAssembly);
    return result.accepted ? 0 : 1;
}

int runRollup(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 1, 1))
        return usageError(args.error);
    openDataStore(ctx);
    loadAssemblies(assemblyList());
    const int entry = assemblyList().indexOf(pos[0]);
    if (entry < 0)
        return usageError(QStringLiteral("no assembly ") + pos[0]);
    // Uses the name held in the list, not the typed one.
    GridState grid = headlessGrid(QStringLiteral("BOM"), assemblyList().entries[entry].name);
    reloadPanels(grid);
    rollUpPanels(grid);
    Database::Scope scope;
    // Goes from the last panel to the first, the order that the usage text calls deepest first.
    // The costs are looked up after the roll-up, not taken from the panels.
    for (qsizetype i = grid.panels.size() - 1; i >= 0; --i) {
        const QString& a = grid.panels[i].assembly;
        out(a + QLatin1Char(' ')
            + findPart(a, {QStringLiteral("Part Cost")}).value(0, 0));
    }
    return 0;
}

int runUsedOn(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 1, 1))
        return usageError(args.error);
    openDataStore(ctx);
    const QueryRows r = findPart(pos[0], {QStringLiteral("Used On")});
    if (!r.ok)
        return 1;
    if (r.isEmpty())
        return usageError(QStringLiteral("no part ") + pos[0]);
    // Prints the column as it is stored; nothing is worked out again here.
    out(r.value(0, 0));
    return 0;
}

// These objects exist for their constructors, which register the commands during static
// initialisation. The run functions are local to this source file and are reached only through
// them.
const Register regTree({QStringLiteral("tree"), QStringLiteral("tree                 print the assembly tree, two spaces of indent per level"), runTree});
const Register regEdit({QStringLiteral("edit"),
                        QStringLiteral("edit TABLE ROWID COLUMN VALUE  commit a cell edit through the grid's rules"), runEdit});
const Register regRollup({QStringLiteral("rollup"),
                          QStringLiteral("rollup ASSEMBLY      roll up the assembly and its sub-assemblies, deepest first; print their costs"),
                          runRollup});
const Register regUsedOn({QStringLiteral("used-on"), QStringLiteral("used-on PART         print the stored Used On text of the part"), runUsedOn});

} // namespace
} // namespace kestrum::cli
