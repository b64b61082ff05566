/*
 * Edits one record in a form, with line grids below it for orders and customers and an offers grid
 * for parts. The constructor loads the record into form_, derives header_ from it, then builds the
 * form view, the grids and last the buttons, whose choice depends on the table and the grids.
 * Edits gather in form_ and the line sets until saveRecord commits the open editors and passes
 * everything to saveRecordChecked; lastSave_ keeps the outcome for okClicked. Printing saves
 * first. layoutChildren and paintEvent divide the window by the same arithmetic and must change
 * together.
 */
#include "views/editrecord.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "exchange/csvexport.h"
#include "orders/linegridmodel.h"
#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"
#include "views/conflictdialog.h"
#include "views/formview.h"
#include "views/linegridview.h"
#include "views/printing.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

namespace kestrum {

namespace {
// Heights in pixels of the header band at the top and of the strip between form and grid that
// holds the line buttons.
constexpr int kHeaderHeight = 80;
constexpr int kLineBand = 50;

bool is(const QString& table, const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

TableDef definitionOf(const QString& table)
{
    if (const TableDef* def = appData().table(table))
        return *def;
    // An unknown table still yields a definition with its name, so the comparisons of def_.name
    // work without a null test.
    TableDef empty;
    empty.name = table;
    return empty;
}

QColor colour(const Rgb& c) { return QColor(c.red, c.green, c.blue); }
} // namespace

EditRecord::EditRecord(const QString& table, qint64 id, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("recordEditor"));
    setHelpTopic(this, "record");
    setWindowTitle(translate("Edit Record"));
    dialogColours(this);
    QString shownTable = table;
    qint64 shownId = id;
    // A line of a bill is not edited as such: the editor opens the part the line stands for, and
    // from here on the table is PART.
    if (is(table, "BOM")) {
        shownTable = QStringLiteral("PART");
        shownId = partIdOfBomLine(id);
    }
    def_ = definitionOf(shownTable.toUpper());
    form_ = loadRecordById(def_, shownId);
    // An empty table name is kept, as it marks a form without a record; setUpLines, setUpOffers,
    // readHeaderLook and updateMoveToStock test for it. Otherwise the name takes the spelling of
    // the definition.
    form_.table = form_.table.isEmpty() ? QString() : def_.name;
    header_ = recordHeader(RecordForm{def_.name, form_.id, form_.names, form_.values});
    readHeaderLook();
    formView_ = new FormView(def_, form_, this);
    // Needs header_ for the record's number and formView_ for the connections to its totals, so
    // both must exist by now.
    setUpLines();
    setUpOffers();

