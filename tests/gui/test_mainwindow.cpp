// The main window: tables of the picture menu, the tree pane, the mini menu per table, the tree
// selection, forwarded keys, Export and Help.
#include "gui/plaingrid.h"
#include "mainwindow/mainwindow.h"
#include "shell/assemblytreeview.h"
#include "shell/commandstrip.h"
#include "shell/copypartdialog.h"
#include "shell/helpkey.h"
#include "shell/newassemblydialog.h"
#include "shell/picturebutton.h"
#include "shell/picturemenu.h"
#include "shell/splash.h"
#include "shellfixture.h"
#include "views/importdialog.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/desktop.h"
#include "platform/language.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace kestrum;

namespace {

// Drives a real main window by mouse clicks and keys on a data folder of its own, then checks what
// the window shows and what the database holds. Every test calls open() before it touches dlg, and
// those that need records load the demo data before that. pick() and clickMini() turn an item
// number into a click on the picture menu or the mini menu, whenOpened() queues the answer to a
// modal dialog, and prompts supplies scripted answers and records the messages. The recording
// desktop outlives a single test, so TearDown empties its lists once the window is gone.
class MainWindowTest : public test::DataStoreTest {
protected:
    void TearDown() override
    {
        // The window goes before the base fixture takes down the data store it works on. If open()
        // was never reached, dlg is null and delete does nothing.
        delete dlg;
        test::recordingDesktop().opened.clear();
        test::recordingDesktop().nextChoices.clear();
        test::DataStoreTest::TearDown();
    }
    void open()
    {
        dlg = new MainWindow(location);
        // The plain grid shows the rows as a table, which these tests read.
        dlg->setGrid(new PlainGrid);
        dlg->grid()->reload();
        // The layout checks compute with this size, for example a grid height of 800 - 146 = 654,
        // so a change here must be carried into them.
        dlg->resize(1300, 800);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        dlg->imageMenu()->grab();  // the first paint measures the picture menu
    }
    // Clicks a picture-menu item as the user does.
    void pick(int item)
    {
        PictureMenu* m = dlg->imageMenu();
        // Uses the widths measured by the grab in open(). The clickable range of an item lies 5
        // pixels right of where it is drawn, hence the 5: an item drawn at 200 with a width of 80
        // is clicked at x = 245.
        const QPoint at(m->itemLeft(item) + 5 + m->items()[item].width / 2, 60);
        QTest::mouseClick(m, Qt::LeftButton, {}, at);
    }
    // The cast holds because open() installs a PlainGrid. Before open() dlg is null, so this must
    // not be called earlier.
    PlainGrid* grid() const { return static_cast<PlainGrid*>(dlg->grid()); }

