// The grid view driven as the user drives it: bill panels and connectors, editing a cell,
// selecting rows, sorting, searching, column widths, the column picker and the two keys.
#include "bom/assemblytree.h"
#include "bom/panellayout.h"
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/schema.h"
#include "data/settings.h"
#include "gui/guitest.h"
#include "platform/language.h"
#include "shellfixture.h"
#include "views/bomview.h"
#include "views/columnmanager.h"
#include "views/columnpicker.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kestrum::test {
namespace {

// Owns one grid window per test. Tests fill the tables with SQL, call show(), then send mouse and
// key events to the viewport and check the model, the layout or the database.
class BomViewTest : public DataStoreTest {
protected:
    void TearDown() override
    {
        // The window goes before the data store it shows. Deleting is harmless if the test never
        // called show().
        delete view;
        DataStoreTest::TearDown();
    }
    void show(const QString& table, const QString& assembly = QString())
    {
        // The tests insert assemblies by SQL, so the assembly list is loaded afresh before the
        // grid reads it.
        loadAssemblies(assemblyList());
        // A second show() in a test reuses the window. A failed assertion here leaves only this
        // helper; the test itself goes on.
        if (!view) {
            view = new BomView;
            view->resize(1300, 800);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        // Table and assembly are set first because reload() is what reads their rows.
        view->setTable(table);
        view->setCurrentAssembly(assembly);
        view->reload();
        paint();
    }
    void paint()
    {
        QCoreApplication::processEvents();  // scroll bars show or hide on a queued call
        // Grabbing renders at once, so the test need not wait for a paint event.
        view->canvas()->viewport()->grab();
    }
    QWidget* viewport() const { return view->canvas()->viewport(); }
    // Position of a column among those shown in the first panel, or -1 if it is not shown. Passed
    // on to click(), that -1 means the row selector, so a misspelt name clicks there instead of
    // failing.
    int column(const QString& name) const
    {
        const RecordModel* m = view->panelModel(0);
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columns()[c].name == name)
                return c;
        return -1;
    }
    // Clicks the cell (row counted from the first row drawn; column -1: the row selector).
    void click(int panel, int row, int col, Qt::KeyboardModifiers mods = {}, QPointF offset = {})
    {
        // The layout has its own coordinates; viewportPoint() turns them into the place on the
        // widget where the event must go. The offset moves the click away from the cell's centre.
        const QRectF cell = view->panelLayout().cellRect(panel, row, col);
        QTest::mouseClick(viewport(), Qt::LeftButton, mods, view->viewportPoint(cell.center() + offset));
    }
    void clickHeader(int col)
    {
        // Row -1 is the row of column names.
        const QRectF cell = view->panelLayout().cellRect(0, -1, col);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->viewportPoint(cell.center()));
    }
    // Reads the text from the model, not from the picture, so the row need not be in view.
    QString cell(int row, const QString& name) { return view->panelModel(0)->text(row, column(name)); }
    void saveShot(const char* name)
    {
        paint();
        shoot(view, name);
    }

    // Null until the first show(); deleted in TearDown().
    BomView* view = nullptr;
};

TEST_F(BomViewTest, ABillWithNestedSubAssembliesShowsPanelsInColumnsJoinedByConnectors)
{
    // Must come first: the rows below hang the fan kit into the sample's PSU-24.
    loadDemoData();
    // A third level: the power supply board carries a fan kit.
    sql(QStringLiteral("Insert into PART ([Part #],[Type],[Status],[Description],[Part Cost]) values "
                       "('FAN-KIT','Assembly','Active','Fan with guard and cable','6.10'),('FAN-40','Part','Active','Fan 40 mm 24 V','4.90')"));
    // FAN-KIT is a line of PSU-24 and has a bill of its own, which makes the third level.
    sql(QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Description],[Part Cost],[Extended]) values "
                       "('PSU-24',5,'FAN-KIT',1,'Fan with guard and cable','6.10',6.1),('FAN-KIT',1,'FAN-40',1,'Fan 40 mm 24 V','4.90',4.9)"));
    show(u"BOM"_s, u"CTL-100"_s);
    const PanelLayout& l = view->panelLayout();
    ASSERT_EQ(l.panels.size(), 4);
    // Panels are listed depth first: the top bill, a sub-assembly, the sub-assembly inside that
    // one, then another child of the top bill.
    EXPECT_EQ(l.depths, (QList<int>{0, 1, 2, 1}));
    // Each level starts 50 to the right of the panel before it.
    EXPECT_EQ(l.panels[2].left(), l.panels[1].right() + 50);
    // Every panel except the top one hangs on exactly one connector, which ends at the panel's
    // left edge.
    EXPECT_EQ(l.connectors.size(), l.panels.size() - 1);
    for (const PanelLayout::Connector& c : l.connectors) {
        EXPECT_GT(l.depths[c.child], 0);
        EXPECT_EQ(c.to.x(), l.panels[c.child].left());
    }
    EXPECT_NE(l.connectors[0].colour, l.connectors[1].colour);

    // The first command icon reduces every bill panel to Item, Part # and Description.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->viewportPoint(view->commandIcon(0, 0).center()));
    // Three columns must remain, with the part number in the middle.
    EXPECT_FALSE(view->fullColumns());
    ASSERT_EQ(view->panelModel(0)->columnCount(), 3);
    EXPECT_EQ(view->panelModel(0)->columns()[1].name, u"Part #"_s);
    paint();
    saveShot("bill.png");
}

