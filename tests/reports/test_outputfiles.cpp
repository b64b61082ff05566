// Printouts and pictures never reach the database through a link: the command fails, says
// why, and the database keeps every byte.
#include "reportfixture.h"

#include "data/records.h"
#include "bom/allrows.h"
#include "reports/tableprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPrinter>

#include <unistd.h>

using namespace kestrum;
using namespace Qt::StringLiterals;

namespace {
// Output names that lead to the database are given to the command-line tool and to the print
// dialog's path, and both must refuse with a message about the own database. digest() hashes the
// whole file before and after, so a single changed byte is noticed. The tool test goes through the
// names made by links(), while the dialog test replaces the dialog with ChosenFilePrinting. Set-up
// stores a record for each document asked for, so that a refusal is not merely a record that was
// not found.
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// What the print dialog hands back when the user chose "Print to File": a PDF printer with
// the chosen name, drawn on at once.
class ChosenFilePrinting : public Printing {
public:
    explicit ChosenFilePrinting(QString file) : file_(std::move(file)) {}
    bool print(QWidget*, const QString&, const std::function<bool(QPrinter&)>& draw, bool) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Setting the name opens nothing yet. The file is opened when painting on the printer
        // begins, so draw can still look at the name and decline.
        printer.setOutputFileName(file_);
        return draw(printer);
    }

private:
    QString file_;
};
} // namespace

class OutputFilesTest : public test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        SKIP_ON_SERVER("the links point at the database file");
        assembly(u"AMP"_s);
        part(u"R1"_s);
        line(u"AMP"_s, u"R1"_s, u"2"_s);
        ASSERT_GT(insertRecord(u"ORD"_s, {{u"Order #"_s, u"ORD000001"_s}, {u"Part #"_s, u"AMP"_s}, {u"Quantity"_s, 5},
                                          {u"Created"_s, u"2026-03-02 09:00:00"_s}}),
                  0);
        purchaseOrder(u"PO000001"_s, {{"Vendor", "V"}, {"Status", "Placed"}}, 1);
        database = db().path();
    }
    // Each way of naming the database or a journal under another name.
    QList<std::pair<const char*, QString>> links()
    {
        QList<std::pair<const char*, QString>> made;
        const auto add = [&](const char* kind, const QString& name, bool hard, const QString& to) {
            const QString path = pdfPath(name);
            // Both ways of linking fail when the name is already taken, so a leftover is removed
            // first.
            QFile::remove(path);
            // QFile::link() makes symbolic links here, so a hard link needs the system call. Both
            // take the existing file first and the new name second.
            const bool ok = hard ? ::link(QFile::encodeName(to).constData(), QFile::encodeName(path).constData()) == 0
                                 : QFile::link(to, path);
            EXPECT_TRUE(ok) << kind;
            made.append({kind, path});
        };
        add("symbolic link", u"sym.pdf"_s, false, database);
        add("hard link", u"hard.pdf"_s, true, database);
        // The journal does not exist at this point. Writing through the link would create it
        // beside the database, which the tool test checks for at its end.
        add("dangling link to the journal", u"journal.pdf"_s, false, database + u"-journal"_s);
        add("symbolic link", u"sym.png"_s, false, database);
        add("hard link", u"hard.png"_s, true, database);
        return made;
    }
    QString database;
};

TEST_F(OutputFilesTest, ToolPrintsAndDashboardsNeverWriteThroughALinkToTheDatabase)
{
    const qint64 record = idByKey(u"PART"_s, u"Part #"_s, u"R1"_s);
    ASSERT_GT(record, 0);
    const QByteArray before = digest(database);
    for (const auto& [kind, target] : links()) {
        const bool png = target.endsWith(u".png"_s);
        QList<QStringList> commands{{u"dashboard"_s, u"AMP"_s, target}};
        // A picture name suits the dashboard alone, while a PDF name goes to all five commands.
        // Three PDF links and two PNG links make 3 × 5 + 2 = 17 runs.
        if (!png)
            commands += QList<QStringList>{{u"print"_s, u"table"_s, u"PART"_s, target},
                                           {u"print"_s, u"record"_s, u"PART"_s, QString::number(record), target},
                                           {u"print"_s, u"po"_s, u"PO000001"_s, target},
                                           {u"print"_s, u"schedule"_s, u"ORD000001"_s, target}};
        for (const QStringList& args : commands) {
            const auto run = test::runTool(QStringList{u"--data"_s, location} + args);
            EXPECT_NE(run.exitCode, 0) << kind << ": " << args.join(' ').toStdString();
            // The exit code alone could come from some other failure; the message shows that the
            // target was the reason.
            EXPECT_TRUE(run.err.contains(u"own database"_s)) << kind << ": " << run.err.toStdString();
        }
    }
    EXPECT_EQ(digest(database), before);
    EXPECT_FALSE(QFile::exists(database + u"-journal"_s));
    // An ordinary name is still written.
    EXPECT_EQ(test::runTool({u"--data"_s, location, u"print"_s, u"table"_s, u"PART"_s, pdfPath(u"fine.pdf"_s)}).exitCode, 0);
    EXPECT_GT(QFile(pdfPath(u"fine.pdf"_s)).size(), 0);
}

TEST_F(OutputFilesTest, FileChosenInThePrintDialogIsCheckedBeforeItIsOpened)
{
    const QByteArray before = digest(database);
    // The database is chosen once by its own path and once through a symbolic link.
    for (const QString& target : {database, pdfPath(u"sym.pdf"_s)}) {
        // The first pass creates the link. On the second the name is taken, the call does nothing,
        // and the existing link is used.
        QFile::link(database, pdfPath(u"sym.pdf"_s));
        ChosenFilePrinting chosen(target);
        PrintingGuard guard(&chosen);
        // Cleared on each pass, so the single message expected below belongs to this target.
        prompts.clear();
        EXPECT_FALSE(printTable(nullptr, visibleRowsOf(*appData().table(u"PART"_s)), *appData().table(u"PART"_s)));
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].contains(u"own database"_s)) << prompts.texts()[0].toStdString();
    }
    EXPECT_EQ(digest(database), before);
}