    using P = PictureButton;
    const QSize square(40, 40);
    // The slot may be a member function or a lambda. A button the table does not need is not
    // created, and its pointer is tested before use in layoutChildren.
    auto add = [this](P::Picture picture, const char* name, const char* text, QSize size, auto slot) {
        auto* b = new PictureButton(picture, QString::fromLatin1(text), this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(size);
        connect(b, &QAbstractButton::clicked, this, slot);
        return b;
    };
    ok_ = add(P::Ok, "okButton", "OK", square, &EditRecord::okClicked);
    cancel_ = add(P::Cancel, "cancelButton", "CANCEL", square, &EditRecord::reject);
    print_ = add(P::Print, "printButton", "PRINT", square, &EditRecord::printRecord);
    if (is(def_.name, "PO")) {
        export_ = add(P::Export, "exportButton", "EXPORT", square, &EditRecord::exportLines);
        buy_ = add(P::Buy, "buyButton", "buy", square, &EditRecord::buy);
    }
    // offersGrid_ is set for a part that was loaded, which is why setUpOffers has to run before
    // the buttons are made.
    if (is(def_.name, "PO") || is(def_.name, "CUSTOMER") || offersGrid_) {
        add_ = add(P::Add, "addButton", "ADD", square, &EditRecord::addLine);
        delete_ = add(P::Delete, "deleteButton", "DELETE", square, &EditRecord::deleteLines);
    }
    if (is(def_.name, "ORD")) {
        stock_ = add(P::Text, "stockButton", "Stock", {80, 40}, [this] { showGrid(0); });
        labor_ = add(P::Text, "laborButton", "Labor", {80, 40}, [this] { showGrid(1); });
        moveToStock_ = add(P::Text, "moveToStockButton", "Move to Stock", {160, 40}, &EditRecord::moveToStock);
        schedule_ = add(P::Schedule, "scheduleButton", "GANNT", square, &EditRecord::openSchedule);
        // Matches the grid that setUpLines left visible, number 0.
        stock_->setLatched(true);
        updateMoveToStock();
    }
    // A status chosen in the form is passed on to the lines of the first grid, if the record has
    // one.
    connect(formView_, &FormView::statusChanged, this, [this](const QString& status) {
        if (models_[0])
            models_[0]->setStatusOfAll(status);
    });
    resize(900, hasGrid() ? 720 : 560);
    // Called directly because Qt holds back the resize event of a window not yet shown.
    layoutChildren();
}

// Left to Qt, the child widgets would be deleted by the base class destructor, after the members
// of this class are already gone. Deleting them here also takes them off the parent's list, so
// they are not deleted twice. Views go before the models they show, and the pointers are cleared
// so that a handler running meanwhile finds null.
EditRecord::~EditRecord()
{
    // The grids, the form and the models go before the lines and the record they show: an edit
    // still open when the editor closes may commit on its way out.
    for (LineGridView*& grid : grids_) {
        delete grid;
        grid = nullptr;
    }
    delete offersGrid_;
    offersGrid_ = nullptr;
    delete formView_;
    formView_ = nullptr;
    for (LineGridModel*& model : models_) {
        delete model;
        model = nullptr;
    }
    delete offersModel_;
    offersModel_ = nullptr;
}

void EditRecord::readHeaderLook()
{
    // A part's band takes the colours of its status, as its bill's header does.
    bandColours_ = StatusColours{Rgb{0, 0, 255}, Rgb{0xA4, 0xA4, 0xBE}};
    if (is(def_.name, "PART") && !form_.table.isEmpty())
        bandColours_ = applyStatusColours(header_.title, bandColours_);
    // Of the stored path just the file name counts: parts/old/a.png is looked up as a.png in the
    // pictures folder.
    picture_ = header_.picture.isEmpty()
                   ? QPixmap()
                   : QPixmap(appData().picturesFolder() + QLatin1Char('/') + QFileInfo(header_.picture).fileName());
}

void EditRecord::setUpOffers()
{
    if (!is(def_.name, "PART") || form_.table.isEmpty())
        return;
    // The configuration is filled in before the model loads. The part number is read from the form
    // and selects the offers.
    offerLines_.config = lineConfig(LineKind::Offers, form_.field(QStringLiteral("Part #")));
    offersModel_ = new LineGridModel(offerLines_, form_, offerLinesDef(), this);
    offersModel_->load();
    offersGrid_ = new LineGridView(offersModel_, this);
    offersGrid_->setObjectName(QStringLiteral("offersGrid"));
}

void EditRecord::setUpLines()
{
    const QString number = header_.title;
    TableDef* items = appData().table(QStringLiteral("POITEMS"));
    TableDef* work = appData().table(QStringLiteral("WORKORDER"));
    // Both definitions are required up front, even for an order or customer that uses POITEMS
    // alone; without them the record is shown with no lines.
    if (form_.table.isEmpty() || !items || !work)
        return;
    if (is(def_.name, "PO")) {
        lineSets_[0].config = lineConfig(LineKind::OrderLines, number, form_.field(QStringLiteral("Order #")));
    } else if (is(def_.name, "CUSTOMER")) {
        lineSets_[0].config = lineConfig(LineKind::CustomerLines, number);
    } else if (is(def_.name, "ORD")) {
        lineSets_[0].config = lineConfig(LineKind::BuildPurchases, number);
        lineSets_[1].config = lineConfig(LineKind::WorkOrders, number);
    } else {
        // Other tables have no lines here; the offers of a part come from setUpOffers and leave
        // hasLines_ as it is.
        return;
    }
    hasLines_ = true;
    // ORD has two sets, purchases at 0 and work orders at 1, each with its own table definition.
    // One grid is visible at a time.
    const int count = is(def_.name, "ORD") ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        models_[size_t(i)] = new LineGridModel(lineSets_[size_t(i)], form_, i == 0 ? *items : *work, this);
        models_[size_t(i)]->load();
        grids_[size_t(i)] = new LineGridView(models_[size_t(i)], this);
        grids_[size_t(i)]->setVisible(i == 0);
        // A line's change reaches Sub-Total or Actual Labor; the totals built on them follow.
        connect(models_[size_t(i)], &LineGridModel::formChanged, formView_, &FormView::recalcFormTotals);
        connect(grids_[size_t(i)], &LineGridView::purchaseOrderClicked, this, &EditRecord::openPurchaseOrder);
    }
    // The models were loaded before their signals were connected, so the totals of an ORD are
    // worked out once by hand.
    if (is(def_.name, "ORD"))
        formView_->recalcFormTotals();
}

PictureButton* EditRecord::button(const QString& name) const { return findChild<PictureButton*>(name); }

void EditRecord::layoutChildren()
{
    const int w = width();
    const int h = height();
    auto place = [](PictureButton* b, int x, int y) {
        if (b)
            b->move(x, y);
    };
    // Buttons in the header are placed from the right edge. buy_ and schedule_ share a place, as
    // do add_ and stock_ below, because no table creates both of a pair.
    place(cancel_, w - 60, 10);
    place(ok_, w - 120, 10);
    place(print_, w - 180, 10);
    place(buy_, w - 240, 10);
    place(schedule_, w - 240, 10);
    place(export_, w - 300, 10);
    if (!hasGrid()) {
        formView_->setGeometry(0, kHeaderHeight, w, h - kHeaderHeight);
        return;
    }
    // The height under the header is split in half. At 720, g is 320: the form covers 80 to 400,
    // the strip 400 to 450 with its buttons at 405, and the grid the remaining 270 down to 720.
    const int g = (h - kHeaderHeight) / 2;
    formView_->setGeometry(0, kHeaderHeight, w, g);
    const int y = kHeaderHeight + g + 5;
    place(add_, 10, y);
    place(delete_, 90, y);
    place(stock_, 10, y);
    place(labor_, 125, y);
    place(moveToStock_, 240, y);
    for (LineGridView* grid : {grids_[0], grids_[1], offersGrid_})
        if (grid)
            grid->setGeometry(0, kHeaderHeight + g + kLineBand, w, g - kLineBand);
}

void EditRecord::resizeEvent(QResizeEvent*) { layoutChildren(); }

void EditRecord::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    QLinearGradient band(0, 0, 0, kHeaderHeight);
    band.setColorAt(0, colour(bandColours_.text));
    band.setColorAt(1, colour(bandColours_.background));
    p.fillRect(QRect(0, 0, width(), kHeaderHeight), band);
    const QRectF square(5, 5, 70, 70);
    const QPixmap& image = picture_;
    // A picture is fitted into the square; without one the menu icon is drawn, and with a negative
    // icon number the square stays empty.
    if (!image.isNull()) {
        QRectF box = square;
        fitImageRect(image.width(), image.height(), box);
        p.drawPixmap(box, image, image.rect());
    } else if (header_.icon >= 0) {
        art::drawCell(p, art::MenuPictures, header_.icon, square);
    }
    // The title must end before the leftmost button. At a width of 900 with lines it is 520 wide
    // and ends at 600, where the export button begins. In a narrow window the width stops at 0
    // instead of turning negative.
    const QRect text(80, 8, std::max(0, width() - 80 - 120 - (hasLines_ ? 180 : 120)), 64);
    p.setPen(Qt::white);
    p.setFont(segoeFont(16, true, true));
    p.drawText(text.adjusted(0, 0, 0, -34), Qt::AlignLeft | Qt::AlignVCenter, header_.title);
    p.setFont(segoeFont(11, false, true));
    p.drawText(text.adjusted(0, 32, 0, 0), Qt::AlignLeft | Qt::AlignTop, header_.subtitle);
    if (hasGrid()) {
        // The same split as in layoutChildren, so the painted strip lies under the line buttons
        // and right above the grid.
        const int g = (height() - kHeaderHeight) / 2;
        QLinearGradient lines(0, kHeaderHeight + g, 0, kHeaderHeight + g + kLineBand);
        lines.setColorAt(0, QColor(0xFF0000FF));
        lines.setColorAt(1, QColor(0xFFD3D3D3));
        p.fillRect(QRect(0, kHeaderHeight + g, width(), kLineBand), lines);
        if (offersGrid_) {
            p.setPen(Qt::white);
            p.setFont(segoeFont(14, true, true));
            p.drawText(QRect(180, kHeaderHeight + g, width() - 190, kLineBand), Qt::AlignLeft | Qt::AlignVCenter, translate("Offers"));
        }
    }
}

