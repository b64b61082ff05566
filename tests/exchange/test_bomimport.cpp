// Import into the database: records written, designator merging, mapped columns, vendors,
// messages, progress, the one transaction and the guard against a second import.
#include "storedvalue.h"
#include "support/testenv.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/stamps.h"
#include "exchange/bomfile.h"
#include "exchange/bomimport.h"
#include "exchange/importpreview.h"
#include "platform/progress.h"

#include <QFile>

#include <optional>

using namespace kestrum;
using kestrum::test::DataStoreTest;
using kestrum::test::storedValue;
using namespace Qt::StringLiterals;
using kestrum::test::testDataPath;

namespace {
struct RecordingProgress : Progress {
    void setRange(int lo, int hi) override { range = {lo, hi}; }
    void setPosition(int p) override { positions << p; }
    void setStatus(const QString& t) override { statuses << t; }
    void pump() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }
    QPair<int, int> range;
    QList<int> positions;
    QStringList statuses;
    int pumps = 0;
    std::function<void()> onPump;
};
} // namespace

class BomImportTest : public DataStoreTest {
protected:
    void SetUp() override
    {
        DataStoreTest::SetUp();
        setProgress(&progressSink);
        pv.emplace();
    }
    void TearDown() override
    {
        setProgress(nullptr);
        DataStoreTest::TearDown();
    }
    QString write(const QByteArray& bytes, const char* name = "bom.csv")
    {
        const QString path = tmp.path() + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Reads the file with its header in row 0 (or the given row) and maps header=column pairs.
    void load(const QString& path, const QList<QPair<const char*, const char*>>& maps, int headerRow = 0, int type = -1)
    {
        pv->chooseFile(path, type);
        pv->selectHeader(headerRow);
        for (const auto& [header, column] : maps) {
            const int k = pv->columnOfHeader(QString::fromUtf8(header));
            ASSERT_GE(k, 0) << header;
            pv->setMapping(k, QString::fromUtf8(column));
        }
    }
    ImportOutcome run(const QString& name)
    {
        loadAssemblies(assemblyList());
        return runImport(*pv, name);
    }
    QString one(const QString& statement) { return sql(statement); }
    QString bomValue(const char* part, const char* column) { return firstValue("BOM", part, column); }
    QString partValue(const char* part, const char* column) { return firstValue("PART", part, column); }
    QString firstValue(const char* table, const char* part, const char* column)
    {
        return storedValue(QStringLiteral("Select ") + sqlName(QLatin1String(column)) + QStringLiteral(" from ") + QLatin1String(table)
                               + QStringLiteral(" where [Part #] = ? order by id limit 1"),
                           {QString::fromUtf8(part)});
    }

    std::optional<ImportPreview> pv;  // made once the data store is ready
    RecordingProgress progressSink;
};

TEST_F(BomImportTest, OneRowPerComponentBecomesOneLinePerPart)
{
    load(testDataPath(QStringLiteral("exchange/per_component.csv")),
         {{"Designator", "Reference Designator"}, {"Part Number", "Part #"}, {"Vendor", "Vendor"},
          {"Manufacturer", "Manufacturer"}, {"Qty", "Quantity"}});
    const ImportOutcome out = run(QStringLiteral("SENSOR-A"));
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.linesAdded, 3);
    EXPECT_EQ(out.resultName, QStringLiteral("SENSOR-A"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("003 records added")});
    EXPECT_EQ(prompts.messages().last().caption, QStringLiteral("Import"));

    EXPECT_EQ(count("BOM"), 3);
    EXPECT_EQ(bomValue("RC0603-10K", "Reference Designator"), QStringLiteral("R1,R2,R3"));
    EXPECT_EQ(bomValue("RC0603-10K", "Quantity"), QStringLiteral("3"));
    EXPECT_EQ(bomValue("RC0603-10K", "Item"), QStringLiteral("1"));
    EXPECT_EQ(bomValue("RC0603-10K", "Description"), QStringLiteral("Resistor 10k 1%"));
    EXPECT_EQ(bomValue("CC0603-100N", "Quantity"), QStringLiteral("1"));
    EXPECT_EQ(bomValue("CC0603-100N", "Assembly"), QStringLiteral("SENSOR-A"));

    // Parts: created once (the lower-case repeat is the same part), mapped columns written.
    EXPECT_EQ(count("PART"), 4);
    EXPECT_EQ(count("PART", "where [Part #] = 'SENSOR-A' and [Type] = 'Assembly' and [Make/Buy] = 'Make' and [Status] = 'OK'"), 1);
    EXPECT_EQ(partValue("RC0603-10K", "Type"), QStringLiteral("Part"));
    EXPECT_EQ(partValue("RC0603-10K", "Vendor"), QStringLiteral("Digi-Key"));
    EXPECT_EQ(partValue("CC0603-100N", "Manufacturer"), QStringLiteral("Samsung Electro-Mechanics"));
    EXPECT_EQ(partValue("CC0603-100N", "Description"), QStringLiteral("Capacitor 100n X7R"));
    EXPECT_EQ(partValue("CC0603-100N", "Used On"), QStringLiteral("SENSOR-A;"));
    EXPECT_FALSE(partValue("CC0603-100N", "Created").isEmpty());
    EXPECT_EQ(partValue("CC0603-100N", "User"), userName());

