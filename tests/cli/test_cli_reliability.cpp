// The command-line tool on a careless user's or a faulty machine's terms: a file it must not
// overwrite, a database it cannot write or use at all, a blank name.
#include "support/testenv.h"

#include "data/database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// SHA-256 of the whole content, to show that a file was not touched. The result is empty if the
// file cannot be opened, which no real digest is.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each test gets its own temporary folder with a store made by the tool itself. The settings file
// lies beside the store, so user settings stay out of it.
class CliReliability : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = (dir.path() + "/settings.ini").toLocal8Bit();
        location = dir.path() + "/loc";
        // Creates the database the tests then seed or spoil. It needs settings and location, so
        // those are set first.
        const ToolRun r = tool({"info"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        database = location + "/Kestrum/BOM.db";
    }
    void TearDown() override
    {
        // An immutable file cannot be deleted, so the flag has to go before dir removes the folder
        // in its destructor.
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), database});
    }
    ToolRun tool(QStringList args) { return runTool(QStringList{"--data", location} + args, settings); }
    // Runs statements on the database as another program would.
    void seed(const QStringList& statements)
    {
        // Local, so this connection is gone before the tool runs next.
        Database other;
        other.setPath(database);
        for (const QString& s : statements)
            ASSERT_TRUE(other.exec(s)) << s.toStdString();
    }
    // Makes the database file unwritable, also for root (who ignores the mode): false when this
    // machine cannot.
    bool makeReadOnly()
    {
        chmod(QFile::encodeName(database).constData(), 0444);
        // The mode is enough for an ordinary user; only root needs the immutable flag, which not
        // every file system offers.
        if (geteuid() != 0)
            return true;
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), database}) == 0;
        return immutable;
    }

    QTemporaryDir dir;
    QByteArray settings;
    QString location;
    QString database;
    // True only once chattr has set the flag, so that TearDown takes back just what was done.
    bool immutable = false;
};

} // namespace

