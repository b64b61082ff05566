/*
 * Moves bills and tables between files and the data store, and compares two bills. Each command is
 * a run function handed to a Register constant at the end; it returns 0 when done, 1 when the
 * operation failed, and usageError's value for bad input. Import builds up an ImportPreview in
 * steps (file, header line, column choices) and passes it to runImport last, so a wrong argument
 * ends the command before anything is imported. Import and compare fill the assembly list after
 * opening the data store and before they work with assembly names.
 */
#include "cli/cli.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "exchange/bomfile.h"
#include "exchange/bomimport.h"
#include "exchange/bomrevision.h"
#include "exchange/csvexport.h"
#include "exchange/importpreview.h"

#include <QFile>
#include <QFileInfo>

namespace kestrum::cli {
namespace {

// The position in the list is the type number handed to ImportPreview::chooseFile, so the order of
// the names matters: "Semicolon" gives 1. An unknown name gives -1.
int fileTypeByName(const QString& name)
{
    static const QStringList names = {QStringLiteral("comma"), QStringLiteral("semicolon"), QStringLiteral("space"),
                                      QStringLiteral("bar"), QStringLiteral("tab"), QStringLiteral("colon")};
    return int(names.indexOf(name.toLower()));
}

// "HEADER=COLUMN" applied as a choice in the blue row; an error text when it cannot be.
QString applyMap(ImportPreview& preview, const QString& pair)
{
    // The last "=" splits the pair, so a header may hold one itself: "A=B=Part #" gives the header
    // "A=B" and the column "Part #".
    const qsizetype eq = pair.lastIndexOf(QLatin1Char('='));
    if (eq < 0)
        return QStringLiteral("--map needs HEADER=COLUMN: ") + pair;
    const QString header = pair.left(eq);
    const QString wanted = pair.mid(eq + 1);
    const int column = preview.columnOfHeader(header);
    if (column < 0)
        return QStringLiteral("no column with the header \"%1\"").arg(header);
    // Case is ignored in the comparison, but setMapping gets the preview's own spelling of the
    // choice, not the typed one.
    for (const QString& choice : preview.columnChoices)
        if (choice.compare(wanted, Qt::CaseInsensitive) == 0) {
            preview.setMapping(column, choice);
            return {};
        }
    return QStringLiteral("\"%1\" is not a database column the import can fill").arg(wanted);
}

int runImportCommand(Context& ctx, Args& args)
{
    const QString assembly = args.option(QStringLiteral("assembly"));
    const QString typeName = args.option(QStringLiteral("type"));
    const QString headerText = args.option(QStringLiteral("header-row"));
    const QStringList maps = args.options(QStringLiteral("map"));
    QStringList pos;
    if (!args.error.isEmpty() || !args.positional(pos, 1, 1))
        return usageError(args.error);
    if (assembly.isEmpty())
        return usageError(QStringLiteral("import needs --assembly NAME"));
    // -1 comes from a missing --type as well as from an unknown name; the test below tells them
    // apart by whether a name was given.
    const int type = typeName.isEmpty() ? -1 : fileTypeByName(typeName);
    if (!typeName.isEmpty() && type < 0)
        return usageError(QStringLiteral("--type must be comma, semicolon, space, bar, tab or colon"));
    // ok starts true when the option is absent, which leaves -1 for "not given". Otherwise toInt
    // decides: "0" passes, "abc" clears ok, and "-2" parses but fails the range test.
    bool ok = headerText.isEmpty();
    const int headerRow = ok ? -1 : headerText.toInt(&ok);
    if (!ok || (!headerText.isEmpty() && headerRow < 0))
        return usageError(QStringLiteral("--header-row must be a line number from 0"));
    const QString path = QFileInfo(pos[0]).absoluteFilePath();
    // Only whether it can be read: the preview reads the file, and a second copy of a large
    // one would double what the import holds.
    if (QFile probe(path); !probe.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read ") + pos[0]);

    openDataStore(ctx);
    ImportPreview preview;
    // As choosing the file does: the content decides the type and the header line unless
    // they are given.
    preview.chooseFile(path, type);
    // A file without a header line is read with the columns told from its cells.
    preview.selectHeader(headerRow >= 0                   ? headerRow
                         : preview.hasInferredColumns() ? -1
                                                        : qMax(0, preview.suggestedHeaderRow));
    // The maps are applied in the order given, over the columns as read with the header line
    // selected above. The first one that cannot be applied ends the command.
    for (const QString& m : maps) {
        const QString error = applyMap(preview, m);
        if (!error.isEmpty())
            return usageError(error);
    }
    for (int k = 0; k < preview.columnCount; ++k)
        out(preview.headerTexts[k] + QStringLiteral(" -> ") + preview.mapping[k]);
    if (!preview.mappingNote().isEmpty())
        out(preview.mappingNote());

    // The list has to be filled before runImport, which gets the assembly by name alone.
    loadAssemblies(assemblyList());
    const ImportOutcome outcome = runImport(preview, assembly);
    if (!outcome.ran)
        return 1;
    out(importResultText(outcome));
    return 0;
}

// The difference between two assemblies' bills, as an update from the first to the second
// would make it.
int runCompareCommand(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.error.isEmpty() || !args.positional(pos, 2, 2))
        return usageError(args.error);
    openDataStore(ctx);
    loadAssemblies(assemblyList());
    for (const QString& name : pos)
        if (!isAssembly(name))
            return usageError(QStringLiteral("no assembly ") + name);
    // Each read has its own flag, so a bill that could not be read ends the command. Compared as
    // an empty bill, it would show every line of the other one as added or removed.
    bool okFrom = false, okTo = false;
    const QList<BillEntry> from = readBill(pos[0], &okFrom);
    const QList<BillEntry> to = readBill(pos[1], &okTo);
    if (!okFrom || !okTo)
        return 1;
    const BillDifference diff = compareBills(from, to);
    for (const QString& line : differenceLines(diff))
        out(line);
    out(differenceSummary(diff));
    return 0;
}

int runExportCommand(Context& ctx, Args& args)
{
    QStringList pos;
    if (!args.positional(pos, 2, 2))
        return usageError(args.error);
    openDataStore(ctx);
    const TableDef* def = appData().table(pos[0]);
    if (!def)
        return usageError(QStringLiteral("unknown table ") + pos[0] + QStringLiteral(" (one of ") +
                          recordTableNames().join(QStringLiteral(", ")) + QLatin1Char(')'));
    // exportTableCsv answers true for success, while an exit status needs 0 for it.
    return exportTableCsv(*def, pos[1]) ? 0 : 1;
}

const Register importReg({QStringLiteral("import"),
                          QStringLiteral("import FILE --assembly NAME [--type comma|semicolon|space|bar|tab|colon] "
                                         "[--header-row N] [--map \"HEADER=COLUMN\"]...  import a CAD BOM file as a new assembly, or "
                                         "onto an existing one as its new revision (asked; --yes agrees)"),
                          runImportCommand});
const Register compareReg({QStringLiteral("compare"),
                           QStringLiteral("compare A B           the lines B adds (+), removes (-) and changes (~) against A"),
                           runCompareCommand});
const Register exportReg({QStringLiteral("export"),
                          QStringLiteral("export TABLE FILE     write a table as a CSV file"), runExportCommand});

} // namespace
} // namespace kestrum::cli
