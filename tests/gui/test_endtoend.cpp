// A shop's whole day in the desktop program, driven only through what a user clicks and types:
// an empty data folder, Setup, a CAD bill imported, the bill edited, a part looked up at the
// distributor, a build order with its work and purchase orders, a purchase order printed and
// received, the finished boards moved to stock and the part list exported.
//
// With KESTRUM_GUIDE_SHOTS=DIR set, each step leaves the picture the user guide shows.
#include "gui/guitest.h"
#include "support/searchfixture.h"

#include "bom/gridsummary.h"
#include "bom/recordmodel.h"
#include "data/currency.h"
#include "data/appdata.h"
#include "exchange/importpreview.h"
#include "mainwindow/mainwindow.h"
#include "orders/linegridmodel.h"
#include "platform/desktop.h"
#include "platform/widgets/printing.h"
#include "shell/assemblytreeview.h"
#include "shell/commandstrip.h"
#include "shell/picturebutton.h"
#include "shell/picturemenu.h"
#include "shell/setupdialog.h"
#include "views/bomview.h"
#include "views/celleditor.h"
#include "views/createorderdialog.h"
#include "views/editrecord.h"
#include "views/formview.h"
#include "views/importdialog.h"
#include "views/linegridview.h"
#include "views/partsearchwindow.h"
#include "views/pictureframe.h"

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
using namespace Qt::StringLiterals;
using namespace kestrum::test;

namespace {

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
void guideShot(QWidget* w, const char* name)
{
    const QByteArray dir = qgetenv("KESTRUM_GUIDE_SHOTS");
    if (dir.isEmpty() || !w)
        return;
    QCoreApplication::processEvents();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    // The strongest compression keeps the guide's pictures small.
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + u".png"_s, "PNG", 0);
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
    return pngBytes(image);
}

class EndToEndTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        stub.routeFixture(u"/api/v2/parts/search"_s, u"octopart_crcw0603.json"_s);
        stub.route(u"/img/CRCW0603-90.jpg"_s, {200, chipPicture(), "image/png"});
        stub.route(u"/datasheets/crcw.pdf"_s, {200, "%PDF-1.4 crcw", "application/pdf"});
    }
    void TearDown() override
    {
        delete main;
        test::recordingDesktop().nextChoices.clear();
        test::recordingDesktop().opened.clear();
        SearchTest::TearDown();
    }

    BomView* grid() const { return static_cast<BomView*>(main->grid()); }
    // A picture of the menu along the top, clicked.
    void clickMenu(int item)
    {
        PictureMenu* m = main->imageMenu();
        m->grab();  // the items are placed when painted
        click(m, QPoint(m->itemLeft(item) + 5 + m->items()[item].width / 2, 60));
        QCoreApplication::processEvents();
    }
    // An item of the mini menu along the bottom, clicked.
    void clickMini(int item)
    {
        CommandStrip* mini = main->miniMenu();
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
        Database::FailureWatch watch;
        const QString text = db().queryText(statement, true);
        EXPECT_FALSE(watch.failed()) << statement.toStdString();
        return text;
    }
    QString shopFolder() const { return tmp.path() + u"/Documents"_s; }
    QString pdfText(const QString& pdf)
    {
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    MainWindow* main = nullptr;
};

} // namespace

