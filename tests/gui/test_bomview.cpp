// The grid view driven as the user drives it: bill panels and connectors, editing a cell,
// selecting rows, sorting, searching, column widths, the column picker and the two keys.
#include "bom/assemblytree.h"
#include "bom/panellayout.h"
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/language.h"
#include "shellfixture.h"
#include "views/bomview.h"
#include "views/columnpicker.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace kestrum::test {
namespace {

class BomViewTest : public DataStoreTest {
protected:
    void TearDown() override
    {
        delete view;
        DataStoreTest::TearDown();
    }
    void show(const QString& table, const QString& assembly = QString())
    {
        loadAssemblies(assemblyList());
        if (!view) {
            view = new BomView;
            view->resize(1300, 800);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        view->setTable(table);
        view->setCurrentAssembly(assembly);
        view->reload();
        paint();
    }
    void paint()
    {
        QCoreApplication::processEvents();  // scroll bars show or hide on a queued call
        view->canvas()->viewport()->grab();
    }
    QWidget* viewport() const { return view->canvas()->viewport(); }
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
        const QRectF cell = view->panelLayout().cellRect(panel, row, col);
        QTest::mouseClick(viewport(), Qt::LeftButton, mods, view->viewportPoint(cell.center() + offset));
    }
    void clickHeader(int col)
    {
        const QRectF cell = view->panelLayout().cellRect(0, -1, col);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->viewportPoint(cell.center()));
    }
    QString cell(int row, const QString& name) { return view->panelModel(0)->text(row, column(name)); }
    void saveShot(const char* name)
    {
        paint();
        const QByteArray dir = qgetenv("KESTRUM_SCREENSHOTS");
        if (!dir.isEmpty())
            view->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
    }

    BomView* view = nullptr;
};

TEST_F(BomViewTest, ABillWithNestedSubAssembliesShowsPanelsInColumnsJoinedByConnectors)
{
    loadDemoData();
    // A third level: the power supply board carries a fan kit.
    sql(QStringLiteral("Insert into PART ([Part #],[Type],[Status],[Description],[Part Cost]) values "
                       "('FAN-KIT','Assembly','Active','Fan with guard and cable','6.10'),('FAN-40','Part','Active','Fan 40 mm 24 V','4.90')"));
    sql(QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Description],[Part Cost],[Extended]) values "
                       "('PSU-24',5,'FAN-KIT',1,'Fan with guard and cable','6.10',6.1),('FAN-KIT',1,'FAN-40',1,'Fan 40 mm 24 V','4.90',4.9)"));
    show(QStringLiteral("BOM"), QStringLiteral("CTL-100"));
    const PanelLayout& l = view->panelLayout();
    ASSERT_EQ(l.panels.size(), 4);
    EXPECT_EQ(l.depths, (QList<int>{0, 1, 2, 1}));
    EXPECT_EQ(l.panels[2].left(), l.panels[1].right() + 50);
    EXPECT_EQ(l.connectors.size(), l.panels.size() - 1);
    for (const PanelLayout::Connector& c : l.connectors) {
        EXPECT_GT(l.depths[c.child], 0);
        EXPECT_EQ(c.to.x(), l.panels[c.child].left());
    }
    EXPECT_NE(l.connectors[0].colour, l.connectors[1].colour);

    // The first command icon reduces every bill panel to Item, Part # and Description.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->viewportPoint(view->commandIcon(0, 0).center()));
    EXPECT_FALSE(view->fullColumns());
    ASSERT_EQ(view->panelModel(0)->columnCount(), 3);
    EXPECT_EQ(view->panelModel(0)->columns()[1].name, QStringLiteral("Part #"));
    paint();
    saveShot("bill.png");
}

