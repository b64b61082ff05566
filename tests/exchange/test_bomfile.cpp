// Reading BOM files: line ends, encodings, splitting by delimiter and by position, detection.
#include "support/testenv.h"

#include "exchange/bomfile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kestrum;
using kestrum::test::testDataPath;

namespace {
// Writes the bytes to a real file and reads it back through ImportFile. The file is opened without
// text mode, so line ends arrive exactly as given, and closed before reading, so that nothing is
// still waiting in its buffer.
QStringList linesOf(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/f.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ImportFile file;
    EXPECT_TRUE(file.open(path));
    return file.lines();
}

// Only the first n entries belong to this line, since the list may hold more than the split
// returned, so the rest is cut off before comparing.
QStringList split(const QString& line, const QString& delimiter, int maximum = 40)
{
    QStringList fields;
    const int n = splitImportLine(line, delimiter, fields, maximum);
    return fields.mid(0, n);
}
} // namespace

// CR, LF and CR LF each end a line, and they may be mixed in one file: the third case uses a lone
// CR and then two pairs, of which the second makes an empty line. An empty file still has one
// line, an empty one.
TEST(BomFile, LineEnds)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a,b\r\ncd\r\n", {"a,b", "cd", ""}},  // a trailing line end gives one empty line
        {"a,b\ncd\nef", {"a,b", "cd", "ef"}},  // LF alone keeps every character
        {"a,b\rcd\r\n\r\nef", {"a,b", "cd", "", "ef"}},
        {"a\tb\tc\r\nd", {"a\tb\tc", "d"}},    // a TAB is a character like any other
        {"", {""}},
        {QByteArray(600, 'x') + "\r\ny", {QString(600, QLatin1Char('x')), "y"}},  // no wrap at 512
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes.constData();
}

TEST(BomFile, Utf8WhenValidElseOneCharacterPerByte)
{
    const QString micro = QString::fromUtf8("10\u00b5F \u00b11% 4\u03a9");
    EXPECT_EQ(linesOf(micro.toUtf8()), QStringList{micro});
    EXPECT_EQ(linesOf("\xef\xbb\xbf" + micro.toUtf8()), QStringList{micro});  // byte-order mark dropped
    // A lone b5 or b1 byte is not valid UTF-8, so the whole text is read one byte to a character,
    // which gives the micro and plus-minus signs. The literals are split because "\xb5F" would be
    // read as one longer escape.
    EXPECT_EQ(linesOf("10\xb5" "F \xb1" "1%"), QStringList{QString::fromUtf8("10\u00b5F \u00b11%")});
    // UTF-16 with its byte-order mark, little- and big-endian.
    const QString utf16 = QString::fromUtf8("ID\tName\r\n\"1\"\t\"100\u00b5F\"");
    QByteArray le("\xff\xfe"), be("\xfe\xff");
    // Builds both byte orders by hand, each after its own mark: the letter I, 0x49, goes in as 49
    // 00 for little-endian and as 00 49 for big-endian.
    for (const QChar c : utf16) {
        le += char(c.unicode() & 0xff);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xff);
    }
    for (const QByteArray& bytes : {le, be})
        EXPECT_EQ(linesOf(bytes), (QStringList{"ID\tName", QString::fromUtf8("\"1\"\t\"100\u00b5F\"")}));

    ImportFile missing;
    // A missing file and an empty path are both reported by the return value, so open() must be
    // checked before any lines are asked for.
    EXPECT_FALSE(missing.open(testDataPath(QStringLiteral("exchange/no-such-file.csv"))));
    EXPECT_FALSE(missing.open(QString()));
}