void EditRecord::showGrid(int i)
{
    // Leaves before shown_ or the latches change, so the buttons keep matching the visible grid
    // when the record has no lines.
    if (!grids_[size_t(i)])
        return;
    // An edit open in the grid being left is committed first.
    if (LineGridView* leaving = grids_[size_t(shown_)])
        leaving->commitOpenEditor();
    shown_ = i;
    for (int k = 0; k < 2; ++k)
        if (grids_[size_t(k)])
            grids_[size_t(k)]->setVisible(k == i);
    stock_->setLatched(i == 0);
    labor_->setLatched(i == 1);
    update();
}

void EditRecord::updateMoveToStock()
{
    // The button exists for ORD alone. Its state is worked out at the start and again after each
    // move.
    if (moveToStock_)
        moveToStock_->setEnabled(!form_.table.isEmpty() && canMoveToStock(form_));
}

bool EditRecord::saveRecord()
{
    // Text still in an open editor has not reached form_ or the lines yet; without these commits
    // the save would miss the last entry.
    formView_->commitEdit();
    for (LineGridView* grid : {grids_[0], grids_[1], offersGrid_})
        if (grid)
            grid->commitOpenEditor();
    QList<EditorLines*> lines;
    // A set without a table name was not configured by setUpLines and is left out, such as the
    // second one of a PO.
    for (EditorLines& l : lineSets_)
        if (!l.config.table.isEmpty())
            lines << &l;
    if (offersGrid_)
        lines << &offerLines_;
    // The resolver opens the conflict dialog over this editor, so the call may wait for the user
    // before it returns.
    lastSave_ = saveRecordChecked(def_, form_, lines, conflictResolver(this));
    if (lastSave_ == SaveOutcome::Saved) {
        // What was written may hold their changes beside mine, and a record saved as new its id.
        for (LineGridModel* model : {models_[0], models_[1], offersModel_})
            if (model)
                model->load();
        readHeaderLook();
        formView_->update();
        update();
    }
    return lastSave_ == SaveOutcome::Saved;
}