// Follows one edit through to the costs that depend on it, then a refused edit, then a new part
// number.
TEST_F(BomViewTest, TypingAQuantityIntoABillLineCommitsThroughTheLineRules)
{
    // A1 is an assembly with a single line, so its cost must equal that line's extended cost.
    sql(u"Insert into PART ([Part #],[Type],[Status]) values ('A1','Assembly','OK')"_s);
    sql(u"Insert into PART ([Part #],[Type],[Status],[Part Cost]) values ('R1','Part','OK','0.25')"_s);
    sql(u"Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost]) values ('A1',1,'R1',1,'0.25')"_s);
    show(u"BOM"_s, u"A1"_s);
    click(0, 0, column(u"Quantity"_s));
    auto* edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), u"textEditor"_s);
    QTest::keyClicks(edit, u"8"_s);
    saveShot("editing.png");
    QTest::keyClick(edit, Qt::Key_Return);
    // Lets anything the key press has queued run before the editor and the database are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cellEditor(), nullptr);
    // The result is 8 and not 18 or 81, so typing replaces the old text.
    EXPECT_EQ(sql(u"Select [Quantity] from BOM"_s), u"8"_s);
    // 8 pieces at 0.25 make 2.0, on the line and, one step up, as the cost of A1.
    EXPECT_DOUBLE_EQ(sql(u"Select [Extended] from BOM"_s).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(sql(u"Select [Part Cost] from PART where [Part #] = 'A1'"_s).toDouble(), 2.0);

    // A quantity that is no number is refused and the old value stays.
    click(0, 0, column(u"Quantity"_s));
    // The first editor is gone after the commit, so the new one must be fetched.
    edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, u"abc"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(sql(u"Select [Quantity] from BOM"_s), u"8"_s);
    // One message in all: the refusal gave it, and the valid edit before gave none.
    EXPECT_EQ(prompts.messages().size(), 1);

    // A new part number typed on the line opens the part-number list and creates the part.
    click(0, 0, column(u"Part #"_s), {}, QPointF(-30, 0));
    auto* box = qobject_cast<QComboBox*>(view->cellEditor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), u"typingListEditor"_s);
    // The text is set directly, but Return goes to the inner line edit, where a user's key press
    // would arrive.
    box->setEditText(u"C7"_s);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // C7 was not in PART before, so a count of 1 shows that it was created, and only once.
    EXPECT_EQ(sql(u"Select count(*) from PART where [Part #] = 'C7'"_s), u"1"_s);
}

TEST_F(BomViewTest, EscapeLeavesTheCellAndAClickElsewhereCommitsIt)
{
    sql(u"Insert into VENDOR ([Vendor],[Contact]) values ('Acme','Ann'),('Bolt','Bob')"_s);
    // New rows come first, so row 0 is Bolt, which was inserted last; the checks below therefore
    // look at Bolt's contact.
    show(u"VENDOR"_s);
    click(0, 0, column(u"Contact"_s));
    auto* edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, u"Zed"_s);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cellEditor(), nullptr);
    // Still Bob: the typed Zed was dropped.
    EXPECT_EQ(sql(u"Select [Contact] from VENDOR where [Vendor] = 'Bolt'"_s), u"Bob"_s);

    click(0, 0, column(u"Contact"_s));
    edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, u"Cy"_s);
    click(0, 1, column(u"Country"_s));  // the open edit is committed first
    // No Return was pressed; the click on the other row alone stored Cy.
    EXPECT_EQ(sql(u"Select [Contact] from VENDOR where [Vendor] = 'Bolt'"_s), u"Cy"_s);
}