TEST(BomFile, SplitImportLine)
{
    // A quote opens a quoted cell only at the start of that cell, and inside one a doubled quote
    // stands for a single one. With a space as delimiter a run of blanks is one separator, though
    // blanks at either end still give an empty field. With other delimiters blanks are kept, as "
    // 2 " shows. Cells past the maximum are dropped.
    struct Case {
        const char* line;
        const char* delimiter;
        int maximum;
        QStringList fields;
    } cases[] = {
        {"\"a,b\",c", ",", 40, {"a,b", "c"}},
        {"x\"y\"z", ",", 40, {"x\"y\"z"}},  // a quote inside a cell is text
        {"U4,0.96\" OLED,1", ",", 40, {"U4", "0.96\" OLED", "1"}},
        {"\"say \"\"hi\"\"\",b", ",", 40, {"say \"hi\"", "b"}},
        {"a, \"b,c\" ,d", ",", 40, {"a", "b,c ", "d"}},  // blanks before the opening quote go
        {"a,,c,", ",", 40, {"a", "", "c", ""}},
        {"", ",", 40, {""}},
        {"\"open,quote", ",", 40, {"open,quote"}},
        {"a;b,c;d", ";", 40, {"a", "b,c", "d"}},
        {"Part   Value  Device ", " ", 40, {"Part", "Value", "Device", ""}},
        {"  lead", " ", 40, {"", "lead"}},
        {"| 2 | Chip | R1 R2 |", "|", 40, {"", " 2 ", " Chip ", " R1 R2 ", ""}},
        {"1\t2\tC1,C2\t100n", "\t", 40, {"1", "2", "C1,C2", "100n"}},
        {"a,b,c,d", ",", 2, {"a", "b"}},
        {"a,b", "", 40, {"a,b"}},  // no delimiter chosen: nothing splits
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(QString::fromLatin1(c.line), QString::fromLatin1(c.delimiter), c.maximum), c.fields)
            << c.line;

    // Fields are reused from call to call: a shorter line leaves nothing of the longer one.
    QStringList fields;
    splitImportLine(QStringLiteral("a,b,c"), QStringLiteral(","), fields, 40);
    // The result is 1 while the list keeps its three entries, the unused ones emptied. Callers
    // must go by the returned count and not by the size of the list.
    EXPECT_EQ(splitImportLine(QStringLiteral("x"), QStringLiteral(","), fields, 40), 1);
    EXPECT_EQ(fields, (QStringList{"x", "", ""}));
}