void EditRecord::exportLines()
{
    if (!models_[0])
        return;
    const QString file = chooseExportFile(header_.title);
    if (file.isEmpty())
        return;
    QList<ExportLine> lines;
    // Taken from the lines in memory, so changes not yet saved are exported too.
    const LineGrid& grid = lineSets_[0].grid;
    for (int r = 0; r < grid.rowCount(); ++r)
        lines << ExportLine{grid.cell(r, 2), grid.cell(r, 1)};
    (void)exportLinesCsv(lines, file);
}

void EditRecord::okClicked()
{
    // Saved closes as accepted, and Dropped closes as rejected since nothing of the edit was
    // stored. With another outcome the editor stays open with the edits in place.
    if (saveRecord())
        accept();
    else if (lastSave_ == SaveOutcome::Dropped)
        reject();
}

void EditRecord::printRecord()
{
    // Printing goes by the number or id of the record, so the edits are saved first; without a
    // save nothing is printed.
    if (!saveRecord())
        return;
    if (is(def_.name, "PO") || is(def_.name, "CUSTOMER"))
        printOrderDocument(this, header_.title);
    else
        printRecordOf(this, def_.name, form_.id);
}

void EditRecord::buy() { buyFromVendor(header_.title, lineSets_[0].grid); }

void EditRecord::addLine()
{
    if (LineGridModel* edited = editedLines())
        edited->addLine();
}

void EditRecord::deleteLines()
{
    if (LineGridModel* edited = editedLines())
        edited->deleteMarkedLines();
}

void EditRecord::moveToStock()
{
    if (moveFinishedToStock(form_) == MoveResult::Moved)
        formView_->update();
    // Asked again whatever the result, as the form decides whether another move is possible.
    updateMoveToStock();
}

void EditRecord::openSchedule()
{
    showSchedule(this, header_.title);
    // Read again so that the grid does not go on showing the lines from before the schedule was
    // opened.
    if (models_[0])
        models_[0]->load();
}

void EditRecord::openPurchaseOrder(const QString& poNumber)
{
    const qint64 id = purchaseOrderId(poNumber);
    // A number without a purchase order opens nothing.
    if (id <= 0)
        return;
    // A second editor runs on top of this one. Its result is ignored and the lines are reloaded
    // either way, because its print button can save the order even if it is then cancelled.
    runEditRecord(this, QStringLiteral("PO"), id);
    formView_->recalcFormTotals();
    if (models_[0])
        models_[0]->load();
}

bool runEditRecord(QWidget* parent, const QString& table, qint64 id)
{
    // True means closed by OK after a save. False does not prove the record unchanged, since
    // printing saves without closing.
    EditRecord dlg(table, id, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace kestrum