TEST_F(BomViewTest, RowSelectionWithCtrlAndShift)
{
    // With the newest first, V7 is in row 0 and V0 in row 7.
    for (int i = 0; i < 8; ++i)
        sql(u"Insert into VENDOR ([Vendor]) values ('V%1')"_s.arg(i));
    show(u"VENDOR"_s);
    // Collects the rows of the first panel whose mark is 1, in ascending order.
    const auto marked = [&] {
        QList<int> rows;
        for (int r = 0; r < 8; ++r)
            if (view->mark(0, r) == 1)
                rows << r;
        return rows;
    };
    click(0, 2, -1);
    EXPECT_EQ(marked(), (QList<int>{2}));
    // Shift extends from the row clicked before, 2, up to 5; Ctrl then adds row 7 and keeps the
    // rest, and a plain click drops all but its own row.
    click(0, 5, -1, Qt::ShiftModifier);
    EXPECT_EQ(marked(), (QList<int>{2, 3, 4, 5}));
    click(0, 7, -1, Qt::ControlModifier);
    EXPECT_EQ(marked(), (QList<int>{2, 3, 4, 5, 7}));
    click(0, 0, -1);
    EXPECT_EQ(marked(), (QList<int>{0}));

    // Delete ("." or the mini menu) asks first; No keeps the rows.
    view->canvas()->setFocus();
    // The answers are used in order: the first "." gets No and the second Yes, so the question
    // appears twice and one row goes.
    prompts.script({MsgAnswer::No, MsgAnswer::Yes});
    QTest::keyClicks(view->canvas(), u"."_s);
    EXPECT_EQ(count(u"VENDOR"_s), 8);
    QTest::keyClicks(view->canvas(), u"."_s);
    EXPECT_EQ(prompts.texts().count(u"Delete Records?"_s), 2);
    EXPECT_EQ(count(u"VENDOR"_s), 7);
    EXPECT_EQ(count(u"VENDOR"_s, u"where [Vendor] = 'V7'"_s), 0);  // newest first: row 0
    // "-" inserts a record, which brings the 7 rows back to 8.
    QTest::keyClicks(view->canvas(), u"-"_s);
    EXPECT_EQ(count(u"VENDOR"_s), 8);
    for (const Message& m : prompts.messages())
        EXPECT_TRUE(m.noByDefault) << m.text.toStdString();  // Enter keeps the rows

    // Typed as part of a number, "." and "-" neither delete nor insert.
    prompts.clear();
    // A row is selected so that a "." wrongly taken as delete would have something to ask about.
    click(0, 1, -1);
    view->canvas()->setFocus();
    QTest::keyClicks(view->canvas(), u"2.5"_s);
    // Return ends the first number, so that "7-" starts a new one and the "-" again follows a
    // digit.
    QTest::keyClick(view->canvas(), Qt::Key_Return);
    QTest::keyClicks(view->canvas(), u"7-"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(count(u"VENDOR"_s), 8);
}

TEST_F(BomViewTest, HeaderClicksSortAscendingThenDescendingTiesByIdAndSearchFilters)
{
    // The mix of cases and the repeated DE are there to test the sort order and the ties.
    sql(u"Insert into VENDOR ([Vendor],[Country]) values ('Bolt','DE'),('acme','US'),('Cog','DE'),('Acme','FR')"_s);
    show(u"VENDOR"_s);
    EXPECT_EQ(cell(0, u"Vendor"_s), u"Acme"_s);  // newest first
    const int vendor = column(u"Vendor"_s);
    clickHeader(vendor);
    // Column numbers count from 1 here so that the sign can give the direction, even for the first
    // column.
    EXPECT_EQ(view->sortColumn(), vendor + 1);
    // Capitals sort before small letters: Acme, Bolt, Cog, acme. The second click turns this
    // round.
    EXPECT_EQ(cell(0, u"Vendor"_s), u"Acme"_s);
    EXPECT_EQ(cell(3, u"Vendor"_s), u"acme"_s);
    clickHeader(vendor);
    EXPECT_EQ(view->sortColumn(), -(vendor + 1));
    EXPECT_EQ(cell(0, u"Vendor"_s), u"acme"_s);
    clickHeader(column(u"Country"_s));
    EXPECT_EQ(cell(0, u"Vendor"_s), u"Bolt"_s);  // DE twice: the older first
    EXPECT_EQ(cell(1, u"Vendor"_s), u"Cog"_s);

    QTest::keyClicks(view->searchBox(), u"DE"_s);
    // Only Bolt and Cog have DE in a cell; the search ignores neither the sort nor the other
    // columns.
    EXPECT_EQ(view->panelModel(0)->rowCount(), 2);
    paint();
    // The click needs a real place to aim at, so the test stops here if the icon has none.
    ASSERT_FALSE(view->clearIcon().isNull());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->viewportPoint(view->clearIcon().center()));
    EXPECT_TRUE(view->searchBox()->text().isEmpty());
    EXPECT_EQ(view->panelModel(0)->rowCount(), 4);
}

