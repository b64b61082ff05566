// Requests against the stub server: answers as text, downloads into files, and every way a
// request can fail, each with a clear message that never shows the access key.
#include "support/searchfixture.h"

#include "partsearch/fetch.h"
#include "partsearch/httpclient.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

using namespace kestrum;
using namespace kestrum::test;

namespace {
// A file that can't be opened gives a text of its own, so a comparison fails visibly and a missing
// file isn't taken for an empty one.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}
// Builds an address with the key in its query, so a message that quoted the address unchanged
// would reveal it.
QUrl keyed(const QString& base, const QString& path)
{
    return QUrl(base + path + QStringLiteral("?term=x&apikey=") + kNewarkKey);
}
} // namespace

class HttpTest : public SearchTest {};

TEST_F(HttpTest, FetchTextDecodesUtf8)
{
    // The literals are split after the escapes because a hex escape takes in all the hex digits
    // that follow: without the break, the F and the 5 would become part of the byte before them.
    stub.route(QStringLiteral("/a"), {200, QByteArray("{\"d\":\"10\xc2\xb5" "F \xc2\xb1" "5%\"}"), "application/json"});
    const auto text = fetchText(keyed(stub.base(), QStringLiteral("/a")));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QStringLiteral(u"{\"d\":\"10µF ±5%\"}"));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(HttpTest, CompressedAnswerArrivesInflated)
{
    // Services compress their answers: the declared length is that of the compressed body.
    stub.route(QStringLiteral("/gz"), {200, readFixture(QStringLiteral("element14_smaj18a.json.gz")), "application/json"},
               "Content-Encoding: gzip\r\n");
    // The result must equal the uncompressed fixture. A completeness check that held the declared
    // length against the inflated text would wrongly reject this answer.
    const auto text = fetchText(QUrl(stub.base() + QStringLiteral("/gz")));
    ASSERT_TRUE(text.has_value()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(*text, QString::fromUtf8(readFixture(QStringLiteral("element14_smaj18a.json"))));
}

TEST_F(HttpTest, FailuresAreReportedWithoutTheKey)
{
    // A port that nobody listens on any more.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. The number has to be read before close(), which
    // forgets it.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refusedBase = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    // Low limits keep the test short: the hanging route is given up after 300 ms, and the 5000
    // bytes of the big one exceed the 4000 allowed.
    textLimits().idleTimeoutMs = 300;
    textLimits().maxBytes = 4000;
    stub.route(QStringLiteral("/hang"), {200, "", "text/plain", StubServer::Mode::Hang});
    stub.route(QStringLiteral("/cut"), {200, "{\"a\":1", "application/json", StubServer::Mode::Truncated});
    stub.route(QStringLiteral("/junk"), {200, "", "text/plain", StubServer::Mode::Garbage});
    stub.route(QStringLiteral("/big"), {200, QByteArray(5000, 'x'), "text/plain"});
    // The error page itself repeats the key, so showing the body in the message would leak it even
    // with the address removed.
    stub.route(QStringLiteral("/denied"), {403, "<html>Developer Inactive " + kNewarkKey.toLatin1() + "</html>", "text/html"});
    struct Case {
        QString base;
        const char* path;
        const char* message;
    } cases[] = {
        {refusedBase, "/x", "Internet Connection Error"},
        {stub.base(), "/hang", "The distributor did not answer in time"},
        {stub.base(), "/cut", "The answer ended before it was complete"},
        {stub.base(), "/junk", "Internet Connection Error"},
        {stub.base(), "/big", "The answer is larger than allowed"},
        {stub.base(), "/denied", "The distributor answered with HTTP status 403"},
        {stub.base(), "/missing", "The distributor answered with HTTP status 404"},
        {QStringLiteral("file:///etc"), "/passwd", "Only web addresses can be fetched"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count below means exactly one message per failure.
        prompts.clear();
        // The key is in the address of every case, including the one refused for its scheme.
        EXPECT_FALSE(fetchText(keyed(c.base, QLatin1String(c.path))).has_value()) << c.path;
        ASSERT_EQ(prompts.messages().size(), 1) << c.path;
        EXPECT_TRUE(prompts.texts().at(0).startsWith(QLatin1String(c.message)))
            << c.path << ": " << prompts.texts().at(0).toStdString();
        expectNoKeyInMessages();
    }
}

// The text holds the address twice, once in readable form with a space in the term and once
// encoded with %20. Searching for just one spelling would leave the key in the other.
TEST_F(HttpTest, RedactAddressRemovesTheQueryInEverySpelling)
{
    const QUrl url(QStringLiteral("https://api.example.com//catalog/products?term=manuPartNum:A%20B&callinfo.apiKey=") + kNewarkKey);
    // Both addresses go into one arg() call, which fills the markers in a single pass. With two
    // chained calls, the %20 inside the first address could be taken for a marker.
    const QString text = QStringLiteral("Error transferring %1 - server replied: Forbidden (%2)")
                             .arg(url.toString(), url.toString(QUrl::FullyEncoded));
    const QString redacted = redactAddress(text, url);
    EXPECT_FALSE(redacted.contains(kNewarkKey)) << redacted.toStdString();
    // The address without its query stays readable, and the double slash in the path must not be
    // tidied away.
    EXPECT_TRUE(redacted.contains(QLatin1String("https://api.example.com//catalog/products"))) << redacted.toStdString();
}

// The target starts with old content, so the test can tell a kept file from one that was emptied,
// removed or half written.
TEST_F(HttpTest, DownloadReplacesTheTargetOnlyWhenComplete)
{
    const QString folder = tmp.path() + QStringLiteral("/dl");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/part.jpg");
    {
        // The inner scope closes the file, which writes its content out before the first download
        // looks at the target.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old picture");
    }
    stub.route(QStringLiteral("/cut.jpg"), {200, "new but cut", "image/jpeg", StubServer::Mode::Truncated});
    stub.route(QStringLiteral("/gone.jpg"), {404, "not here", "text/plain"});
    stub.route(QStringLiteral("/good.jpg"), {200, "new picture", "image/jpeg"});

    for (const char* path : {"/cut.jpg", "/gone.jpg"}) {
        EXPECT_FALSE(downloadFile(QUrl(stub.base() + QLatin1String(path)), target)) << path;
        EXPECT_EQ(readAll(target), QStringLiteral("old picture")) << path;
    }
    // One message for each of the two failed downloads; the count is taken before the one that
    // succeeds.
    EXPECT_EQ(prompts.messages().size(), 2);
    EXPECT_TRUE(downloadFile(QUrl(stub.base() + QStringLiteral("/good.jpg")), target));
    EXPECT_EQ(readAll(target), QStringLiteral("new picture"));
    // No temporary file is left behind by the failed or the finished downloads.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("part.jpg")});
}

// The range grows with the size of the file but doesn't drop below 16 here: 10000 bytes and an
// empty file both give 16, while 1000000 bytes give 244.
TEST_F(HttpTest, DownloadProgressRangesAndStatus)
{
    struct Case {
        qsizetype size;
        int range;
    } cases[] = {{10000, 16}, {1000000, 244}, {0, 16}};
    for (const Case& c : cases) {
        // Each download reports one range, so the log starts afresh for each size.
        progressLog = RecordingProgress{};
        stub.route(QStringLiteral("/files/12345.jpg"), {200, QByteArray(c.size, 'p'), "image/jpeg"});
        const QString target = tmp.path() + QStringLiteral("/12345.jpg");
        ASSERT_TRUE(downloadFile(QUrl(stub.base() + QStringLiteral("/files/12345.jpg")), target)) << c.size;
        EXPECT_EQ(QFileInfo(target).size(), c.size);
        ASSERT_EQ(progressLog.ranges.size(), 1);
        EXPECT_EQ(progressLog.ranges[0], qMakePair(0, c.range)) << c.size;
        // The empty status at the end clears the text once the download is over.
        EXPECT_EQ(progressLog.statuses,
                  (QStringList{QStringLiteral("Opening:/12345.jpg"), QStringLiteral("Reading:/12345.jpg"), QString()}));
        // Checked first, because first() and last() need at least one position.
        ASSERT_FALSE(progressLog.positions.isEmpty());
        EXPECT_EQ(progressLog.positions.first(), 0);
        EXPECT_LE(progressLog.positions.last(), c.range);
        // The position may stand still but must never go back.
        EXPECT_TRUE(std::is_sorted(progressLog.positions.begin(), progressLog.positions.end()));
    }
}

// The download doesn't create missing folders. It reports the write error once and returns false,
// although the server had an answer ready.
TEST_F(HttpTest, DownloadIntoAMissingFolderFailsWithAMessage)
{
    stub.route(QStringLiteral("/p.jpg"), {200, "picture", "image/jpeg"});
    EXPECT_FALSE(downloadFile(QUrl(stub.base() + QStringLiteral("/p.jpg")), tmp.path() + QStringLiteral("/no/such/p.jpg")));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.texts().at(0).startsWith(QLatin1String("The file could not be written:")));
}

TEST_F(HttpTest, RedirectsAreFollowedAFewTimesAndNeverDownward)
{
    // Builds a complete header line with an absolute address and the line end that the stub's
    // extra headers need.
    const auto moved = [this](const char* to) {
        return QByteArray("Location: ") + (stub.base() + QLatin1String(to)).toUtf8() + "\r\n";
    };
    stub.route(QStringLiteral("/old"), {301, "moved", "text/plain"}, moved("/older"));
    // A Location without a host is resolved against the address that sent it, so this leads to
    // /new on the same stub.
    stub.route(QStringLiteral("/older"), {302, "", "text/plain"}, "Location: /new\r\n");  // relative
    stub.route(QStringLiteral("/new"), {200, "{\"a\":1}", "application/json"});
    const auto text = fetchText(keyed(stub.base(), QStringLiteral("/old")));
    ASSERT_TRUE(text.has_value()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(*text, QStringLiteral("{\"a\":1}"));
    // One request for each of /old, /older and /new.
    EXPECT_EQ(stub.requests().size(), 3);

    const QString refused = QStringLiteral("The distributor sent the request on too often or to an address that is not allowed");
    // This route points to itself, so only the limit on redirects can end the request. The next
    // one leads to a local file, which must be refused at the first step.
    stub.route(QStringLiteral("/loop"), {302, "", "text/plain"}, moved("/loop"));
    stub.route(QStringLiteral("/local"), {302, "", "text/plain"}, "Location: file:///etc/passwd\r\n");
    for (const QString& path : {QStringLiteral("/loop"), QStringLiteral("/local")}) {
        prompts.clear();
        // The stub's list keeps growing over the test, so the requests of one case are counted as
        // a difference.
        const qsizetype before = stub.requests().size();
        EXPECT_FALSE(fetchText(QUrl(stub.base() + path)).has_value()) << path.toStdString();
        EXPECT_EQ(prompts.texts(), QStringList{refused});
        // The first request comes on top of the redirects, hence the plus one.
        EXPECT_LE(stub.requests().size() - before, kMaxRedirects + 1);
    }

    // A redirect may stay on its scheme or go from http to https, also to another host, but never
    // from https down to http. Schemes other than these two are refused. The bare /y is judged
    // after being joined to the address it came from, which makes it https.
    struct Hop {
        const char* from;
        const char* to;
        bool allowed;
    } hops[] = {
        {"https://a.example/x", "https://b.example/y", true},  {"http://a.example/x", "https://a.example/x", true},
        {"http://a.example/x", "http://b.example/y", true},    {"https://a.example/x", "http://a.example/x", false},
        {"https://a.example/x", "/y", true},                   {"https://a.example/x", "ftp://a.example/y", false},
        {"https://a.example/x", "file:///etc/passwd", false},  {"http://a.example/x", "data:text/plain,hi", false},
    };
    for (const Hop& h : hops)
        EXPECT_EQ(redirectAllowed(QUrl(QLatin1String(h.from)), QUrl(QLatin1String(h.to))), h.allowed) << h.from << " -> " << h.to;
}