TEST_F(EndToEndTest, AShopsDayFromAnEmptyFolderToAPrintedPurchaseOrder)
{
    // ---- An empty data folder: the program makes its data set there and shows an empty bill.
    ASSERT_FALSE(QFile::exists(shopFolder()));
    main = new MainWindow(shopFolder());
    main->resize(1200, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_EQ(appData().dataFolder, shopFolder() + u"/Kestrum"_s);
    ASSERT_TRUE(QFile::exists(appData().databasePath()));
    EXPECT_EQ(main->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(count(u"PART"_s), 0);
    EXPECT_EQ(main->grid()->table(), u"BOM"_s);
    ASSERT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    guideShot(main, "01-empty");
    // The distributor is the loopback stand-in (the host is a setting that Setup does not show).
    EXPECT_TRUE(setGlobalParam(u"OctopartURL"_s, stub.base()));

    // ---- Setup: the company, its currency, and the part search service with its key.
    bool seen = false;
    whenModal<kestrum::SetupDialog>([&](kestrum::SetupDialog* d) {
        typeInto(d->edit(u"userEdit"_s), u"Maeve"_s);
        typeInto(d->edit(u"companyEdit"_s), u"Harbour Electronics"_s);
        typeInto(d->edit(u"addressEdit"_s), u"12 Quay Street"_s);
        typeInto(d->edit(u"countryEdit"_s), u"Ireland"_s);
        pick(d->combo(u"currencyCombo"_s), u"EUR"_s);
        pick(d->combo(u"providerCombo"_s), u"Octopart"_s);
        typeInto(d->edit(u"apiKeyEdit"_s), kOctopartKey);
        guideShot(d, "02-setup");
        click(d->button(u"okButton"_s));
    }, &seen);
    clickMenu(11);
    ASSERT_TRUE(seen);
    EXPECT_EQ(getGlobalParam(u"CompanyName"_s), u"Harbour Electronics"_s);
    EXPECT_EQ(getGlobalParam(u"Currency"_s), u"EUR"_s);
    EXPECT_EQ(appData().currencyCode, u"EUR"_s);
    EXPECT_EQ(appData().userName, u"Maeve"_s);
    EXPECT_EQ(getGlobalParam(u"SearchService"_s), u"Octopart"_s);
    EXPECT_EQ(sql(u"Select [Vendor] from VENDOR"_s), u"Harbour Electronics"_s);

    // ---- Import the CAD bill through the Import dialog.
    test::recordingDesktop().nextChoices = {testDataPath(u"endtoend/sensor-board.csv"_s)};
    seen = false;
    whenModal<Import>([&](Import* d) {
        click(d->fileButton());
        EXPECT_EQ(d->step(), 2) << "the header line is found at once";
        EXPECT_EQ(d->fileNameLabel()->text(), u"sensor-board"_s);
        EXPECT_EQ(d->fileTypes()->currentText(), u"Comma (CSV)"_s);
        // The blue row under the file's column names: what each column goes to.
        const ImportPreview& preview = d->preview();
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(u"MPN"_s)), u"Part #"_s);
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(u"Supplier"_s)), u"Vendor"_s);
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(u"Unit Price"_s)), u"Part Cost"_s);
        EXPECT_EQ(preview.mapping.value(preview.columnOfHeader(u"Reference"_s)), u"Reference Designator"_s);
        typeInto(d->assemblyName(), u"SENSOR-1"_s);
        guideShot(d, "03-import");
        click(d->importButton());
    }, &seen);
    clickMenu(8);
    ASSERT_TRUE(seen);
    EXPECT_EQ(prompts.texts(), QStringList{u"004 records added"_s});
    prompts.clear();
    EXPECT_EQ(count(u"BOM"_s, u"where [Assembly] = 'SENSOR-1'"_s), 4);
    EXPECT_EQ(sql(u"Select [Type] from PART where [Part #] = 'SENSOR-1'"_s), u"Assembly"_s);
    EXPECT_EQ(sql(u"Select [Vendor] from PART where [Part #] = 'ATTINY85-20SU'"_s), u"Mouser"_s);
    ASSERT_NE(main->tree()->currentItem(), nullptr);
    EXPECT_EQ(main->tree()->currentItem()->text(0), u"SENSOR-1"_s);

    // ---- Open the new assembly from the tree and change a quantity in its bill.
    QTreeWidgetItem* item = main->tree()->topLevelItem(0);
    ASSERT_NE(item, nullptr);
    click(main->tree()->viewport(), main->tree()->visualItemRect(item).center());
    EXPECT_EQ(grid()->currentAssembly(), u"SENSOR-1"_s);
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 4);
    const int caps = rowOf(u"Part #"_s, u"GRM188R71H104KA93D"_s);
    ASSERT_GE(caps, 0);
    EXPECT_EQ(cell(caps, u"Quantity"_s), u"2"_s);
    typeCell(caps, u"Quantity"_s, u"4"_s);
    EXPECT_EQ(cell(caps, u"Quantity"_s), u"4"_s);
    EXPECT_EQ(sql(u"Select [Quantity] from BOM where [Part #] = 'GRM188R71H104KA93D'"_s), u"4"_s);
    EXPECT_DOUBLE_EQ(sql(u"Select [Extended] from BOM where [Part #] = 'GRM188R71H104KA93D'"_s).toDouble(), 0.4);
    // 4 x 0.10 + 1.27 + 0.19: the resistors have no cost yet.
    EXPECT_DOUBLE_EQ(sql(u"Select [Part Cost] from PART where [Part #] = 'SENSOR-1'"_s).toDouble(), 1.86);
    // The panel's header figures are in the currency chosen in Setup.
    const QList<SummaryFigure> figures = panelSummary(u"BOM"_s, u"SENSOR-1"_s, 0, QString());
    ASSERT_GE(figures.size(), 2);
    EXPECT_EQ(figures[1].value, u"€1.86"_s);
    guideShot(main, "04-bill");

    // ---- A labour task on the assembly: Assemble, Add, then its cells.
    clickMenu(1);
    ASSERT_EQ(grid()->table(), u"TASK"_s);
    EXPECT_EQ(grid()->currentAssembly(), u"SENSOR-1"_s);
    clickMini(0);
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 1);
    typeCell(0, u"Task Name"_s, u"Solder and test"_s);
    typeCell(0, u"Resource"_s, u"Bench"_s);
    typeCell(0, u"Hours"_s, u"0.5"_s);
    typeCell(0, u"Rate"_s, u"40"_s);
    EXPECT_EQ(cell(0, u"Task Name"_s), u"Solder and test"_s);
    EXPECT_EQ(rows(u"Select [Assembly],[Resource],[Hours] from TASK"_s), u"SENSOR-1|Bench|0.5|"_s);
    EXPECT_DOUBLE_EQ(sql(u"Select [Rate] from TASK"_s).toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(sql(u"Select [Total] from TASK"_s).toDouble(), 20.0);
    guideShot(main, "05-task");

    // ---- A part selected in the part list, looked up at the distributor, a result transferred.
    clickMenu(2);
    ASSERT_EQ(grid()->table(), u"PART"_s);
    paintGrid();
    const int resistor = rowOf(u"Part #"_s, u"CRCW060310K0FKEA"_s);
    ASSERT_GE(resistor, 0);
    clickRowSelector(resistor);
    EXPECT_EQ(grid()->selectedPart(), u"CRCW060310K0FKEA"_s);
    // The distributor answers in dollars and the shop keeps euros: a rate must be set before a
    // price is taken over (this day keeps them at par, so its figures stay simple).
    QString rateError;
    ASSERT_TRUE(setCurrencyRate(u"USD"_s, 1.0, &rateError)) << rateError.toStdString();
    clickMenu(10);
    auto* search = grid()->findChild<PartSearchWindow*>();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
    auto* box = search->findChild<QLineEdit*>(u"searchEdit"_s);
    auto* results = search->findChild<QTableView*>(u"resultList"_s);
    ASSERT_TRUE(box && results);
    EXPECT_EQ(box->text(), u"CRCW060310K0FKEA"_s);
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
    EXPECT_FALSE(search->findChild<PictureFrame*>(u"pictureFrame"_s)->picture().isNull()) << "the offer's picture";
    guideShot(search, "06-part-search");
    click(search->findChild<PictureButton*>(u"transferButton"_s));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(u"Select [Vendor],[Vendor Part #],[Part Cost] from PART where [Part #] = 'CRCW060310K0FKEA'"_s),
              u"Newark|59M6948|0.031|"_s);
    paintGrid();
    EXPECT_EQ(cell(rowOf(u"Part #"_s, u"CRCW060310K0FKEA"_s), u"Vendor"_s),
              u"Newark"_s);
    // The new cost reached the bill line and the assembly: 3 x 0.031 more.
    EXPECT_EQ(rows(u"Select [Part Cost],[Extended] from BOM where [Part #] = 'CRCW060310K0FKEA'"_s), u"0.031|0.093|"_s);
    EXPECT_NEAR(sql(u"Select [Part Cost] from PART where [Part #] = 'SENSOR-1'"_s).toDouble(), 1.953, 1e-9);
    search->close();

    // ---- Order, Add: the Create Order dialog builds an order for ten boards.
    clickMenu(3);
    ASSERT_EQ(grid()->table(), u"ORD"_s);
    seen = false;
    whenModal<CreateOrderDialog>([&](CreateOrderDialog* d) {
        EXPECT_EQ(d->assemblies()->currentText(), u"SENSOR-1"_s);
        typeInto(d->countEdit(), u"10"_s);
        typeInto(d->descriptionEdit(), u"First batch"_s);
        guideShot(d, "07-create-order");
        click(d->okButton());
    }, &seen);
    clickMini(0);
    ASSERT_TRUE(seen);
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 1) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cell(0, u"Order #"_s), u"ORD000001"_s);
    EXPECT_EQ(cell(0, u"Part #"_s), u"SENSOR-1"_s);
    EXPECT_EQ(cell(0, u"Quantity"_s), u"10"_s);
    EXPECT_EQ(rows(u"Select [Part #],[Quantity],[Description],[User] from ORD"_s), u"SENSOR-1|10|First batch|Maeve|"_s);
    // One purchase order per vendor; the work order carries ten times the task's hours.
    EXPECT_EQ(rows(u"Select [Vendor] from PO order by [Vendor]"_s), u"Digi-Key|Mouser|Newark|"_s);
    EXPECT_EQ(rows(u"Select [Part #],[Quantity] from POITEMS order by [Part #]"_s),
              u"ATTINY85-20SU|10|B4B-XH-A|10|CRCW060310K0FKEA|30|GRM188R71H104KA93D|40|"_s);
    EXPECT_EQ(rows(u"Select [Order #],[Resource] from WORKORDER"_s), u"ORD000001|Bench|"_s);
    EXPECT_DOUBLE_EQ(sql(u"Select [Target Hours] from WORKORDER"_s).toDouble(), 5.0);
    guideShot(main, "08-orders");

    // ---- The order opens from its number; its work orders take the hours actually spent.
    const QString pdf = tmp.path() + u"/PO.pdf"_s;
    PdfPrinting toPdf(pdf);
    PrintingGuard printingGuard(&toPdf);
    QString poNumber;
    seen = false;
    bool poSeen = false;
    whenModal<EditRecord>([&](EditRecord* order) {
        EXPECT_EQ(order->header().title, u"ORD000001"_s);
        // F1 here brings the record editor's help page.
        QTest::keyClick(order, Qt::Key_F1);
        EXPECT_TRUE(test::recordingDesktop().opened.value(test::recordingDesktop().opened.size() - 1).endsWith(u"help/record.html"_s));
        click(order->button(u"laborButton"_s));
        ASSERT_EQ(order->shownGrid(), 1);
        LineGridView* work = order->grid(1);
        ASSERT_EQ(work->model()->rowCount(), 1);
        typeLineCell(work, 0, u"Actual Hours"_s, u"6"_s);
        EXPECT_EQ(work->model()->index(0, lineColumn(work->model(), u"Total"_s)).data().toString(),
                  u"240.00"_s);
        EXPECT_EQ(order->formView()->getFormValue(u"Actual Labor"_s), u"240.00"_s);
        guideShot(order, "09-work-orders");

        // ---- One of its purchase orders: Placed, printed, Received.
        click(order->button(u"stockButton"_s));
        LineGridView* purchases = order->grid(0);
        const QModelIndex first = purchases->model()->index(0, lineColumn(purchases->model(), u"PO #"_s));
        poNumber = first.data().toString();
        ASSERT_FALSE(poNumber.isEmpty());
        whenModal<EditRecord>([&](EditRecord* po) {
            poSeen = true;
            EXPECT_EQ(po->header().title, poNumber);
            typeField(po->formView(), u"Status"_s, u"Placed"_s);
            EXPECT_EQ(po->formView()->getFormValue(u"Status"_s), u"Placed"_s);
            EXPECT_EQ(po->lines(0)->index(0, lineColumn(po->lines(0), u"Status"_s)).data().toString(),
                      u"Placed"_s);
            guideShot(po, "10-purchase-order");
            click(po->button(u"printButton"_s));
            EXPECT_TRUE(QFile::exists(pdf));
            typeField(po->formView(), u"Status"_s, u"Received"_s);
            click(po->button(u"okButton"_s));
        });
        click(purchases->viewport(), CellEditor::iconSquare(purchases->visualRect(first)).center());
        EXPECT_TRUE(poSeen);

        // ---- The boards are built: Move to Stock.
        prompts.script({MsgAnswer::Yes});
        ASSERT_TRUE(order->button(u"moveToStockButton"_s)->isEnabled());
        click(order->button(u"moveToStockButton"_s));
        EXPECT_FALSE(order->button(u"moveToStockButton"_s)->isEnabled());
        guideShot(order, "12-move-to-stock");
        click(order->button(u"okButton"_s));
    }, &seen);
    clickRecordArrow(0, u"Order #"_s);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(poSeen);
    EXPECT_DOUBLE_EQ(sql(u"Select [Actual Hours] from WORKORDER"_s).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(sql(u"Select [Actual Labor] from ORD"_s).toDouble(), 240.0);
    EXPECT_EQ(rows(u"Select [Status] from PO where [PO #] = '%1'"_s.arg(poNumber)), u"Received|"_s);
    EXPECT_EQ(rows(u"Select distinct [Status] from POITEMS where [PO #] = '%1'"_s.arg(poNumber)), u"Received|"_s);
    EXPECT_EQ(sql(u"Select [Status] from ORD"_s), u"Stocked"_s);
    EXPECT_EQ(sql(u"Select [Stock] from PART where [Part #] = 'SENSOR-1'"_s), u"10"_s);
    EXPECT_EQ(prompts.texts(), QStringList{u"Move Finished Parts to Stock?"_s});
    prompts.clear();
    // The printed purchase order: its number, the vendor, the company and its lines.
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(poNumber)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Harbour Electronics"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Purchase Order"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("CRCW060310K0FKEA"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Newark"))) << printed.toStdString();
    paintGrid();
    EXPECT_EQ(cell(0, u"Status"_s), u"Stocked"_s);

    // The printed page, for the guide.
    if (const QByteArray dir = qgetenv("KESTRUM_GUIDE_SHOTS"); !dir.isEmpty())
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s,
                                                      u"-singlefile"_s, pdf,
                                                      QString::fromLocal8Bit(dir) + u"/11-printed-po"_s});

    // ---- Export the part list to a CSV file.
    clickMenu(2);
    ASSERT_EQ(grid()->table(), u"PART"_s);
    const QString csv = tmp.path() + u"/parts.csv"_s;
    test::recordingDesktop().nextChoices = {csv};
    clickMenu(9);
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    const QStringList lines = QString::fromUtf8(exported.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A title line, the column names, one line per part.
    ASSERT_EQ(lines.size(), 2 + count(u"PART"_s));
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("File Export: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("Table:PART"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QLatin1String("Part #"))) << lines[1].toStdString();
    const QStringList resistorLine = lines.filter(u"CRCW060310K0FKEA"_s);
    ASSERT_EQ(resistorLine.size(), 1);
    EXPECT_TRUE(resistorLine[0].contains(QLatin1String("Newark"))) << resistorLine[0].toStdString();
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    guideShot(main, "13-parts");

    // ---- The next morning the program starts again on the same folder and shows the day's work.
    main->close();
    delete main;
    main = nullptr;
    appData() = AppData{};
    main = new MainWindow(shopFolder());
    main->resize(1200, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_EQ(appData().currencyCode, u"EUR"_s);
    EXPECT_EQ(appData().userName, u"Maeve"_s);
    ASSERT_EQ(main->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(main->tree()->topLevelItem(0)->text(0), u"SENSOR-1"_s);
    EXPECT_EQ(grid()->table(), u"BOM"_s);
    EXPECT_EQ(grid()->currentAssembly(), u"SENSOR-1"_s);
    paintGrid();
    ASSERT_EQ(grid()->panelModel(0)->rowCount(), 4);
    EXPECT_EQ(cell(rowOf(u"Part #"_s, u"GRM188R71H104KA93D"_s), u"Quantity"_s),
              u"4"_s);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    // ---- Whatever the day did, the data file is sound.
    EXPECT_EQ(sql(u"PRAGMA integrity_check"_s), u"ok"_s);
}
