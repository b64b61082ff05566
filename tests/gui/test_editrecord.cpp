// The record editor as a user drives it: a build order with its purchase lines and work orders,
// a purchase order's lines and totals, status changes, Move to Stock, Buy, a part's fields.
#include "gui/guitest.h"
#include "orders/orderfixture.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "orders/buildorder.h"
#include "orders/linegridmodel.h"
#include "platform/desktop.h"
#include "shell/picturebutton.h"
#include "views/celleditor.h"
#include "views/conflictdialog.h"
#include "views/editrecord.h"
#include "views/formview.h"
#include "views/linegridview.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace kestrum;
using test::click;
using test::shoot;

namespace {

// Puts a value into an editor control as the user does: types it into a text box or the text
// of a typing list, picks it from a fixed list; then Enter.
void enterValue(QWidget* control, const QString& text)
{
    // Keys go to the widget that really takes the text. For an editable list that is its inner
    // line edit; a fixed list has none and is set by index instead.
    QWidget* target = control;
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (list->isEditable()) {
            target = list->lineEdit();
        } else {
            const int i = list->findText(text);
            // A failed ASSERT leaves this helper but not the test that called it, so the test goes
            // on with the control unchanged. findText gives -1 when the list has no such entry.
            ASSERT_GE(i, 0) << text.toStdString();
            list->setCurrentIndex(i);
            QTest::keyClick(control, Qt::Key_Return);
            return;
        }
    }
    auto* edit = qobject_cast<QLineEdit*>(target);
    ASSERT_NE(edit, nullptr);
    // Selecting everything first makes the typed text replace the old value; without it the keys
    // would be added to what the box already holds.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Types a value into a cell of the grid as the user does: open the editor, type, Enter.
void editCell(LineGridView* view, int row, int column, const QString& text)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    // Making the cell current may already have opened its editor, so edit() is called just when
    // the cell has no widget yet.
    if (!view->indexWidget(index))
        view->edit(index);
    QWidget* editor = view->indexWidget(index);
    ASSERT_NE(editor, nullptr) << "no editor on " << row << "," << column;
    enterValue(editor, text);
    QCoreApplication::processEvents();  // the delegate commits on the next turn of the loop
}

// Clicks a field's value in the form, types and presses Enter.
void editField(FormView* form, const QString& column, const QString& text)
{
    // The box is in the form's own coordinates, which is why the click goes to the form and not to
    // a child widget. An invalid box means that the form shows no such field.
    const QRect box = form->valueBox(column);
    ASSERT_TRUE(box.isValid()) << column.toStdString();
    QTest::mouseClick(form, Qt::LeftButton, {}, box.center());
    QWidget* editor = form->openEditor();
    ASSERT_NE(editor, nullptr) << column.toStdString();
    enterValue(editor, text);
}

class EditRecordTest : public test::OrdersTest {
protected:
    void SetUp() override
    {
        test::OrdersTest::SetUp();
        vendor("Acme", {{"Order Site", "https://shop.example/order"}});
        // A vendor whose order site is not a web address; the Buy test switches the purchase order
        // to it.
        vendor("Oddball", {{"Order Site", "ftp://files.example/"}});
        assembly("AMP", {{"Loss", ""}});
        // R1 has a vendor part number and C1 has none, so the Buy test covers both cases.
        part("R1", {{"Vendor", "Acme"}, {"Part Cost", "0.10"}, {"Vendor Part #", "ACME-R1"}});
        part("C1", {{"Vendor", "Acme"}, {"Part Cost", "0.25"}});
        line("AMP", "R1", "2");
        line("AMP", "C1", "1");
        task("AMP", "Bench", "1.5", "20");
        loadAssemblies(assemblyList());
        BuildOrderCreator creator;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with ids that were never read.
        ASSERT_TRUE(creator.create("AMP", "4", "demo").created);
        // No condition is needed in either query: one order was created, and both parts come from
        // the same vendor, which makes a single purchase order.
        orderId = sql("Select id from ORD").toLongLong();
        poId = sql("Select id from PO").toLongLong();
        // Forgets whatever creating the order reported, so that a test sees just the messages it
        // caused itself.
        prompts.clear();
    }
    void TearDown() override
    {
        // The recording desktop outlives a single test, so pages opened and text copied here would
        // otherwise show up in the next one.
        test::recordingDesktop().opened.clear();
        test::recordingDesktop().clipboard.clear();
        test::OrdersTest::TearDown();
    }
    qint64 orderId = 0;
    qint64 poId = 0;
};

} // namespace