    // Vendors: every name of two characters or more, once; the one-letter maker is not one.
    EXPECT_EQ(sql("Select group_concat([Vendor], '|') from (Select [Vendor] from VENDOR order by id)"),
              QStringLiteral("Digi-Key|Yageo|Mouser|Samsung Electro-Mechanics"));
    EXPECT_EQ(sql("Select [Website] from VENDOR where [Vendor] = 'Samsung Electro-Mechanics'"),
              QStringLiteral("www.Samsung Electro-Mechanics.com"));

    // Progress: one pump per row, a status per row with a part number, position = lines added.
    EXPECT_EQ(progressSink.range, qMakePair(0, 7));  // the last two rows are empty
    EXPECT_EQ(progressSink.pumps, 7);
    EXPECT_EQ(progressSink.statuses.first(), QStringLiteral("Adding Line 1  Part:RC0603-10K"));
    EXPECT_EQ(progressSink.statuses.size(), 5);
    EXPECT_EQ(progressSink.positions, (QList<int>{0, 1, 1, 1, 2, 3}));
}

TEST_F(BomImportTest, RefusesBlankOrExistingAssemblyName)
{
    sql("Insert into PART ([Part #],[Type]) values ('MAIN','Assembly')");
    load(testDataPath(QStringLiteral("exchange/per_component.csv")), {{"Part Number", "Part #"}});
    // A blank name is refused; an existing one is offered an update, here declined.
    for (const auto& [name, icon] : {std::pair{"", MsgIcon::Information}, std::pair{"main", MsgIcon::Question}}) {
        prompts.clear();
        EXPECT_FALSE(run(QString::fromLatin1(name)).ran);
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.messages()[0].icon, icon);
        EXPECT_EQ(prompts.messages()[0].caption, QStringLiteral("Import"));
    }
    EXPECT_TRUE(prompts.texts().value(0).startsWith(QStringLiteral("Assembly Name already exists. Update it from the file?")));
    EXPECT_EQ(count("PART"), 1);
    EXPECT_EQ(count("BOM"), 0);
    EXPECT_EQ(count("VENDOR"), 0);
}

// A row naming the assembly itself, or an assembly whose bill already holds it, is left out and
// named; the other rows are imported and the assembly stays in the tree.
TEST_F(BomImportTest, RowsThatWouldMakeTheBillContainItselfAreRefusedByName)
{
    sql("Insert into PART ([Part #],[Type]) values ('TOP','Assembly')");
    sql("Insert into PART ([Part #],[Type]) values ('SELF','Part')");
    sql("Insert into BOM ([Assembly],[Item],[Part #],[Quantity]) values ('TOP','1','SELF','1')");
    load(write("Part,Qty\r\nR1,2\r\nself,1\r\nTOP,1\r\nC1,3\r\n"), {{"Part", "Part #"}, {"Qty", "Quantity"}});
    const ImportOutcome out = run(QStringLiteral("SELF"));
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.linesAdded, 2);
    EXPECT_EQ(count("BOM", "where [Assembly] = 'SELF'"), 2);
    EXPECT_EQ(count("BOM", "where lower([Part #]) in ('self','top') and [Assembly] = 'SELF'"), 0);
    ASSERT_EQ(prompts.messages().size(), 2) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(prompts.messages()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(prompts.texts()[0].contains("SELF: self, TOP")) << prompts.texts()[0].toStdString();
    prompts.clear();
    const AssemblyTree tree = fillAssemblyTree(QString());
    ASSERT_EQ(tree.roots.size(), 1);
    EXPECT_EQ(tree.roots[0].text, QStringLiteral("TOP"));
    ASSERT_EQ(tree.roots[0].children.size(), 1);
    EXPECT_EQ(tree.roots[0].children[0].text, QStringLiteral("SELF"));
    EXPECT_TRUE(tree.cycles.isEmpty());
}