    MainWindow* dlg = nullptr;
};

TEST_F(MainWindowTest, EmptyDataSetOpensOnBomWithOnlyAddAssyEnabled)
{
    open();
    EXPECT_EQ(dlg->grid()->table(), u"BOM"_s);
    EXPECT_EQ(dlg->tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(dlg->imageMenu()->items()[0].marker);
    CommandStrip* mini = dlg->miniMenu();
    ASSERT_EQ(mini->itemCount(), 7);
    // With no assembly in the data, slot 5, which adds one, is the single usable item. The other
    // six keep their places and are merely disabled.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(mini->slot(i).enabled, i == 5) << i;
}

TEST_F(MainWindowTest, TreePaneAndMiniMenuFollowTheTable)
{
    test::loadDemoData();
    open();
    // item is the index in the picture menu, pane the expected width of the tree (0 means hidden)
    // and items the length of the mini menu. The window opens on BOM, so starting with PART makes
    // the second case a real return that has to bring the tree back.
    struct Case { int item; const char* table; int pane; int items; };
    const Case cases[] = {
        {2, "PART", 0, 5}, {0, "BOM", 150, 7}, {1, "TASK", 150, 4}, {3, "ORD", 0, 4},
        {4, "VENDOR", 0, 4}, {5, "PO", 0, 4}, {6, "CUSTOMER", 0, 4},
    };
    for (const Case& c : cases) {
        pick(c.item);
        EXPECT_EQ(dlg->grid()->table(), QLatin1String(c.table));
        EXPECT_EQ(dlg->tree()->isVisible(), c.pane > 0) << c.table;
        EXPECT_EQ(dlg->tree()->width(), c.pane) << c.table;
        // The grid fills what the strips leave: it starts at y = 110 and ends above the 36-pixel
        // mini menu, so 146 is 110 + 36. On BOM this gives x = 150, width 1150 and height 654.
        EXPECT_EQ(dlg->grid()->geometry(), QRect(c.pane, 110, 1300 - c.pane, 800 - 146)) << c.table;
        EXPECT_EQ(dlg->miniMenu()->geometry(), QRect(0, 800 - 36, 1300, 36));
        EXPECT_EQ(dlg->miniMenu()->leftOrigin(), c.pane);
        EXPECT_EQ(dlg->miniMenu()->itemCount(), c.items) << c.table;
        // Asks all seven slots even where the table shows four or five of them, so a slot disabled
        // for one table cannot stay disabled for the next.
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(dlg->miniMenu()->slot(i).enabled);
        // The sum catches a marker left behind on the previous table, which the check of the
        // chosen item alone would let through.
        int marked = 0;
        for (const auto& it : dlg->imageMenu()->items())
            marked += it.marker;
        EXPECT_EQ(marked, 1);
        EXPECT_TRUE(dlg->imageMenu()->items()[c.item].marker);
    }
    // The last case left the window on CUSTOMER, which has no tree, so the grid must follow the
    // resize from x = 0: 1000 wide and 554 high.
    dlg->resize(1000, 700);
    EXPECT_EQ(dlg->grid()->geometry(), QRect(0, 110, 1000, 700 - 146));
}

TEST_F(MainWindowTest, TreeShowsAssembliesAndSelectingOneShowsItsBill)
{
    test::loadDemoData();
    open();
    AssemblyTreeView* tree = dlg->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"CTL-100"_s);
    EXPECT_EQ(AssemblyTreeView::imageOf(tree->topLevelItem(0)), 0);
    EXPECT_EQ(AssemblyTreeView::imageOf(tree->topLevelItem(1)), 2);  // on hold
    EXPECT_EQ(AssemblyTreeView::imageOf(tree->topLevelItem(2)), 4);  // archived
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    QTreeWidgetItem* psu = tree->topLevelItem(0)->child(0);
    EXPECT_EQ(psu->text(0), u"PSU-24"_s);
    EXPECT_EQ(AssemblyTreeView::imageOf(psu), 1);
    // Opened on the first assembly's bill.
    EXPECT_EQ(dlg->grid()->currentAssembly(), u"CTL-100"_s);
    EXPECT_EQ(grid()->rowCount(), 4);

    // The rectangle is in viewport coordinates, hence the click on the viewport. It is valid only
    // while the child is visible, so this step also needs CTL-100 to be expanded.
    const QRect r = tree->visualItemRect(psu);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(dlg->grid()->currentAssembly(), u"PSU-24"_s);
    EXPECT_EQ(grid()->rowCount(), 4);
    // Both bills have four rows, so the row count cannot tell them apart; the part in the first
    // row can.
    EXPECT_EQ(grid()->view()->model()->index(0, 1).data().toString(), u"U-LM2596"_s);
}

TEST_F(MainWindowTest, DeleteAndInsertReachTheGridButNotATextField)
{
    test::loadDemoData();
    open();
    QApplication::setActiveWindow(dlg);
    // Focus and key delivery depend on the window being active, and activation may arrive late, so
    // the test waits for it before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    // The spies are attached after open(), because open() replaces the grid and a spy on an
    // earlier one would hear nothing.
    QSignalSpy deletes(dlg->grid(), &GridPane::deleteRequested);
    QSignalSpy inserts(dlg->grid(), &GridPane::insertRequested);
    QTableView* view = grid()->view();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(inserts.count(), 1);

    auto* search = dlg->findChild<QLineEdit*>(u"gridSearchEdit"_s);
    ASSERT_NE(search, nullptr);
    search->setFocus();
    search->setText(u"PSU"_s);
    // setText leaves the cursor at the end, where Delete has nothing to remove. At position 0 it
    // takes the P and leaves "SU", which proves that the key reached the field.
    search->setCursorPosition(0);
    QTest::keyClick(search, Qt::Key_Delete);
    EXPECT_EQ(search->text(), u"SU"_s);  // the key edited the text
    QTest::keyClick(search, Qt::Key_Insert);
    // Still one each, from the two keys sent to the table; the same keys in the search box added
    // nothing.
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(inserts.count(), 1);

    // A spin box of another window, the main window not active: nothing reaches the grid.
    QSpinBox other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 1);
}

