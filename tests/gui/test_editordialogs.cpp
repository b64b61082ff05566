// The dialogs of orders and parts: Create Order with its progress and re-entry guard, the
// attachments of a Document cell, and the approved alternatives of a part.
#include "gui/guitest.h"
#include "orders/orderfixture.h"

#include "bom/assemblytree.h"
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/attachments.h"
#include "data/settings.h"
#include "platform/desktop.h"
#include "shell/approvedpartsdialog.h"
#include "shell/picturebutton.h"
#include "views/attachmentsdialog.h"
#include "views/bomview.h"
#include "views/createorderdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kestrum;
using test::click;
using test::shoot;

namespace {

// Runs the dialogs against a test database and checks both what they show and what they write.
// Messages and desktop actions are captured: prompts keeps the messages and supplies scripted
// answers, while the recording desktop supplies file choices and lists what was opened. Where a
// click or call does not return until the work is done, a zero-delay timer is queued first, and
// its callback acts from within the nested event processing. The attachment name functions are
// tested on their own.
class EditorDialogsTest : public test::OrdersTest {
protected:
    // The recording desktop is shared between tests, so leftover choices or openings would reach
    // the next one. The base clean-up runs last.
    void TearDown() override
    {
        test::recordingDesktop().nextChoices.clear();
        test::recordingDesktop().opened.clear();
        test::OrdersTest::TearDown();
    }
};

} // namespace

TEST_F(EditorDialogsTest, CreateOrderBuildsTheChosenAssemblyWithProgressAndIgnoresClicksMeanwhile)
{
    assembly("ZETA");
    assembly("AMP");
    vendor("Acme");
    part("R1", {{"Vendor", "Acme"}, {"Part Cost", "0.10"}});
    for (int i = 0; i < 40; ++i)
        line("AMP", "R1", "2");
    task("AMP", "Bench", "1.5", "20");
    loadAssemblies(assemblyList());

    CreateOrderDialog dlg;
    dlg.show();
    EXPECT_EQ(dlg.assemblies()->count(), 2);
    EXPECT_EQ(dlg.assemblies()->itemText(0), "AMP");  // sorted
    dlg.assemblies()->setCurrentText("AMP");
    QTest::keyClicks(dlg.countEdit(), "3");
    QTest::keyClicks(dlg.descriptionEdit(), "First run");

    // While the order is built the dialog repaints: the status line names the assembly, and a
    // second OK or a Cancel starts or closes nothing.
    QString statusSeen;
    int positionSeen = -1;
    // Queued before the click on OK, because that click builds the order before it returns. The
    // timer fires when the dialog processes events during the build, so the two clicks inside land
    // in the middle of it.
    QTimer::singleShot(0, &dlg, [&] {
        statusSeen = dlg.statusLine()->text();
        positionSeen = dlg.progressBar()->value();
        shoot(&dlg, "create-order-progress.png");
        click(dlg.okButton());
        click(dlg.cancelButton());
    });
    click(dlg.okButton());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.orderNumber(), "ORD000001");
    EXPECT_EQ(statusSeen, "Adding Assy:AMP");
    EXPECT_GE(positionSeen, 0);
    // A single row shows that the second OK started no other order; the Accepted result above
    // shows that Cancel did not take effect.
    EXPECT_EQ(rows("Select [Order #],[Part #],[Quantity],[Description],[Status] from ORD"),
              QStringList{"ORD000001|AMP|3|First run|Created"});
    EXPECT_EQ(count("WORKORDER"), 1);
    EXPECT_EQ(rows("Select [Vendor] from PO"), QStringList{"Acme"});
    // 40 lines of 2 each for 3 assemblies: 40 * 2 * 3 = 240, gathered in one item.
    EXPECT_EQ(leadingInt(sql("Select [Quantity] from POITEMS")), 240);
}

TEST_F(EditorDialogsTest, CreateOrderRefusalKeepsTheDialogOpenAndCancelWritesNothing)
{
    assembly("AMP");
    part("R1");
    // The quantity is a valid double but far too large for an order, so the refusal comes after OK
    // although the dialog's own fields are fine.
    line("AMP", "R1", "1e300");
    loadAssemblies(assemblyList());
    CreateOrderDialog dlg;
    dlg.show();
    QTest::keyClicks(dlg.countEdit(), "1");
    click(dlg.okButton());
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].text.contains("too large"));
    click(dlg.cancelButton());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(count("ORD"), 0);
}

