// A new user's first bill in the main window with the real grid: a new assembly, a part typed
// onto its line with quantity and cost, a sub-assembly that gets its own panel, and the
// roll-up figures following.
#include "bom/gridsummary.h"
#include "bom/recordmodel.h"
#include "data/settings.h"
#include "mainwindow/mainwindow.h"
#include "shell/assemblytreeview.h"
#include "shell/commandstrip.h"
#include "shell/newassemblydialog.h"
#include "shell/picturebutton.h"
#include "support/testenv.h"
#include "views/bomview.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace kestrum::test {
namespace {

class GridFlowTest : public DataStoreTest {
protected:
    void SetUp() override
    {
        DataStoreTest::SetUp();
        dlg = new MainWindow(location);
        dlg->resize(1300, 800);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    }
    void TearDown() override
    {
        delete dlg;
        DataStoreTest::TearDown();
    }
    BomView* grid() const { return static_cast<BomView*>(dlg->grid()); }
    void clickMini(int item)
    {
        CommandStrip* mini = dlg->miniMenu();
        QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(mini->leftOrigin() + 126 * item + 60, 18));
    }
    int column(const QString& name) const
    {
        const RecordModel* m = grid()->panelModel(0);
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columns()[c].name == name)
                return c;
        return -1;
    }
    // Clicks a cell of the first panel, types the text and presses Enter.
    void type(int row, const QString& name, const QString& text, int panel = 0)
    {
        QCoreApplication::processEvents();
        grid()->canvas()->viewport()->grab();
        const QRectF cell = grid()->panelLayout().cellRect(panel, row, column(name));
        QTest::mouseClick(grid()->canvas()->viewport(), Qt::LeftButton, {}, grid()->viewportPoint(cell.center() - QPointF(cell.width() / 4, 0)));
        QWidget* editor = grid()->cellEditor();
        ASSERT_NE(editor, nullptr) << name.toStdString();
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setEditText(text);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else {
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }

    MainWindow* dlg = nullptr;
};

TEST_F(GridFlowTest, ANewAssemblyGetsPartsQuantitiesAndCostsAndItsFiguresFollow)
{
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<NewAssemblyDialog*>(QApplication::activeModalWidget())) {
            d->numberEdit()->setText(QStringLiteral("ROBOT"));
            QTest::mouseClick(d->okButton(), Qt::LeftButton, {}, QPoint(10, 10));
        }
    });
    clickMini(5);  // Add Assy
    ASSERT_EQ(grid()->currentAssembly(), QStringLiteral("ROBOT"));
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 1);  // its first, empty line

    type(0, QStringLiteral("Part #"), QStringLiteral("M-STEP"));
    type(0, QStringLiteral("Quantity"), QStringLiteral("3"));
    type(0, QStringLiteral("Part Cost"), QStringLiteral("12.50"));
    EXPECT_EQ(sql(QStringLiteral("Select count(*) from PART where [Part #] = 'M-STEP'")), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Extended] from BOM where [Part #] = 'M-STEP'")).toDouble(), 37.5);
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Part Cost] from PART where [Part #] = 'ROBOT'")).toDouble(), 37.5);
    const QList<SummaryFigure> figures = panelSummary(QStringLiteral("BOM"), QStringLiteral("ROBOT"), 0, QString());
    EXPECT_EQ(figures[1].value, currencyText(QStringLiteral("37.50")));

    // A second assembly on a new line opens a panel of its own, joined by a connector.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<NewAssemblyDialog*>(QApplication::activeModalWidget())) {
            d->numberEdit()->setText(QStringLiteral("GRIPPER"));
            QTest::mouseClick(d->okButton(), Qt::LeftButton, {}, QPoint(10, 10));
        }
    });
    clickMini(5);
    type(0, QStringLiteral("Part #"), QStringLiteral("S-SERVO"));
    type(0, QStringLiteral("Part Cost"), QStringLiteral("8"));
    // Back to the first assembly: Add puts a line on its bill, which takes the gripper.
    dlg->tree()->setCurrentItem(nullptr);
    grid()->setCurrentAssembly(QStringLiteral("ROBOT"));
    grid()->activateFirstPanel();
    grid()->reload();
    clickMini(0);  // Add
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 2);
    type(1, QStringLiteral("Part #"), QStringLiteral("GRIPPER"));
    ASSERT_EQ(grid()->panelLayout().panels.size(), 2);
    EXPECT_EQ(grid()->panelLayout().connectors.size(), 1);
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Part Cost] from PART where [Part #] = 'ROBOT'")).toDouble(), 45.5);
}

} // namespace
} // namespace kestrum::test