TEST_F(MainWindowTest, ExportWritesTheGridTableOrSaysNothingWasChosen)
{
    test::loadDemoData();
    open();
    pick(2);  // Parts
    // No choice has been queued on the recording desktop, so the file dialog counts as cancelled
    // and the export ends with a message.
    pick(9);  // Export, cancelled
    EXPECT_EQ(prompts.texts().join(QLatin1Char('|')), u"No Export File Selected"_s);
    const QString target = tmp.path() + u"/parts"_s;
    test::recordingDesktop().nextChoices = {target};
    pick(9);
    // The chosen name has no extension; the export adds .exp itself, so that is the file to look
    // for.
    QFile written(target + u".exp"_s);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Splitting at LF leaves the CR on the lines, which is why the header is compared by its
    // start. The final CR LF yields one more, empty element, so 13 parts give 2 + 13 + 1 = 16.
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("Table:PART"));
    EXPECT_TRUE(lines[1].startsWith(" Part #,Type,Status"));
    EXPECT_EQ(lines.size(), 2 + 13 + 1);  // title, header, 13 parts, nothing after the last CR LF
}

TEST_F(MainWindowTest, HelpOpensTheProgramsOwnPages)
{
    open();
    pick(12);
    ASSERT_EQ(test::recordingDesktop().opened.size(), 1);
    EXPECT_EQ(test::recordingDesktop().opened.last(), programFolder() + u"help/index.html"_s);
    showHelp(u"setup"_s);
    EXPECT_EQ(test::recordingDesktop().opened.last(), programFolder() + u"help/setup.html"_s);
    showHelp(u"import.html"_s);
    EXPECT_EQ(test::recordingDesktop().opened.last(), programFolder() + u"help/import.html"_s);
    showHelp(u"../../etc/passwd"_s);  // never leaves the help folder
    showHelp(u"nothing-here"_s);      // a missing page: silent
    // Three pages were opened before the last two calls, so a count still at 3 shows that neither
    // of them reached the desktop. The empty message list below shows that they were also silent.
    EXPECT_EQ(test::recordingDesktop().opened.size(), 3);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(MainWindowTest, HelpWithoutABrowserSaysWhereThePageIs)
{
    open();
    test::recordingDesktop().canOpen = false;
    // Expects exactly one message that names the page by its full native path, then clears the
    // record so that the next way of asking for help is again counted from zero. A failed ASSERT
    // leaves the lambda only, not the test.
    const auto expectPageNamed = [&](const QString& page) {
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.messages()[0].caption, u"Help"_s);
        EXPECT_TRUE(prompts.messages()[0].text.contains(QDir::toNativeSeparators(programFolder() + u"help/"_s + page)))
            << prompts.messages()[0].text.toStdString();
        prompts.clear();
    };
    pick(12);
    expectPageNamed(u"index.html"_s);
    QApplication::setActiveWindow(dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    QTest::keyClick(dlg, Qt::Key_F1);
    expectPageNamed(u"index.html"_s);
    showHelp(u"setup"_s);
    expectPageNamed(u"setup.html"_s);
}

TEST_F(MainWindowTest, F1OpensTheHelpAndCtrlFGoesToTheSearchBox)
{
    open();
    QApplication::setActiveWindow(dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    QTest::keyClick(dlg, Qt::Key_F1);
    ASSERT_EQ(test::recordingDesktop().opened.size(), 1);
    EXPECT_EQ(test::recordingDesktop().opened.last(), programFolder() + u"help/index.html"_s);
    pick(2);  // Parts
    auto* search = dlg->findChild<QLineEdit*>(u"gridSearchEdit"_s);
    ASSERT_NE(search, nullptr);
    dlg->tree()->setFocus();
    // The key goes to the window and not to the search box, so the box can gain the focus only
    // through the shortcut.
    QTest::keyClick(dlg, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
}

TEST_F(MainWindowTest, ChangingTheLanguageReLaysOutThePictureMenuAndQtsOwnTexts)
{
    open();
    PictureMenu* m = dlg->imageMenu();
    const int customer = 6;
    // The distance between the left edges of two neighbours is the width the first one takes up,
    // so item 7 serves as the ruler for item 6.
    const int before = m->itemLeft(customer + 1) - m->itemLeft(customer);
    language().load(4);  // German
    // Lets events posted by the language change run before the menu is measured again.
    QCoreApplication::processEvents();
    const int after = m->itemLeft(customer + 1) - m->itemLeft(customer);
    EXPECT_NE(after, before);  // "Kunde" is measured, not "Customer"
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), u"&Ja"_s);
    // The way back must restore the exact old width and the English button text. It also keeps the
    // German texts from reaching the tests that follow.
    language().load(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m->itemLeft(customer + 1) - m->itemLeft(customer), before);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), u"&Yes"_s);
}