// Cells the grid would refuse (a count or cost that is no sane number) are left out and named;
// the rows themselves are imported. A count followed by words keeps its number, on either engine.
TEST_F(BomImportTest, NumbersTheGridRefusesAreLeftOutByName)
{
    load(write("Part,Qty,Cost\r\nR1,1e308,0.5\r\nR2,4 pcs,abc\r\nR3,2,-1\r\nR4,3,inf\r\nR5,5pcs,1\r\n"),
         {{"Part", "Part #"}, {"Qty", "Quantity"}, {"Cost", "Part Cost"}});
    const ImportOutcome out = run(QStringLiteral("AMP"));
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.linesAdded, 5);
    EXPECT_EQ(bomValue("R1", "Quantity"), QStringLiteral("1"));
    EXPECT_EQ(bomValue("R2", "Quantity"), QStringLiteral("4"));
    EXPECT_EQ(bomValue("R5", "Quantity"), QStringLiteral("5"));
    EXPECT_EQ(bomValue("R1", "Part Cost"), QStringLiteral("0.5"));
    for (const char* part : {"R2", "R3", "R4"})
        EXPECT_EQ(partValue(part, "Part Cost"), QString()) << part;
    const QString said = prompts.texts().join('\n');
    for (const char* named : {"Quantity must be at most 1000000000; \"1e308\"", "Part Cost must be a number; \"abc\"",
                              "Part Cost must not be negative; \"-1\"", "\"inf\""})
        EXPECT_TRUE(said.contains(QString::fromUtf8(named))) << named << "\n" << said.toStdString();
}

// An assembly name typed with blanks around it names the same assembly as without them.
TEST_F(BomImportTest, AssemblyNameIsTrimmed)
{
    load(write("Part,Qty\r\nR1,2\r\n"), {{"Part", "Part #"}, {"Qty", "Quantity"}});
    EXPECT_EQ(run(QStringLiteral(" MAIN-BOARD ")).resultName, QStringLiteral("MAIN-BOARD"));
    EXPECT_EQ(count("PART", "where [Part #] = 'MAIN-BOARD'"), 1);
    EXPECT_EQ(count("BOM", "where [Assembly] = 'MAIN-BOARD'"), 1);
    prompts.clear();
    EXPECT_FALSE(run(QStringLiteral("MAIN-BOARD ")).ran);  // the same assembly: asked to update, and No
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("Assembly Name already exists"))) << prompts.texts()[0].toStdString();
}

TEST_F(BomImportTest, OnlyPartNumberMappedAndExistingParts)
{
    // An existing part lends its description and cost; a part of that name typed "Part" becomes
    // the assembly with its other columns kept.
    sql("Insert into PART ([Part #],[Type],[Description],[Part Cost],[Comments]) values "
        "('LM1117','Part','LDO 3.3V','0.42',''),('PWR-BOARD','Part','old','1.00','keep me')");
    load(write("Part,Ref\r\nLM1117,U1\r\nlm1117,U2\r\nNEW-1,X1\r\n,\r\n"), {{"Part", "Part #"}, {"Ref", "Not Used"}});
    const ImportOutcome out = run(QStringLiteral("PWR-BOARD"));
    EXPECT_EQ(out.linesAdded, 2);
    EXPECT_EQ(count("BOM"), 2);
    EXPECT_EQ(bomValue("LM1117", "Description"), QStringLiteral("LDO 3.3V"));
    EXPECT_EQ(bomValue("LM1117", "Part Cost"), QStringLiteral("0.42"));
    EXPECT_EQ(bomValue("LM1117", "Quantity"), QStringLiteral("1"));  // never an empty quantity
    EXPECT_EQ(bomValue("NEW-1", "Item"), QStringLiteral("2"));  // lines numbered in file order
    EXPECT_EQ(bomValue("NEW-1", "Description"), QString());
    EXPECT_EQ(count("PART", "where [Part #] = 'PWR-BOARD'"), 1);
    EXPECT_EQ(partValue("PWR-BOARD", "Type"), QStringLiteral("Assembly"));
    EXPECT_EQ(partValue("PWR-BOARD", "Comments"), QStringLiteral("keep me"));
    EXPECT_EQ(count("PART", "where lower([Part #]) = 'lm1117'"), 1);
}

TEST_F(BomImportTest, NoRowsStillMakesTheAssembly)
{
    load(write("Part,Ref\r\n"), {{"Part", "Part #"}});
    const ImportOutcome out = run(QStringLiteral("EMPTY"));
    EXPECT_TRUE(out.ran);
    EXPECT_EQ(out.resultName, QString());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("000 records added")});
    EXPECT_EQ(count("PART", "where [Part #] = 'EMPTY' and [Type] = 'Assembly'"), 1);
    EXPECT_EQ(recordsAddedText(5), QStringLiteral("005"" records added"));
    EXPECT_EQ(recordsAddedText(1234), QStringLiteral("1234 records added"));
}

TEST_F(BomImportTest, ColumnsWithTheSameMappingAreJoined)
{
    load(write("Part,D1,D2,Where\r\nP1,first,second,OTHER-ASM\r\nP2,,only second,\r\n"),
         {{"Part", "Part #"}, {"D1", "Description"}, {"D2", "Description"}, {"Where", "Assembly"}});
    run(QStringLiteral("ASM"));
    EXPECT_EQ(pv->mapping.mid(0, 4), (QStringList{"Part #", "Description", "", "Assembly"}));
    EXPECT_EQ(bomValue("P1", "Description"), QStringLiteral("first;second"));
    EXPECT_EQ(partValue("P1", "Description"), QStringLiteral("first;second"));
    EXPECT_EQ(bomValue("P2", "Description"), QStringLiteral(";only second"));
    // A column mapped to Assembly moves the new line to the assembly named in its cell; an
    // empty cell leaves it on the imported bill rather than on none.
    EXPECT_EQ(bomValue("P1", "Assembly"), QStringLiteral("OTHER-ASM"));
    EXPECT_EQ(bomValue("P2", "Assembly"), QStringLiteral("ASM"));
    EXPECT_EQ(bomValue("P1", "Quantity"), QStringLiteral("1"));
}

