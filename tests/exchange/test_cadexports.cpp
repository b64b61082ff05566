// Exports of the common CAD tools and hand-made sheets, imported as a new user would: the file
// chosen, nothing else given. Each must give the lines and quantities a person counts in it.
#include "storedvalue.h"
#include "support/testenv.h"

#include "bom/assemblytree.h"
#include "exchange/bomimport.h"
#include "exchange/importpreview.h"

#include <optional>

using namespace kestrum;
using kestrum::test::DataStoreTest;
using kestrum::test::storedValue;
using kestrum::test::testDataPath;

namespace {
struct LineCheck {
    const char* part;
    const char* column;
    const char* value;
};

struct Style {
    const char* file;
    int headerRow;          // the header line found in the file
    QStringList mapped;     // "header=column" for each column not left unused
    int lines;
    int quantity;           // the sum of the lines' quantities
    int skipped;            // rows with text but no part number
    QList<LineCheck> checks;
};

const Style kStyles[] = {
    {"kicad_fields_table.csv", 0, {"#=Item", "Reference=Reference Designator", "Qty=Quantity", "Value=Part #"}, 4, 7, 0,
     // No part number column: value and footprint make it, the footprint's library left off.
     {{"47uF CP_Elec_4x5.4", "Quantity", "3"}, {"47uF CP_Elec_4x5.4", "Reference Designator", "C1, C2, C7"},
      {"MCP1700-3302E SOT-23", "Item", "4"}}},
    {"kicad_grouped_script.csv", 0,
     {"Item=Item", "Qty=Quantity", "Reference(s)=Reference Designator", "Description=Description",
      "Manufacturer=Manufacturer", "Part Number=Part #"},
     3, 7, 0,
     {{"10pF C", "Quantity", "4"},  // the row without a part number takes its value and symbol
      {"TSW-105-07-G-D", "Description", "CONN HEADER 10POS .1\" DL GOLD"}}},
    {"kicad_mpn.tsv", 0,
     {"References=Reference Designator", "Qty=Quantity", "Description=Description", "Manufacturer=Manufacturer",
      "MPN=Part #", "Digikey=Vendor Part #"},
     3, 5, 0, {{"OLED-13-SPI", "Description", "1.3\" OLED module"}, {"CL05A105KP5NNNC", "Quantity", "3"}}},
    // "Field2" names nothing, but its cells read as part numbers.
    {"kicad_builtin_list.csv", 0, {"ref=Reference Designator", "Field2=Part #"}, 2, 4, 0,
     {{"GRM155R71C104KA88D", "Reference Designator", "C1,C2,C3"}, {"GRM155R71C104KA88D", "Quantity", "3"},
      {"RC0402FR-0710KL", "Item", "2"}}},
    {"kibom.csv", 0,
     {"Description=Description", "References=Reference Designator", "Quantity Per PCB=Quantity", "lcsc part=Part #",
      "manufacturer=Manufacturer"},
     4, 8, 0,
     {{"C14663", "Reference Designator", "C1 C2 C5"}, {"C318884", "Reference Designator", "SW1,SW2"},
      {"C318884", "Quantity", "2"}, {"Pico-Board Pico_SMD", "Quantity", "1"}}},
    // Value, name and pattern tell the 0805 capacitor from the 0603 one; the total row is no part.
    {"diptrace.csv", 0, {"RefDes=Reference Designator", "Value=Part #", "Quantity=Quantity"}, 4, 4, 1,
     {{"10uF CAP CAP_0805", "Reference Designator", "C1"}, {"10uF CAP CAP_0603", "Quantity", "1"},
      {"Bicolor LED LED_1210", "Reference Designator", "D1"}}},
    {"easyeda.csv", 0,
     {"Designator=Reference Designator", "Quantity=Quantity", "Manufacturer Part=Part #", "Manufacturer=Manufacturer",
      "Supplier=Vendor", "Supplier Part=Vendor Part #", "Price=Part Cost"},
     3, 4, 0, {{"CL21A106KAYNNNE", "Quantity", "2"}, {"Piezo buzzer BUZZER-9MM", "Reference Designator", "BZ1"},
               {"4.7k\u03a9 R0603", "Reference Designator", "R3"}}},
    {"altium.csv", 0,
     {"Designator=Reference Designator", "Description=Description", "Manufacturer Part Number=Part #",
      "Supplier Part Number=Vendor Part #", "Quantity=Quantity"},
     3, 4, 0, {{"BLM18KG601SN1D", "Quantity", "2"}, {"Testpoint", "Reference Designator", "TP1"}}},
    {"orcad.bom", 6, {"Item=Item", "Quantity=Quantity", "Reference=Reference Designator", "Part=Part #"}, 2, 4, 0,
     {{"100n", "Reference Designator", "C1,C2,C3"}, {"NE5532", "Item", "2"}}},
    {"sheet_multiline.csv", 0,
     {"Reference Designator=Reference Designator", "Manufacturer=Manufacturer", "Manufacturer Part Number=Part #",
      "Description=Description", "Quantity=Quantity"},
     // The spacers have no part number: their description names them.
     3, 7, 0, {{"C0402C220J5GAC", "Reference Designator", "C4,7"}, {"C0402C220J5GAC", "Quantity", "2"},
               {"M3 nylon, 10 mm", "Quantity", "4"}}},
    {"sheet_nodesignators.csv", 0, {"Component Name=Part #", "Quantity=Quantity"}, 3, 7, 0,
     {{"10K resistor", "Quantity", "4"}, {"74HC04", "Item", "2"}}},
    {"sheet_sections.tsv", 0,
     {"References=Reference Designator", "Qty=Quantity", "Description=Description", "Part Number=Part #",
      "Manufacturer=Manufacturer", "Mouser=Vendor Part #"},
     // The knob is known by its description alone; "Optional" is a heading.
     2, 5, 1, {{"RC0805FR-0710KL", "Reference Designator", "R1,R2,(opt)R3"}, {"RC0805FR-0710KL", "Quantity", "4"},
               {"not yet found", "Quantity", "1"}}},
    {"sheet_text.txt", 5, {"Qty=Quantity", "Part #=Part #", "Manufacturer=Manufacturer"}, 2, 4, 0,
     {{"B2B-PH-K-S(LF)(SN)", "Quantity", "3"}, {"PCB", "Quantity", "1"}}},
    // Columns aligned with runs of tabs (as many as each cell needs to reach the next stop).
    {"tab_aligned.bom", 2, {"Item=Item", "Qty=Quantity", "Reference=Reference Designator", "Part=Part #"}, 5, 11, 0,
     {{"100n C0603", "Reference Designator", "C1,C8,C9"}, {"2.2n C0603", "Quantity", "2"}, {"22k R0603", "Quantity", "4"},
      {"NE5532 SOIC8", "Item", "5"}}},
    {"../eagle_partlist.txt", 8, {"Part=Reference Designator", "Value=Part #"}, 5, 7, 0,
     {{"10\u00b5F CAP_CERAMIC0805 0805", "Reference Designator", "C1,C2"},
      {"PINHD-1X6 1X06", "Reference Designator", "JP1"}}},
};
} // namespace