// Follows one value, the hours worked, from the grid cell through the line total and the form's
// totals to the database, where it may arrive only with OK.
TEST_F(EditRecordTest, BuildOrderShowsItsPurchaseLinesAndBooksActualHours)
{
    EditRecord dlg("ORD", orderId);
    dlg.show();
    EXPECT_EQ(dlg.header().title, "ORD000001");
    EXPECT_EQ(dlg.header().subtitle, "Part:AMP Build of 4");
    for (const char* id : {"stockButton", "laborButton", "moveToStockButton", "scheduleButton", "okButton", "cancelButton", "printButton"})
        EXPECT_NE(dlg.button(QLatin1String(id)), nullptr) << id;
    for (const char* id : {"addButton", "deleteButton", "exportButton", "buyButton"})
        EXPECT_EQ(dlg.button(QLatin1String(id)), nullptr) << id;

    // The purchase lines: read-only, one per part, linked to their purchase order.
    LineGridModel* purchases = dlg.lines(0);
    ASSERT_EQ(purchases->rowCount(), 2);
    EXPECT_EQ(purchases->data(purchases->index(0, 0)).toString(), "PO000001");
    EXPECT_EQ(purchases->data(purchases->index(0, 0), LineGridModel::LinkKindRole).toInt(), 0);
    EXPECT_FALSE(purchases->flags(purchases->index(0, 1)) & Qt::ItemIsEditable);
    shoot(&dlg, "edit-build-order.png");

    click(dlg.button(u"laborButton"_s));
    EXPECT_EQ(dlg.shownGrid(), 1);
    EXPECT_TRUE(dlg.grid(1)->isVisible());
    EXPECT_FALSE(dlg.grid(0)->isVisible());
    LineGridModel* work = dlg.lines(1);
    ASSERT_EQ(work->rowCount(), 1);
    EXPECT_FALSE(work->flags(work->index(0, 1)) & Qt::ItemIsEditable);  // Rate
    // Column 3 holds the actual hours and column 4 the line total: 7 hours at the rate of 20 give
    // 140.00.
    editCell(dlg.grid(1), 0, 3, "7");
    EXPECT_EQ(work->data(work->index(0, 4)).toString(), "140.00");
    EXPECT_EQ(dlg.formView()->getFormValue("Actual Labor"), "140.00");
    // The parts figure is read from the form, not fixed here; the check is that the total is
    // labour plus parts.
    const double parts = leadingNumber(dlg.formView()->getFormValue("Actual Parts"));
    EXPECT_DOUBLE_EQ(leadingNumber(dlg.formView()->getFormValue("Actual Total")), 140.0 + parts);
    // Nothing is written before OK.
    EXPECT_EQ(leadingNumber(sql("Select [Actual Hours] from WORKORDER")), 0.0);
    click(dlg.button(u"okButton"_s));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(leadingNumber(sql("Select [Actual Hours] from WORKORDER")), 7.0);
    EXPECT_EQ(leadingNumber(sql("Select [Actual Labor] from ORD")), 140.0);
    EXPECT_EQ(count("POITEMS"), 2);  // the read-only grid is never written back
}

