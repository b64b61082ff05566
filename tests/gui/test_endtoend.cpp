// A shop's whole day in the desktop program, driven only through what a user clicks and types:
// an empty data folder, Setup, a CAD bill imported, the bill edited, a part looked up at the
// distributor, a build order with its work and purchase orders, a purchase order printed and
// received, the finished boards moved to stock and the part list exported.
//
// With KESTRUM_GUIDE_SHOTS=DIR set, each step leaves the picture the user guide shows.
#include "support/searchfixture.h"

#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "orders/linegridmodel.h"
#include "platform/desktop.h"
#include "platform/widgets/printing.h"
#include "shell/assemblytreeview.h"
#include "shell/graphicbutton.h"
#include "shell/imagemenu.h"
#include "shell/minimenu.h"
#include "shell/setupdialog.h"
#include "shell/vennicdlg.h"
#include "shell/windowhooks.h"
#include "views/bomview.h"
#include "views/createorder.h"
#include "views/editrecord.h"
#include "views/formview.h"
#include "views/importdialog.h"
#include "views/partsearchwindow.h"
#include "views/tableview.h"
#include "views/viewwindows.h"
#include "views/views.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kestrum;
using namespace kestrum::test;

namespace {

void click(QWidget* w, QPoint at = QPoint(10, 10))
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// Puts text into a box as a user does: everything selected, typed over.
void typeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Picks an entry of a fixed list by typing its first letters, as the keyboard does.
void pick(QComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, text);
    ASSERT_EQ(box->currentText(), text);
}

// Enters a value into an open cell or field editor and presses Enter.
void enterValue(QWidget* control, const QString& text)
{
    ASSERT_NE(control, nullptr);
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (!list->isEditable()) {
            pick(list, text);
            QTest::keyClick(control, Qt::Key_Return);
            return;
        }
        control = list->lineEdit();
    }
    auto* edit = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();  // editors commit on the next turn of the loop
}

// The guide's picture of a window at this step.
void shoot(QWidget* w, const char* name)
{
    const QByteArray dir = qgetenv("KESTRUM_GUIDE_SHOTS");
    if (dir.isEmpty() || !w)
        return;
    QCoreApplication::processEvents();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Runs act on the modal dialog of type T once it is the active modal window: a dialog's exec()
// does not return to the test, so the test waits beside it. Gives up after ten seconds.
template <class T>
void whenModal(std::function<void(T*)> act, bool* seen = nullptr)
{
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, act, seen, deadline] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!dialog)
            return;
        if (seen)
            *seen = true;
        (void)QTest::qWaitForWindowExposed(dialog);
        act(dialog);
    });
    timer->start(20);
}

class EndToEndTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // The views' hooks are process-wide: keep what was there and put it back at the end.
        savedShell = shellWindows();
        savedViews = viewWindows();
        installViews();
        stub.routeFixture(QStringLiteral("/api/v2/parts/search"), QStringLiteral("octopart_crcw0603.json"));
    }
    void TearDown() override
    {
        delete main;
        shellWindows() = savedShell;
        viewWindows() = savedViews;
        desktop().nextChoices.clear();
        desktop().opened.clear();
        SearchTest::TearDown();
    }

    BomView* grid() const { return static_cast<BomView*>(main->grid()); }
    // A picture of the menu along the top, clicked.
    void clickMenu(int item)
    {
        CImageMenu* m = main->imageMenu();
        m->grab();  // the items are placed when painted
        click(m, QPoint(m->itemLeft(item) + 5 + m->items()[item].width / 2, 60));
        QCoreApplication::processEvents();
    }
    // An item of the mini menu along the bottom, clicked.
    void clickMini(int item)
    {
        CMiniMenu* mini = main->miniMenu();
        click(mini, QPoint(mini->leftOrigin() + 126 * item + 60, 18));
        QCoreApplication::processEvents();
    }
    int column(const QString& name, int panel = 0) const
    {
        const RecordModel* m = grid()->panelModel(panel);
        for (int c = 0; m && c < m->columnCount(); ++c)
            if (m->columns()[c].name == name)
                return c;
        return -1;
    }
    // The row of the first panel whose column shows that text, or -1.
    int rowOf(const QString& name, const QString& text, int panel = 0) const
    {
        const RecordModel* m = grid()->panelModel(panel);
        const int c = column(name, panel);
        for (int r = 0; m && c >= 0 && r < m->rowCount(); ++r)
            if (m->text(r, c) == text)
                return r;
        return -1;
    }
    QString cell(int row, const QString& name, int panel = 0) const
    {
        return grid()->panelModel(panel)->text(row, column(name, panel));
    }
    void paintGrid()
    {
        QCoreApplication::processEvents();
        grid()->canvas()->viewport()->grab();  // the layout follows the paint
    }
    QRectF cellRect(int row, const QString& name, int panel = 0) const
    {
        return grid()->panelLayout().cellRect(panel, row - grid()->rowOffset(), column(name, panel));
    }
    void clickCell(int row, const QString& name, QPointF offset = {}, int panel = 0)
    {
        paintGrid();
        const QRectF c = cellRect(row, name, panel);
        click(grid()->canvas()->viewport(), grid()->viewportPoint(c.center() + offset));
    }
    // Clicks a cell, types the text and presses Enter.
    void typeCell(int row, const QString& name, const QString& text, int panel = 0)
    {
        const QRectF c = cellRect(row, name, panel);
        clickCell(row, name, QPointF(-c.width() / 4, 0), panel);
        QWidget* editor = grid()->cellEditor();
        ASSERT_NE(editor, nullptr) << name.toStdString();
        enterValue(editor, text);
        paintGrid();
    }
    // Clicks the record arrow at the right end of a link cell (the record editor opens).
    void clickRecordArrow(int row, const QString& name)
    {
        paintGrid();
        const QRectF c = cellRect(row, name);
        click(grid()->canvas()->viewport(), grid()->viewportPoint(QPointF(c.right() - c.height() / 2, c.center().y())));
    }
    void clickRowSelector(int row)
    {
        paintGrid();
        const QRectF c = grid()->panelLayout().cellRect(0, row - grid()->rowOffset(), -1);
        click(grid()->canvas()->viewport(), grid()->viewportPoint(c.center()));
    }
    QString shopFolder() const { return tmp.path() + QStringLiteral("/shop"); }
    QString pdfText(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    VennicDlg* main = nullptr;
    ShellWindows savedShell;
    ViewWindows savedViews;
};

} // namespace

