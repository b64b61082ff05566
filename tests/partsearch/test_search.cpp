// The Search command against the stub server: the service and key chosen from the settings,
// the request each service receives, the result rows, the selected row and its picture.
#include "support/searchfixture.h"

#include "partsearch/partsearch.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

using namespace kestrum;
using namespace kestrum::test;

namespace {
const QString kElement14Path = u"/catalog/products"_s;
const QString kOctopartPath = u"/api/v2/parts/search"_s;

// The text "<missing>" keeps a file that is not there apart from one that is there but empty.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// Routes both services and the pictures their answers name, so a search succeeds whichever service
// is set. Tests that need another answer route the same path again, which replaces the reply.
class PartSearchTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        stub.routeFixture(kElement14Path, u"element14_smaj18a.json"_s);
        stub.routeFixture(kOctopartPath, u"octopart_crcw0603.json"_s);
        stub.route(u"/productimages/standard/en_US/GESMADO214AC06-40.jpg"_s, {200, "jpeg-smaj", "image/jpeg"});
        stub.route(u"/img/CRCW0603-90.jpg"_s, {200, "jpeg-crcw", "image/jpeg"});
        stub.route(u"/img/CRCW0603B.png"_s, {200, "png-crcwb", "image/png"});
    }
};

TEST_F(PartSearchTest, Element14SearchRequestsRowsAndPicture)
{
    PartSearch search;
    // The leading # is not part of the number searched for: the request below asks for SMAJ18A.
    search.handOver(u"#SMAJ18A"_s, 7);
    ASSERT_TRUE(search.searchParts()) << stub.requests().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(search.service(), SearchService::Element14);
    EXPECT_TRUE(search.storeListVisible());
    // One request for the search and one for the picture of the first row, which a search selects
    // by itself.
    ASSERT_EQ(stub.requests().size(), 2);
    // The whole request is compared, so the order of the parameters counts too. The key comes
    // last, which the endsWith checks in the next test rely on.
    EXPECT_EQ(stub.requests()[0],
              QStringLiteral("/catalog/products?term=manuPartNum:SMAJ18A&storeInfo.id=www.newark.com"
                             "&resultsSettings.offset=0&resultsSettings.numberOfResults=1"
                             "&resultsSettings.refinements.filters=&resultsSettings.responseGroup=large"
                             "&callInfo.omitXmlSchema=false&callInfo.callback=&callInfo.responseDataFormat=json"
                             "&callinfo.apiKey=")
                  + kNewarkKey);
    // The stub answers by path and ignores the parameters, so the fixture's two rows arrive
    // although the request asks for one result.
    EXPECT_EQ(search.results().rowCount(), 2);
    EXPECT_EQ(search.selectedRow(), 0);
    EXPECT_EQ(search.selectedPartNumber(), u"SMAJ18A"_s);
    EXPECT_EQ(search.selectedVendor(), u"Newark"_s);
    EXPECT_EQ(search.selectedDataSheet(), stub.base() + u"/datasheets/1724007.pdf"_s);
    EXPECT_EQ(search.imageAddress(), stub.base() + u"/productimages/standard/en_US/GESMADO214AC06-40.jpg"_s);
    // The preview lands in a private folder, not in the current directory.
    ASSERT_FALSE(search.picturePath().isEmpty());
    EXPECT_FALSE(search.picturePath().startsWith(QDir::currentPath()));
    // The local copy keeps the extension of the picture's address.
    EXPECT_TRUE(search.picturePath().endsWith(QLatin1String(".jpg")));
    EXPECT_EQ(fileBytes(search.picturePath()), QByteArray("jpeg-smaj"));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The value is compared with its case: "Newark" selects Element14, but "newark" selects Octopart
// just as "Octopart" does. With no row at all Element14 is used.
TEST_F(PartSearchTest, ServiceAndKeyFollowTheSetting)
{
    struct Case {
        const char* setting;  // nullptr: no row
        SearchService service;
        QString path;
        QString key;
    } cases[] = {
        {nullptr, SearchService::Element14, kElement14Path, kNewarkKey},
        {"Newark", SearchService::Element14, kElement14Path, kNewarkKey},
        {"newark", SearchService::Octopart, kOctopartPath, kOctopartKey},
        {"Octopart", SearchService::Octopart, kOctopartPath, kOctopartKey},
    };
    for (const Case& c : cases) {
        // The row is removed whatever the case of its name, so the nullptr case and each later one
        // start without a setting.
        sql("Delete from GlobalParam where lower([field]) = 'searchservice'");
        if (c.setting) {
            EXPECT_TRUE(setGlobalParam(u"SearchService"_s, QLatin1String(c.setting)));
        }
        // The stub's list keeps growing through the loop. Its size before the search is the index
        // of the search request; a picture request can follow it, so last() would not do.
        const qsizetype before = stub.requests().size();
        PartSearch search;
        search.handOver(u"X1"_s, 0);
        ASSERT_TRUE(search.searchParts()) << c.setting;
        EXPECT_EQ(search.service(), c.service) << c.setting;
        EXPECT_EQ(search.storeListVisible(), c.service == SearchService::Element14);
        const QString request = stub.requests().at(before);
        EXPECT_TRUE(request.startsWith(c.path + QLatin1Char('?'))) << request.toStdString();
        EXPECT_TRUE(request.endsWith(c.key)) << request.toStdString();
    }

    // A window kept open follows Setup: the service and the key are read again at each search.
    PartSearch open;
    // The part is handed over once, before the settings change, and the same object then searches
    // twice. A service or key remembered from construction or from the first search would show up
    // in the requests.
    open.handOver(u"X1"_s, 0);
    for (const char* service : {"Newark", "Octopart"}) {
        EXPECT_TRUE(setGlobalParam(u"SearchService"_s, QLatin1String(service)));
        // Both keys are set in each pass, so a request that ends with the other service's key is
        // caught as well.
        EXPECT_TRUE(setGlobalParam(u"NewarkAPIKey"_s, u"changed-e14"_s));
        EXPECT_TRUE(setGlobalParam(u"OctapartAPIKey"_s, u"changed-octo"_s));
        const qsizetype before = stub.requests().size();
        ASSERT_TRUE(open.searchParts()) << service;
        const QString request = stub.requests().at(before);
        const bool e14 = QLatin1String(service) == QLatin1String("Newark");
        EXPECT_TRUE(request.startsWith((e14 ? kElement14Path : kOctopartPath) + QLatin1Char('?'))) << request.toStdString();
        EXPECT_TRUE(request.endsWith(e14 ? u"changed-e14"_s : u"changed-octo"_s)) << request.toStdString();
    }
}

TEST_F(PartSearchTest, OctopartRowsAndRowClicks)
{
    EXPECT_TRUE(setGlobalParam(u"SearchService"_s, u"Octopart"_s));
    PartSearch search;
    search.handOver(u"CRCW060310K0FKEA"_s, 0);
    ASSERT_TRUE(search.searchParts());
    EXPECT_TRUE(stub.requests()[0].startsWith(QLatin1String("/api/v2/parts/search?q=CRCW060310K0FKEA&limit=15&")));
    // The fixture holds four offers, as the offer terms tests show, but the one from "Broker" has
    // neither number nor price and gives no row.
    ASSERT_EQ(search.results().rowCount(), 3);
    EXPECT_EQ(fileBytes(search.picturePath()), QByteArray("jpeg-crcw"));

    // Selecting a row also fetches its picture: the preview changes from the jpg of the first row
    // to the png of this one.
    search.selectRow(2);
    EXPECT_EQ(search.selectedVendor(), u"Mouser"_s);
    // This row has no data sheet, and the address of an earlier row must not remain.
    EXPECT_EQ(search.selectedDataSheet(), QString());
    EXPECT_EQ(search.imageAddress(), stub.base() + u"/img/CRCW0603B.png"_s);
    EXPECT_TRUE(search.picturePath().endsWith(QLatin1String(".png")));
    EXPECT_EQ(fileBytes(search.picturePath()), QByteArray("png-crcwb"));

    // Sorting moves the selection with its row, so a transfer takes the row the user chose.
    setSortAscending(false);
    search.sortColumn(ColVendor);  // ascending: Digi-Key, Mouser, Newark
    // Mouser moves from row 2 to row 1. The index alone would not show which row that is, so the
    // vendor in the cell is checked too.
    EXPECT_EQ(search.selectedRow(), 1);
    EXPECT_EQ(search.results().cell(search.selectedRow(), ColVendor), u"Mouser"_s);

    // Counted so that a click outside the rows is seen to fetch nothing, besides leaving the
    // selection alone.
    const qsizetype requests = stub.requests().size();
    search.selectRow(5);  // no such row: nothing changes
    search.selectRow(-1);
    EXPECT_EQ(search.selectedRow(), 1);
    EXPECT_EQ(stub.requests().size(), requests);
}

TEST_F(PartSearchTest, NewSearchForgetsThePreviousPicture)
{
    PartSearch search;
    search.handOver(u"SMAJ18A"_s, 0);
    // The first search must really bring a picture, otherwise the empty address at the end would
    // prove nothing.
    ASSERT_TRUE(search.searchParts());
    ASSERT_FALSE(search.imageAddress().isEmpty());
    // France has no picture base: the second search's first row shows no picture.
    search.storeIndex = 2;
    const qsizetype before = stub.requests().size();
    // No new handOver is needed: the part stays, and the changed store is read when the search
    // starts.
    ASSERT_TRUE(search.searchParts());
    EXPECT_TRUE(stub.requests().at(before).contains(QLatin1String("storeInfo.id=fr.farnell.com")));
    EXPECT_EQ(stub.requests().size(), before + 1);  // no picture fetched
    EXPECT_EQ(search.results().rowCount(), 2);
    EXPECT_EQ(search.imageAddress(), QString());
    EXPECT_EQ(search.picturePath(), QString());
}

TEST_F(PartSearchTest, RowWithoutPictureForgetsThePreviousRowsPicture)
{
    EXPECT_TRUE(setGlobalParam(u"SearchService"_s, u"Octopart"_s));
    // Two parts with one offer each give two rows, and only the first has a picture.
    QByteArray body = R"({"results": [
                                   {"item": {"mpn": "A1", "short_description": "with picture", "manufacturer": {"displayname": "M"},
                                             "images": [{"url": "$STUB/img/CRCW0603B.png"}],
                                             "offers": [{"supplier": {"displayname": "V1"}, "sku": "S1", "avail": 1, "prices": [[1, 0.1, "USD"]]}]}},
                                   {"item": {"mpn": "A2", "short_description": "no picture", "manufacturer": {"displayname": "M"},
                                             "offers": [{"supplier": {"displayname": "V2"}, "sku": "S2", "avail": 1, "prices": [[1, 0.2, "USD"]]}]}}]})";
    // The stub's address is known only at run time, so it is put in for $STUB before the answer is
    // routed.
    stub.route(kOctopartPath, {200, body.replace("$STUB", stub.base().toLatin1()), "application/json"});
    PartSearch search;
    search.handOver(u"A"_s, 0);
    ASSERT_TRUE(search.searchParts());
    ASSERT_EQ(search.results().rowCount(), 2);
    ASSERT_FALSE(search.imageAddress().isEmpty());
    // Address and file must both be cleared, or the window would show the first part's picture
    // beside the second.
    search.selectRow(1);
    EXPECT_EQ(search.imageAddress(), QString());
    EXPECT_EQ(search.picturePath(), QString());
}