TEST_F(CliReliability, ExportNeverOverwritesTheDatabaseOrASpecialFile)
{
    seed({"Insert into PART ([Part #],[Description]) values ('R1','10K')"});
    // Taken after seeding, as the comparison must include the R1 record.
    const QByteArray before = digest(database);
    const QString fifo = dir.path() + "/pipe";
    // Opening a pipe for writing waits for a reader, and there is none, so the tool has to refuse
    // it before opening it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.path() + "/link.csv";
    ASSERT_TRUE(QFile::link(database, link));
    QDir().mkpath(dir.path() + "/folder.csv");
    // The database under its own name, through another spelling of path and case, and through a
    // link; its journal, which SQLite would look for beside it; then a pipe, a folder and a
    // device.
    const QString targets[] = {database, database + "-journal", location + "/Kestrum/./bom.DB", link, fifo,
                               dir.path() + "/folder.csv", "/dev/null"};
    for (const QString& target : targets) {
        const ToolRun r = tool({"export", "PART", target});
        EXPECT_NE(r.exitCode, 0) << target.toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << target.toStdString();
    }
    EXPECT_EQ(digest(database), before);
    // A stray file of this name could be taken by SQLite for the journal of an interrupted write.
    EXPECT_FALSE(QFileInfo::exists(database + "-journal"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
    // Still a pipe, and below still a device: a refused export must not have put a regular file in
    // their place either.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(tool({"info"}).exitCode, 0);

    // A regular file is replaced and keeps its mode.
    const QString kept = dir.path() + "/kept.csv";
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Set with chmod, because the mode of a newly created file depends on the umask.
    ASSERT_EQ(chmod(QFile::encodeName(kept).constData(), 0640), 0);
    ASSERT_EQ(tool({"export", "PART", kept}).exitCode, 0);
    ASSERT_EQ(stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The file was created empty, so content can only come from the export.
    EXPECT_TRUE(QFileInfo(kept).size() > 0);
}

TEST_F(CliReliability, ReadOnlyDatabaseIsReadAndExportedButNotWritten)
{
    seed({"Insert into PART ([Part #],[Type],[Description]) values ('A1','Assembly','Top')",
          "Insert into PART ([Part #],[Description],[Created]) values ('R1','10K','2020-01-01 00:00:00')"});
    // Read while the database is still writable; the connection closes as the lambda returns.
    const QString id = [&] {
        Database other;
        other.setPath(database);
        return other.queryText("Select id from PART where [Part #] = 'R1'");
    }();
    if (!makeReadOnly())
        GTEST_SKIP() << "the database file cannot be made read-only here";
    // Taken after the flag is set, so it covers the reading runs as well as the failed edit.
    const QByteArray before = digest(database);
    for (const QStringList& args : {QStringList{"info"}, QStringList{"tree"}, QStringList{"export", "PART", dir.path() + "/p.csv"}}) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << r.err.toStdString();
        // Reading must not complain either: a start that tried to write would leave a message
        // here.
        EXPECT_TRUE(r.err.isEmpty()) << args.join(' ').toStdString() << r.err.toStdString();
    }
    EXPECT_TRUE(QFile(dir.path() + "/p.csv").size() > 0);
    // A write that fails is a failure, whatever the rules did after it.
    const ToolRun edit = tool({"edit", "PART", id, "Description", "22K"});
    EXPECT_EQ(edit.exitCode, 1) << edit.out.toStdString();
    EXPECT_FALSE(edit.err.isEmpty());
    // The failed edit must not have left part of itself in the file.
    EXPECT_EQ(digest(database), before);
}

TEST_F(CliReliability, EditRefusesColumnsTheGridShowsReadOnly)
{
    seed({"Insert into PART ([Part #],[Created]) values ('R1','2020-01-01 00:00:00')"});
    // R1 is the first record in a new table, so its id is 1.
    const ToolRun r = tool({"edit", "PART", "1", "Created", "1999-01-01 00:00:00"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("read-only")) << r.err.toStdString();
    Database other;
    other.setPath(database);
    EXPECT_EQ(other.queryText("Select [Created] from PART where id = 1"), "2020-01-01 00:00:00");
    // A column the grid edits still goes through.
    EXPECT_EQ(tool({"edit", "PART", "1", "Description", "10K"}).exitCode, 0);
    // The connection opened before the edit must see what the tool has written since.
    EXPECT_EQ(other.queryText("Select [Description] from PART where id = 1"), "10K");
}

TEST_F(CliReliability, UnusableDatabaseEndsStartUpWithOneMessage)
{
    // The name goes into the trace, and spoil ruins a database that was good until then.
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"a folder named BOM.db", [&] { QFile::remove(database); QDir().mkpath(database); }},
        {"not a database", [&] {
             // Full of text and without the header by which SQLite knows its files.
             QFile f(database);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         }},
        {"a truncated database", [&] {
             QFile f(database);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Shorter than the 100 bytes of an SQLite header.
             ASSERT_TRUE(f.resize(50));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a folder or a file under this name; one of the two calls
        // clears it, and the info run then makes a good database to spoil.
        QDir(database).removeRecursively();
        QFile::remove(database);
        ASSERT_EQ(tool({"info"}).exitCode, 0);
        c.spoil();
        // Commands that do different work must all stop at the same point, with nothing printed
        // but the one message naming the database.
        for (const QStringList& args : {QStringList{"info"}, QStringList{"tree"}, QStringList{"rollup", "A1"}}) {
            const ToolRun r = tool(args);
            EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            const QStringList lines = r.err.trimmed().split('\n');
            EXPECT_EQ(lines.size(), 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(database))) << r.err.toStdString();
        }
    }
}

TEST_F(CliReliability, LockedDatabaseIsWaitedForOnce)
{
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty())
        GTEST_SKIP() << "no sqlite3 program to hold the lock";
    QProcess holder;
    // The shell keeps its transaction open for as long as its input is, so the lock lasts until
    // closeWriteChannel.
    holder.start(sqlite, {database});
    ASSERT_TRUE(holder.waitForStarted());
    // The select comes last: its output shows that the lock is held, so neither the tool nor the
    // clock starts too early.
    holder.write("BEGIN EXCLUSIVE;\nInsert into GlobalParam ([field]) values ('x');\nSelect 'held';\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    QElapsedTimer clock;
    clock.start();
    const ToolRun r = tool({"info"});
    const qint64 ms = clock.elapsed();
    holder.closeWriteChannel();
    holder.waitForFinished();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed().split('\n').size(), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("locked")) << r.err.toStdString();
    EXPECT_LT(ms, 20000);  // one wait, not one per statement
}

TEST_F(CliReliability, BlankNamesAreRefused)
{
    for (const QStringList& args : {QStringList{"--data", "", "info"}, QStringList{"--data=", "info"}, QStringList{"--data", "  ", "info"}}) {
        // Calls runTool directly, because tool() would put a valid --data in front.
        const ToolRun r = runTool(args, settings);
        EXPECT_EQ(r.exitCode, 2) << args.join('|').toStdString();
        EXPECT_TRUE(r.err.contains("--data")) << r.err.toStdString();
    }
    // The refused folder was not stored as the user's location.
    QFile stored(QString::fromLocal8Bit(settings));
    // No settings file at all is fine too; if there is one, it must not name a location.
    if (stored.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(stored.readAll().contains("Data Base Location"));
    }

    const QString bom = dir.path() + "/bom.csv";
    QFile f(bom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A proper bill, so the blank assembly name is all there is to refuse.
    f.write("Part,Qty\r\nR1,2\r\n");
    f.close();
    const ToolRun r = tool({"import", bom, "--assembly", "   "});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Assembly Name can not be blank")) << r.err.toStdString();
    Database other;
    other.setPath(database);
    // The refusal must come before any part of the file is stored.
    EXPECT_EQ(other.queryText("Select count(*) from PART"), "0");
}

// Escape sequences and bells in texts the tool prints (from a CAD file, a distributor, the
// command line itself) reach the terminal written out, never as control characters.
TEST_F(CliReliability, ControlCharactersArePrintedEscaped)
{
    const QString bom = dir.path() + "/esc.csv";
    QFile f(bom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header holds a sequence that sets a window title and ends in a bell; the part number has
    // a colour code in its middle.
    f.write("Part,Qty\x1b]0;owned\x07\r\nR\x1b[31m1,2\r\n");
    for (int i = 2; i < 12; ++i)
        f.write(QByteArray("RESISTOR-10K-") + QByteArray::number(i) + ",2\r\n");
    f.close();
    // Elements in braces are evaluated in order, so the import has stored the assembly before tree
    // prints its name.
    const ToolRun runs[] = {tool({"used-on", QString::fromLatin1("R\x1b[2J\x07\x9b")}),
                            tool({"import", bom, "--assembly", QString::fromLatin1("A\x1b[31m")}),
                            tool({"tree"})};
    for (const ToolRun& r : runs) {
        // Both streams are checked. Besides line ends and tabs, only characters from 0x20 up pass,
        // without 0x7f to 0x9f.
        for (const QString& text : {r.out, r.err})
            for (const QChar c : text)
                EXPECT_TRUE((c.unicode() >= 0x20 && (c.unicode() < 0x7f || c.unicode() > 0x9f)) || c == '\n' || c == '\t')
                    << int(c.unicode()) << " in " << text.toStdString();
    }
    // 0x9b is a control character of its own, which some terminals take for ESC and a bracket, so
    // it has to be written out as well.
    EXPECT_TRUE(runs[0].err.contains("R\\x1b[2J\\x07\\x9b")) << runs[0].err.toStdString();
    // Such characters do not stop an import; they are stored and only escaped when printed.
    EXPECT_EQ(runs[1].exitCode, 0) << runs[1].err.toStdString();
    EXPECT_TRUE(runs[2].out.contains("A\\x1b[31m")) << runs[2].out.toStdString();
}

// A table that cannot be counted is not reported as empty.
TEST_F(CliReliability, InfoPrintsNoCountItCouldNotRead)
{
    // Leaves PART as a view on a table that is gone: the name still exists, but reading from it
    // fails.
    seed({"Drop Table PART", "Create Table GONE (a)", "Create View PART as Select a from GONE", "Drop Table GONE"});
    const ToolRun r = tool({"info"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.out.contains("PART 0")) << r.out.toStdString();
    // The counts that can be read are still printed; one unreadable table does not hide the
    // others.
    EXPECT_TRUE(r.out.contains("BOM 0")) << r.out.toStdString();
}