// Runs of tabs are one separator only where they line the columns up; a table that leaves cells
// empty keeps every tab.
TEST(BomFile, TabRunsAlignColumnsOnlyWhenRowsAgree)
{
    // In the first case the rows have 3, 3, 2 and 4 tabs, yet each gives three cells once runs are
    // merged, so the runs are only padding; the empty record is passed over. In "empty cells"
    // merging would leave R1 with three cells under a header of four, so its double tab marks a
    // missing value. Rows that already agree tab for tab need no merging, and a run in the header
    // alone is not enough.
    struct Case {
        const char* what;
        QStringList records;
        bool aligned;
    } cases[] = {
        {"aligned", {"Ref\tQty\t\tValue", "R1\t1\t\t10k", "R10,R11\t2\t100k", "", "C1\t1\t\t\t1u"}, true},
        {"aligned, filler after the last cell", {"Ref\t\tValue\t\t", "R1\t\t10k", "R10,R11,R12\t100k\t"}, true},
        {"empty cells", {"Ref\tQty\tValue\tMPN", "R1\t1\t\tRC0603", "R2\t\t10k\tRC0603", "R3\t1\t10k\tRC0603"}, false},
        {"ragged ends", {"Ref\tQty\tValue\tMPN\tLCSC", "R1\t1\t10k\t\tC25", "R2\t1\t10k"}, false},
        {"every row alike", {"Ref\t\tValue", "R1\t\t10k", "R2\t\t22k"}, false},
        {"no runs", {"Ref\tValue", "R1\t10k", "R2\t22k\tx"}, false},
        {"header only", {"Ref\t\tValue", "R1\t10k"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alignsWithTabRuns(c.records), c.aligned) << c.what;
    QStringList fields;
    // With the last argument true a run of tabs outside quotes is one separator, so C1 is followed
    // directly by 1u. The two tabs inside the quoted cell are text and stay.
    EXPECT_EQ(splitImportLine(QStringLiteral("C1\t\t\t1u\t\"a\t\tb\""), QStringLiteral("\t"), fields, 40, true), 3);
    EXPECT_EQ(fields.mid(0, 3), (QStringList{"C1", "1u", "a\t\tb"}));
}

TEST(BomFile, RecordsHoldLineBreaksOfQuotedCells)
{
    // A quoted cell may run over several lines, and its record then joins them with a plain LF,
    // even where the file has CR LF. If the closing quote is missing or too far off, the lines
    // stay separate records, so that one stray quote cannot swallow the rest of the file.
    struct Case {
        QByteArray bytes;
        int type;
        QStringList records;
    } cases[] = {
        {"a,\"x\r\ny\",c\r\nd,e\n", FileComma, {"a,\"x\r\ny\",c", "d,e", ""}},
        {"a,\"say \"\"x\"\"\nmore\"\nb", FileComma, {"a,\"say \"\"x\"\"\nmore\"", "b"}},
        {"U4,0.96\" OLED,1\nU5,x,1", FileComma, {"U4,0.96\" OLED,1", "U5,x,1"}},  // not a quoted cell
        {"\"open,1\nnext,2", FileComma, {"\"open,1", "next,2"}},  // a quote that never closes holds no line
        {"\"a\nb\"", FileSpace, {"\"a", "b\""}},  // space-aligned files know no quoting
        {"x\t\"p\nq\"\ty", FileTab, {"x\t\"p\nq\"\ty"}},
        {"\"a\r\n" + QByteArray(300, '\n') + "b\"", FileComma,  // open for too many lines: never closes
         QStringList{"\"a"} + QStringList(300, QString()) + QStringList{"b\""}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.path() + QStringLiteral("/r.txt");
        // The same path serves every case. Opening it for writing empties it first, so nothing of
        // a longer earlier case is left behind.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ImportFile file;
        ASSERT_TRUE(file.open(path));
        const QList<qsizetype> starts = file.recordStarts(c.type);
        QStringList records;
        // recordStarts gives only the line on which each record begins. A record ends where the
        // next one starts, and -1 stands for the last, which runs to the end of the file.
        for (qsizetype i = 0; i < starts.size(); ++i)
            records << file.recordText(starts[i], i + 1 < starts.size() ? starts[i + 1] : -1);
        EXPECT_EQ(records, c.records) << c.bytes.constData();
    }
}

TEST(BomFile, AlignedHeaderKeepsWordsOfOneColumn)
{
    // Two or more blanks separate columns here, so the single blank in "Part #" or "Position
    // (mil)" stays inside the name. Blanks at the end add no empty column. If the header has
    // single blanks only, as in the third line, each of them separates.
    EXPECT_EQ(splitAlignedHeader(QStringLiteral("Qty    Part #                Manufacturer   "), 40),
              (QStringList{"Qty", "Part #", "Manufacturer"}));
    EXPECT_EQ(splitAlignedHeader(QStringLiteral("Part     Position (mil)  Orientation"), 40),
              (QStringList{"Part", "Position (mil)", "Orientation"}));
    EXPECT_EQ(splitAlignedHeader(QStringLiteral("Part Value Device"), 40), (QStringList{"Part", "Value", "Device"}));
    EXPECT_EQ(splitAlignedHeader(QStringLiteral("a  b  c"), 2), (QStringList{"a", "b"}));
}

TEST(BomFile, SplitByPositions)
{
    // Each number is the character at which a column starts. A field runs up to the start of the
    // next column and the last one to the end of the line: with 0, 7 and 14 the first is "R1" and
    // its five blanks.
    const QList<int> positions = {0, 7, 14};
    struct Case {
        const char* line;
        QList<int> positions;
        QStringList fields;
    } cases[] = {
        {"R1     10k    RES-0603 extra", positions, {"R1     ", "10k    ", "RES-0603 extra"}},
        {"R1     10k", positions, {"R1     ", "10k", ""}},  // a short line keeps what it has
        {"R1", positions, {"R1", "", ""}},
        {"", positions, {"", "", ""}},
        {"R1     10k    RES", {0, -1, 14}, {"R1     10k    ", "", "RES"}},  // header not found
        {"R1     10k    RES", {0, 14, 7}, {"R1     10k    ", "", "10k    RES"}},  // out of order
    };
    for (const Case& c : cases) {
        // Filled with old text, and one entry longer than the three columns asked for, to show
        // that a reused list keeps nothing: the fourth entry must be emptied as well.
        QStringList fields{"stale", "stale", "stale", "stale"};
        splitByPositions(QString::fromLatin1(c.line), c.positions, fields, 3);
        EXPECT_EQ(fields.mid(0, 3), c.fields) << c.line;
        EXPECT_EQ(fields.value(3), QString()) << c.line;
    }
}

TEST(BomFile, DetectDelimiter)
{
    // The delimiter that occurs most often in the header wins. "Item\tQty\tRef Des" has two tabs
    // against one space and is Tab, while "Ref Des\tPart" has one of each and goes to the earlier
    // type. A header with none of them ends as comma, the first type.
    struct Case {
        const char* header;
        int type;
    } cases[] = {
        {"a;b;c;d e f g h i", FileSpace},  // 3 semicolons, 5 spaces
        {"PartValueDevice", FileComma},
        {"a,b;c", FileComma},              // a tie keeps the earlier type
        {"a|b|c,d", FileBar},
        {"Item\tQuantity\tReference\tPart", FileTab},
        {"Item\tQty\tRef Des", FileTab},
        {"Ref Des\tPart", FileSpace},      // tie of space and tab: space comes first
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectDelimiter(QString::fromLatin1(c.header)), c.type) << c.header;
}

TEST(BomFile, EmptyAndBinaryFilesAreNoText)
{
    QTemporaryDir dir;
    struct Case {
        // Bytes with a zero in them need QByteArrayLiteral, because building a QByteArray from a
        // plain string stops at the first zero. The last case shows that a single zero byte in
        // otherwise readable text does not make a file binary. Blanks, tabs and line ends alone
        // count as empty.
        QByteArray bytes;
        bool empty, binary;
    } cases[] = {{"", true, false}, {" \r\n\t\n", true, false}, {QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), false, true},
                 {"Part\n", false, false},
                 {QByteArrayLiteral("Part #,Description\r\nR1,\"a\0b\"\r\nR2,ten kilo-ohm resistor\r\n"), false, false}};
    for (const Case& c : cases) {
        const QString path = dir.path() + QStringLiteral("/b.bin");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ImportFile file;
        // Opening succeeds for empty and binary files as well, so a caller has to ask isEmpty()
        // and isBinary() before it uses the lines.
        ASSERT_TRUE(file.open(path));
        EXPECT_EQ(file.isEmpty(), c.empty) << c.bytes.toHex().constData();
        EXPECT_EQ(file.isBinary(), c.binary) << c.bytes.toHex().constData();
    }
}

TEST(BomFile, FileTypesAndExtensions)
{
    EXPECT_EQ(importFileTypeNames(), (QStringList{"Comma (CSV)", "Semi-colon", "Space (Eagle)", "Vertical Bar", "Tab", "Colon"}));
    EXPECT_EQ(importDelimiter(FileColon), QStringLiteral(":"));
    EXPECT_EQ(importDelimiter(FileTab), QStringLiteral("\t"));
    // An unknown type gives an empty delimiter, and splitImportLine then returns the line whole,
    // as one field.
    EXPECT_EQ(importDelimiter(-1), QString());
    EXPECT_EQ(fileTypeForExtension(QStringLiteral("/x/Board.CSV")), FileComma);
    EXPECT_EQ(fileTypeForExtension(QStringLiteral("/x/report.BOM")), FileSpace);
    // The extension is compared without case, and -1 means that it does not settle the type. That
    // value must not be used as a type, since it has no delimiter.
    EXPECT_EQ(fileTypeForExtension(QStringLiteral("/x/partlist.txt")), -1);
}