TEST_F(PartSearchTest, FailedSearchesLeaveAnEmptyListAndSayWhy)
{
    // Shortened so that the reply that hangs ends after 300 ms without data.
    textLimits().idleTimeoutMs = 300;
    PartSearch search;
    search.handOver(u"SMAJ18A"_s, 0);
    // A good search comes first so that there are rows, a selection and a picture for the failures
    // to clear.
    ASSERT_TRUE(search.searchParts());
    ASSERT_EQ(search.results().rowCount(), 2);

    // message is only the start of the expected text; what follows it is not compared. The reply
    // with status 500 has a readable JSON body, so it must be refused for its status.
    struct Case {
        StubServer::Reply reply;
        const char* message;
    } cases[] = {
        {{200, "<html>Down for maintenance</html>", "text/html"}, "The answer of the distributor could not be read"},
        {{200, "", "text/plain", StubServer::Mode::Hang}, "The distributor did not answer in time"},
        {{500, "{\"Fault\":\"x\"}", "application/json"}, "The distributor answered with HTTP status 500"},
        {{200, "", "text/plain", StubServer::Mode::Garbage}, "Internet Connection Error"},
    };
    for (const Case& c : cases) {
        prompts.clear();
        stub.route(kElement14Path, c.reply);
        EXPECT_FALSE(search.searchParts()) << c.message;
        EXPECT_EQ(search.results().rowCount(), 0);
        // With no rows left the selection is -1, not row 0.
        EXPECT_EQ(search.selectedRow(), -1);
        EXPECT_EQ(search.imageAddress(), QString());
        ASSERT_EQ(prompts.messages().size(), 1) << c.message;
        EXPECT_TRUE(prompts.texts()[0].startsWith(QLatin1String(c.message))) << prompts.texts()[0].toStdString();
        // The key is part of the request's address, so a message that quoted the address would
        // show it.
        expectNoKeyInMessages();
    }
    // The key was sent, only never shown.
    EXPECT_TRUE(stub.requests().last().contains(kNewarkKey));
}