class CadExportTest : public DataStoreTest {
protected:
    QString bomValue(const QString& assembly, const char* part, const char* column)
    {
        return storedValue(QStringLiteral("Select ") + sqlName(QLatin1String(column))
                               + QStringLiteral(" from BOM where [Assembly] = ? and [Part #] = ? order by id limit 1"),
                           {assembly, QString::fromUtf8(part)});
    }
};

TEST_F(CadExportTest, ImportsWithNoOptions)
{
    for (const Style& s : kStyles) {
        SCOPED_TRACE(s.file);
        const QString assembly = QString::fromLatin1(s.file).section(QLatin1Char('/'), -1);
        ImportPreview p;
        p.chooseFile(testDataPath(QStringLiteral("exchange/cad/") + QLatin1String(s.file)));
        EXPECT_EQ(p.suggestedHeaderRow, s.headerRow);
        p.selectHeader(p.suggestedHeaderRow);
        QStringList mapped;
        for (int k = 0; k < p.columnCount; ++k)
            if (p.mapping[k] != notUsedText())
                mapped << p.headerTexts[k].trimmed() + QLatin1Char('=') + p.mapping[k];
        EXPECT_EQ(mapped, s.mapped);

        loadAssemblies(assemblyList());
        const ImportOutcome out = runImport(p, assembly);
        ASSERT_TRUE(out.ran);
        EXPECT_EQ(out.linesAdded, s.lines);
        EXPECT_EQ(out.rowsSkipped, s.skipped);
        const QString where = QStringLiteral(" from BOM where [Assembly] = ?");
        EXPECT_EQ(storedValue(QStringLiteral("Select count(*)") + where, {assembly}), QString::number(s.lines));
        EXPECT_EQ(storedValue(QStringLiteral("Select sum([Quantity])") + where, {assembly}), QString::number(s.quantity));
        EXPECT_EQ(storedValue(QStringLiteral("Select count(*)") + where + QStringLiteral(" and ([Quantity] is null or [Quantity] = '')"), {assembly}),
                  QStringLiteral("0"));
        for (const LineCheck& c : s.checks)
            EXPECT_EQ(bomValue(assembly, c.part, c.column), QString::fromUtf8(c.value)) << c.part << " " << c.column;
    }
}

TEST_F(CadExportTest, EmptyOrBinaryFileMakesNoAssembly)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray(" \r\n"), QByteArrayLiteral("GIF89a\x01\0\x01\0\0\0\0;")}) {
        const QString path = tmp.path() + QStringLiteral("/board.csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        prompts.clear();
        ImportPreview p;
        p.chooseFile(path);
        p.selectHeader(0);
        loadAssemblies(assemblyList());
        EXPECT_FALSE(runImport(p, QStringLiteral("BOARD")).ran);
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].endsWith(QLatin1String("Nothing was imported."))) << prompts.texts()[0].toStdString();
    }
    EXPECT_EQ(count("PART"), 0);
}

TEST_F(CadExportTest, AChosenPartNumberColumnEndsTheStandIn)
{
    ImportPreview p;
    p.chooseData("ref;value;Maker;Code\r\nC1;100nF;Murata;A1\r\nC2;100nF;Murata;A1\r\nR1;10k;Yageo;B-2\r\n");
    p.selectHeader(0);
    ASSERT_EQ(p.standInColumn, 1);  // no header names a part number, no column reads as one
    p.setMapping(3, QStringLiteral("Part #"));
    EXPECT_EQ(p.mapping[1], notUsedText());
    EXPECT_EQ(p.mappingNote(), QString());
    loadAssemblies(assemblyList());
    EXPECT_EQ(runImport(p, QStringLiteral("BOARD")).linesAdded, 2);
    EXPECT_EQ(sql("Select group_concat([Part #], '|') from BOM"), QStringLiteral("A1|B-2"));
}