TEST_F(BomViewTest, TypingAQuantityIntoABillLineCommitsThroughTheLineRules)
{
    sql(QStringLiteral("Insert into PART ([Part #],[Type],[Status]) values ('A1','Assembly','OK')"));
    sql(QStringLiteral("Insert into PART ([Part #],[Type],[Status],[Part Cost]) values ('R1','Part','OK','0.25')"));
    sql(QStringLiteral("Insert into BOM ([Assembly],[Item],[Part #],[Quantity],[Part Cost]) values ('A1',1,'R1',1,'0.25')"));
    show(QStringLiteral("BOM"), QStringLiteral("A1"));
    click(0, 0, column(QStringLiteral("Quantity")));
    auto* edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), QStringLiteral("1000"));
    QTest::keyClicks(edit, QStringLiteral("8"));
    saveShot("editing.png");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cellEditor(), nullptr);
    EXPECT_EQ(sql(QStringLiteral("Select [Quantity] from BOM")), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Extended] from BOM")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Part Cost] from PART where [Part #] = 'A1'")).toDouble(), 2.0);

    // A quantity that is no number is refused and the old value stays.
    click(0, 0, column(QStringLiteral("Quantity")));
    edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(sql(QStringLiteral("Select [Quantity] from BOM")), QStringLiteral("8"));
    EXPECT_EQ(prompts.messages().size(), 1);

    // A new part number typed on the line opens the part-number list and creates the part.
    click(0, 0, column(QStringLiteral("Part #")), {}, QPointF(-30, 0));
    auto* box = qobject_cast<QComboBox*>(view->cellEditor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("1001"));
    box->setEditText(QStringLiteral("C7"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(sql(QStringLiteral("Select count(*) from PART where [Part #] = 'C7'")), QStringLiteral("1"));
}

TEST_F(BomViewTest, EscapeLeavesTheCellAndAClickElsewhereCommitsIt)
{
    sql(QStringLiteral("Insert into VENDOR ([Vendor],[Contact]) values ('Acme','Ann'),('Bolt','Bob')"));
    show(QStringLiteral("VENDOR"));
    click(0, 0, column(QStringLiteral("Contact")));
    auto* edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Zed"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->cellEditor(), nullptr);
    EXPECT_EQ(sql(QStringLiteral("Select [Contact] from VENDOR where [Vendor] = 'Bolt'")), QStringLiteral("Bob"));

    click(0, 0, column(QStringLiteral("Contact")));
    edit = qobject_cast<QLineEdit*>(view->cellEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Cy"));
    click(0, 1, column(QStringLiteral("Country")));  // the open edit is committed first
    EXPECT_EQ(sql(QStringLiteral("Select [Contact] from VENDOR where [Vendor] = 'Bolt'")), QStringLiteral("Cy"));
}

TEST_F(BomViewTest, RowSelectionWithCtrlAndShift)
{
    for (int i = 0; i < 8; ++i)
        sql(QStringLiteral("Insert into VENDOR ([Vendor]) values ('V%1')").arg(i));
    show(QStringLiteral("VENDOR"));
    const auto marked = [&] {
        QList<int> rows;
        for (int r = 0; r < 8; ++r)
            if (view->mark(0, r) == 1)
                rows << r;
        return rows;
    };
    click(0, 2, -1);
    EXPECT_EQ(marked(), (QList<int>{2}));
    click(0, 5, -1, Qt::ShiftModifier);
    EXPECT_EQ(marked(), (QList<int>{2, 3, 4, 5}));
    click(0, 7, -1, Qt::ControlModifier);
    EXPECT_EQ(marked(), (QList<int>{2, 3, 4, 5, 7}));
    click(0, 0, -1);
    EXPECT_EQ(marked(), (QList<int>{0}));

    // Delete ("." or the mini menu) asks first; No keeps the rows.
    view->canvas()->setFocus();
    prompts.script({MsgAnswer::No, MsgAnswer::Yes});
    QTest::keyClicks(view->canvas(), QStringLiteral("."));
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 8);
    QTest::keyClicks(view->canvas(), QStringLiteral("."));
    EXPECT_EQ(prompts.texts().count(QStringLiteral("Delete Records?")), 2);
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 7);
    EXPECT_EQ(count(QStringLiteral("VENDOR"), QStringLiteral("where [Vendor] = 'V7'")), 0);  // newest first: row 0
    QTest::keyClicks(view->canvas(), QStringLiteral("-"));
    EXPECT_EQ(count(QStringLiteral("VENDOR")), 8);
}