// Makes the same quantity edit twice, first ended with Cancel and then with OK, so the second half
// also shows that the first left nothing behind.
TEST_F(EditRecordTest, PurchaseOrderLineEditsReachLineAndOrderTotalsAndCancelWritesNothing)
{
    // Whole rows in id order, so the later comparison notices a change in any column and does not
    // depend on the order the database returns them in.
    const QStringList before = rows("Select * from POITEMS order by id");
    {
        EditRecord dlg("PO", poId);
        dlg.show();
        for (const char* id : {"addButton", "deleteButton", "exportButton", "buyButton", "printButton"})
            EXPECT_NE(dlg.button(QLatin1String(id)), nullptr) << id;
        LineGridModel* lines = dlg.lines(0);
        ASSERT_EQ(lines->rowCount(), 2);
        // Column 1 is the quantity and column 5 the line total: 10 x 0.10 = 1.00.
        editCell(dlg.grid(0), 0, 1, "10");  // R1, cost 0.10
        EXPECT_EQ(lines->data(lines->index(0, 5)).toString(), "1.00");
        // The cost shows two decimals; its editor starts from the stored value.
        EXPECT_EQ(lines->data(lines->index(0, 4)).toString(), "0.10");
        EXPECT_EQ(lines->data(lines->index(0, 4), Qt::EditRole).toString(), "0.1");
        const QString subTotal = dlg.formView()->getFormValue("Sub-Total");
        EXPECT_EQ(subTotal, "2.00");  // 1.00 + 4 x 0.25
        EXPECT_EQ(dlg.formView()->getFormValue("Total"), "2.00");
        // The tax is a percentage: 10 on a sub-total of 2.00 adds 0.20.
        editField(dlg.formView(), "Tax", "10");
        EXPECT_EQ(dlg.formView()->getFormValue("Total"), "2.20");
        shoot(&dlg, "edit-purchase-order.png");
        click(dlg.button(u"cancelButton"_s));
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(rows("Select * from POITEMS order by id"), before);
    EXPECT_TRUE(sql("Select [Tax] from PO").isEmpty());

    EditRecord dlg("PO", poId);
    dlg.show();
    editCell(dlg.grid(0), 0, 1, "10");
    click(dlg.button(u"addButton"_s));
    // The added line is row 2, counted from zero, and takes the item number after the existing 1
    // and 2.
    EXPECT_EQ(dlg.lines(0)->data(dlg.lines(0)->index(2, 0)).toString(), "3");
    click(dlg.button(u"okButton"_s));
    // The new line is saved with quantity 1 and no part. It has no cost, so the sub-total stays 10
    // x 0.10 + 4 x 0.25 = 2.00.
    EXPECT_EQ(rows("Select [Item],[Quantity],[Part #] from POITEMS where [PO #] = 'PO000001' order by [Item]"),
              (QStringList{"1|10|R1", "2|4|C1", "3|1|"}));
    EXPECT_EQ(sql("Select [Sub-Total] from PO"), "2.00");
}

TEST_F(EditRecordTest, AStatusChangeReachesTheLinesAndNumbersAreRefused)
{
    EditRecord dlg("PO", poId);
    dlg.show();
    editField(dlg.formView(), "Status", "Received");
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(dlg.lines(0)->data(dlg.lines(0)->index(r, 6)).toString(), "Received");
    editCell(dlg.grid(0), 1, 1, "lots");
    // Must be an ASSERT, since last() on an empty list is not allowed.
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(prompts.messages().last().text.contains("must be a number"));
    // The refused text leaves the old quantity in place: 4 boards x 1 C1.
    EXPECT_EQ(dlg.lines(0)->data(dlg.lines(0)->index(1, 1)).toString(), "4");
    click(dlg.button(u"okButton"_s));
    // One distinct value means that both lines were saved with the new status.
    EXPECT_EQ(rows("Select distinct [Status] from POITEMS"), QStringList{"Received"});
}

TEST_F(EditRecordTest, MoveToStockOnceThenDisabled)
{
    EditRecord dlg("ORD", orderId);
    dlg.show();
    ASSERT_TRUE(dlg.button(u"moveToStockButton"_s)->isEnabled());
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    prompts.script({MsgAnswer::Yes});
    click(dlg.button(u"moveToStockButton"_s));
    // The stock rises by the quantity of the build order, 4.
    EXPECT_EQ(stock("AMP"), 4);
    EXPECT_FALSE(dlg.button(u"moveToStockButton"_s)->isEnabled());
    click(dlg.button(u"cancelButton"_s));
    EXPECT_EQ(stock("AMP"), 4);  // stock moves stay after Cancel
    // A second editor on the same order takes its state from the saved data, so this shows that
    // the move is remembered beyond the first window.
    EditRecord again("ORD", orderId);
    EXPECT_FALSE(again.button(u"moveToStockButton"_s)->isEnabled());
}

TEST_F(EditRecordTest, BuyPutsTheLinesOnTheClipboardAndOpensOnlyAWebPage)
{
    EditRecord dlg("PO", poId);
    dlg.show();
    click(dlg.button(u"buyButton"_s));
    // Each line is part number and quantity. R1 goes out under its vendor part number; C1 has none
    // and falls back to its own number.
    EXPECT_EQ(test::recordingDesktop().clipboard, "ACME-R1,8\nC1,4\n");
    EXPECT_EQ(test::recordingDesktop().opened, QStringList{"https://shop.example/order"});

    sql("Update PO set [Vendor] = 'Oddball'");
    // Emptied so that the check below sees just what the second Buy opened.
    test::recordingDesktop().opened.clear();
    EditRecord odd("PO", poId);
    click(odd.button(u"buyButton"_s));
    EXPECT_TRUE(test::recordingDesktop().opened.isEmpty());
}

// The id of a bill line leads to the record of the part it names. Saving that part copies its
// description to the bill lines that use it.
TEST_F(EditRecordTest, ABillLineOpensItsPartAndAPartsFieldsReachItsLines)
{
    const qint64 lineId = sql("Select id from BOM where [Part #] = 'C1'").toLongLong();
    EditRecord dlg("BOM", lineId);
    dlg.show();
    EXPECT_EQ(dlg.record().table, "PART");
    EXPECT_EQ(dlg.header().title, "C1");
    EXPECT_FALSE(dlg.hasLines());
    editField(dlg.formView(), "Stock", "many");
    EXPECT_TRUE(prompts.messages().last().text.contains("must be a number"));
    // A refused number must leave the field without a value; blank and 0 both count as that.
    EXPECT_TRUE(dlg.formView()->getFormValue("Stock").isEmpty() || dlg.formView()->getFormValue("Stock") == "0");
    editField(dlg.formView(), "Description", "Capacitor");
    click(dlg.button(u"okButton"_s));
    EXPECT_EQ(sql("Select [Description] from BOM where [Part #] = 'C1'"), "Capacitor");
}

TEST_F(EditRecordTest, APurchaseOrderNumberInTheLinesOpensThatOrder)
{
    EXPECT_EQ(purchaseOrderId("PO000001"), poId);
    EXPECT_EQ(purchaseOrderId("po000001"), 0);  // compared exactly

    EditRecord dlg("ORD", orderId);
    dlg.show();
    // The icon's place is worked out from the cell's rectangle on screen, so the window must be
    // shown and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    LineGridView* grid = dlg.grid(0);
    const QRect icon = CellEditor::iconSquare(grid->visualRect(grid->model()->index(0, 0)));
    QString opened;
    // Queued before the click because the order opens as a modal dialog and mouseClick does not
    // return until it closes. The timer fires inside the dialog's own event loop, fills it in and
    // closes it. If the dialog is missing, the ASSERT leaves just this lambda and the title stays
    // empty, which fails the check after the click.
    QTimer::singleShot(0, [&] {
        auto* po = qobject_cast<EditRecord*>(QApplication::activeModalWidget());
        ASSERT_NE(po, nullptr);
        opened = po->header().title;
        // A line received there shows in the build order's lines when it closes.
        editCell(po->grid(0), 0, 6, "Received");
        click(po->button(u"okButton"_s));
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, icon.center());
    EXPECT_EQ(opened, "PO000001");
    // The status is column 4 in the build order's purchase lines but column 6 in the purchase
    // order's own grid.
    EXPECT_EQ(dlg.lines(0)->data(dlg.lines(0)->index(0, 4)).toString(), "Received");
}

// Checks the pure layout arithmetic, with no window or database. A value starts at margin 10 +
// label 100 + gap 7 = 117, and rows are 28 apart, so they lie at 10, 38 and 66.
TEST(FormLayoutRows, NarrowWindowsStackPairsAndStampsStartANewRow)
{
    // 6 columns, sections ending at 1 and 5; label 100, g 7.
    const FormLayout wide = layoutForm(6, 100, 7, 2000, {1, 5});
    EXPECT_EQ(wide.labels[0].topLeft(), QPoint(10, 10));
    EXPECT_EQ(wide.values[0], QRect(117, 10, 250, 20));
    EXPECT_EQ(wide.labels[1].y(), 10);
    EXPECT_EQ(wide.labels[2], QRect(7, 38, 100, 20));  // a new section starts a new row
    EXPECT_EQ(wide.contentHeight, 38 + 20 + 10);
    // One pair reaches to 117 + 250 = 367, so a width of 400 has no room for a second pair beside
    // it and each field gets its own row.
    const FormLayout narrow = layoutForm(3, 100, 7, 400, {2});
    EXPECT_EQ(narrow.labels[1].y(), 38);
    EXPECT_EQ(narrow.labels[2].y(), 66);
}

TEST_F(EditRecordTest, AFailedSaveKeepsTheEditorOpenAndTheDatabaseAsItWas)
{
    const QStringList before = rows("Select * from POITEMS order by id");
    EditRecord dlg("PO", poId);
    dlg.show();
    editCell(dlg.grid(0), 0, 1, "10");
    // Saving inserts lines, even when just a quantity changed, so a trigger that aborts inserts is
    // enough to make it fail. It is created after the edit so that nothing but the save can meet
    // it.
    sql("Create Trigger refuse before insert on POITEMS begin select raise(abort, 'refused'); end");
    click(dlg.button(u"okButton"_s));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.messages().last().text.contains("not saved"));
    // The rows are as before, so whatever the save had done to them by the time of the abort was
    // undone.
    EXPECT_EQ(rows("Select * from POITEMS order by id"), before);
    EXPECT_EQ(dlg.lines(0)->data(dlg.lines(0)->index(0, 1)).toString(), "10");  // the edit is still there
}

TEST_F(EditRecordTest, ExportWritesThePartsAndQuantitiesOfTheLines)
{
    EditRecord dlg("PO", poId);
    dlg.show();
    const QString file = tmp.path() + "/lines.csv";
    // The file name that the save dialog would return, set in advance because the click asks for
    // it at once.
    test::recordingDesktop().nextChoices << file;
    click(dlg.button(u"exportButton"_s));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, including the line ends and the blank before the first part; the
    // file is opened without text mode so nothing is translated. Unlike Buy, the export uses the
    // shop's own part number for R1.
    EXPECT_EQ(f.readAll(), QByteArray("Part,Quantity\r\n R1,8\r\nC1,4\r\n"));
}

TEST_F(EditRecordTest, MarkedLinesAreDeletedAfterTheQuestionAndOnlyTheRestIsSaved)
{
    // Adds items 3 to 5 directly to the database before the editor opens and loads its lines.
    // arg() fills both places marked %1, so item 3 gets part X3.
    for (int item = 3; item <= 5; ++item)
        sql(u"Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #]) values ('ORD000001','PO000001',%1,1,'X%1')"_s.arg(item));
    EditRecord dlg("PO", poId);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    LineGridView* grid = dlg.grid(0);
    QWidget* selector = grid->verticalHeader()->viewport();
    // A point just inside a row's header, measured in the header's viewport, so it stays right
    // when the grid is scrolled.
    auto rowPoint = [&](int row) { return QPoint(5, grid->verticalHeader()->sectionViewportPosition(row) + 5); };
    QTest::mouseClick(selector, Qt::LeftButton, {}, rowPoint(1));
    // With Ctrl the click adds row 3 to the marks; row 1 stays marked.
    QTest::mouseClick(selector, Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
    EXPECT_EQ(dlg.lines(0)->mark(1), 1);
    EXPECT_EQ(dlg.lines(0)->mark(3), 1);
    EXPECT_EQ(dlg.lines(0)->mark(0), 0);

    // The first answer refuses, so all five lines stay; the second lets the marked ones go.
    prompts.script({MsgAnswer::No, MsgAnswer::Yes});
    click(dlg.button(u"deleteButton"_s));
    EXPECT_EQ(dlg.lines(0)->rowCount(), 5);
    click(dlg.button(u"deleteButton"_s));
    EXPECT_EQ(prompts.messages().last().text, "Delete Item?");
    ASSERT_EQ(dlg.lines(0)->rowCount(), 3);
    click(dlg.button(u"okButton"_s));
    // Rows 1 and 3 were items 2 and 4. The remaining lines keep their item numbers and are not
    // counted anew.
    EXPECT_EQ(rows("Select [Item],[Part #] from POITEMS where [PO #] = 'PO000001' order by [Item]"),
              (QStringList{"1|R1", "3|X3", "5|X5"}));
}

TEST_F(EditRecordTest, AChangeMadeElsewhereWhileTheEditorIsOpenEndsWithAQuestion)
{
    const QString r1 = sql("Select id from PART where [Part #] = 'R1'");
    EditRecord dlg("PART", r1.toLongLong());
    dlg.show();
    editField(dlg.formView(), "Description", "Metal film");
    // Changes another field of the same part through the command line tool while the editor holds
    // an unsaved description, so the two changes do not touch the same field.
    const test::ToolRun other = test::runTool({"--data", location, "edit", "PART", r1, "Vendor", "Oddball"});
    ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();

    // Escape goes back to the record: nothing is written, the editor stays open.
    QStringList shownFields;
    // Set up before OK is clicked, since the question is modal and holds the click until it is
    // answered. The fields are copied out here because the dialog is gone afterwards.
    QTimer::singleShot(0, [&] {
        auto* question = qobject_cast<ConflictDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        for (int r = 0; r < question->fields()->rowCount(); ++r)
            shownFields << question->fields()->item(r, 0)->text() + "=" + question->fields()->item(r, 2)->text();
        shoot(question, "record-changed-meanwhile.png");
        QTest::keyClick(question, Qt::Key_Escape);
    });
    click(dlg.button(u"okButton"_s));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(shownFields.contains("Vendor=Oddball")) << shownFields.join(",").toStdString();
    EXPECT_EQ(sql("Select [Description] from PART where [Part #] = 'R1'"), "");

    // A single-shot timer fires once, so the second question needs its own.
    QTimer::singleShot(0, [&] {
        auto* question = qobject_cast<ConflictDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        click(question->findChild<QPushButton*>("keepTheirsButton"));
    });
    click(dlg.button(u"okButton"_s));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Keeping theirs settles the field changed elsewhere; the description typed here is saved as
    // well, so neither change is lost.
    EXPECT_EQ(sql("Select [Vendor] || '|' || [Description] from PART where [Part #] = 'R1'"), "Oddball|Metal film");
}
