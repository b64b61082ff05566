// Reading the distributors' answers into result rows, sorting the rows, and the file names made
// from part numbers and addresses.
#include "support/searchfixture.h"

#include "partsearch/filenames.h"
#include "partsearch/results.h"
#include "partsearch/services.h"

using namespace Qt::StringLiterals;

using namespace kestrum;
using namespace kestrum::test;

namespace {
// Replaces the $STUB mark in the fixture with a fixed host, so the expected addresses can be
// written as constants. Nothing is fetched from it.
QString fixtureText(const char* name)
{
    return QString::fromUtf8(readFixture(QLatin1String(name))).replace(QLatin1String("$STUB"), QLatin1String("http://stub"));
}
// Fills the cells a test doesn't list with empty text up to ResultColumnCount, because rows are
// compared whole. A test can then name just the leading cells.
ResultRow rowOf(std::initializer_list<const char*> cells)
{
    ResultRow r;
    for (const char* c : cells)
        r << QString::fromUtf8(c);
    while (r.size() < ResultColumnCount)
        r << QString();
    return r;
}
} // namespace

TEST(AnswerTest, Element14ProductsBecomeRows)
{
    const auto rows = readElement14Answer(fixtureText("element14_smaj18a.json"));
    ASSERT_TRUE(rows.has_value());
    // The third product has no order code, so it gives no row; the second lacks prices, a
    // picture and data sheets, which only leaves those cells empty.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0), rowOf({"SMAJ18A", "LITTELFUSE - SMAJ18A - TVS DIODE, \"UNIDIR\", 18V (400W), DO-214AC ±5% 25°C",
                                  "LITTELFUSE", "Newark", "04X6769", "65000", "0.114", "/GESMADO214AC06-40.jpg",
                                  "http://stub/datasheets/1724007.pdf"}));
    // An availability of zero is the text 0, not an empty cell; the cells left out after it are
    // expected empty.
    EXPECT_EQ(rows->at(1), rowOf({"SMAJ18A/TR13", "YAGEO - SMAJ18A/TR13 - TVS DIODE, UNIDIR, 18V, 400W", "YAGEO",
                                  "Newark", "66AJ7926", "0"}));
}

TEST(AnswerTest, OctopartOffersBecomeRowsUnderTheirOwnPart)
{
    const auto rows = readOctopartAnswer(fixtureText("octopart_crcw0603.json"));
    ASSERT_TRUE(rows.has_value());
    // The offer without an order code and the part without offers give no rows.
    ASSERT_EQ(rows->size(), 3);
    // This row and the next come from two offers of one part: they share its description, picture
    // and data sheet and differ from the vendor cell to the cost.
    EXPECT_EQ(rows->at(0), rowOf({"CRCW060310K0FKEA", "RES 10K 1% (0603) \"thick film\" 0.1W", "Vishay", "Newark",
                                  "59M6948", "29536", "0.031", "http://stub/img/CRCW0603-90.jpg",
                                  "http://stub/datasheets/crcw.pdf"}));
    EXPECT_EQ(rows->at(1), rowOf({"CRCW060310K0FKEA", "RES 10K 1% (0603) \"thick film\" 0.1W", "Vishay", "Digi-Key",
                                  "541-10.0KHCT-ND", "5", "0.1", "http://stub/img/CRCW0603-90.jpg",
                                  "http://stub/datasheets/crcw.pdf"}));
    // The later part's offer carries that part's own fields, its full-size picture and no sheet.
    EXPECT_EQ(rows->at(2), rowOf({"CRCW060310K0FKEB", "RES 10K 1% 0603 lead free", "Vishay Dale", "Mouser",
                                  "71-CRCW060310K0FKEB", "1200", "0.1", "http://stub/img/CRCW0603B.png", ""}));
}

TEST(AnswerTest, LaterOctopartAnswersBecomeRowsToo)
{
    // Items in a result, the seller's name and in_stock_quantity in place of v2's supplier and avail.
    const auto described = readOctopartAnswer(uR"({"results":[{"items":[{"mpn":"BAT54","short_description":"DIODE",
        "manufacturer":{"displayname":"onsemi"},"offers":[{"sku":"3143770","in_stock_quantity":717000,"seller":{"name":"Newark"}}]}]}]})"_s);
    ASSERT_TRUE(described.has_value());
    // value(0) gives an empty row if the list is empty, so a reader that finds nothing fails the
    // comparison instead of reaching past the end. The quantity, a JSON number, must come out as
    // plain digits.
    EXPECT_EQ(described->value(0), rowOf({"BAT54", "DIODE", "onsemi", "Newark", "3143770", "717000"}));
}

