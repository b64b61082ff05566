// kestrum migrate: a data set copied from the file to a server and back, refusing a used target,
// accepting one that was only opened, and never leaving part of a copy where a data set is opened.
#include "orderfixture.h"

#include "support/pgcluster.h"

#include "data/migration.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

namespace {
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

QStringList entries(const QString& folder) { return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden); }
} // namespace

TEST_F(OrdersTest, MigrateFromAMistypedSourceCreatesNothingAnywhere)
{
    SKIP_ON_SERVER("copies from a file location");
    const QString nowhere = tmp.path() + u"/nowhere"_s, target = tmp.path() + u"/target"_s;
    ASSERT_TRUE(QDir().mkpath(target));
    const auto r = kestrum::test::runTool({"migrate", nowhere, target});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("there is no data set in " + nowhere)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(entries(target), QStringList());
}

// A target that was only opened (by `info` or the desktop) holds the defaults of a new data set:
// it takes the copy. One with anything of its own is refused and left as it was.
TEST_F(OrdersTest, MigrateTakesATargetThatWasOnlyOpenedAndRefusesOneInUse)
{
    SKIP_ON_SERVER("copies from a file location");
    part("P1");
    part("P2");
    QString error;
    const QString server = kestrum::test::freshServerDatabase(&error);
    ASSERT_FALSE(server.isEmpty()) << error.toStdString();
    for (const QString& target : {tmp.path() + u"/opened"_s, server}) {
        ASSERT_EQ(kestrum::test::runTool({"--data", target, "info"}).exitCode, 0) << target.toStdString();
        const auto r = kestrum::test::runTool({"migrate", location, target});
        EXPECT_EQ(r.exitCode, 0) << target.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("\nPART 2\n")) << r.out.toStdString();
        const auto copied = kestrum::test::runTool({"--data", target, "info"});
        EXPECT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        EXPECT_TRUE(copied.out.contains("\nPART 2\n")) << copied.out.toStdString();
    }

    const struct {
        const char* what;
        const char* statement;
        const char* table;
    } used[] = {
        {"a part", "Insert into PART ([Part #]) values ('MINE')", "PART"},
        {"a setting of its own", "Update GlobalParam set [value] = 'EUR' where [field] = 'Currency'", "GlobalParam"},
        {"a column list of its own", "Insert into TableParam ([Table],[Item],[Data]) values ('PART','OTHER','x')", "TableParam"},
    };
    for (const auto& c : used) {
        for (const bool toServer : {false, true}) {
            const QString target = toServer ? kestrum::test::freshServerDatabase(&error) : tmp.path() + u"/used-%1"_s.arg(c.table);
            ASSERT_EQ(kestrum::test::runTool({"--data", target, "info"}).exitCode, 0) << c.what;
            {
                Database other;
                other.setPath(databaseOfLocation(target));
                ASSERT_TRUE(other.exec(QString::fromLatin1(c.statement))) << c.what;
            }
            const QByteArray before = toServer ? QByteArray() : digest(databaseOfLocation(target));
            const auto r = kestrum::test::runTool({"migrate", location, target});
            EXPECT_EQ(r.exitCode, 2) << c.what;
            EXPECT_TRUE(r.err.contains(u"the target is not empty (table %1 has rows)"_s.arg(c.table), Qt::CaseInsensitive))
                << c.what << r.err.toStdString();
            if (!toServer) {
                EXPECT_EQ(digest(databaseOfLocation(target)), before) << c.what;
                EXPECT_FALSE(QFileInfo::exists(databaseOfLocation(target) + u".partial"_s)) << c.what;
            }
        }
    }
}

// A copy stopped between two tables: in place (a server) it is refused when opened, with the
// reason; beside the file it never is the data set. Either way the next copy starts it again.
TEST_F(OrdersTest, MigrateStoppedHalfWayIsNeverOpenedAsADataSetAndIsStartedAgain)
{
    SKIP_ON_SERVER("copies from a file location");
    part("P1");
    part("P2");
    vendor("Acme");
    QString error;
    const QString server = kestrum::test::freshServerDatabase(&error);
    ASSERT_FALSE(server.isEmpty()) << error.toStdString();
    const struct {
        QString target;
        QString halfCopy;  // where the stopped copy left its tables
        bool inPlace;
    } cases[] = {
        {server, server, true},
        {tmp.path() + u"/infile"_s, tmp.path() + u"/infile/Kestrum/BOM.db"_s, true},
        {tmp.path() + u"/beside"_s, tmp.path() + u"/beside/Kestrum/BOM.db.partial"_s, false},
    };
    for (const auto& c : cases) {
        QDir().mkpath(QFileInfo(c.halfCopy).absolutePath());
        {
            Database half;
            half.setPath(c.halfCopy);
            ASSERT_TRUE(beginDataSetCopy(half, location));
            ASSERT_TRUE(copyTable(db(), half, u"PART"_s));
        }
        const auto opened = kestrum::test::runTool({"--data", c.target, "info"});
        if (c.inPlace) {
            EXPECT_EQ(opened.exitCode, 1) << c.target.toStdString();
            EXPECT_TRUE(opened.err.contains(u"holds an unfinished copy of %1; run kestrum migrate again"_s.arg(location)))
                << opened.err.toStdString();
            EXPECT_FALSE(opened.out.contains("PART")) << opened.out.toStdString();
        } else {
            // Opening makes a new data set there; the half copy beside it is not read.
            EXPECT_TRUE(opened.out.contains("\nPART 0\n")) << opened.out.toStdString();
        }

        const auto again = kestrum::test::runTool({"migrate", location, c.target});
        EXPECT_EQ(again.exitCode, 0) << c.target.toStdString() << again.err.toStdString();
        EXPECT_EQ(again.out.contains("is started again"), c.inPlace) << again.out.toStdString();
        const auto whole = kestrum::test::runTool({"--data", c.target, "info"});
        EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
        for (const char* line : {"\nPART 2\n", "\nVENDOR 1\n"})
            EXPECT_TRUE(whole.out.contains(line)) << line << whole.out.toStdString();
        if (c.target != server) {
            EXPECT_EQ(entries(c.target + u"/Kestrum"_s).filter(u"BOM.db"_s), QStringList{u"BOM.db"_s});
        }
    }
}

// A table that cannot be copied (made by another tool, without ids) fails the copy after the
// tables before it went in: none of them stay, and a target folder made for the copy goes.
TEST_F(OrdersTest, MigrateThatFailsLeavesNothingOfItBehind)
{
    SKIP_ON_SERVER("copies from a file location");
    part("P1");
    sql(u"Create Table ODD ([Name] TEXT)"_s);
    sql(u"Insert into ODD ([Name]) values ('x')"_s);
    QString error;
    const QString server = kestrum::test::freshServerDatabase(&error);
    ASSERT_FALSE(server.isEmpty()) << error.toStdString();
    for (const QString& target : {tmp.path() + u"/new/place"_s, server}) {
        const auto r = kestrum::test::runTool({"migrate", location, target});
        EXPECT_EQ(r.exitCode, 1) << target.toStdString();
        EXPECT_TRUE(r.out.startsWith("BOM 0\n")) << r.out.toStdString();  // copied before the failure
        EXPECT_TRUE(r.err.contains("the copy is incomplete; nothing of it was kept")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/new"_s));
    Database target;
    target.setPath(server);
    bool read = false;
    EXPECT_EQ(storedTableNames(target, &read), QStringList());
    EXPECT_TRUE(read);
}