TEST_F(BomViewTest, ADraggedColumnWidthIsSavedAndComesBackAfterARestart)
{
    sql(u"Insert into VENDOR ([Vendor]) values ('Acme')"_s);
    show(u"VENDOR"_s);
    const int vendor = column(u"Vendor"_s);
    // The header cell's right edge is where a column is gripped.
    const QRectF head = view->panelLayout().cellRect(0, -1, vendor);
    const int before = int(head.width());
    const QPoint grip = view->viewportPoint(QPointF(head.right(), head.center().y()));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, grip);
    // The move event reports the left button as held, so the view can tell a drag from a mere
    // hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(60, 0)), viewport()->mapToGlobal(QPointF(grip + QPoint(60, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, grip + QPoint(60, 0));
    // Pulled 60 pixels to the right, the column must be exactly 60 wider.
    EXPECT_EQ(int(view->panelLayout().cellRect(0, -1, vendor).width()), before + 60);

    restart();
    view->reload();
    // The same width after the restart shows that it was stored and not just kept by the window.
    EXPECT_EQ(int(view->panelLayout().cellRect(0, -1, vendor).width()), before + 60);

    // Narrower than the name allows: back to 12 pixels per character plus 10 at the reload.
    appData().table(u"VENDOR"_s)->columns[0].width = 5;
    view->reload();
    // "Vendor" has 6 characters, so by that rule the width is 6 * 12 + 10 = 82, not 5.
    EXPECT_EQ(int(view->panelLayout().cellRect(0, -1, vendor).width()), minimumColumnWidth(u"Vendor"_s));
}

