// `kestrum import` and `kestrum export` on CAD-style files.
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kestrum::test;

// The runs share one data folder and one settings file, so each sees what the earlier ones stored;
// the export at the end holds both imported assemblies.
TEST(CliExchange, ImportThenExport)
{
    QTemporaryDir dir;
    const QByteArray settings = (dir.path() + "/settings.ini").toLocal8Bit();
    const QString kicad = testDataPath("exchange/kicad_grouped.csv");
    // The target "part #" is given in lower case on purpose; the mapping must be printed with the
    // column's proper name.
    const ToolRun r = runTool({"--data", dir.path(), "import", kicad, "--assembly", "KICAD-BOARD", "--map",
                               "Reference=Reference Designator", "--map", "MPN=part #", "--map", "Manufacturer=Manufacturer"},
                              settings);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Reference -> Reference Designator\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("MPN -> Part #\n"));
    // The connector marked DNP is counted as such.
    const char* result = "006 records added\n1 lines are not fitted: quantity 0, comment DNP\n";
    EXPECT_TRUE(r.out.endsWith(result)) << r.out.toStdString();
    // The same result also goes to the error stream behind "Import: ", and nothing else may be
    // there.
    EXPECT_EQ(r.err, QStringLiteral("Import: ") + QLatin1String(result));

    // The same name again is refused; the type option and header row reach the preview.
    const ToolRun again = runTool({"--data", dir.path(), "import", kicad, "--assembly", "kicad-board"}, settings);
    // Only the case of the name differs, which does not make it a new assembly. Without --yes the
    // import ends with 1.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("Assembly Name already exists"));
    const ToolRun eagle = runTool({"--data", dir.path(), "import", testDataPath("exchange/eagle_partlist.txt"), "--assembly",
                                   "NODE", "--type", "space", "--header-row", "8", "--map", "Value=Part #"},
                                  settings);
    EXPECT_EQ(eagle.exitCode, 0) << eagle.err.toStdString();
    EXPECT_TRUE(eagle.out.startsWith("Part -> Reference Designator\nValue -> Part #\nDevice -> Not Used\n"))
        << eagle.out.toStdString();
    // JP1, without a value, by its device and package
    EXPECT_TRUE(eagle.out.endsWith("005 records added\n1 lines took their part number from other columns\n"))
        << eagle.out.toStdString();

    const QString csv = dir.path() + "/bom.csv";
    // The table name is given in lower case and must be accepted.
    ASSERT_EQ(runTool({"--data", dir.path(), "export", "bom", csv}, settings).exitCode, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Splitting after the last line end yields one empty entry, so 1 + 1 + 6 + 5 + 1 = 14.
    ASSERT_EQ(lines.size(), 14);  // title, header, 6 + 5 lines, nothing after the last line end
    EXPECT_TRUE(lines[1].startsWith(" Assembly,Item,Part #,Quantity,"));
    // Two designators make a quantity of 2. Their comma forces quotes around the field, or the
    // columns after it would shift.
    EXPECT_TRUE(lines[2].startsWith("KICAD-BOARD,1,GRM21BR61E475KA12L,2,\"C1,C4\",")) << lines[2].constData();
    // Indexes 2 to 7 are the six KICAD-BOARD lines and 8 to 12 the five of NODE, so this is the
    // last one.
    EXPECT_TRUE(lines[12].startsWith("NODE,5,")) << lines[12].constData();
}

// Without --type, --header-row and --map the tool has to work out the layout alone, and it must
// print what it decided, including the column it uses for want of a part number.
TEST(CliExchange, ImportWithNoOptionsFindsTypeAndHeaderLine)
{
    QTemporaryDir dir;
    const QByteArray settings = (dir.path() + "/settings.ini").toLocal8Bit();
    const ToolRun r = runTool({"--data", dir.path(), "import", testDataPath("exchange/cad/orcad.bom"), "--assembly", "PRE"},
                              settings);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Item -> Item\nQuantity -> Quantity\nReference -> Reference Designator\nPart -> Part #\n"
                                 "No column names a part number: \"Part\" stands in for it.\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("002 records added\n2 lines took their part number from other columns\n"));

    // Goes into the same store under another assembly name, so the PRE import is not in its way.
    const ToolRun sections = runTool({"--data", dir.path(), "import", testDataPath("exchange/cad/sheet_sections.tsv"),
                                      "--assembly", "MIX"}, settings);
    EXPECT_TRUE(sections.out.endsWith("002 records added\n1 rows without a part number were skipped\n"
                                      "1 lines took their part number from other columns\nleft out row 5: a heading\n"))
        << sections.out.toStdString();
}

