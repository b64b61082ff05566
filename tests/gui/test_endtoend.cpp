// A shop's whole day in the desktop program, driven only through what a user clicks and types:
// an empty data folder, Setup, a CAD bill imported, the bill edited, a part looked up at the
// distributor, a build order with its work and purchase orders, a purchase order printed and
// received, the finished boards moved to stock and the part list exported.
//
// With KESTRUM_GUIDE_SHOTS=DIR set, each step leaves the picture the user guide shows.
#include "support/searchfixture.h"

#include "bom/gridsummary.h"
#include "bom/recordmodel.h"
#include "exchange/importpreview.h"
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
#include "views/celledit.h"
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
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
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
    // The strongest compression keeps the guide's pictures small.
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"), "PNG", 0);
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

// The column of a line grid with that header, or -1.
int lineColumn(const QAbstractItemModel* model, const QString& name)
{
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == name)
            return c;
    return -1;
}

// Types a value into a cell of a record editor's line grid: a click on the cell opens its
// editor (F2 when the click only selected it), then the value and Enter.
void typeLineCell(QTableView* view, int row, const QString& name, const QString& text)
{
    const QModelIndex index = view->model()->index(row, lineColumn(view->model(), name));
    ASSERT_TRUE(index.isValid()) << name.toStdString();
    click(view->viewport(), view->visualRect(index).center());
    if (!view->indexWidget(index) && !view->viewport()->findChild<QLineEdit*>())
        QTest::keyClick(view, Qt::Key_F2);
    QWidget* editor = view->indexWidget(index);
    if (!editor)
        editor = QApplication::focusWidget();
    enterValue(editor, text);
}

// Clicks a field's value in the record editor's form and enters the value.
void typeField(FormView* form, const QString& name, const QString& text)
{
    const QRect box = form->valueBox(name);
    ASSERT_TRUE(box.isValid()) << name.toStdString();
    click(form, box.center());
    enterValue(form->openEditor(), text);
}