TEST_F(BomImportTest, DesignatorsMergeWithoutSpacesAndQuantityCounts)
{
    load(write("Ref,Part,Qty\r\n R 1 ,10K-0603,5\r\nR 2,10K-0603,7\r\nR3,10K-0603,9\r\n"),
         {{"Ref", "Reference Designator"}, {"Part", "Part #"}, {"Qty", "Quantity"}});
    run(QStringLiteral("ASM"));
    EXPECT_EQ(bomValue("10K-0603", "Reference Designator"), QStringLiteral("R1,R2,R3"));
    EXPECT_EQ(bomValue("10K-0603", "Quantity"), QStringLiteral("21"));  // each row's quantity adds

    // Without a mapped designator column a repeated part changes nothing and is not counted.
    prompts.clear();
    load(write("Part\r\nX\r\nX\r\n", "x.csv"), {});
    EXPECT_EQ(run(QStringLiteral("ASM2")).linesAdded, 1);
    EXPECT_EQ(count("BOM", "where [Assembly] = 'ASM2'"), 1);
}

TEST_F(BomImportTest, KicadGroupedExportKeepsSpecialCharacters)
{
    load(testDataPath(QStringLiteral("exchange/kicad_grouped.csv")),
         {{"Reference", "Reference Designator"}, {"MPN", "Part #"}, {"Value", "Description"},
          {"Manufacturer", "Manufacturer"}, {"Qty", "Quantity"}});
    EXPECT_EQ(pv->fileType, FileComma);
    run(QStringLiteral("KICAD-BOARD"));
    // The connector marked DNP is kept, bought never.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("006 records added\n1 lines are not fitted: quantity 0, comment DNP")});
    EXPECT_EQ(bomValue("USB4085-GF-A", "Quantity"), QStringLiteral("0"));
    EXPECT_EQ(bomValue("USB4085-GF-A", "Comments"), QStringLiteral("DNP"));
    EXPECT_EQ(bomValue("RC0603FR-0710KL", "Reference Designator"), QStringLiteral("R1,R2,R3"));
    EXPECT_EQ(bomValue("RC0603FR-0710KL", "Quantity"), QStringLiteral("3"));
    EXPECT_EQ(partValue("GRM21BR61E475KA12L", "Description"), QString::fromUtf8("4.7\u00b5F"));
    EXPECT_EQ(partValue("RC0603FR-074R7L", "Description"), QString::fromUtf8("4.7\u03a9"));
    EXPECT_EQ(count("VENDOR", "where [Vendor] = 'Texas Instruments'"), 1);
}

TEST_F(BomImportTest, EaglePartlistCellsAreTrimmed)
{
    load(testDataPath(QStringLiteral("exchange/eagle_partlist.txt")),
         {{"Part", "Reference Designator"}, {"Value", "Part #"}, {"Package", "Description"}}, 8);
    const ImportOutcome out = run(QStringLiteral("SENSOR-NODE"));
    EXPECT_EQ(out.linesAdded, 5);  // 10µF, 0.1uF, 4k7, ATMEGA328P-AU; JP1 takes its device
    EXPECT_EQ(bomValue("10\u00b5F", "Reference Designator"), QStringLiteral("C1,C2"));
    EXPECT_EQ(bomValue("4k7", "Description"), QStringLiteral("R0603"));
    EXPECT_EQ(bomValue("ATMEGA328P-AU", "Reference Designator"), QStringLiteral("U$1"));
    EXPECT_EQ(bomValue("PINHD-1X6", "Reference Designator"), QStringLiteral("JP1"));
}

TEST_F(BomImportTest, DatabaseErrorUndoesTheWholeImport)
{
    // A bill column the definition lists but the table lacks makes the mapped-column update fail.
    addColumnDef(*appData().table(QStringLiteral("BOM")), QStringLiteral("Ghost"), QStringLiteral("TEXT"), -1, 1, 0);
    load(write("Part,G\r\nP1,a\r\nP2,b\r\n"), {{"Part", "Part #"}, {"G", "Ghost"}});
    const ImportOutcome out = run(QStringLiteral("ASM"));
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(count("PART"), 0);
    EXPECT_EQ(count("BOM"), 0);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("The import was stopped by a database error; nothing was stored."));
    EXPECT_EQ(getGlobalParam(QStringLiteral("Import Dictionary")), QString());
}

