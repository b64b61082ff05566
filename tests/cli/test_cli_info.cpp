// The command-line tool's common conventions and `kestrum info`.
#include "support/testenv.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace kestrum::test;

// The folder starts out empty, so this first run has to create the store before it can count
// anything.
TEST(CliInfo, CreatesTheDataStoreAndPrintsCounts)
{
    QTemporaryDir dir;
    const QByteArray settings = (dir.path() + "/settings.ini").toLocal8Bit();
    const ToolRun r = runTool({"info", "--data", dir.path()}, settings);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split('\n');
    // Two paths and nine tables.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], dir.path() + "/Kestrum");
    EXPECT_EQ(lines[1], dir.path() + "/Kestrum/BOM.db");
    // The order of the tables is part of the output, and a new store has no records in any of
    // them.
    EXPECT_EQ(lines.mid(2), (QStringList{"BOM 0", "PART 0", "TASK 0", "VENDOR 0", "ORD 0", "PO 0", "CUSTOMER 0",
                                         "POITEMS 0", "WORKORDER 0"}));
    for (const char* sub : {"Data", "Pictures"})
        EXPECT_TRUE(QFileInfo(dir.path() + "/Kestrum/" + sub).isDir());
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // --data given after the command; a second run changes nothing.
    const ToolRun again = runTool({"--data", dir.path(), "info"}, settings);
    // The output must be identical, so a second run adds no records and reports the same store.
    EXPECT_EQ(again.out, r.out);
}

TEST(CliInfo, BadArgumentsFailWithOneLine)
{
    // An argument too many, an unknown command, an unknown option and an option without its value.
    for (const QStringList& args : {QStringList{"info", "extra"}, QStringList{"nonsense"}, QStringList{"info", "--bogus"},
                                    QStringList{"info", "--data"}}) {
        const ToolRun r = runTool(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        // Counted after trimming, so the message itself must not be broken over lines.
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("kestrum: ")) << r.err.toStdString();
    }
}