TEST_F(EditorDialogsTest, AttachmentsAreCopiedUnderNumberedNamesAndOnlyThenListed)
{
    const QString source = tmp.path() + "/in";
    QDir().mkpath(source);
    for (const char* name : {"notes.final.pdf", "layout.zip"}) {
        QFile f(source + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
    }
    // FILEID holds the next number to hand out: the two copies take 7 and 8, and it ends at 9.
    EXPECT_TRUE(setGlobalParam("FILEID", "7"));
    AttachmentsDialog dlg("old&&000001.doc", false, nullptr);
    EXPECT_EQ(dlg.list()->count(), 1);
    // One scripted answer for the file choice, with the paths separated by line breaks; the middle
    // one was never created.
    test::recordingDesktop().nextChoices << source + "/notes.final.pdf\n" + source + "/missing.pdf\n" + source + "/layout.zip";
    click(dlg.addButton());
    // The missing file is reported and not listed; the others head the list in order.
    EXPECT_EQ(dlg.text(), "notes.final&&000007.pdf;layout&&000008.zip;old&&000001.doc;");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].text.contains("missing.pdf"));
    EXPECT_TRUE(QFile::exists(appData().documentsFolder() + "/notes.final&&000007.pdf"));
    EXPECT_EQ(getGlobalParam("FILEID"), "9");  // no number drawn for the missing file

    // Open: only files inside the Data folder, whatever a stored name says.
    dlg.list()->clearSelection();
    dlg.list()->item(0)->setSelected(true);
    click(dlg.openButton());
    EXPECT_EQ(test::recordingDesktop().opened, QStringList{appData().documentsFolder() + "/notes.final&&000007.pdf"});
    AttachmentsDialog hostile("../../etc/passwd;/etc/hosts;", false, nullptr);
    hostile.list()->selectAll();
    test::recordingDesktop().opened.clear();
    prompts.clear();
    hostile.openAttachments();
    EXPECT_TRUE(test::recordingDesktop().opened.isEmpty());
    // Neither is opened, and the user hears why; so for a copy deleted since.
    EXPECT_EQ(prompts.messages().size(), 2) << prompts.texts().join('\n').toStdString();
    // Removes the copy behind row 1 but not its entry, which stays listed and is still there after
    // row 0 is deleted below.
    ASSERT_TRUE(QFile::remove(appData().documentsFolder() + "/layout&&000008.zip"));
    dlg.list()->clearSelection();
    dlg.list()->item(1)->setSelected(true);
    prompts.clear();
    click(dlg.openButton());
    EXPECT_EQ(test::recordingDesktop().opened.size(), 0);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].contains("layout&&000008.zip")) << prompts.texts()[0].toStdString();
    prompts.clear();
    dlg.list()->clearSelection();
    dlg.list()->item(0)->setSelected(true);

    // Remove: No keeps everything, Yes drops the selected entries and leaves the files.
    prompts.script({MsgAnswer::No, MsgAnswer::Yes});
    click(dlg.deleteButton());
    EXPECT_EQ(dlg.list()->count(), 3);
    click(dlg.deleteButton());
    EXPECT_EQ(dlg.text(), "layout&&000008.zip;old&&000001.doc;");
    EXPECT_TRUE(QFile::exists(appData().documentsFolder() + "/notes.final&&000007.pdf"));
}

TEST_F(EditorDialogsTest, ReadOnlyAttachmentsOnlyOpen)
{
    AttachmentsDialog dlg("a&&000001.pdf;b&&000002.doc", true, nullptr);
    EXPECT_EQ(dlg.list()->count(), 2);
    EXPECT_FALSE(dlg.addButton()->isEnabled());
    EXPECT_FALSE(dlg.deleteButton()->isEnabled());
    EXPECT_TRUE(dlg.openButton()->isEnabled());
    // text() ends each entry with a semicolon, also the last, which had none on input.
    EXPECT_EQ(dlg.text(), "a&&000001.pdf;b&&000002.doc;");
}

TEST(AttachmentNames, NumberedNamesIconsAndFileNamesFromOutside)
{
    // The number is padded to six digits and goes before the last extension only; a name without a
    // dot gets it at the end.
    EXPECT_EQ(attachmentName("notes.final.pdf", 7), "notes.final&&000007.pdf");
    EXPECT_EQ(attachmentName("README", 12), "README&&000012");
    // Case does not matter for the extension, and a name without a dot is matched as a whole, so
    // plain pdf gets the same icon as a.PDF. Unlike jpg, jpeg gives 0.
    struct Case {
        const char* name;
        int icon;
    } icons[] = {{"a.PDF", 1}, {"a.docx", 2}, {"a.xlsx", 3}, {"a.zip", 4}, {"a.txt", 4}, {"a.jpg", 5}, {"a.jpeg", 0}, {"pdf", 1}};
    for (const auto& c : icons)
        EXPECT_EQ(attachmentIcon(c.name), c.icon) << c.name;
    // Both kinds of slash separate folders, and the last part is kept. If nothing is left, or the
    // name is .. or holds a tab, the result is empty.
    struct Name {
        const char* in;
        const char* out;
    } names[] = {{"C:\\docs\\a.pdf", "a.pdf"}, {"/home/u/b.zip", "b.zip"}, {"..", ""}, {"dir/", ""}, {"x\ty", ""}};
    for (const auto& n : names)
        EXPECT_EQ(attachmentFileName(n.in), QString::fromLatin1(n.out)) << n.in;
}