TEST(CliExchange, BadArgumentsFailWithOneLine)
{
    const QString kicad = testDataPath("exchange/kicad_grouped.csv");
    // Each list has one thing wrong: a missing assembly, a missing file name, an unknown type, a
    // header row that is no number, a file that does not exist, an unknown source column, a target
    // that cannot be mapped, an export without a file and an unknown table.
    for (const QStringList& args :
         {QStringList{"import", kicad}, QStringList{"import", "--assembly", "A"}, QStringList{"import", kicad, "--assembly", "A", "--type", "dot"},
          QStringList{"import", kicad, "--assembly", "A", "--header-row", "x"}, QStringList{"import", "missing.csv", "--assembly", "A"},
          QStringList{"import", kicad, "--assembly", "A", "--map", "Nope=Part #"},
          QStringList{"import", kicad, "--assembly", "A", "--map", "MPN=Stock"}, QStringList{"export", "BOM"},
          QStringList{"export", "NOTATABLE", "x.csv"}}) {
        // A new folder for each case, so nothing left by one can change the outcome of the next.
        QTemporaryDir dir;
        const ToolRun r = runTool(QStringList{"--data", dir.path()} + args, (dir.path() + "/s.ini").toLocal8Bit());
        // Bad arguments end with 2, unlike an import that was understood but refused, which ends
        // with 1.
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        // The final line end is trimmed first, so no remaining line end means a single line.
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("kestrum: ")) << r.err.toStdString();
    }
}

TEST(CliExchange, ImportOntoAnAssemblyUpdatesItWhenAgreedAndCompareShowsTheSame)
{
    QTemporaryDir dir;
    const QByteArray settings = (dir.path() + "/settings.ini").toLocal8Bit();
    // Returns the full path. The QFile closes as the lambda ends, so the bytes are on disk before
    // the tool reads them.
    auto file = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.path() + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString rev1 = file("rev1.csv", "Ref,MPN,Qty\nR1,RES-1,1\nC1,CAP-1,1\nU1,IC-1,1\n");
    // Against rev1, RES-1 goes from one to two, CAP-1 stays and IC-1 gives way to IC-2: one line
    // for each count in the result.
    const QString rev2 = file("rev2.csv", "Ref,MPN,Qty\n\"R1,R2\",RES-1,2\nC1,CAP-1,1\nU2,IC-2,1\n");
    // BOARD is updated below, while BOARD-A keeps the first revision for the comparison.
    for (const char* name : {"BOARD", "BOARD-A"})
        ASSERT_EQ(runTool({"--data", dir.path(), "import", rev1, "--assembly", name}, settings).exitCode, 0);

    // Asked, and without --yes not agreed: nothing changes.
    const ToolRun asked = runTool({"--data", dir.path(), "import", rev2, "--assembly", "BOARD"}, settings);
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_TRUE(asked.err.contains("Update it from the file?")) << asked.err.toStdString();
    // Used for the update and the comparison alike, which fixes both the wording and the order:
    // changed, added, removed.
    const char* changes = "~ RES-1  qty 1 -> 2  designators R1 -> R1,R2\n+ IC-2  qty 1  U2\n- IC-1  qty 1  U1\n";
    const ToolRun updated = runTool({"--data", dir.path(), "--yes", "import", rev2, "--assembly", "BOARD"}, settings);
    ASSERT_EQ(updated.exitCode, 0) << updated.err.toStdString();
    EXPECT_TRUE(updated.out.endsWith(QStringLiteral("Assembly updated: 1 added, 1 removed, 1 changed, 1 unchanged\n")
                                     + QLatin1String(changes)))
        << updated.out.toStdString();

    // The revision against the one before: the same difference.
    const ToolRun compared = runTool({"--data", dir.path(), "compare", "BOARD-A", "BOARD"}, settings);
    ASSERT_EQ(compared.exitCode, 0) << compared.err.toStdString();
    // The older assembly is named first; the other way round, added and removed would swap. Here
    // the counts follow the changes, while the update prints them before.
    EXPECT_EQ(compared.out, QLatin1String(changes) + QStringLiteral("1 added, 1 removed, 1 changed, 1 unchanged\n"));
    // An unknown assembly is an error, not an empty bill from which everything was removed.
    EXPECT_NE(runTool({"--data", dir.path(), "compare", "BOARD", "NONE"}, settings).exitCode, 0);
}