// An answer without hits and an answer that can't be read must stay distinct: the first holds an
// empty list, the second holds no value.
TEST(AnswerTest, EmptyAndUnreadableAnswers)
{
    EXPECT_EQ(readElement14Answer(fixtureText("element14_nohits.json"))->size(), 0);
    EXPECT_EQ(readOctopartAnswer(u"{\"hits\":0,\"results\":[]}"_s)->size(), 0);
    // A JSON array is readable but has no results in it, so it counts as no hits and not as a
    // failure.
    EXPECT_EQ(readOctopartAnswer(u"[1,2]"_s)->size(), 0);
    // The samples are empty text, an HTML page, JSON that breaks off and JSON wrapped in a
    // function call. Both readers must refuse all four.
    for (const char* bad : {"", "<html>Service Unavailable</html>", "{\"products\": [", "callback({\"a\":1})"}) {
        EXPECT_FALSE(readElement14Answer(QLatin1String(bad)).has_value()) << bad;
        EXPECT_FALSE(readOctopartAnswer(QLatin1String(bad)).has_value()) << bad;
    }
}

TEST(AnswerTest, SortByColumn)
{
    // A column that holds numbers is compared by number, so 9 comes before 10; one without any is
    // compared by text. In the last case 2 pcs counts as 2 and 1e1 as 10. The equal 10 and 1e1
    // keep their order though the sort descends, so descending can't be done by reversing an
    // ascending result.
    struct Case {
        std::vector<const char*> cells;
        bool ascending;
        std::vector<const char*> expected;
    } cases[] = {
        {{"10", "9", "100"}, true, {"9", "10", "100"}},
        {{"10", "9", "100"}, false, {"100", "10", "9"}},
        {{"b", "B", "a"}, true, {"B", "a", "b"}},                     // exact character codes
        {{"", "x", ""}, true, {"", "", "x"}},                         // all empty or text: by text
        {{"0", "abc", "0.5", ""}, true, {"0", "abc", "", "0.5"}},     // text reads as 0; ties keep order
        {{"2 pcs", "10", "1e1"}, false, {"10", "1e1", "2 pcs"}},      // leading numbers; equal rows keep order
    };
    for (const Case& c : cases) {
        QList<ResultRow> rows;
        // The tested value is the sixth cell, ColAvailable, and the seventh gets the row's
        // starting position. The temporary byte array lives until the whole expression ends, and
        // rowOf() has copied its text by then.
        for (qsizetype i = 0; i < qsizetype(c.cells.size()); ++i)
            rows << rowOf({"p", "d", "m", "v", "s", c.cells[i], QByteArray::number(i).constData()});
        sortResultRows(rows, ColAvailable, c.ascending);
        QStringList got;
        for (const ResultRow& r : rows)
            got << r[ColAvailable];
        QStringList want;
        for (const char* e : c.expected)
            want << QString::fromUtf8(e);
        // Only the sorted column is compared; the first input cell names the case in a failure.
        EXPECT_EQ(got, want) << c.cells.front();
    }
}

// The direction belongs to the program and not to the model or a column, so a click on another
// column still flips what the last click left.
TEST(AnswerTest, ColumnClickFlipsOneProgramWideDirection)
{
    ResultListModel model;
    model.setRows({rowOf({"B", "", "", "", "", "", "2"}), rowOf({"A", "", "", "", "", "", "1"}),
                   rowOf({"C", "", "", "", "", "", "3"})});
    // The shared direction is set first, so the result doesn't depend on tests that ran earlier in
    // this process.
    setSortAscending(true);
    model.sortColumn(ColPartNumber);  // the first click sorts descending
    EXPECT_EQ(model.cell(0, ColPartNumber), u"C"_s);
    EXPECT_EQ(model.cell(0, ColCost), u"3"_s);  // rows move whole
    model.sortColumn(ColCost);        // whatever the column, the next click ascends
    EXPECT_EQ(model.cell(0, ColCost), u"1"_s);
    EXPECT_EQ(model.cell(0, ColPartNumber), u"A"_s);
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(ColDataSheet, Qt::Horizontal).toString(), u"Data sheet"_s);
}