TEST_F(BomImportTest, NoSecondImportWhileOneRuns)
{
    load(write("Part\r\nP1\r\nP2\r\n"), {{"Part", "Part #"}});
    ImportPreview other;
    QList<bool> nested;
    progressSink.onPump = [&] {
        EXPECT_TRUE(importRunning());
        nested << runImport(other, QStringLiteral("OTHER")).ran;
        // Nor does the preview being imported change under it.
        pv->setMapping(0, QStringLiteral("Description"));
        pv->selectHeader(1);
        EXPECT_EQ(pv->chooseFile(QStringLiteral("/x/other.bom"), -1), FileComma);
    };
    EXPECT_TRUE(run(QStringLiteral("ASM")).ran);
    EXPECT_EQ(nested, (QList<bool>{false, false, false}));
    EXPECT_FALSE(importRunning());
    EXPECT_EQ(count("PART", "where [Part #] = 'OTHER'"), 0);
    EXPECT_EQ(count("BOM"), 2);
    EXPECT_EQ(pv->mapping[0], QStringLiteral("Part #"));
}

TEST_F(BomImportTest, ImportTeachesTheDictionary)
{
    load(write("Qty,Part\r\n2,P1\r\n"), {{"Qty", "Quantity"}, {"Part", "Part #"}});
    run(QStringLiteral("ASM"));
    // Qty is among the built-in words: only the choice they would not make is remembered.
    EXPECT_EQ(getGlobalParam(QStringLiteral("Import Dictionary")), QStringLiteral("Part,Part #"));
    ImportPreview next;
    next.chooseFile(write("QTY,PART\r\n", "n.csv"), -1);
    next.selectHeader(0);
    EXPECT_EQ(next.mapping.mid(0, 2), (QStringList{"Quantity", "Part #"}));
}

TEST_F(BomImportTest, LeftoverLinesOfTheNameReceiveTheMerge)
{
    // A line left under the new name (its assembly record was deleted) takes the designators;
    // its part, missing from the catalogue, is created.
    sql("Insert into BOM ([Assembly],[Item],[Part #],[Reference Designator],[Quantity]) values ('asm','4','p1','R9','1')");
    load(write("Ref,Part\r\nR1,P1\r\nR2,P1\r\nC1,P2\r\n"), {{"Ref", "Reference Designator"}, {"Part", "Part #"}});
    EXPECT_EQ(run(QStringLiteral("ASM")).linesAdded, 1);
    EXPECT_EQ(bomValue("p1", "Reference Designator"), QStringLiteral("R9,R1,R2"));
    EXPECT_EQ(bomValue("p1", "Quantity"), QStringLiteral("3"));
    EXPECT_EQ(count("BOM"), 2);
    EXPECT_EQ(count("PART", "where [Part #] = 'P1' and [Type] = 'Part'"), 1);
}

TEST_F(BomImportTest, LinesMovedByAnAssemblyColumnAreLookedUpEachRow)
{
    // The moved line is no longer on the imported assembly, so the next row of the part adds
    // another line, moved as well.
    load(write("Ref,Part,Where\r\nR1,P1,X\r\nR2,P1,X\r\n"),
         {{"Ref", "Reference Designator"}, {"Part", "Part #"}, {"Where", "Assembly"}});
    EXPECT_EQ(run(QStringLiteral("ASM")).linesAdded, 2);
    EXPECT_EQ(count("BOM", "where [Assembly] = 'X'"), 2);
    EXPECT_EQ(sql("Select group_concat([Reference Designator], '|') from BOM"), QStringLiteral("R1|R2"));
}

TEST_F(BomImportTest, CommaExportWithTrailingCommaAndUtf8Signs)
{
    load(testDataPath(QStringLiteral("exchange/eagle_bom_utf8.csv")),
         {{"Part", "Reference Designator"}, {"MPN", "Part #"}, {"MF", "Manufacturer"}});
    EXPECT_EQ(pv->columnCount, 8);  // the trailing comma leaves an empty last header
    EXPECT_EQ(pv->mapping[4], QStringLiteral("Description"));
    EXPECT_EQ(run(QStringLiteral("RTC")).linesAdded, 3);
    EXPECT_EQ(bomValue("RC0402FR-074K7L", "Reference Designator"), QStringLiteral("R1,R2"));
    EXPECT_EQ(bomValue("RC0402FR-074K7L", "Quantity"), QStringLiteral("2"));
    EXPECT_EQ(partValue("GRM1555C1H220JA01D", "Description"), QString::fromUtf8("Capacitor, ceramic \u00b15%"));
    EXPECT_EQ(bomValue("FC-135 32.7680KA-A3", "Description"), QString::fromUtf8("Crystal 32.768 kHz \u00b120 ppm"));
    EXPECT_EQ(count("VENDOR", "where [Vendor] in ('Murata','Yageo','Epson')"), 3);
}