// A chip resistor on a white ground, as a catalogue pictures it.
QByteArray chipPicture()
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(15, 40, 90, 40), QColor(170, 170, 178));
    p.fillRect(QRect(35, 40, 50, 40), QColor(38, 42, 60));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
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
        stub.route(QStringLiteral("/img/CRCW0603-90.jpg"), {200, chipPicture(), "image/png"});
        stub.route(QStringLiteral("/datasheets/crcw.pdf"), {200, "%PDF-1.4 crcw", "application/pdf"});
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
    // The rows of a statement, each value followed by "|".
    QString rows(const QString& statement)
    {
        const QString text = db().queryText(statement, true);
        EXPECT_FALSE(db().lastFailed()) << statement.toStdString();
        return text;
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
    main->resize(1200, 700);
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
        EXPECT_EQ(d->label(1019)->text(), QStringLiteral("sensor-board"));
        EXPECT_EQ(d->fileTypes()->currentText(), QStringLiteral("Comma (CSV)"));
        // The blue row under the file's column names: what each column goes to.
        const ImportPreview& preview = d->preview();
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(QStringLiteral("MPN"))), QStringLiteral("Part #"));
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(QStringLiteral("Supplier"))), QStringLiteral("Vendor"));
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(QStringLiteral("Unit Price"))), QStringLiteral("Part Cost"));
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(QStringLiteral("Reference"))), QStringLiteral("Reference Designator"));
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

    // ---- Open the new assembly from the tree and change a quantity in its bill.
    QTreeWidgetItem* item = main->tree()->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    click(main->tree()->viewport(), main->tree()->visualItemRect(item).center());
    EXPECT_EQ(grid()->currentAssembly(), QStringLiteral("SENSOR-1"));
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 4);
    const int caps = rowOf(QStringLiteral("Part #"), QStringLiteral("GRM188R71H104KA93D"));
    ASSERT_GE(caps, 0);
    EXPECT_EQ(cell(caps, QStringLiteral("Quantity")), QStringLiteral("2"));
    typeCell(caps, QStringLiteral("Quantity"), QStringLiteral("4"));
    EXPECT_EQ(cell(caps, QStringLiteral("Quantity")), QStringLiteral("4"));
    EXPECT_EQ(sql(QStringLiteral("Select [Quantity] from BOM where [Part #] = 'GRM188R71H104KA93D'")), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Extended] from BOM where [Part #] = 'GRM188R71H104KA93D'")).toDouble(), 0.4);
    // 4 x 0.10 + 1.27 + 0.19: the resistors have no cost yet.
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Part Cost] from PART where [Part #] = 'SENSOR-1'")).toDouble(), 1.86);
    // The panel's header figures are in the currency chosen in Setup.
    const QList<SummaryFigure> figures = panelSummary(QStringLiteral("BOM"), QStringLiteral("SENSOR-1"), 0, QString());
    ASSERT_GE(figures.size(), 2);
    EXPECT_EQ(figures[1].value, QStringLiteral("€1.86"));
    shoot(main, "04-bill");

    // ---- A labour task on the assembly: Assemble, Add, then its cells.
    clickMenu(1);
    ASSERT_EQ(grid()->table(), QStringLiteral("TASK"));
    EXPECT_EQ(grid()->currentAssembly(), QStringLiteral("SENSOR-1"));
    clickMini(0);
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 1);
    typeCell(0, QStringLiteral("Task Name"), QStringLiteral("Solder and test"));
    typeCell(0, QStringLiteral("Resource"), QStringLiteral("Bench"));
    typeCell(0, QStringLiteral("Hours"), QStringLiteral("0.5"));
    typeCell(0, QStringLiteral("Rate"), QStringLiteral("40"));
    EXPECT_EQ(cell(0, QStringLiteral("Task Name")), QStringLiteral("Solder and test"));
    EXPECT_EQ(rows(QStringLiteral("Select [Assembly],[Resource],[Hours] from TASK")), QStringLiteral("SENSOR-1|Bench|0.5|"));
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Rate] from TASK")).toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Total] from TASK")).toDouble(), 20.0);
    shoot(main, "05-task");

    // ---- A part selected in the part list, looked up at the distributor, a result transferred.
    clickMenu(2);
    ASSERT_EQ(grid()->table(), QStringLiteral("PART"));
    paintGrid();
    const int resistor = rowOf(QStringLiteral("Part #"), QStringLiteral("CRCW060310K0FKEA"));
    ASSERT_GE(resistor, 0);
    clickRowSelector(resistor);
    EXPECT_EQ(grid()->selectedPart(), QStringLiteral("CRCW060310K0FKEA"));
    clickMenu(9);
    auto* search = grid()->findChild<CEPartInfo*>();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
    auto* box = search->findChild<QLineEdit*>(QStringLiteral("1132"));
    auto* results = search->findChild<QTableView*>(QStringLiteral("1028"));
    ASSERT_TRUE(box && results);
    EXPECT_EQ(box->text(), QStringLiteral("CRCW060310K0FKEA"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(results->model()->rowCount(), 3) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stub.requests().value(0).contains(QLatin1String("q=CRCW060310K0FKEA&")));
    const int newark = [&] {
        for (int r = 0; r < results->model()->rowCount(); ++r)
            for (int c = 0; c < results->model()->columnCount(); ++c)
                if (results->model()->index(r, c).data().toString() == QLatin1String("Newark"))
                    return r;
        return -1;
    }();
    ASSERT_GE(newark, 0);
    click(results->viewport(), results->visualRect(results->model()->index(newark, 0)).center());
    EXPECT_FALSE(search->findChild<PictureFrame*>(QStringLiteral("1057"))->picture().isNull()) << "the offer's picture";
    shoot(search, "06-part-search");
    click(search->findChild<CGraphicButton*>(QStringLiteral("1095")));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select [Vendor],[Vendor Part #],[Part Cost] from PART where [Part #] = 'CRCW060310K0FKEA'")),
              QStringLiteral("Newark|59M6948|0.031|"));
    paintGrid();
    EXPECT_EQ(cell(rowOf(QStringLiteral("Part #"), QStringLiteral("CRCW060310K0FKEA")), QStringLiteral("Vendor")),
              QStringLiteral("Newark"));
    // The new cost reached the assembly: 3 x 0.031 more.
    EXPECT_NEAR(sql(QStringLiteral("Select [Part Cost] from PART where [Part #] = 'SENSOR-1'")).toDouble(), 1.953, 1e-9);
    search->close();

    // ---- Order, Add: the Create Order dialog builds an order for ten boards.
    clickMenu(3);
    ASSERT_EQ(grid()->table(), QStringLiteral("ORD"));
    seen = false;
    whenModal<CCreateOrder>([&](CCreateOrder* d) {
        EXPECT_EQ(d->assemblies()->currentText(), QStringLiteral("SENSOR-1"));
        typeInto(d->countEdit(), QStringLiteral("10"));
        typeInto(d->descriptionEdit(), QStringLiteral("First batch"));
        shoot(d, "07-create-order");
        click(d->button(1));
    }, &seen);
    clickMini(0);
    ASSERT_TRUE(seen);
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 1) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cell(0, QStringLiteral("Order #")), QStringLiteral("ORD000001"));
    EXPECT_EQ(cell(0, QStringLiteral("Part #")), QStringLiteral("SENSOR-1"));
    EXPECT_EQ(cell(0, QStringLiteral("Quantity")), QStringLiteral("10"));
    EXPECT_EQ(rows(QStringLiteral("Select [Part #],[Quantity],[Description] from ORD")), QStringLiteral("SENSOR-1|10|First batch|"));
    // One purchase order per vendor; the work order carries ten times the task's hours.
    EXPECT_EQ(rows(QStringLiteral("Select [Vendor] from PO order by [Vendor]")), QStringLiteral("Digi-Key|Mouser|Newark|"));
    EXPECT_EQ(rows(QStringLiteral("Select [Part #],[Quantity] from POITEMS order by [Part #]")),
              QStringLiteral("ATTINY85-20SU|10|B4B-XH-A|10|CRCW060310K0FKEA|30|GRM188R71H104KA93D|40|"));
    EXPECT_EQ(rows(QStringLiteral("Select [Order #],[Resource] from WORKORDER")), QStringLiteral("ORD000001|Bench|"));
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Target Hours] from WORKORDER")).toDouble(), 5.0);
    shoot(main, "08-orders");

    // ---- The order opens from its number; its work orders take the hours actually spent.
    const QString pdf = tmp.path() + QStringLiteral("/PO.pdf");
    PdfPrinting toPdf(pdf);
    PrintingGuard printingGuard(&toPdf);
    QString poNumber;
    seen = false;
    bool poSeen = false;
    whenModal<EditRecord>([&](EditRecord* order) {
        EXPECT_EQ(order->header().title, QStringLiteral("ORD000001"));
        click(order->button(7001));
        ASSERT_EQ(order->shownGrid(), 1);
        TableView* work = order->grid(1);
        ASSERT_EQ(work->model()->rowCount(), 1);
        typeLineCell(work, 0, QStringLiteral("Actual Hours"), QStringLiteral("6"));
        EXPECT_EQ(work->model()->index(0, lineColumn(work->model(), QStringLiteral("Total"))).data().toString(),
                  QStringLiteral("240.00"));
        EXPECT_EQ(order->formView()->getFormValue(QStringLiteral("Actual Labor")), QStringLiteral("240.00"));
        shoot(order, "09-work-orders");

        // ---- One of its purchase orders: Placed, printed, Received.
        click(order->button(7000));
        TableView* purchases = order->grid(0);
        const QModelIndex first = purchases->model()->index(0, lineColumn(purchases->model(), QStringLiteral("PO #")));
        poNumber = first.data().toString();
        ASSERT_FALSE(poNumber.isEmpty());
        whenModal<EditRecord>([&](EditRecord* po) {
            poSeen = true;
            EXPECT_EQ(po->header().title, poNumber);
            typeField(po->formView(), QStringLiteral("Status"), QStringLiteral("Placed"));
            EXPECT_EQ(po->formView()->getFormValue(QStringLiteral("Status")), QStringLiteral("Placed"));
            EXPECT_EQ(po->lines(0)->index(0, lineColumn(po->lines(0), QStringLiteral("Status"))).data().toString(),
                      QStringLiteral("Placed"));
            shoot(po, "10-purchase-order");
            click(po->button(9667));
            EXPECT_TRUE(QFile::exists(pdf));
            typeField(po->formView(), QStringLiteral("Status"), QStringLiteral("Received"));
            click(po->button(1));
        });
        click(purchases->viewport(), CCellEdit::iconSquare(purchases->visualRect(first)).center());
        EXPECT_TRUE(poSeen);

        // ---- The boards are built: Move to Stock.
        prompts.script({MsgAnswer::Yes});
        ASSERT_TRUE(order->button(7002)->isEnabled());
        click(order->button(7002));
        EXPECT_FALSE(order->button(7002)->isEnabled());
        shoot(order, "12-move-to-stock");
        click(order->button(1));
    }, &seen);
    clickRecordArrow(0, QStringLiteral("Order #"));
    ASSERT_TRUE(seen);
    ASSERT_TRUE(poSeen);
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Actual Hours] from WORKORDER")).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(sql(QStringLiteral("Select [Actual Labor] from ORD")).toDouble(), 240.0);
    EXPECT_EQ(rows(QStringLiteral("Select [Status] from PO where [PO #] = '%1'").arg(poNumber)), QStringLiteral("Received|"));
    EXPECT_EQ(rows(QStringLiteral("Select distinct [Status] from POITEMS where [PO #] = '%1'").arg(poNumber)), QStringLiteral("Received|"));
    EXPECT_EQ(sql(QStringLiteral("Select [Status] from ORD")), QStringLiteral("Stocked"));
    EXPECT_EQ(sql(QStringLiteral("Select [Stock] from PART where [Part #] = 'SENSOR-1'")), QStringLiteral("10"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Move Finished Parts to Stock?")});
    prompts.clear();
    // The printed purchase order: its number, the vendor, the company and its lines.
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(poNumber)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Harbour Electronics"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Purchase Order"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("CRCW060310K0FKEA"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Newark"))) << printed.toStdString();
    paintGrid();
    EXPECT_EQ(cell(0, QStringLiteral("Status")), QStringLiteral("Stocked"));

    // The printed page, for the guide.
    if (const QByteArray dir = qgetenv("KESTRUM_GUIDE_SHOTS"); !dir.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                      QStringLiteral("-singlefile"), pdf,
                                                      QString::fromLocal8Bit(dir) + QStringLiteral("/11-printed-po")});

    // ---- Export the part list to a CSV file.
    clickMenu(2);
    ASSERT_EQ(grid()->table(), QStringLiteral("PART"));
    const QString csv = tmp.path() + QStringLiteral("/parts.csv");
    desktop().nextChoices = {csv};
    clickMenu(8);
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    const QStringList lines = QString::fromUtf8(exported.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A title line, the column names, one line per part.
    ASSERT_EQ(lines.size(), 2 + count(QStringLiteral("PART")));
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("File Export: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("Table:PART"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("Part #"))) << lines[1].toStdString();
    const QStringList resistorLine = lines.filter(QStringLiteral("CRCW060310K0FKEA"));
    ASSERT_EQ(resistorLine.size(), 1);
    EXPECT_TRUE(resistorLine[0].contains(QLatin1String("Newark"))) << resistorLine[0].toStdString();
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    shoot(main, "13-parts");

    // ---- The next morning the program starts again on the same folder and shows the day's work.
    main->close();
    delete main;
    main = nullptr;
    appData() = AppData{};
    main = new VennicDlg(shopFolder());
    main->resize(1200, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_EQ(appData().currencyCode, QStringLiteral("EUR"));
    ASSERT_EQ(main->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(main->tree()->topLevelItem(0)->text(0), QStringLiteral("SENSOR-1"));
    EXPECT_EQ(grid()->table(), QStringLiteral("BOM"));
    EXPECT_EQ(grid()->currentAssembly(), QStringLiteral("SENSOR-1"));
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 4);
    EXPECT_EQ(cell(rowOf(QStringLiteral("Part #"), QStringLiteral("GRM188R71H104KA93D")), QStringLiteral("Quantity")),
              QStringLiteral("4"));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    // ---- Whatever the day did, the data file is sound.
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}