TEST_F(BomViewTest, HeaderClicksSortAscendingThenDescendingTiesByIdAndSearchFilters)
{
    sql(QStringLiteral("Insert into VENDOR ([Vendor],[Country]) values ('Bolt','DE'),('acme','US'),('Cog','DE'),('Acme','FR')"));
    show(QStringLiteral("VENDOR"));
    EXPECT_EQ(cell(0, QStringLiteral("Vendor")), QStringLiteral("Acme"));  // newest first
    const int vendor = column(QStringLiteral("Vendor"));
    clickHeader(vendor);
    EXPECT_EQ(view->sortColumn(), vendor + 1);
    EXPECT_EQ(cell(0, QStringLiteral("Vendor")), QStringLiteral("Acme"));
    EXPECT_EQ(cell(3, QStringLiteral("Vendor")), QStringLiteral("acme"));
    clickHeader(vendor);
    EXPECT_EQ(view->sortColumn(), -(vendor + 1));
    EXPECT_EQ(cell(0, QStringLiteral("Vendor")), QStringLiteral("acme"));
    clickHeader(column(QStringLiteral("Country")));
    EXPECT_EQ(cell(0, QStringLiteral("Vendor")), QStringLiteral("Bolt"));  // DE twice: the older first
    EXPECT_EQ(cell(1, QStringLiteral("Vendor")), QStringLiteral("Cog"));

    QTest::keyClicks(view->searchBox(), QStringLiteral("DE"));
    EXPECT_EQ(view->panelModel(0)->rowCount(), 2);
    paint();
    ASSERT_FALSE(view->clearIcon().isNull());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->viewportPoint(view->clearIcon().center()));
    EXPECT_TRUE(view->searchBox()->text().isEmpty());
    EXPECT_EQ(view->panelModel(0)->rowCount(), 4);
}

