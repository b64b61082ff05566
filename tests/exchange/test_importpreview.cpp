// The import preview: header choice, columns, automatic and dictionary mapping, rows, choices.
#include "support/testenv.h"

#include "data/settings.h"
#include "exchange/bomfile.h"
#include "exchange/importpreview.h"

#include <QFile>

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;
using kestrum::test::testDataPath;

class ImportPreviewTest : public DataStoreTest {
protected:
    QString write(const QByteArray& bytes, const char* name = "bom.txt")
    {
        const QString path = tmp.path() + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QStringList headers(const ImportPreview& p) { return p.headerTexts.mid(0, p.columnCount); }
    static QStringList mapping(const ImportPreview& p) { return p.mapping.mid(0, p.columnCount); }
};

TEST_F(ImportPreviewTest, ContentDecidesTypeAndSuggestsTheHeaderLine)
{
    // The first line naming two known headers is the header, with whatever delimiter finds
    // them; title blocks, blank lines and comment marks above it do not count.
    struct Case {
        const char* name;
        QByteArray bytes;
        int forced;
        int type;
        int header;
    } cases[] = {
        {"semi.csv", "Designator;Qty;MPN\r\nR1;1;X\r\n", -1, FileSemicolon, 0},
        {"tabs.csv", "Ref\tQty\tValue\nR1\t1\t10k\n", -1, FileTab, 0},
        {"titled.csv", "Bill of Materials\nBoard rev 2, March 2024\n\nItem,Qty,Reference,Value\n1,2,\"C1,C2\",100n\n", -1,
         FileComma, 3},
        {"partlist.txt", "Partlist\n\nExported from x.sch at 1/1/20 9:02 AM\n\nAssembly variant: \n\n"
                         "Part     Value    Device   Package\n\nR1       10k      R0603    0603\n", -1, FileSpace, 6},
        {"ruled.txt", "-----\nBill of Materials\n-----\n\nQty    Part #       Manufacturer\n-------\n2      ABC-1        Acme\n",
         -1, FileSpace, 4},
        {"geda.bom", "# PcbBOM Version 1.0\n# Quantity, Description, Value, RefDes\n# ----\n3,\"0603\",\"1k\",R1 R2 R3 \n",
         -1, FileComma, 1},
        // The header's quoted cells hold line breaks: it is one line of the preview.
        {"sheet.csv", "\"Reference\nDesignator\",\"Manufacturer\nPart Number\",Quantity\n\"C1,C2\",GRM155,2\n", -1, FileComma, 0},
        {"table.md", "# Title\n\n| Quantity | Description | Value | RefDes |\n|---|---|---|---|\n", -1, FileBar, 2},
        {"noheader.csv", "     0;  1;   SM0805;R9\n100nF; 43; SM0805;C1, C2\n", -1, FileSemicolon, -1},
        {"forced.csv", "Designator;Qty;MPN\r\nR1;1;X\r\n", FileComma, FileComma, -1},
        {"one.csv", "Part\nP1\n", -1, FileComma, -1},
    };
    for (const Case& c : cases) {
        ImportPreview p;
        EXPECT_EQ(p.chooseFile(write(c.bytes, c.name), c.forced), c.type) << c.name;
        EXPECT_EQ(p.suggestedHeaderRow, c.header) << c.name;
        EXPECT_TRUE(p.isRawMode());
        EXPECT_EQ(p.headerRow, -1);
    }
    ImportPreview p;
    p.chooseFile(write("\"Reference\nDesignator\",Qty\n", "two.csv"), -1);
    EXPECT_EQ(p.rawLines(), (QStringList{"\"Reference Designator\",Qty", ""}));
    EXPECT_EQ(ImportPreview::proposedAssemblyName(u"/x/Main Board.rev2.csv"_s), u"Main Board.rev2"_s);
}

TEST_F(ImportPreviewTest, EaglePartlistIsCutAtHeaderPositions)
{
    ImportPreview p;
    p.chooseFile(testDataPath(u"exchange/eagle_partlist.txt"_s), -1);
    ASSERT_EQ(p.rawLines().value(8).left(4), u"Part"_s);
    p.selectHeader(8);
    EXPECT_EQ(p.fileType, FileSpace);  // detected: runs of spaces
    EXPECT_EQ(p.suggestedHeaderRow, 8);
    EXPECT_EQ(headers(p), (QStringList{"Part", "Value", "Device", "Package", "Library", "Sheet"}));
    EXPECT_EQ(p.columnPositions.mid(0, 6), (QList<int>{0, 9, 24, 50, 63, 76}));
    EXPECT_EQ(p.columnWidths.value(0), 15 * 4 + 10);
    EXPECT_EQ(p.totalWidth, 10 + 15 * (4 + 5 + 6 + 7 + 7 + 5) + 6 * 10);
    // The blank line under the header and the trailing empty line are rows too.
    ASSERT_EQ(p.rowCount, 9);
    EXPECT_EQ(p.row(0), QStringList(6));
    EXPECT_EQ(p.cell(1, 0), u"C1       "_s);
    EXPECT_EQ(p.cell(1, 1).trimmed(), QString::fromUtf8("10\u00b5F"));  // Latin-1 byte read as such
    EXPECT_EQ(p.cell(1, 5), u"1"_s);
    EXPECT_EQ(p.cell(4, 1).trimmed(), QString());  // JP1 has no value
    EXPECT_EQ(p.cell(4, 2).trimmed(), u"PINHD-1X6"_s);
    EXPECT_EQ(p.cell(7, 0).trimmed(), u"U$1"_s);
}

TEST_F(ImportPreviewTest, SpaceHeaderKeepsLastColumnWithoutTrailingSpaces)
{
    ImportPreview p;
    p.chooseFile(write("Part   Value  Device \r\nR1     10k    RES-0603\r\n"), FileSpace);
    p.selectHeader(0);
    EXPECT_EQ(headers(p), (QStringList{"Part", "Value", "Device"}));
    EXPECT_EQ(p.columnPositions.mid(0, 3), (QList<int>{0, 7, 14}));
    EXPECT_EQ(p.row(0), (QStringList{"R1     ", "10k    ", "RES-0603"}));

    p.chooseFile(write("Part   Value  Device\r\nR1     10k    RES-0603\r\n"), FileSpace);
    p.selectHeader(0);
    EXPECT_EQ(headers(p), (QStringList{"Part", "Value", "Device"}));
    // A header text found inside an earlier one is searched after it.
    p.chooseFile(write("Value  Val\r\n10k    1\r\n"), FileSpace);
    p.selectHeader(0);
    EXPECT_EQ(p.columnPositions.mid(0, 2), (QList<int>{0, 7}));
}

TEST_F(ImportPreviewTest, CommaFileRowsAndLimits)
{
    QByteArray header;
    for (int i = 1; i <= 45; ++i)
        header += "H" + QByteArray::number(i) + (i < 45 ? "," : "");
    ImportPreview p;
    p.chooseFile(write(header + "\r\na,b,c\r\nd\r\n", "wide.csv"), -1);
    p.selectHeader(0);
    EXPECT_EQ(p.columnCount, 40);
    EXPECT_EQ(p.headerTexts[39], u"H40"_s);
    ASSERT_EQ(p.rowCount, 3);
    EXPECT_EQ(p.row(1).size(), 40);
    EXPECT_EQ(p.cell(1, 0), u"d"_s);
    EXPECT_EQ(p.cell(1, 1), QString());  // never the value of the row above
    EXPECT_EQ(p.row(2), QStringList(40));  // the trailing line end gives an empty row

    // A click below the last line takes the last line read: one column, no rows.
    p.selectHeader(99);
    EXPECT_EQ(p.columnCount, 1);
    EXPECT_EQ(p.rowCount, 0);
}

TEST_F(ImportPreviewTest, AutomaticAndDictionaryMapping)
{
    ImportPreview p;
    p.dictionary = {u"MPN"_s, u"Vendor Part #"_s, u"Odd"_s, u"Whatever"_s};
    p.chooseFile(write("part #,Updated,EXTENDED,mpn,Odd,Value\r\nX,1,2,3,4,5\r\n", "map.csv"), -1);
    p.selectHeader(0);
    EXPECT_EQ(mapping(p), (QStringList{"Part #", "Not Used", "Extended", "Vendor Part #", "Whatever", "Not Used"}));
    // The drop-down list opens on the first choice beginning with the mapping.
    EXPECT_EQ(p.columnChoices.value(p.choiceIndex(0)), u"Part #"_s);
    EXPECT_EQ(p.columnChoices.value(p.choiceIndex(3)), u"Vendor Part #"_s);
    EXPECT_EQ(p.choiceIndex(2), -1);  // Extended is not offered
    EXPECT_EQ(p.choiceIndex(1), 0);
}

TEST_F(ImportPreviewTest, BarTableHeadersMatchWithoutTheirPadding)
{
    ImportPreview p;
    // Padded bar tables hold more spaces than bars: the type is chosen, not detected.
    EXPECT_EQ(detectDelimiter(u"| Quantity | Description | Value | RefDes |"_s), FileSpace);
    p.chooseFile(testDataPath(u"exchange/pipe_table.bom.md"_s), FileBar);
    p.selectHeader(2);
    EXPECT_EQ(headers(p), (QStringList{"", " Quantity ", " Description ", " Value ", " RefDes ", ""}));
    // With no part number column the value column stands in, and the preview says so.
    EXPECT_EQ(mapping(p), (QStringList{"Not Used", "Quantity", "Description", "Part #", "Reference Designator", "Not Used"}));
    EXPECT_EQ(p.mappingNote(), u"No column names a part number: \"Value\" stands in for it."_s);
    EXPECT_EQ(p.columnOfHeader(u"refdes"_s), 4);
    EXPECT_EQ(p.columnOfHeader(u"Value"_s), 3);
    ASSERT_EQ(p.rowCount, 4);  // the rule row, two parts and the empty last line
    EXPECT_EQ(p.row(1), (QStringList{"", " 2 ", " Chip resistor 0603 ", " 1k ", " R1 R2 ", ""}));
}

TEST_F(ImportPreviewTest, DelimiterDetectedWhenNoTypeChosen)
{
    ImportPreview p;
    p.chooseFile(testDataPath(u"exchange/orcad_report.bom"_s), -1);
    p.fileType = -1;  // as if the user cleared the type after choosing the file
    p.selectHeader(7);
    EXPECT_EQ(p.fileType, FileTab);
    EXPECT_EQ(headers(p), (QStringList{"Item", "Quantity", "Reference", "Part"}));
    EXPECT_EQ(mapping(p), (QStringList{"Item", "Quantity", "Reference Designator", "Part #"}));
    ASSERT_EQ(p.rowCount, 6);
    EXPECT_EQ(p.row(2), (QStringList{"1", "2", "C1,C2", "100n"}));
}

// A file aligned with runs of tabs is read so, with or without its header line, and says so.
TEST_F(ImportPreviewTest, TabRunsAreOneSeparatorWhenTheyAlignTheColumns)
{
    const QByteArray rows = "1\t3\tC1,C8,C9\t\t100n\t\tC0603\r\n"
                            "2\t2\tC10,C11\t\t\t2.2n\t\tC0603\r\n"
                            "3\t4\tR4,R11,R12,R13\t\t22k\t\tR0603\r\n";
    for (const bool header : {true, false}) {
        ImportPreview p;
        EXPECT_EQ(p.chooseFile(write((header ? "Item\tQty\tReference\t\tPart\t\tFootprint\r\n" : "") + rows, "aligned.txt")),
                  FileTab);
        p.selectHeader(header ? 0 : -1);
        ASSERT_EQ(p.columnCount, 5) << header;
        EXPECT_TRUE(p.tabRuns);
        EXPECT_EQ(p.row(1), (QStringList{"2", "2", "C10,C11", "2.2n", "C0603"})) << header;
        EXPECT_TRUE(p.mappingNote().contains(u"runs of tabs"_s)) << p.mappingNote().toStdString();
    }
    // Empty cells of a plain tab file stay empty cells.
    ImportPreview p;
    p.chooseFile(write("Ref\tQty\tValue\tMPN\r\nR1\t1\t\tRC0603\r\nR2\t\t10k\tRC0603\r\n", "plain.txt"));
    p.selectHeader(0);
    EXPECT_FALSE(p.tabRuns);
    EXPECT_EQ(p.row(0), (QStringList{"R1", "1", "", "RC0603"}));
}

TEST_F(ImportPreviewTest, ColumnChoices)
{
    EXPECT_TRUE(setGlobalParam(u"USERCOLUMNS"_s, u"BOM,Supplier Link,Website,PART,part cost,Text"_s));
    restart();
    const QStringList choices = importColumnChoices();
    EXPECT_EQ(choices.mid(0, 9), (QStringList{"Not Used", "Assembly", "Item", "Part #", "Quantity",
                                               "Reference Designator", "Picture", "Description", "Part Cost"}));
    EXPECT_EQ(choices.mid(9, 3), (QStringList{"Comments", "Supplier Link", "Type"}));
    EXPECT_EQ(choices.count(u"Description"_s), 1);
    EXPECT_FALSE(choices.contains(u"part cost"_s));
    for (const char* left : {"Extended", "Created", "Updated", "User", "Stock", "Loss"})
        EXPECT_FALSE(choices.contains(QLatin1String(left))) << left;
    EXPECT_TRUE(choices.contains(u"Vendor Part #"_s));
    EXPECT_TRUE(choices.contains(u"Used On"_s));
}

TEST_F(ImportPreviewTest, DictionaryLearnsHandMappings)
{
    {
        ImportPreview p;
        p.chooseFile(write("Qty,Part #,\"Value, nominal\",MPN,Notes,Comments\r\n", "a.csv"), -1);
        p.selectHeader(0);
        p.setMapping(0, u"Quantity"_s);
        p.setMapping(2, u"Description"_s);
        p.setMapping(3, u"Vendor Part #"_s);
        p.setMapping(4, QString());  // merged away
        p.saveDictionary();
    }
    // Qty -> Quantity is what the built-in words give: not worth a place in the dictionary.
    EXPECT_EQ(getGlobalParam(u"Import Dictionary"_s),
              u"\"Value, nominal\",Description,MPN,Vendor Part #"_s);

    ImportPreview next;
    EXPECT_EQ(next.dictionary.size(), 4);
    next.chooseFile(write("QTY,value, NOMINAL,mpn\r\n", "b.csv"), -1);
    next.selectHeader(0);
    // The learned MPN wins over the built-in one; the value stands in for the part number.
    EXPECT_EQ(mapping(next), (QStringList{"Quantity", "Part #", "Not Used", "Vendor Part #"}));
    EXPECT_EQ(next.lookupDictionary(u"VALUE, Nominal"_s), u"Description"_s);
    EXPECT_EQ(next.lookupDictionary(u"Description"_s), u"???"_s);

    // A header already known keeps its first mapping.
    next.setMapping(3, u"Description"_s);
    next.saveDictionary();
    ImportPreview third;
    EXPECT_EQ(third.lookupDictionary(u"mpn"_s), u"Vendor Part #"_s);
}

TEST_F(ImportPreviewTest, DictionaryStopsAt48Pairs)
{
    QByteArray header;
    for (int i = 0; i < 40; ++i)
        header += "A" + QByteArray::number(i) + ",";
    ImportPreview p;
    p.chooseFile(write(header + "\r\n", "a.csv"), -1);
    p.selectHeader(0);
    for (int k = 0; k < p.columnCount; ++k)
        p.setMapping(k, u"Comments"_s);
    p.saveDictionary();
    EXPECT_EQ(p.dictionary.size(), 80);

    ImportPreview q;
    q.chooseFile(write(header.replace('A', 'B') + "\r\n", "b.csv"), -1);
    q.selectHeader(0);
    for (int k = 0; k < q.columnCount; ++k)
        q.setMapping(k, u"Comments"_s);
    q.saveDictionary();
    EXPECT_EQ(q.dictionary.size(), 96);
    EXPECT_EQ(ImportPreview().dictionary.size(), 96);
    EXPECT_EQ(ImportPreview().lookupDictionary(u"B7"_s), u"Comments"_s);
    EXPECT_EQ(ImportPreview().lookupDictionary(u"B8"_s), u"???"_s);
}

TEST_F(ImportPreviewTest, StepStates)
{
    struct Case {
        int step;
        bool header, import;
        int arrow;
        const char* starts;
    } cases[] = {
        {0, false, false, 3300, "Select CSV or BOM File"},
        {1, true, false, 3301, "Using left mouse button"},
        {2, false, true, 3302, "Verify that the file"},
    };
    for (const Case& c : cases) {
        const ImportStepState st = importStepState(c.step);
        EXPECT_TRUE(st.fileEnabled);
        EXPECT_EQ(st.selectHeaderEnabled, c.header) << c.step;
        EXPECT_EQ(st.importEnabled, c.import) << c.step;
        EXPECT_EQ(st.arrow, c.arrow);
        EXPECT_TRUE(st.instruction.startsWith(QLatin1String(c.starts))) << c.step;
    }
}