TEST_F(BomImportTest, TextsLikeStatementsAreStoredAndOrderedAsTheyAre)
{
    const QString vendor = u"Acme %10 Ltd"_s;
    const QString description = u"Chip \"X\" 'A'); DROP TABLE PART; --"_s;
    load(write("Designator,Part Number,Vendor,Description\r\n"
               "R1,RES-%1,Acme %10 Ltd,Resistor 1% 0603\r\n"
               "U1,IC-O'NEIL,Acme %10 Ltd,\"Chip \"\"X\"\" 'A'); DROP TABLE PART; --\"\r\n"),
         {{"Designator", "Reference Designator"}, {"Part Number", "Part #"}, {"Vendor", "Vendor"}, {"Description", "Description"}});
    ASSERT_TRUE(run(u"BOARD"_s).ran);
    EXPECT_EQ(partValue("IC-O'NEIL", "Description"), description);
    EXPECT_EQ(bomValue("IC-O'NEIL", "Description"), description);
    EXPECT_EQ(bomValue("RES-%1", "Reference Designator"), u"R1"_s);
    EXPECT_EQ(partValue("RES-%1", "Description"), u"Resistor 1% 0603"_s);
    for (const char* part : {"RES-%1", "IC-O'NEIL"})
        EXPECT_EQ(partValue(part, "Vendor"), vendor) << part;
    EXPECT_EQ(sql("Select group_concat([Vendor], '|') from VENDOR"), vendor);

    // The build order buys both parts from that vendor, on one purchase order made out to it.
    const kestrum::test::ToolRun order = kestrum::test::runTool({u"--data"_s, location, u"order"_s, u"BOARD"_s, u"1"_s});
    ASSERT_EQ(order.exitCode, 0) << order.err.toStdString();
    const QStringList printed = order.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 2) << order.out.toStdString();
    EXPECT_EQ(printed[1].section(u'\t', 1, 1), vendor);
    EXPECT_EQ(sql("Select group_concat([Vendor], '|') from PO"), vendor);
    EXPECT_EQ(storedValue(u"Select count(*) from POITEMS where [PO #] = ?"_s, {printed[1].section(u'\t', 0, 0)}), u"2"_s);
    EXPECT_EQ(storedValue(u"Select [Description] from POITEMS where [Part #] = ?"_s, {u"IC-O'NEIL"_s}), description);

    // Every table is still there, with the rows it had.
    for (const QString& table : recordTableNames())
        EXPECT_TRUE(db().select(u"Select count(*) from "_s + sqlName(table)).ok) << table.toStdString();
    EXPECT_EQ(count("PART"), 3);
    EXPECT_EQ(count("BOM"), 2);
    EXPECT_EQ(count("VENDOR"), 1);
    EXPECT_EQ(count("ORD"), 1);
}

