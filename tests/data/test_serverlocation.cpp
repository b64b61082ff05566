// A server address as the data location: what a failed connection says.
#include "support/testenv.h"

#include "data/engine.h"

using namespace kestrum;
using kestrum::test::DataStoreTest;

TEST_F(DataStoreTest, FailedServerConnectionNamesTheServerNeverThePassword)
{
    const QString saved = db().path();
    db().setPath(QStringLiteral("postgresql://shop:S3cret@/kestrum?host=%1/nowhere&password=Other1").arg(tmp.path()));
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

TEST(ServerLocation, AddressesAreToldFromFolders)
{
    EXPECT_TRUE(isServerLocation("postgresql://u@h:5432/db?sslmode=require"));
    EXPECT_TRUE(isServerLocation("POSTGRES://h/db"));
    EXPECT_FALSE(isServerLocation("/home/u/postgresql://x"));
    EXPECT_FALSE(isServerLocation("C:/Users/u/Documents"));
    EXPECT_EQ(displayLocation("postgresql://u:pw@h/db?sslmode=require"), QStringLiteral("postgresql://u@h/db?sslmode=require"));
}