// Clicks mini-menu item a (items are 126 pixels wide from the tree pane's edge).
void clickMini(MainWindow* dlg, int a)
{
    // The origin moves with the tree pane, so it is read at each click: item 5 is hit at x = 150 +
    // 630 + 60 = 840 on BOM. On a table without the pane, item 0 is hit at x = 60.
    CommandStrip* mini = dlg->miniMenu();
    QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(mini->leftOrigin() + 126 * a + 60, 18));
}

// Answers the modal dialog that the next command opens.
template <class Dialog, class Fn>
void whenOpened(Fn fn)
{
    // Must be called before the click that opens the dialog: that click blocks in the dialog's own
    // event loop, and this timer fires inside it. fn has to close the dialog, or the click never
    // returns. The timer fires once; if no dialog of this type is on top by then, fn is not run.
    QTimer::singleShot(0, [fn] {
        if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            fn(d);
    });
}

TEST_F(MainWindowTest, AddCreatesARecordOfTheGridsTable)
{
    open();
    pick(5);  // Buy
    clickMini(dlg, 0);
    EXPECT_EQ(count(u"PO"_s), 1);
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(grid()->view()->model()->index(0, 0).data().toString().startsWith(u"PO"_s));
    pick(2);  // Parts
    clickMini(dlg, 0);
    EXPECT_EQ(count(u"PART"_s), 1);
    EXPECT_EQ(grid()->rowCount(), 1);
}

TEST_F(MainWindowTest, DeleteRemovesTheSelectedRowsAfterConfirmation)
{
    test::loadDemoData();
    open();
    pick(2);  // Parts
    grid()->view()->selectRow(12);
    // The first round answers No and must leave all 13 parts. The row is selected anew for the
    // second round, so the deletion does not depend on what a refusal does to the selection.
    prompts.script({MsgAnswer::No});
    clickMini(dlg, 1);
    EXPECT_EQ(count(u"PART"_s), 13);
    grid()->view()->selectRow(12);
    prompts.script({MsgAnswer::Yes});
    clickMini(dlg, 1);
    EXPECT_EQ(prompts.texts().count(u"Delete Records?"_s), 2);
    EXPECT_EQ(count(u"PART"_s), 12);
    EXPECT_EQ(count(u"PART"_s, u"where [Part #] = 'CBL-M12-2M'"_s), 0);
    EXPECT_EQ(grid()->rowCount(), 12);
}

