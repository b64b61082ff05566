// kestrum migrate: a data set copied from the file to a server and back, refusing a used target.
#include "orderfixture.h"

#include "support/pgcluster.h"

#include <QProcess>

using namespace kestrum;
using kestrum::test::OrdersTest;

using namespace Qt::StringLiterals;

TEST_F(OrdersTest, MigrateCopiesEveryTableToTheServerAndBack)
{
    SKIP_ON_SERVER("copies from a file location");
    vendor("Acme");
    assembly("TOP");
    part("P1", {{"Vendor", "Acme"}, {"Part Cost", "1.5"}, {"Stock", "7"}, {"Loss", ""}});
    part("P2", {{"Description", "Caf\u00e9 \u2126 & co"}});
    line("TOP", "P1", "2");
    line("TOP", "P2", "1");
    ASSERT_EQ(kestrum::test::runTool({"--data", location, "order", "TOP", "1"}).exitCode, 0);
    counter("ORD");

    QString error;
    const QString server = kestrum::test::freshServerDatabase(&error);
    ASSERT_FALSE(server.isEmpty()) << error.toStdString();
    const auto there = kestrum::test::runTool({"migrate", location, server});
    ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
    const QString settings = QStringLiteral("\nGlobalParam %1\n").arg(count("GlobalParam", ""));
    for (const QString& line : {u"\nPART 3\n"_s, u"\nPOITEMS 2\n"_s, u"\nIDTABLE 2\n"_s, settings})
        EXPECT_TRUE(there.out.contains(line)) << line.toStdString() << there.out.toStdString();
    EXPECT_FALSE(there.out.contains("copied")) << there.out.toStdString();

    // A second copy onto the same server is refused: it is no longer empty.
    const auto again = kestrum::test::runTool({"migrate", location, server});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains("the target is not empty")) << again.err.toStdString();

    // The server's data set works: the next order number follows the copied counter.
    const auto order = kestrum::test::runTool({"--data", server, "order", "TOP", "1"});
    ASSERT_EQ(order.exitCode, 0) << order.err.toStdString();
    EXPECT_TRUE(order.out.startsWith("ORD000002\n")) << order.out.toStdString();

    const QString back = tmp.path() + QStringLiteral("/back");
    const auto home = kestrum::test::runTool({"migrate", server, back});
    ASSERT_EQ(home.exitCode, 0) << home.err.toStdString();
    db().setPath(back + QStringLiteral("/Kestrum/BOM.db"));
    EXPECT_EQ(sql("Select [Description] from PART where [Part #] = 'P2'"), QStringLiteral("Caf\u00e9 \u2126 & co"));
    EXPECT_EQ(sql("Select [Stock] || '|' || ifnull([Loss], 'empty') from PART where [Part #] = 'P1'"), QStringLiteral("3|empty"));
    EXPECT_EQ(count("ORD"), 2);
    EXPECT_EQ(sql("Select [Count] from IDTABLE where [Description] = 'ORD'"), QStringLiteral("2"));
}
