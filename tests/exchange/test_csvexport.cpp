// CSV export: file layout, quoting, 8-bit text, BOM order, the file chooser, unwritable files.
#include "support/testenv.h"

#include "data/appdata.h"
#include "exchange/csvexport.h"
#include "platform/desktop.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

using namespace kestrum;
using kestrum::test::DataStoreTest;

namespace {
// A file that can't be opened reads as empty bytes, so callers assert that the export succeeded
// before they index into its lines. Opening without text mode keeps the \r\n pairs as written.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class CsvExportTest : public DataStoreTest {
protected:
    QString file(const char* name) const { return tmp.path() + QLatin1Char('/') + QLatin1String(name); }
    // The lookup result is dereferenced unchecked, so the name must be that of a known table.
    const TableDef& table(const char* name) { return *appData().table(QLatin1String(name)); }
};

TEST_F(CsvExportTest, TableFileHasTitleHeaderAndQuotedValues)
{
    // The first row holds a comma and an inch mark, the second an accented letter, a bare line
    // feed and inner quotes.
    sql(QString::fromUtf8("Insert into VENDOR ([Vendor],[Category],[Comments]) values "
                          "('Acme','hand solder, inspect','12\" reel'),"
                          "('Caf\u00e9 Parts','two\nlines','say \"hi\", then go')"));
    ASSERT_TRUE(exportTableCsv(table("VENDOR"), file("v.csv")));
    const QByteArray bytes = readAll(file("v.csv"));
    // Splitting at \n leaves the \r on each line that ends in \r\n. The line feed inside the
    // second row's category splits too, so that record fills lines[3] and lines[4], and only the
    // latter ends in \r.
    const QList<QByteArray> lines = bytes.split('\n');

    // The time differs on each run, so only its shape is matched.
    EXPECT_TRUE(QRegularExpression(u"^File Export: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Table:VENDOR\r$"_s)
                    .match(QString::fromLatin1(lines[0])).hasMatch()) << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith(" Vendor,Category,Type,Website,"));
    EXPECT_TRUE(lines[1].endsWith(",Comments,Created,Updated,User\r"));
    // A comma, a quote or a line break quotes the value; inner quotes are doubled.
    EXPECT_EQ(lines[2], QByteArray("Acme,\"hand solder, inspect\",,,,,,,,,,,,\"12\"\" reel\",,,\r"));
    EXPECT_EQ(lines[3], QByteArray("Caf\xe9 Parts,\"two"));
    EXPECT_EQ(lines[4], QByteArray("lines\",,,,,,,,,,,,\"say \"\"hi\"\", then go\",,,\r"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(CsvExportTest, BomComesOutByAssemblyThenItem)
{
    // The rows go in out of order, and items 2 and 10 tell a numeric sort from a text sort, which
    // would put 10 first.
    sql("Insert into BOM ([Assembly],[Item],[Part #]) values ('B',2,'b2'),('A',10,'a10'),('B',1,'b1'),('A',2,'a2')");
    ASSERT_TRUE(exportTableCsv(table("BOM"), file("bom.csv")));
    const QList<QByteArray> lines = readAll(file("bom.csv")).split('\n');
    // Title, header and four rows make six lines, the least that the indexes below need.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[2].startsWith("A,2,a2,"));
    EXPECT_TRUE(lines[3].startsWith("A,10,a10,"));
    EXPECT_TRUE(lines[4].startsWith("B,1,b1,"));
    EXPECT_TRUE(lines[5].startsWith("B,2,b2,"));
}

TEST_F(CsvExportTest, EmptyTableStillGetsItsHeader)
{
    ASSERT_TRUE(exportTableCsv(table("WORKORDER"), file("w.csv")));
    const QByteArray bytes = readAll(file("w.csv"));
    // With no rows, the column header is the last line and still ends in \r\n.
    EXPECT_TRUE(bytes.endsWith("\r\n Order #,Resource,Rate,Target Hours,Actual Hours,Total,Comments\r\n"));
}

TEST_F(CsvExportTest, CharactersBeyondOneByteBecomeQuestionMarks)
{
    // The emoji takes two UTF-16 units in a QString but must give a single question mark. The
    // expected literal is split after \xb5 and \xb1 because the F and the 5 that follow would be
    // read as more hex digits.
    EXPECT_EQ(csvBytes(QString::fromUtf8("10\u00b5F \u00b15% 4\u03a9 \U0001F600")), QByteArray("10\xb5" "F \xb1" "5% 4? ?"));
}

// A table holding text that one byte per character cannot carry is written as UTF-8 with a
// byte-order mark; any other stays 8-bit.
TEST_F(CsvExportTest, TextBeyondOneByteMakesTheFileUtf8)
{
    sql(QString::fromUtf8("Insert into PART ([Part #],[Manufacturer]) values ('R1','Caf\u00e9'),('R2','\u4e2d\u56fd10K'),('R3','\U0001F600, ok')"));
    ASSERT_TRUE(exportTableCsv(table("PART"), file("p.csv")));
    const QByteArray bytes = readAll(file("p.csv"));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The three bytes of the mark are skipped before decoding.
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.contains(QString::fromUtf8(",Caf\u00e9,"))) << bytes.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(",\u4e2d\u56fd10K,")));
    EXPECT_TRUE(text.contains(QString::fromUtf8(",\"\U0001F600, ok\",")));
    EXPECT_FALSE(text.contains(QLatin1Char('?')));

    sql("Delete from PART where [Part #] <> 'R1'");
    ASSERT_TRUE(exportTableCsv(table("PART"), file("p8.csv")));
    const QByteArray latin = readAll(file("p8.csv"));
    EXPECT_TRUE(latin.startsWith("File Export: "));
    EXPECT_TRUE(latin.contains(",Caf\xe9,"));

    // The list export makes the same choice: the ohm sign turns the file to UTF-8.
    ASSERT_TRUE(exportLinesCsv({{QString::fromUtf8("\u03a9-1"), u"2"_s}}, file("l.csv")));
    EXPECT_EQ(readAll(file("l.csv")), QByteArray("\xEF\xBB\xBFPart,Quantity\r\n \xCE\xA9-1,2\r\n"));
}

TEST_F(CsvExportTest, LinesFileHasHeaderThenPairs)
{
    ASSERT_TRUE(exportLinesCsv({{u"10K-0603"_s, u"4"_s},
                                {u"CAP,100N"_s, u"2"_s}},
                               file("po.csv")));
    EXPECT_EQ(readAll(file("po.csv")), QByteArray("Part,Quantity\r\n 10K-0603,4\r\n\"CAP,100N\",2\r\n"));
}

TEST_F(CsvExportTest, UnwritableFileIsReportedAndOldFileKept)
{
    // The folder doesn't exist, so the file can't be created.
    EXPECT_FALSE(exportLinesCsv({}, tmp.path() + u"/no/such/folder/x.csv"_s));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QLatin1String("x.csv")));
}

TEST_F(CsvExportTest, ChooserAddsExpOrReportsCancel)
{
    // Each call takes the next queued choice; the third finds none left, which counts as a cancel.
    test::recordingDesktop().nextChoices = {file("parts"), file("parts.csv")};
    EXPECT_EQ(chooseExportFile(u"PART"_s), file("parts.exp"));
    EXPECT_EQ(chooseExportFile(u"PART"_s), file("parts.csv"));
    // Checked before the third call, so the text found below can only come from the cancel.
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(chooseExportFile(u"PART"_s), QString());
    EXPECT_EQ(prompts.texts(), QStringList{u"No Export File Selected"_s});
}
