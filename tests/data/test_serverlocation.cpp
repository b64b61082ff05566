// A server address as the data location: what a failed connection says.
#include "support/testenv.h"

#include "data/engine.h"
#include "data/schema.h"

using namespace kestrum;
using kestrum::test::DataStoreTest;

TEST_F(DataStoreTest, FailedServerConnectionNamesTheServerNeverThePassword)
{
    // The tests of this fixture work on a database of their own. Its path is kept here and put
    // back at the end, so that nothing after the failed connection still uses the server address.
    const QString saved = db().path();
    // The host is a folder below the test's temporary one that is never created. PostgreSQL takes
    // such a path as the place of a local socket, so the connection fails without using the
    // network. The address carries two passwords, one in the user part and one as a parameter, and
    // neither may show up.
    db().setPath(QStringLiteral("postgresql://shop:S3cret@/kestrum?host=%1/nowhere&password=Other1").arg(tmp.path()));
    // Has to exist before the query runs, as it reports failures that happen while it watches.
    Database::FailureWatch watch;
    EXPECT_EQ(db().queryText("Select 1"), QString());
    EXPECT_TRUE(watch.failed());
    const QString said = prompts.texts().join('\n');
    EXPECT_TRUE(said.contains("could not connect to postgresql://shop@/kestrum?host=")) << said.toStdString();
    EXPECT_TRUE(said.contains("nowhere")) << said.toStdString();
    EXPECT_FALSE(said.contains("S3cret")) << said.toStdString();
    EXPECT_FALSE(said.contains("Other1")) << said.toStdString();
    db().setPath(saved);
    prompts.clear();
}

// The start-up check names the database it could not use: never with the password of the address
// (in its user part, as a parameter, or repeated by the client library's complaint about it).
TEST_F(DataStoreTest, UnusableServerDatabaseIsNamedWithoutItsPassword)
{
    const QString saved = db().path();
    const QString host = tmp.path() + QStringLiteral("/nowhere");
    // The password sits in the user part, in a parameter, in a parameter with odd capitals, and in
    // a user part that "%ZZ" makes an invalid percent encoding.
    const QString addresses[] = {
        QStringLiteral("postgresql://shop:WrOnGpAsS99@/kestrum?host=") + host,
        QStringLiteral("postgresql://shop@/kestrum?host=") + host + QStringLiteral("&password=WrOnGpAsS99"),
        QStringLiteral("postgresql://shop@/kestrum?host=") + host + QStringLiteral("&PassWord=WrOnGpAsS99"),
        QStringLiteral("postgresql://shop:WrOnG%ZZpAsS99@/kestrum?host=") + host,
    };
    for (const QString& address : addresses) {
        db().setPath(address);
        QString failure;
        EXPECT_FALSE(initSchema(appData(), &failure)) << address.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("postgresql://shop"))) << failure.toStdString();
        // Only the tail "pAsS99" is searched for: "%ZZ" splits the password of the last address,
        // and the tail is the piece all four have in common.
        EXPECT_FALSE(failure.contains(QStringLiteral("pAsS99"))) << failure.toStdString();
        EXPECT_FALSE(prompts.texts().join('\n').contains(QStringLiteral("pAsS99"))) << prompts.texts().join('\n').toStdString();
        // Without this, messages of one address would be counted against the next.
        prompts.clear();
    }
    db().setPath(saved);
}

TEST(ServerLocation, AddressesAreToldFromFolders)
{
    EXPECT_TRUE(isServerLocation("postgresql://u@h:5432/db?sslmode=require"));
    EXPECT_TRUE(isServerLocation("POSTGRES://h/db"));
    // The scheme counts only at the very start, in capitals or not. A folder with the same text
    // further inside its path remains a folder.
    EXPECT_FALSE(isServerLocation("/home/u/postgresql://x"));
    EXPECT_FALSE(isServerLocation("C:/Users/u/Documents"));
    EXPECT_EQ(displayLocation("postgresql://u:pw@h/db?sslmode=require"), QStringLiteral("postgresql://u@h/db?sslmode=require"));
}