TEST_F(BomViewTest, ADraggedColumnWidthIsSavedAndComesBackAfterARestart)
{
    sql(QStringLiteral("Insert into VENDOR ([Vendor]) values ('Acme')"));
    show(QStringLiteral("VENDOR"));
    const int vendor = column(QStringLiteral("Vendor"));
    const QRectF head = view->panelLayout().cellRect(0, -1, vendor);
    const int before = int(head.width());
    const QPoint grip = view->viewportPoint(QPointF(head.right(), head.center().y()));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(60, 0)), viewport()->mapToGlobal(QPointF(grip + QPoint(60, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, grip + QPoint(60, 0));
    EXPECT_EQ(int(view->panelLayout().cellRect(0, -1, vendor).width()), before + 60);

    restart();
    view->reload();
    EXPECT_EQ(int(view->panelLayout().cellRect(0, -1, vendor).width()), before + 60);

    // Narrower than the name allows: back to 12 pixels per character plus 10 at the reload.
    appData().table(QStringLiteral("VENDOR"))->columns[0].width = 5;
    view->reload();
    EXPECT_EQ(int(view->panelLayout().cellRect(0, -1, vendor).width()), minimumColumnWidth(QStringLiteral("Vendor")));
}

TEST_F(BomViewTest, ThePickerHidesAColumnAndTheColumnManagerAddsDeletesAndCancels)
{
    sql(QStringLiteral("Insert into PART ([Part #],[Description]) values ('R1','Resistor')"));
    show(QStringLiteral("PART"));
    ASSERT_GE(column(QStringLiteral("Description")), 0);
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<ColumnPicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        const TableDef* def = appData().table(QStringLiteral("PART"));
        picker->columnList()->item(def->indexOf(QStringLiteral("Description")))->setCheckState(Qt::Unchecked);
        picker->findChild<QWidget*>(QStringLiteral("1"))->setFocus();
        QTest::mouseClick(picker->findChild<QWidget*>(QStringLiteral("1")), Qt::LeftButton, {}, QPoint(10, 10));
    });
    view->pickColumns();
    EXPECT_EQ(column(QStringLiteral("Description")), -1);

    // Column Manager: Cancel restores the list; OK stores it.
    TableDef& def = *appData().table(QStringLiteral("PART"));
    const int entries = int(appData().userColumns.entries.size());
    {
        ColumnManager cancelled(appData().userColumns, def);
        cancelled.findChild<QLineEdit*>(QStringLiteral("1062"))->setText(QStringLiteral("Supplier [Code]"));
        QTest::mouseClick(cancelled.findChild<QWidget*>(QStringLiteral("5")), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(cancelled.columnList()->count(), 1);
        cancelled.reject();
        EXPECT_FALSE(cancelled.changed());
    }
    EXPECT_EQ(appData().userColumns.entries.size(), entries);
    {
        ColumnManager ok(appData().userColumns, def);
        ok.findChild<QLineEdit*>(QStringLiteral("1062"))->setText(QStringLiteral("Supplier [Code]"));
        QTest::mouseClick(ok.findChild<QWidget*>(QStringLiteral("5")), Qt::LeftButton, {}, QPoint(10, 10));
        ok.findChild<QLineEdit*>(QStringLiteral("1062"))->setText(QStringLiteral("description"));
        QTest::mouseClick(ok.findChild<QWidget*>(QStringLiteral("5")), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(prompts.texts().count(QStringLiteral("Column name already exists")), 1);
        QTest::mouseClick(ok.findChild<QWidget*>(QStringLiteral("1")), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(ok.changed());
    }
    EXPECT_EQ(getGlobalParam(QStringLiteral("USERCOLUMNS")), QStringLiteral("PART,Supplier Code,Text"));
    ASSERT_TRUE(initSchema(appData()));
    view->reload();
    EXPECT_GE(column(QStringLiteral("Supplier Code")), 0);
    {
        ColumnManager del(appData().userColumns, *appData().table(QStringLiteral("PART")));
        del.columnList()->setCurrentRow(0);
        prompts.script({MsgAnswer::Yes});
        QTest::mouseClick(del.findChild<QWidget*>(QStringLiteral("4")), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(del.columnList()->count(), 0);
        QTest::mouseClick(del.findChild<QWidget*>(QStringLiteral("1")), Qt::LeftButton, {}, QPoint(10, 10));
    }
    EXPECT_EQ(getGlobalParam(QStringLiteral("USERCOLUMNS")), QString());
}

TEST_F(BomViewTest, AColumnAddedFromThePickerShowsAndTheOtherChoicesStay)
{
    sql(QStringLiteral("Insert into PART ([Part #],[Description]) values ('R1','Resistor')"));
    show(QStringLiteral("PART"));
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<ColumnPicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        const TableDef* def = appData().table(QStringLiteral("PART"));
        picker->columnList()->item(def->indexOf(QStringLiteral("Description")))->setCheckState(Qt::Unchecked);
        QTimer::singleShot(0, [] {
            auto* manager = qobject_cast<ColumnManager*>(QApplication::activeModalWidget());
            ASSERT_NE(manager, nullptr);
            manager->findChild<QLineEdit*>(QStringLiteral("1062"))->setText(QStringLiteral("Shelf"));
            QTest::mouseClick(manager->findChild<QWidget*>(QStringLiteral("5")), Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseClick(manager->findChild<QWidget*>(QStringLiteral("1")), Qt::LeftButton, {}, QPoint(10, 10));
        });
        QTest::mouseClick(picker->findChild<QWidget*>(QStringLiteral("3")), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(picker->findChild<QWidget*>(QStringLiteral("2")), Qt::LeftButton, {}, QPoint(10, 10));  // CANCEL
    });
    view->pickColumns();
    EXPECT_GE(column(QStringLiteral("Shelf")), 0);          // the new column is in the grid
    EXPECT_GE(column(QStringLiteral("Description")), 0);    // CANCEL: the unchecked box did not count
    EXPECT_EQ(sql(QStringLiteral("Select count(*) from pragma_table_info('PART') where name = 'Shelf'")), QStringLiteral("1"));
}

TEST_F(BomViewTest, AFlatTableReadsOnlyTheRowsInViewAndScrollsUnderAFixedHeader)
{
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                       "Insert into PART ([Part #],[Description],[Type],[Status]) Select printf('P%05d', i), 'Part number ' || i, 'Part', 'OK' from n"));
    show(QStringLiteral("PART"));
    EXPECT_EQ(view->panelModel(0)->rowCount(), 10000);
    const qreal top = view->panelLayout().panels[0].top();
    view->canvas()->verticalScrollBar()->setValue(5000 * 20);
    paint();
    EXPECT_EQ(view->rowOffset(), 5000);
    EXPECT_EQ(view->panelLayout().panels[0].top(), top);
    EXPECT_EQ(cell(5000, QStringLiteral("Part #")), QStringLiteral("P05000"));
    saveShot("parts.png");
}

TEST_F(BomViewTest, AnotherLanguageRetranslatesTheSearchBoxWithoutARestart)
{
    show(QStringLiteral("PART"));
    EXPECT_EQ(view->searchBox()->placeholderText(), QStringLiteral("Search"));
    language().load(4);  // German
    QCoreApplication::processEvents();
    EXPECT_EQ(view->searchBox()->placeholderText(), translate("Search"));
    EXPECT_NE(view->searchBox()->placeholderText(), QStringLiteral("Search"));
    language().load(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->searchBox()->placeholderText(), QStringLiteral("Search"));
}

TEST(PanelLayout, RectanglesAndConnectorsFollowDepthAndRows)
{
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
        for (qsizetype i = 0; i < l.connectors.size(); ++i)
            EXPECT_EQ(l.connectors[i].colour, int(i % 8));
    }
    const PanelLayout l = layoutPanels({{3, -1, -1}, {2, 0, 1}}, widths);
    // From the parent's right edge at the middle of row 1 to the child's header middle.
    EXPECT_EQ(l.connectors[0].from, QPointF(270, 10 + 100 + 40 + 10));
    EXPECT_EQ(l.connectors[0].to, QPointF(320, 10 + 45));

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
