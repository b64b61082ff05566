// `kestrum search` and `kestrum transfer` against the stub server, run as a user runs them.
#include "support/searchfixture.h"

#include "data/appdata.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

using namespace kestrum;
using namespace kestrum::test;

namespace {
// The exit code is -1 until a run fills it in and -2 if the tool was still running when the wait
// ended, so neither can pass for an expected code.
struct LiveRun {
    int exitCode = -1;
    QStringList out;
    QString err;
};
} // namespace

// The stub stands in for both services and for the picture and data sheet files. The database
// holds one part and one line that uses it, which are what a transfer changes.
class CliTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // The routes are in place before a test starts the tool, so its first request already
        // finds an answer.
        stub.routeFixture(QStringLiteral("/catalog/products"), QStringLiteral("element14_smaj18a.json"));
        stub.routeFixture(QStringLiteral("/api/v2/parts/search"), QStringLiteral("octopart_crcw0603.json"));
        stub.route(QStringLiteral("/img/CRCW0603-90.jpg"), {200, "jpeg-crcw", "image/jpeg"});
        stub.route(QStringLiteral("/datasheets/crcw.pdf"), {200, "%PDF-1.4 crcw", "application/pdf"});
        // The description old marks the row as untouched; the failure test looks for it at the
        // end.
        sql("Insert into PART ([Part #],[Description]) values ('10K-0603','old')");
        // With a quantity of 3, the line shows whether a new part cost is also multiplied out.
        sql("Insert into BOM ([Assembly],[Part #],[Quantity],[Part Cost]) values ('ASSY-1','10K-0603',3,'1')");
    }
    // Runs the tool while this process keeps serving the stub's answers (runTool would block
    // the event loop the stub needs).
    LiveRun kestrum(QStringList args)
    {
        QProcess process;
        process.start(binDir() + QStringLiteral("/kestrum"), QStringList{QStringLiteral("--data"), location} + args);
        QEventLoop loop;
        // The finished signal ends the loop. Until then the same loop serves the stub's sockets,
        // so waiting with waitForFinished() here would leave the tool without answers.
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // Ends the wait after 60 seconds so that a hanging tool can't hang the test. The timer is
        // bound to the loop, so it can't fire into one that is already gone.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        LiveRun run;
        run.exitCode = process.state() == QProcess::NotRunning ? process.exitCode() : -2;
        // Only lines that are wholly empty are dropped; the tabs at the end of a row remain and
        // mark its empty cells.
        run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
};

TEST_F(CliTest, SearchPrintsTheNineColumns)
{
    const LiveRun run = kestrum({QStringLiteral("search"), QStringLiteral("SMAJ18A"), QStringLiteral("--store"),
                             QStringLiteral("uk.farnell.com")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One heading line and two result rows.
    ASSERT_EQ(run.out.size(), 3);
    EXPECT_EQ(run.out[0], QStringLiteral("Part #\tDescription\tManufacturer\tVendor\tSKU\tAvailable\tCost\tImage\tData sheet"));
    // The three closing tabs stand for the empty cost, picture and data sheet, so the row still
    // has nine columns.
    EXPECT_EQ(run.out[2], QStringLiteral("SMAJ18A/TR13\tYAGEO - SMAJ18A/TR13 - TVS DIODE, UNIDIR, 18V, 400W\tYAGEO\tNewark"
                                         "\t66AJ7926\t0\t\t\t"));
    // Looks at what the stub received, since its answer is the same whichever store is asked for.
    EXPECT_TRUE(stub.requests().at(0).contains(QLatin1String("storeInfo.id=uk.farnell.com")));
}

TEST_F(CliTest, TransferSelectsTheRowAndCopiesIt)
{
    const LiveRun run = kestrum({QStringLiteral("transfer"), QStringLiteral("10K-0603"), QStringLiteral("2"),
                             QStringLiteral("--service"), QStringLiteral("octopart"), QStringLiteral("--pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(db().queryText(QStringLiteral("Select [Vendor],[Vendor Part #],[Part Cost],[Picture],[Document] from PART "
                                            "where [Part #] = '10K-0603'"), true),
              QStringLiteral("Digi-Key|541-10.0KHCT-ND|0.1|10K-0603.jpg|crcw.pdf|"));
    // The new cost is carried to the line that uses the part, and 3 x 0.1 gives 0.3.
    EXPECT_EQ(sql("Select [Extended] from BOM where [Part #] = '10K-0603'"), QStringLiteral("0.3"));
    // The picture is named after the part it was transferred to, while the data sheet keeps the
    // name from its address.
    EXPECT_TRUE(QFile::exists(appData().picturesFolder() + QStringLiteral("/10K-0603.jpg")));
    EXPECT_TRUE(QFile::exists(appData().documentsFolder() + QStringLiteral("/crcw.pdf")));
}

// Exit code 2 means the arguments themselves were refused, 1 that a well-formed request failed.
// Row 0 is therefore a 2, but row 3 is a 1, because only the answer shows that there are just two
// rows.
TEST_F(CliTest, BadArgumentsAndFailures)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* err;
    } cases[] = {
        {{QStringLiteral("transfer"), QStringLiteral("10K-0603")}, 2, "wrong number of arguments"},
        {{QStringLiteral("transfer"), QStringLiteral("10K-0603"), QStringLiteral("0")}, 2, "RESULTROW"},
        {{QStringLiteral("search"), QStringLiteral("X"), QStringLiteral("--service"), QStringLiteral("acme")}, 2, "--service"},
        {{QStringLiteral("search"), QStringLiteral("X"), QStringLiteral("--store"), QStringLiteral("9")}, 2, "--store"},
        {{QStringLiteral("transfer"), QStringLiteral("10K-0603"), QStringLiteral("3")}, 1, "found 2 result rows"},
        {{QStringLiteral("transfer"), QStringLiteral("NOSUCH"), QStringLiteral("1"), QStringLiteral("--service"),
          QStringLiteral("newark")},
         1, "The part NOSUCH does not exist"},
        {{QStringLiteral("search"), QStringLiteral("X"), QStringLiteral("--service"), QStringLiteral("octopart")}, 1,
         "The answer of the distributor could not be read"},
    };
    // Takes the place of the route set in SetUp(), so the octopart case gets a page that isn't
    // JSON. The cases that reach the other service still get its normal answer.
    stub.route(QStringLiteral("/api/v2/parts/search"), {200, "<html>maintenance</html>", "text/html"});
    for (const Case& c : cases) {
        const LiveRun run = kestrum(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.err))) << run.err.toStdString();
        // Holds for every case, whichever way it failed: neither key may appear in what the user
        // sees.
        EXPECT_FALSE(run.err.contains(kNewarkKey) || run.err.contains(kOctopartKey));
    }
    // Checked once after all the cases, as none of them may have written to the part.
    EXPECT_EQ(sql("Select [Description] from PART where [Part #] = '10K-0603'"), QStringLiteral("old"));
}