TEST_F(BomViewTest, ThePickerHidesAColumnAndTheColumnManagerAddsDeletesAndCancels)
{
    sql(u"Insert into PART ([Part #],[Description]) values ('R1','Resistor')"_s);
    show(u"PART"_s);
    ASSERT_GE(column(u"Description"_s), 0);
    // pickColumns() blocks while its dialog is open, so the clicks are queued beforehand and run
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<ColumnPicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        const TableDef* def = appData().table(u"PART"_s);
        // The list holds the columns in the order of the table definition, so the definition's
        // index is also the list row.
        picker->columnList()->item(def->indexOf(u"Description"_s))->setCheckState(Qt::Unchecked);
        picker->findChild<QWidget*>(u"okButton"_s)->setFocus();
        QTest::mouseClick(picker->findChild<QWidget*>(u"okButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
    });
    view->pickColumns();
    EXPECT_EQ(column(u"Description"_s), -1);

    // Column Manager: Cancel restores the list; OK stores it.
    TableDef& def = *appData().table(u"PART"_s);
    // The number of entries before the dialogs, to show that Cancel leaves none behind.
    const int entries = int(appData().userColumns.entries.size());
    {
        // Each dialog lives in its own block, so it is gone before the next one opens on the same
        // lists.
        ColumnManager cancelled(appData().userColumns, def);
        cancelled.findChild<QLineEdit*>(u"nameEdit"_s)->setText(u"Supplier [Code]"_s);
        QTest::mouseClick(cancelled.findChild<QWidget*>(u"addButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(cancelled.columnList()->count(), 1);
        cancelled.reject();
        EXPECT_FALSE(cancelled.changed());
    }
    EXPECT_EQ(appData().userColumns.entries.size(), entries);
    {
        ColumnManager ok(appData().userColumns, def);
        ok.findChild<QLineEdit*>(u"nameEdit"_s)->setText(u"Supplier [Code]"_s);
        QTest::mouseClick(ok.findChild<QWidget*>(u"addButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
        // Differs from the existing Description only in case, and must be refused all the same.
        ok.findChild<QLineEdit*>(u"nameEdit"_s)->setText(u"description"_s);
        QTest::mouseClick(ok.findChild<QWidget*>(u"addButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(prompts.texts().count(u"Column name already exists"_s), 1);
        QTest::mouseClick(ok.findChild<QWidget*>(u"okButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(ok.changed());
    }
    // Table, name and type, with the square brackets taken out of the name. The refused second
    // column is absent.
    EXPECT_EQ(getGlobalParam(u"USERCOLUMNS"_s), u"PART,Supplier Code,Text"_s);
    // The stored column becomes part of the table only when the schema is set up again; the grid
    // can show it after that.
    ASSERT_TRUE(initSchema(appData()));
    view->reload();
    EXPECT_GE(column(u"Supplier Code"_s), 0);
    {
        ColumnManager del(appData().userColumns, *appData().table(u"PART"_s));
        del.columnList()->setCurrentRow(0);
        // Answers the question that the delete button asks.
        prompts.script({MsgAnswer::Yes});
        QTest::mouseClick(del.findChild<QWidget*>(u"deleteButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(del.columnList()->count(), 0);
        QTest::mouseClick(del.findChild<QWidget*>(u"okButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
    }
    // With the last user column removed, the stored list is empty.
    EXPECT_EQ(getGlobalParam(u"USERCOLUMNS"_s), QString());
}

TEST_F(BomViewTest, AColumnAddedFromThePickerShowsAndTheOtherChoicesStay)
{
    sql(u"Insert into PART ([Part #],[Description]) values ('R1','Resistor')"_s);
    show(u"PART"_s);
    // Two dialogs are nested here. The click that opens the inner one does not return until it
    // closes, so its steps are queued from within the outer dialog's steps, before that click.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<ColumnPicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        const TableDef* def = appData().table(u"PART"_s);
        picker->columnList()->item(def->indexOf(u"Description"_s))->setCheckState(Qt::Unchecked);
        QTimer::singleShot(0, [] {
            auto* manager = qobject_cast<ColumnManager*>(QApplication::activeModalWidget());
            ASSERT_NE(manager, nullptr);
            manager->findChild<QLineEdit*>(u"nameEdit"_s)->setText(u"Shelf"_s);
            QTest::mouseClick(manager->findChild<QWidget*>(u"addButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseClick(manager->findChild<QWidget*>(u"okButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
        });
        // Returns once the column manager has closed; only then is the picker cancelled.
        QTest::mouseClick(picker->findChild<QWidget*>(u"userColumnButton"_s), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(picker->findChild<QWidget*>(u"cancelButton"_s), Qt::LeftButton, {}, QPoint(10, 10));  // CANCEL
    });
    view->pickColumns();
    EXPECT_GE(column(u"Shelf"_s), 0);          // the new column is in the grid
    EXPECT_GE(column(u"Description"_s), 0);    // CANCEL: the unchecked box did not count
    // The column is also in the database table itself, although the picker was left by CANCEL.
    EXPECT_EQ(sql(u"Select count(*) from pragma_table_info('PART') where name = 'Shelf'"_s), u"1"_s);
}

TEST_F(BomViewTest, AFlatTableReadsOnlyTheRowsInViewAndScrollsUnderAFixedHeader)
{
    // Makes 10000 parts, P00001 to P10000, in one statement.
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                       "Insert into PART ([Part #],[Description],[Type],[Status]) Select printf('P%05d', i), 'Part number ' || i, 'Part', 'OK' from n"));
    show(u"PART"_s);
    EXPECT_EQ(view->panelModel(0)->rowCount(), 10000);
    const qreal top = view->panelLayout().panels[0].top();
    // Rows are 20 high, so this scrolls 5000 rows down.
    view->canvas()->verticalScrollBar()->setValue(5000 * 20);
    paint();
    EXPECT_EQ(view->rowOffset(), 5000);
    // The panel's top does not move with the rows, which keeps the header in place.
    EXPECT_EQ(view->panelLayout().panels[0].top(), top);
    // The newest is first, so row r holds part 10000 - r: row 0 is P10000 and row 5000 is P05000.
    EXPECT_EQ(cell(5000, u"Part #"_s), u"P05000"_s);
    saveShot("parts.png");
}

// Painting draws what the last reload read: a change made behind the grid shows only once the
// grid reads again.
TEST_F(BomViewTest, PaintingReadsNothingAReloadShowsTheChangesMadeBehindTheGrid)
{
    loadDemoData();
    show(u"PART"_s);
    const QString before = cell(0, u"Description"_s);
    // The row is found by the id the grid holds for it, so the update hits the one shown in row 0.
    sql(u"Update PART set [Description] = 'Changed behind the grid' where id = "_s + QString::number(view->panelModel(0)->rowId(0)));
    paint();
    // Draws immediately, a second time, to show that painting again does not read either.
    view->canvas()->viewport()->repaint();
    EXPECT_EQ(cell(0, u"Description"_s), before);
    view->reload();
    EXPECT_EQ(cell(0, u"Description"_s), u"Changed behind the grid"_s);
}

TEST_F(BomViewTest, AnotherLanguageRetranslatesTheSearchBoxWithoutARestart)
{
    show(u"PART"_s);
    EXPECT_EQ(view->searchBox()->placeholderText(), u"Search"_s);
    language().load(4);  // German
    QCoreApplication::processEvents();
    EXPECT_EQ(view->searchBox()->placeholderText(), translate("Search"));
    // Needed beside the line above, which would also pass if the German text were missing and both
    // sides were English.
    EXPECT_NE(view->searchBox()->placeholderText(), u"Search"_s);
    // Switches back so that later tests find the English texts.
    language().load(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->searchBox()->placeholderText(), u"Search"_s);
}

TEST(PanelLayout, RectanglesAndConnectorsFollowDepthAndRows)
{
    // Each shape gives the number of rows, the parent panel and the parent's row, with -1 for the
    // top panel. A panel is 130 high plus 20 per row: 3 rows make 190. The next column starts at
    // 10 + 260 + 50 = 320, and the fourth panel at 180 + 10 = 190, below the first child.
    const QList<qreal> widths{50, 100, 70};  // 220 wide: panels 260 wide
    const struct {
        QList<PanelShape> shapes;
        QList<QRectF> panels;
        int connectors;
    } cases[] = {
        {{{0, -1, -1}}, {QRectF(10, 10, 260, 130)}, 0},
        {{{3, -1, -1}, {2, 0, 1}}, {QRectF(10, 10, 260, 190), QRectF(320, 10, 260, 170)}, 1},
        // A second child of the top panel goes below the first, in the same column.
        {{{3, -1, -1}, {2, 0, 1}, {1, 1, 0}, {0, 0, 2}},
         {QRectF(10, 10, 260, 190), QRectF(320, 10, 260, 170), QRectF(630, 10, 260, 150), QRectF(320, 190, 260, 130)},
         3},
    };
    for (const auto& c : cases) {
        const PanelLayout l = layoutPanels(c.shapes, widths);
        EXPECT_EQ(l.panels, c.panels);
        EXPECT_EQ(l.connectors.size(), c.connectors);
        // Connector colours repeat after eight.
        for (qsizetype i = 0; i < l.connectors.size(); ++i)
            EXPECT_EQ(l.connectors[i].colour, int(i % 8));
    }
    const PanelLayout l = layoutPanels({{3, -1, -1}, {2, 0, 1}}, widths);
    // From the parent's right edge at the middle of row 1 to the child's header middle.
    EXPECT_EQ(l.connectors[0].from, QPointF(270, 10 + 100 + 40 + 10));
    // 320 is the child's left edge, 50 to the right of the parent's edge at 270.
    EXPECT_EQ(l.connectors[0].to, QPointF(320, 10 + 45));

    // Expected answers for the two-panel layout: -2 means no row or column, row -1 the column
    // names, column -1 the row selector, and border -1 no border. The first column runs from 40 to
    // 90, so x = 90 is both its right border and the start of the second column. Row 0 covers y
    // from 130 to 150.
    const struct {
        QPointF point;
        int panel, row, column, border;
    } hits[] = {
        {{15, 15}, 0, -2, -2, -1},        // header band
        {{25, 140}, 0, 0, -1, -1},        // row selector of row 0
        {{45, 140}, 0, 0, 0, -1},         // first column
        {{120, 185}, 0, 2, 1, -1},        // row 2, second column
        {{90, 115}, 0, -1, 1, 0},         // header row, on the first column's right border
        {{300, 50}, -1, -2, -2, -1},      // between panels
        {{340, 140}, 1, 0, -1, -1},
    };
    for (const auto& h : hits) {
        const PanelLayout::Hit hit = l.hitTest(h.point);
        EXPECT_EQ(hit.panel, h.panel) << h.point.x() << "," << h.point.y();
        EXPECT_EQ(hit.row, h.row) << h.point.x() << "," << h.point.y();
        EXPECT_EQ(hit.column, h.column) << h.point.x() << "," << h.point.y();
        EXPECT_EQ(hit.border, h.border) << h.point.x() << "," << h.point.y();
    }
}

} // namespace
} // namespace kestrum::test