TEST(FileNameTest, PictureAndDataSheetNames)
{
    struct Case {
        const char* part;
        const char* address;
        const char* expected;
    } cases[] = {
        {"AB/12", "http://h/p/x.jpg", "ABX12.jpg"},
        {"10K-0603", "http://h/p/x.jpeg", "10K-0603.jpeg"},  // an image keeps an image extension
        {"10K-0603", "http://h/p/x.PNG", "10K-0603.PNG"},
        {"R*1\\2", "http://h/getimage?id=7", "RX1X2.jpg"},
        {"A:B?", "http://h/p/x.gif", "AXBX.gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureFileName(QLatin1String(c.part), QLatin1String(c.address)), QLatin1String(c.expected)) << c.part;

    EXPECT_EQ(dataSheetFileName(u"http://www.farnell.com/datasheets/1724007.pdf"_s), u"1724007.pdf"_s);
    EXPECT_EQ(dataSheetFileName(u"sheet.pdf"_s), u"sheet.pdf"_s);
    // The query holds a slash of its own, in rev=2/3. Query and fragment have to be cut off before
    // the last path part is taken, or the name would start at the 3.
    EXPECT_EQ(dataSheetFileName(u"https://h/get/ds.pdf?rev=2/3#page=4"_s), u"ds.pdf"_s);
}

// Only the part after the last slash or backslash counts, whichever system the test runs on.
// Windows device names are refused even with an extension, as in nul.txt, but CONSOLE.pdf passes
// because its stem is compared whole. The database name is refused in other letter case too, and
// so is its journal.
TEST(FileNameTest, NamesFromOutsideStayInTheirFolder)
{
    struct Case {
        const char* name;
        const char* expected;  // empty: refused
    } cases[] = {
        {"1724007.pdf", "1724007.pdf"}, {"../../etc/passwd", "passwd"}, {"..\\..\\boot.ini", "boot.ini"},
        {"..", ""},                     {".", ""},                       {"", ""},
        {"dir/", ""},                   {"CON", ""},                     {"nul.txt", ""},
        {"com1.pdf", ""},               {"BOM.db", ""},                  {"bom.DB", ""},
        {"BOM.db-journal", ""},         {"a?b.pdf", ""},                 {"trailing.", ""},
        {"CONSOLE.pdf", "CONSOLE.pdf"}, {"...jpg", "...jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeFileName(QLatin1String(c.name)), QLatin1String(c.expected)) << c.name;
}

// The data store is needed because the picture base depends on a global parameter, which the test
// below sets.
class AddressTest : public DataStoreTest {};

TEST_F(AddressTest, RequestsAndPictureBases)
{
    // A leading # is dropped from the term and the rest stays as it is.
    EXPECT_EQ(searchTerm(u"#123-ABC"_s), u"123-ABC"_s);
    // An & in the part number would start a new parameter, and a + in the key could be read as a
    // space, so they have to arrive as %26 and %2B.
    EXPECT_EQ(element14Address(u"A&B C/1"_s, u"uk.farnell.com"_s, u"k+y"_s)
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://api.element14.com/catalog/products?term=manuPartNum:A%26B%20C%2F1"
                             "&storeInfo.id=uk.farnell.com&resultsSettings.offset=0&resultsSettings.numberOfResults=1"
                             "&resultsSettings.refinements.filters=&resultsSettings.responseGroup=large"
                             "&callInfo.omitXmlSchema=false&callInfo.callback=&callInfo.responseDataFormat=json"
                             "&callinfo.apiKey=k%2By"));
    EXPECT_EQ(octopartAddress(u"10K 1%"_s, u"abc"_s).toString(QUrl::FullyEncoded),
              QStringLiteral("https://octopart.com/api/v2/parts/search?q=10K%201%25&limit=15"
                             "&optimize.hide_datasheets=0&optimize.hide_images=0&optimize.hide_offers=0"
                             "&optimize.hide_unauthorized_offers=1&optimize.hide_specs=1"
                             "&optimize.hide_descriptions=1&prettyprint=1&apikey=abc"));

    const QStringList& stores = element14Stores();
    // Checked before the loop, because the loop indexes eight stores and eight expected bases side
    // by side.
    ASSERT_EQ(stores.size(), 8);
    // An empty entry stands for a store that has no picture base.
    const char* bases[] = {"https://www.newark.com/productimages/standard/en_US",
                           "https://uk.farnell.com/productimages/farnell/standard", "", 
                           "https://canada.newark.com/productimages/standard/en_US", "", "",
                           "https://de.farnell.com/productimages/farnell/standard", ""};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(element14PictureBase(stores[i]), QLatin1String(bases[i])) << i;

    // Set after the loop, as it would change the bases checked there. The parameter replaces the
    // host but keeps the store's own path, and its closing slash isn't doubled. A store without a
    // base stays without one.
    EXPECT_TRUE(setGlobalParam(u"Element14ImageURL"_s, u"http://127.0.0.1:9/"_s));
    EXPECT_EQ(element14PictureBase(stores[1]), u"http://127.0.0.1:9/productimages/farnell/standard"_s);
    EXPECT_EQ(element14PictureBase(stores[2]), QString());
}