TEST(DesignatorList, RangesShorthandAndBounds)
{
    const QList<QPair<const char*, QStringList>> cases = {
        {"C1-C4", {"C1", "C2", "C3", "C4"}},
        {"C1 - C3", {"C1", "C2", "C3"}},
        {"R7-9", {"R7", "R8", "R9"}},
        {"C61,81", {"C61", "C81"}},
        {"R1,10,13; C2 C3", {"R1", "R10", "R13", "C2", "C3"}},
        {"U5A U5B", {"U5A", "U5B"}},
        {" R 1 , TA-1", {"R1", "TA-1"}},
        // Backwards, too long or across letters: kept as text, never expanded.
        {"R5-R1", {"R5-R1"}},
        {"C1-C999999999", {"C1-C999999999"}},
        {"C1-R4", {"C1-R4"}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(designatorList(QString::fromUtf8(text)), expected) << text;
    EXPECT_EQ(designatorList(u"C45-C59"_s).size(), 15);
    EXPECT_EQ(designatorList(u"C1-C1000"_s).size(), kMaxDesignatorRange);
    EXPECT_EQ(designatorList(u"C1-C1001"_s), QStringList{u"C1-C1001"_s});
}

TEST_F(BomImportTest, RowsWithoutPartNumberKeepTheirIdentity)
{
    // No row is lost: placeholders are no part number, value and footprint make one, a
    // description alone makes one per row; headings and totals are left out with a reason.
    load(write("Ref,Value,Footprint,MPN,Description,Qty\r\n"
               "R1,10k,0603,~,,1\r\n"
               "R2,10k,0805,unknown,,1\r\n"
               "R3,10k,0603,,,1\r\n"
               "X1,,,,not yet found,1\r\n"
               "X2,,,,not yet found,1\r\n"
               "C9,DNP,,,,1\r\n"
               "\"C1-C3\",100n,0402,GRM1,,2\r\n"
               "Options,,,,,\r\n"
               ",,,,,9\r\n"),
         {});
    const ImportOutcome out = run(u"BOARD"_s);
    EXPECT_EQ(out.linesAdded, 6);
    EXPECT_EQ(out.linesMade, 5);
    EXPECT_EQ(out.linesNotFitted, 1);
    EXPECT_EQ(out.skippedRows, (QStringList{"row 9: a heading", "row 10: a total"}));
    EXPECT_EQ(out.notes, QStringList{u"row 8 (GRM1): quantity 2, 3 designators"_s});
    EXPECT_EQ(bomValue("10k 0603", "Reference Designator"), u"R1,R3"_s);
    EXPECT_EQ(bomValue("10k 0603", "Quantity"), u"2"_s);
    EXPECT_EQ(bomValue("10k 0603", "Description"), u"10k 0603"_s);  // value and footprint kept
    EXPECT_EQ(count("BOM", "where [Part #] = 'not yet found'"), 2);
    EXPECT_EQ(bomValue("DNP", "Quantity"), u"0"_s);
    EXPECT_EQ(bomValue("DNP", "Comments"), u"DNP"_s);
    EXPECT_EQ(bomValue("GRM1", "Quantity"), u"2"_s);  // the file's quantity stands
    EXPECT_TRUE(prompts.texts().value(0).contains(u"left out row 9: a heading"_s)) << prompts.texts().value(0).toStdString();
}

TEST_F(BomImportTest, PartsNotFittedAreNeverBought)
{
    load(write("Reference,MPN,DNP,Qty\r\nR1,RES-1,,1\r\nR2,RES-2,DNP,1\r\nR3,RES-1,x,1\r\n"), {});
    ASSERT_TRUE(run(u"BOARD"_s).ran);
    EXPECT_EQ(bomValue("RES-1", "Reference Designator"), u"R1,R3"_s);
    EXPECT_EQ(bomValue("RES-1", "Quantity"), u"1"_s);
    EXPECT_EQ(bomValue("RES-1", "Comments"), QString());
    EXPECT_EQ(bomValue("RES-2", "Quantity"), u"0"_s);
    const kestrum::test::ToolRun order = kestrum::test::runTool({u"--data"_s, location, u"order"_s, u"BOARD"_s, u"1"_s});
    ASSERT_EQ(order.exitCode, 0) << order.err.toStdString();
    EXPECT_EQ(storedValue(u"Select count(*) from POITEMS where [Part #] = ?"_s, {u"RES-2"_s}), u"0"_s);
    EXPECT_EQ(storedValue(u"Select count(*) from POITEMS where [Part #] = ?"_s, {u"RES-1"_s}), u"1"_s);
}

TEST_F(BomImportTest, FilesWithoutHeaderLineAreReadByTheirCells)
{
    // Grouped, semicolons, padded: value, quantity (the designator count), footprint, a sparse
    // part number column, designators last.
    pv->chooseFile(write("          100nF; 3;  SM0805; AVX;08055C104JAT2A;C1, C2, C5\n"
                         "            10K; 2;  SM0805;    ;              ;R4, R8\n"
                         "         LM1117; 1;  SOT223;  TI;LM1117IMPX-3.3;U1\n"
                         "            4,7; 1;  SM0805;    ;              ;R9\n",
                         "grouped.csv"));
    ASSERT_TRUE(pv->hasInferredColumns());
    EXPECT_EQ(pv->fileType, FileSemicolon);
    pv->selectHeader(-1);
    EXPECT_EQ(pv->mapping.mid(0, 6),
              (QStringList{"Not Used", "Quantity", "Not Used", "Not Used", "Part #", "Reference Designator"}));
    ImportOutcome out = run(u"GROUPED"_s);
    EXPECT_EQ(out.linesAdded, 4);
    EXPECT_EQ(bomValue("10K SM0805", "Reference Designator"), u"R4, R8"_s);
    EXPECT_EQ(bomValue("08055C104JAT2A", "Quantity"), u"3"_s);

    // A list aligned in columns after a title, given by reference and then again by value.
    pv.emplace();
    pv->chooseFile(write("eeschema (2010)  >> Creation date: Wed 17 Mar 2010\n\n"
                         "#Cmp ( order = Reference )\n"
                         "| C1         100nF       ; SM0805\n"
                         "| C2         100nF       ; SM0805\n"
                         "| D3         BAT54       ; SOD323\n"
                         "| U1         LM1117-3.3V-LONG; SOT223\n"
                         "#End Cmp\n\n"
                         "#Cmp ( order = Value )\n"
                         "| 100nF        C1        ; SM0805\n"
                         "| 100nF        C2        ; SM0805\n"
                         "| BAT54        D3        ; SOD323\n"
                         "| LM1117-3.3V-LONG U1    ; SOT223\n"
                         "#End Cmp\n",
                         "list.lst"));
    ASSERT_TRUE(pv->hasInferredColumns());
    EXPECT_EQ(pv->fileType, FileSpace);
    pv->selectHeader(-1);
    out = run(u"LISTED"_s);
    EXPECT_EQ(out.linesAdded, 3);
    EXPECT_EQ(bomValue("100nF SM0805", "Reference Designator"), u"C1,C2"_s);
    EXPECT_EQ(bomValue("100nF SM0805", "Quantity"), u"2"_s);
    EXPECT_EQ(bomValue("LM1117-3.3V-LONG SOT223", "Reference Designator"), u"U1"_s);  // the long value pushed the mark
    EXPECT_EQ(count("BOM", "where [Assembly] = 'LISTED'"), 3);
    EXPECT_TRUE(out.skippedRows.contains(u"row 13: its designators were listed before"_s)) << out.skippedRows.join(u'|').toStdString();
}

TEST_F(BomImportTest, NewRevisionUpdatesTheAssembly)
{
    load(write("Ref,MPN,Qty\r\nR1,RES-1,1\r\nC1,CAP-1,1\r\nU1,IC-1,1\r\n", "rev1.csv"), {});
    ASSERT_TRUE(run(u"BOARD"_s).ran);
    sql("Update BOM set [Part Cost] = '0.10', [Comments] = 'hand fitted' where [Part #] = 'CAP-1'");

    // The next revision: R1 gains R2, CAP-1 is as it was, IC-1 is gone, IC-2 comes.
    pv.emplace();
    load(write("Ref,MPN,Qty\r\n\"R1,R2\",RES-1,2\r\nC1,CAP-1,1\r\nU2,IC-2,1\r\n", "rev2.csv"), {});
    prompts.clear();
    prompts.script({MsgAnswer::Yes});
    const ImportOutcome out = run(u"board"_s);
    ASSERT_TRUE(out.ran);
    EXPECT_TRUE(out.updated);
    EXPECT_EQ(out.changes, (QStringList{"~ RES-1  qty 1 -> 2  designators R1 -> R1,R2", "+ IC-2  qty 1  U2", "- IC-1  qty 1  U1"}));
    EXPECT_EQ(out.changeSummary, u"1 added, 1 removed, 1 changed, 1 unchanged"_s);
    EXPECT_EQ(sql("Select group_concat([Part #] || ':' || [Quantity] || ':' || [Item], '|') from "
                  "(Select * from BOM where [Assembly] = 'BOARD' order by id) b"),
              u"RES-1:2:1|CAP-1:1:2|IC-2:1:4"_s);
    EXPECT_EQ(bomValue("CAP-1", "Comments"), u"hand fitted"_s);  // what the file does not carry stays
    EXPECT_EQ(bomValue("CAP-1", "Part Cost"), u"0.10"_s);
    EXPECT_EQ(count("PART", "where [Part #] = 'IC-1'"), 1);  // the catalogue keeps the part
    EXPECT_EQ(count("BOM"), 3);  // nothing left under the name the file was read into
    EXPECT_EQ(partValue("IC-2", "Used On"), u"BOARD;"_s);
    EXPECT_EQ(partValue("IC-1", "Used On"), u"Not Used"_s);
    EXPECT_TRUE(prompts.texts().value(1).startsWith(u"Assembly updated: 1 added"_s)) << prompts.texts().value(1).toStdString();

    // A file that would remove most of the bill is asked about; declined, nothing changes.
    pv.emplace();
    load(write("Ref,MPN\r\nQ1,FET-1\r\n", "rev3.csv"), {});
    prompts.clear();
    prompts.script({MsgAnswer::Yes, MsgAnswer::No});
    EXPECT_FALSE(run(u"BOARD"_s).ran);
    EXPECT_EQ(prompts.texts().value(1), u"The file would remove 3 of the 3 lines of BOARD. Update anyway?"_s);
    EXPECT_EQ(count("BOM", "where [Assembly] = 'BOARD'"), 3);
    EXPECT_EQ(count("BOM"), 3);
    EXPECT_EQ(count("PART", "where [Part #] = 'FET-1'"), 0);
}

// A revision is checked against the assembly it updates: a line naming that assembly, or one
// that holds it, is refused by name, and the rest of the file is applied.
TEST_F(BomImportTest, RevisionLinesNamingTheAssemblyOrItsParentAreRefused)
{
    sql("Insert into PART ([Part #],[Type]) values ('TOP','Assembly')");
    load(write("Ref,MPN,Qty\r\nR1,RES-1,1\r\n", "rev1.csv"), {});
    ASSERT_TRUE(run(u"BOARD"_s).ran);
    sql("Insert into BOM ([Assembly],[Item],[Part #],[Quantity]) values ('TOP','1','BOARD','1')");

    pv.emplace();
    load(write("Ref,MPN,Qty\r\nR1,RES-1,1\r\nX1,board,1\r\nX2,TOP,1\r\nC1,CAP-1,1\r\n", "rev2.csv"), {});
    prompts.clear();
    prompts.script({MsgAnswer::Yes});
    const ImportOutcome out = run(u"BOARD"_s);
    ASSERT_TRUE(out.ran);
    EXPECT_EQ(out.changes, QStringList{u"+ CAP-1  qty 1  C1"_s});
    EXPECT_EQ(count("BOM", "where [Assembly] = 'BOARD' and lower([Part #]) in ('board','top')"), 0);
    EXPECT_TRUE(prompts.texts().join('\n').contains(u"BOARD: board, TOP"_s)) << prompts.texts().join('\n').toStdString();
    EXPECT_TRUE(fillAssemblyTree(QString()).cycles.isEmpty());
}