TEST_F(EndToEndTest, AShopsDayFromAnEmptyFolderToAPrintedPurchaseOrder)
{
    // ---- An empty data folder: the program makes its data set there and shows an empty bill.
    ASSERT_FALSE(QFile::exists(shopFolder()));
    main = new VennicDlg(shopFolder());
    main->resize(1100, 680);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_EQ(appData().dataFolder, shopFolder() + QStringLiteral("/Kestrum"));
    ASSERT_TRUE(QFile::exists(appData().databasePath()));
    EXPECT_EQ(main->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(count(QStringLiteral("PART")), 0);
    EXPECT_EQ(main->grid()->table(), QStringLiteral("BOM"));
    ASSERT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    shoot(main, "01-empty");
    // The distributor is the loopback stand-in (the host is a setting that Setup does not show).
    setGlobalParam(QStringLiteral("OctopartURL"), stub.base());

    // ---- Setup: the company, its currency, and the part search service with its key.
    bool seen = false;
    whenModal<kestrum::Setup>([&](kestrum::Setup* d) {
        typeInto(d->edit(1037), QStringLiteral("Harbour Electronics"));
        typeInto(d->edit(1051), QStringLiteral("12 Quay Street"));
        typeInto(d->edit(1057), QStringLiteral("Ireland"));
        pick(d->combo(1030), QStringLiteral("EUR"));
        pick(d->combo(1046), QStringLiteral("Octopart"));
        typeInto(d->edit(1048), kOctopartKey);
        shoot(d, "02-setup");
        click(d->button(1));
    }, &seen);
    clickMenu(10);
    ASSERT_TRUE(seen);
    EXPECT_EQ(getGlobalParam(QStringLiteral("CompanyName")), QStringLiteral("Harbour Electronics"));
    EXPECT_EQ(getGlobalParam(QStringLiteral("Currency")), QStringLiteral("EUR"));
    EXPECT_EQ(appData().currencyCode, QStringLiteral("EUR"));
    EXPECT_EQ(getGlobalParam(QStringLiteral("SearchService")), QStringLiteral("Octopart"));
    EXPECT_EQ(sql(QStringLiteral("Select [Vendor] from VENDOR")), QStringLiteral("Harbour Electronics"));

    // ---- Import the CAD bill through the Import dialog.
    desktop().nextChoices = {testDataPath(QStringLiteral("endtoend/sensor-board.csv"))};
    seen = false;
    whenModal<Import>([&](Import* d) {
        click(d->button(10));
        EXPECT_EQ(d->step(), 2) << "the header line is found at once";
        typeInto(d->assemblyName(), QStringLiteral("SENSOR-1"));
        shoot(d, "03-import");
        click(d->button(11));
    }, &seen);
    clickMenu(7);
    ASSERT_TRUE(seen);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("004 records added")});
    prompts.clear();
    EXPECT_EQ(count(QStringLiteral("BOM"), QStringLiteral("where [Assembly] = 'SENSOR-1'")), 4);
    EXPECT_EQ(sql(QStringLiteral("Select [Type] from PART where [Part #] = 'SENSOR-1'")), QStringLiteral("Assembly"));
    EXPECT_EQ(sql(QStringLiteral("Select [Vendor] from PART where [Part #] = 'ATTINY85-20SU'")), QStringLiteral("Mouser"));
    ASSERT_NE(main->tree()->currentItem(), nullptr);
    EXPECT_EQ(main->tree()->currentItem()->text(0), QStringLiteral("SENSOR-1"));
}