TEST_F(EditorDialogsTest, ApprovedPartsAddFavouriteAndDeleteWriteAtOnce)
{
    part("MAIN", {{"Type", "Part"}});
    part("ALT-1", {{"Type", "Part"}});
    part("ALT-2", {{"Type", "Part"}});
    assembly("ASSY");
    const qint64 id = sql("Select id from PART where [Part #] = 'MAIN'").toLongLong();
    ApprovedPartsDialog dlg(id, "", nullptr);
    EXPECT_EQ(dlg.candidates()->count(), 3);  // parts only, no assembly
    // ALT-1 comes twice, and the second add changes nothing. The queries run while the dialog is
    // still in use, so each button has to write its change by itself. Having alternatives also
    // turns Type from Part to Internal, and deleting them all turns it back.
    for (const char* alt : {"ALT-1", "ALT-2", "ALT-1"}) {
        dlg.candidates()->setCurrentText(alt);
        click(dlg.addButton());
    }
    EXPECT_EQ(sql("Select [Approved Part #] || '|' || [Type] from PART where id = " + QString::number(id)), "ALT-1;ALT-2;|Internal");
    EXPECT_EQ(dlg.list()->topLevelItemCount(), 2);

    dlg.list()->clearSelection();
    click(dlg.favouriteButton());
    EXPECT_TRUE(prompts.messages().last().text.contains("Select Part"));
    dlg.list()->topLevelItem(1)->setSelected(true);
    // The favourite is the head of the stored list, so ALT-2 moves from row 1 to row 0.
    click(dlg.favouriteButton());
    EXPECT_EQ(dlg.list()->topLevelItem(0)->text(1), "ALT-2");
    EXPECT_EQ(sql("Select [Approved Part #] from PART where id = " + QString::number(id)), "ALT-2;ALT-1;");

    dlg.list()->selectAll();
    click(dlg.deleteButton());
    EXPECT_EQ(dlg.list()->topLevelItemCount(), 0);
    EXPECT_EQ(sql("Select [Approved Part #] || '|' || [Type] from PART where id = " + QString::number(id)), "|Part");
}

TEST_F(EditorDialogsTest, AddOnTheOrderTableCreatesAnOrderThatTheGridLists)
{
    assembly("AMP");
    vendor("Acme");
    part("R1", {{"Vendor", "Acme"}});
    line("AMP", "R1", "2");
    task("AMP", "Bench", "1", "20");
    loadAssemblies(assemblyList());
    BomView grid;
    grid.resize(900, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setTable("ORD");
    grid.setCurrentAssembly(QString());
    grid.reload();
    // Grabbing the viewport forces a paint; the panel's model is asked for only after it, here and
    // again once the order exists.
    grid.canvas()->viewport()->grab();
    ASSERT_NE(grid.panelModel(0), nullptr);
    ASSERT_EQ(grid.panelModel(0)->rowCount(), 0);

    bool seen = false;
    // addRecord() blocks in the modal dialog, so the callback that fills it in is queued
    // beforehand and finds it as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CreateOrderDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = true;
        dlg->assemblies()->setCurrentText("AMP");
        QTest::keyClicks(dlg->countEdit(), "5");
        click(dlg->okButton());
    });
    grid.addRecord();
    EXPECT_TRUE(seen);
    EXPECT_EQ(count("ORD"), 1);
    EXPECT_EQ(count("WORKORDER"), 1);
    EXPECT_EQ(count("PO"), 1);
    // 5 assemblies with 2 of R1 each.
    EXPECT_EQ(leadingInt(sql("Select [Quantity] from POITEMS")), 10);
    grid.canvas()->viewport()->grab();
    RecordModel* orders = grid.panelModel(0);
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->rowCount(), 1);
    bool listed = false;
    // Looks in every column, so the test does not depend on where the order number is placed.
    for (int c = 0; c < orders->columnCount(); ++c)
        listed = listed || orders->text(0, c) == "ORD000001";
    EXPECT_TRUE(listed);
}