TEST_F(MainWindowTest, AddAssyCreatesTheFirstAssemblyAndSelectsIt)
{
    open();
    whenOpened<NewAssemblyDialog>([](NewAssemblyDialog* d) {
        d->numberEdit()->setText(u"ROBOT-ARM"_s);
        d->descriptionEdit()->setText(u"Arm with three axes"_s);
        QTest::mouseClick(d->okButton(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    clickMini(dlg, 5);
    ASSERT_EQ(dlg->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg->tree()->currentItem(), dlg->tree()->topLevelItem(0));
    EXPECT_EQ(dlg->grid()->currentAssembly(), u"ROBOT-ARM"_s);
    EXPECT_EQ(grid()->rowCount(), 1);  // its first, empty line
    // The reverse of the empty start: with one assembly present, the six disabled items come to
    // life.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(dlg->miniMenu()->slot(i).enabled) << i;
}

TEST_F(MainWindowTest, DeleteAssyRemovesTheAssemblyAndTurnsToTheNextOne)
{
    test::loadDemoData();
    open();
    QTreeWidgetItem* kit = dlg->tree()->topLevelItem(1);
    QTest::mouseClick(dlg->tree()->viewport(), Qt::LeftButton, {}, dlg->tree()->visualItemRect(kit).center());
    ASSERT_EQ(dlg->grid()->currentAssembly(), u"CBL-KIT"_s);
    prompts.script({MsgAnswer::Yes});
    clickMini(dlg, 6);
    // Deleting an assembly takes both its part record and the lines of its bill, so both tables
    // are checked. The grid must then turn to an assembly that still exists.
    EXPECT_EQ(count(u"PART"_s, u"where [Part #] = 'CBL-KIT'"_s), 0);
    EXPECT_EQ(count(u"BOM"_s, u"where [Assembly] = 'CBL-KIT'"_s), 0);
    EXPECT_EQ(dlg->tree()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->grid()->currentAssembly(), u"CTL-100"_s);
}

TEST_F(MainWindowTest, CopyOnPartsCopiesTheSelectedPartUnderTheNewNumber)
{
    test::loadDemoData();
    open();
    pick(2);  // Parts
    grid()->view()->selectRow(7);  // U-STM32F4
    whenOpened<CopyPartDialog>([](CopyPartDialog* d) {
        d->numberEdit()->setText(u"U-STM32F4-B"_s);
        QTest::mouseClick(d->okButton(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    // Item 4 exists on Parts because that table has a fifth mini-menu item; the tables without a
    // tree otherwise stop at four.
    clickMini(dlg, 4);
    EXPECT_EQ(count(u"PART"_s, u"where [Part #] = 'U-STM32F4-B'"_s), 1);
    EXPECT_EQ(grid()->rowCount(), 14);
}

TEST_F(MainWindowTest, ColumnsAndPrintLeaveEverythingAsItWas)
{
    test::loadDemoData();
    open();
    // The count alone would miss a deletion paired with an insertion; the highest id helps to show
    // the new record.
    const QString before = sql(u"Select count(*), max(id) from PART"_s);
    clickMini(dlg, 2);
    clickMini(dlg, 3);
    // Without this answer pick(8) would wait in the import dialog for good.
    whenOpened<Import>([](Import* d) { d->reject(); });
    pick(8);  // Import
    pick(10);  // Search
    EXPECT_EQ(sql(u"Select count(*), max(id) from PART"_s), before);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(MainWindowTest, AboutIsReachedFromTheMenusContextMenu)
{
    open();
    QStringList offered;
    bool aboutShown = false;
    // Queued before the menu opens and run by the menu's own event loop. The checks right after
    // sendEvent rely on this: they pass only if the call returns after the menu has closed.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (QAction* a : popup->actions())
            offered << a->text();
        // Triggering the action blocks in the About dialog, so the code that checks and closes
        // that dialog has to be queued first.
        QTimer::singleShot(0, [&] {
            if (auto* about = qobject_cast<Splash*>(QApplication::activeModalWidget())) {
                aboutShown = !about->hasTimer();
                QTest::mouseClick(about->okButton(), Qt::LeftButton, {}, QPoint(10, 10));
            }
        });
        popup->actions().first()->trigger();
        popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 40), dlg->imageMenu()->mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(dlg->imageMenu(), &event);
    // Undo and Redo follow, disabled while this user has nothing to take back.
    EXPECT_EQ(offered, (QStringList{u"About Kestrum..."_s, QString(), u"Undo"_s, u"Redo"_s}));
    EXPECT_TRUE(aboutShown);
}

TEST_F(MainWindowTest, ClosingSavesTheDisplaySettingsOfEveryTable)
{
    open();
    // Changes the width in memory only. Closing must write it out, and must leave the window
    // object alive, because TearDown deletes it.
    appData().table(u"PART"_s)->columns[0].width = 222;
    dlg->close();
    // A fresh standard definition is overlaid with the stored display settings, so 222 can come
    // only from what was saved, not from the changed object in memory.
    TableDef def = standardTableDef(u"PART"_s);
    loadTableDisplay(def, u"PART"_s);
    EXPECT_EQ(def.columns[0].width, 222);
}

} // namespace

// Walks the undo history in both directions, first for a deletion made in the window, then for
// changes made by the command-line tool on the same data. The first half ends with all 13 parts
// back, which is the state the second half starts from.
TEST_F(MainWindowTest, CtrlZTakesBackDeletedRowsAnEditedCellAndAWholeOrderCtrlYDoesItAgain)
{
    test::loadDemoData();
    open();
    QApplication::setActiveWindow(dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    pick(2);  // Parts
    grid()->view()->selectRow(12);
    prompts.script({MsgAnswer::Yes});
    clickMini(dlg, 1);
    ASSERT_EQ(count(u"PART"_s), 12);
    QTest::keyClick(dlg, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(count(u"PART"_s, u"where [Part #] = 'CBL-M12-2M'"_s), 1);
    EXPECT_EQ(grid()->rowCount(), 13);
    QTest::keyClick(dlg, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(count(u"PART"_s), 12);
    // Ctrl+Shift+Z is a second key for redo. The one undone step has been redone already, so it
    // must change nothing and say so.
    QTest::keyClick(dlg, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing more to do again
    EXPECT_EQ(count(u"PART"_s), 12);
    EXPECT_TRUE(prompts.texts().contains(u"There is nothing to redo."_s));
    QTest::keyClick(dlg, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(count(u"PART"_s), 13);

    // An edit and an order made by the same user elsewhere come back in turn, stock included.
    const QString mcu = sql(u"Select id from PART where [Part #] = 'U-STM32F4'"_s);
    const int orders = count(u"ORD"_s), purchases = count(u"PO"_s);
    // Joins number and stock of every part into one text, so a single comparison covers the whole
    // stock.
    const QString stock = sql(u"Select group_concat([Part #] || ':' || [Stock], ';') from PART"_s);
    ASSERT_EQ(test::runTool({u"--data"_s, location, u"edit"_s, u"PART"_s, mcu, u"Description"_s, u"MCU"_s}).exitCode, 0);
    ASSERT_EQ(test::runTool({u"--data"_s, location, u"order"_s, u"CTL-100"_s, u"20"_s}).exitCode, 0);
    ASSERT_EQ(count(u"ORD"_s), orders + 1);
    ASSERT_NE(sql(u"Select group_concat([Part #] || ':' || [Stock], ';') from PART"_s), stock);
    // Steps come back newest first. This one key takes back the whole order: its ORD record, the
    // purchases it made and the stock it used. The edit made before the order needs the second
    // Ctrl+Z.
    QTest::keyClick(dlg, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(count(u"ORD"_s), orders);
    EXPECT_EQ(count(u"PO"_s), purchases);
    EXPECT_EQ(sql(u"Select group_concat([Part #] || ':' || [Stock], ';') from PART"_s), stock);
    QTest::keyClick(dlg, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sql(u"Select [Description] from PART where id = "_s + mcu), u"Microcontroller ARM Cortex-M4 LQFP64"_s);
}
