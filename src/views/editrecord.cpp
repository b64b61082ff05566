#include "views/editrecord.h"

#include "bom/assemblytree.h"
#include "data/appdata.h"
#include "exchange/csvexport.h"
#include "orders/linegridmodel.h"
#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"
#include "shell/graphicbutton.h"
#include "views/formview.h"
#include "views/tableview.h"
#include "views/viewwindows.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

namespace kestrum {

namespace {
constexpr int kHeaderHeight = 80;
constexpr int kLineBand = 50;

bool is(const QString& table, const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

TableDef definitionOf(const QString& table)
{
    if (const TableDef* def = appData().table(table))
        return *def;
    TableDef empty;
    empty.name = table;
    return empty;
}

QColor colour(const Rgb& c) { return QColor(c.red, c.green, c.blue); }
} // namespace

EditRecord::EditRecord(const QString& table, qint64 id, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("140"));
    setWindowTitle(translate("Edit Record"));
    dialogColours(this);
    QString shownTable = table;
    qint64 shownId = id;
    if (is(table, "BOM")) {
        shownTable = QStringLiteral("PART");
        shownId = partIdOfBomLine(id);
    }
    def_ = definitionOf(shownTable.toUpper());
    form_ = loadRecordById(def_, shownId);
    form_.table = form_.table.isEmpty() ? QString() : def_.name;
    header_ = recordHeader(RecordForm{def_.name, form_.id, form_.names, form_.values});
    formView_ = new FormView(def_, form_, this);
    setUpLines();
    setUpOffers();

    addButton(1, "OK", {40, 40});
    addButton(2, "CANCEL", {40, 40});
    addButton(9667, "PRINT", {40, 40});
    if (is(def_.name, "PO")) {
        addButton(7, "EXPORT", {40, 40});
        addButton(8118, "buy", {40, 40});
    }
    if (is(def_.name, "PO") || is(def_.name, "CUSTOMER") || offersGrid_) {
        addButton(5, "ADD", {40, 40});
        addButton(4, "DELETE", {40, 40});
    }
    if (is(def_.name, "ORD")) {
        addButton(7000, "Stock", {80, 40});
        addButton(7001, "Labor", {80, 40});
        addButton(7002, "Move to Stock", {160, 40});
        addButton(9666, "GANNT", {40, 40});
        button(7000)->setLatched(true);
        updateMoveToStock();
    }
    connect(formView_, &FormView::statusChanged, this, [this](const QString& status) {
        if (models_[0])
            models_[0]->setStatusOfAll(status);
    });
    resize(900, hasGrid() ? 720 : 560);
    layoutChildren();
}

EditRecord::~EditRecord()
{
    // The grids, the form and the models go before the lines and the record they show: an edit
    // still open when the editor closes may commit on its way out.
    for (TableView*& grid : grids_) {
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

void EditRecord::setUpOffers()
{
    if (!is(def_.name, "PART") || form_.table.isEmpty())
        return;
    offerLines_.config = lineConfig(LineKind::Offers, form_.field(QStringLiteral("Part #")));
    offersModel_ = new LineGridModel(offerLines_, form_, offerLinesDef(), this);
    offersModel_->load();
    offersGrid_ = new TableView(offersModel_, this);
    offersGrid_->setObjectName(QStringLiteral("offersGrid"));
}

void EditRecord::setUpLines()
{
    const QString number = header_.title;
    TableDef* items = appData().table(QStringLiteral("POITEMS"));
    TableDef* work = appData().table(QStringLiteral("WORKORDER"));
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
        return;
    }
    hasLines_ = true;
    const int count = is(def_.name, "ORD") ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        models_[size_t(i)] = new LineGridModel(lineSets_[size_t(i)], form_, i == 0 ? *items : *work, this);
        models_[size_t(i)]->load();
        grids_[size_t(i)] = new TableView(models_[size_t(i)], this);
        grids_[size_t(i)]->setVisible(i == 0);
        // A line's change reaches Sub-Total or Actual Labor; the totals built on them follow.
        connect(models_[size_t(i)], &LineGridModel::formChanged, formView_, &FormView::recalcFormTotals);
        connect(grids_[size_t(i)], &TableView::purchaseOrderClicked, this, &EditRecord::openPurchaseOrder);
    }
    if (is(def_.name, "ORD"))
        formView_->recalcFormTotals();
}

void EditRecord::addButton(int id, const char* text, QSize size)
{
    auto* b = new CGraphicButton(id, QString::fromLatin1(text), this);
    b->setFixedSize(size);
    connect(b, &CGraphicButton::command, this, &EditRecord::onCommand);
}

CGraphicButton* EditRecord::button(int id) const { return findChild<CGraphicButton*>(QString::number(id)); }

void EditRecord::layoutChildren()
{
    const int w = width();
    const int h = height();
    auto place = [this](int id, int x, int y) {
        if (CGraphicButton* b = button(id))
            b->move(x, y);
    };
    place(2, w - 60, 10);
    place(1, w - 120, 10);
    place(9667, w - 180, 10);
    place(8118, w - 240, 10);
    place(9666, w - 240, 10);
    place(7, w - 300, 10);
    if (!hasGrid()) {
        formView_->setGeometry(0, kHeaderHeight, w, h - kHeaderHeight);
        return;
    }
    const int g = (h - kHeaderHeight) / 2;
    formView_->setGeometry(0, kHeaderHeight, w, g);
    const int y = kHeaderHeight + g + 5;
    place(5, 10, y);
    place(4, 90, y);
    place(7000, 10, y);
    place(7001, 125, y);
    place(7002, 240, y);
    for (TableView* grid : {grids_[0], grids_[1], offersGrid_})
        if (grid)
            grid->setGeometry(0, kHeaderHeight + g + kLineBand, w, g - kLineBand);
}

void EditRecord::resizeEvent(QResizeEvent*) { layoutChildren(); }

void EditRecord::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    // A part's band takes the colours of its status, as its bill's header does.
    StatusColours colours{Rgb{0, 0, 255}, Rgb{0xA4, 0xA4, 0xBE}};
    if (is(def_.name, "PART") && !form_.table.isEmpty())
        colours = applyStatusColours(header_.title, colours);
    QLinearGradient band(0, 0, 0, kHeaderHeight);
    band.setColorAt(0, colour(colours.text));
    band.setColorAt(1, colour(colours.background));
    p.fillRect(QRect(0, 0, width(), kHeaderHeight), band);
    const QRectF square(5, 5, 70, 70);
    const QString picture = header_.picture.isEmpty() ? QString() : appData().picturesFolder() + QLatin1Char('/') + QFileInfo(header_.picture).fileName();
    const QPixmap image = picture.isEmpty() ? QPixmap() : QPixmap(picture);
    if (!image.isNull()) {
        QRectF box = square;
        fitImageRect(image.width(), image.height(), box);
        p.drawPixmap(box, image, image.rect());
    } else if (header_.icon >= 0) {
        art::drawCell(p, art::MenuPictures, header_.icon, square);
    }
    const QRect text(80, 8, std::max(0, width() - 80 - 120 - (hasLines_ ? 180 : 120)), 64);
    p.setPen(Qt::white);
    p.setFont(segoeFont(16, true, true));
    p.drawText(text.adjusted(0, 0, 0, -34), Qt::AlignLeft | Qt::AlignVCenter, header_.title);
    p.setFont(segoeFont(11, false, true));
    p.drawText(text.adjusted(0, 32, 0, 0), Qt::AlignLeft | Qt::AlignTop, header_.subtitle);
    if (hasGrid()) {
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
    if (!grids_[size_t(i)])
        return;
    // An edit open in the grid being left is committed first.
    if (TableView* leaving = grids_[size_t(shown_)])
        leaving->commitOpenEditor();
    shown_ = i;
    for (int k = 0; k < 2; ++k)
        if (grids_[size_t(k)])
            grids_[size_t(k)]->setVisible(k == i);
    button(7000)->setLatched(i == 0);
    button(7001)->setLatched(i == 1);
    update();
}

void EditRecord::updateMoveToStock()
{
    if (CGraphicButton* b = button(7002))
        b->setEnabled(!form_.table.isEmpty() && canMoveToStock(form_));
}

bool EditRecord::saveRecord()
{
    formView_->commitEdit();
    for (TableView* grid : {grids_[0], grids_[1], offersGrid_})
        if (grid)
            grid->commitOpenEditor();
    QList<const EditorLines*> lines;
    for (const EditorLines& l : lineSets_)
        if (!l.config.table.isEmpty())
            lines << &l;
    if (offersGrid_)
        lines << &offerLines_;
    return kestrum::saveRecord(def_, form_, lines);
}

void EditRecord::exportLines()
{
    if (!models_[0])
        return;
    const QString file = chooseExportFile(header_.title);
    if (file.isEmpty())
        return;
    QList<ExportLine> lines;
    const LineGrid& grid = lineSets_[0].grid;
    for (int r = 0; r < grid.rowCount(); ++r)
        lines << ExportLine{grid.cell(r, 2), grid.cell(r, 1)};
    (void)exportLinesCsv(lines, file);
}

void EditRecord::onCommand(int id)
{
    const ViewWindows& views = viewWindows();
    switch (id) {
    case 1:
        if (saveRecord())
            accept();
        break;
    case 2:
        reject();
        break;
    case 9667:
        if (!saveRecord())
            break;
        if ((is(def_.name, "PO") || is(def_.name, "CUSTOMER")) && views.printPurchaseOrder)
            views.printPurchaseOrder(this, header_.title);
        else if (views.printRecord)
            views.printRecord(this, def_.name, form_.id);
        break;
    case 7:
        exportLines();
        break;
    case 8118:
        buyFromVendor(header_.title, lineSets_[0].grid);
        break;
    case 5:
        if (LineGridModel* edited = editedLines())
            edited->addLine();
        break;
    case 4:
        if (LineGridModel* edited = editedLines())
            edited->deleteMarkedLines();
        break;
    case 7000:
    case 7001:
        showGrid(id - 7000);
        break;
    case 7002:
        if (moveFinishedToStock(form_) == MoveResult::Moved)
            formView_->update();
        updateMoveToStock();
        break;
    case 9666:
        if (views.showSchedule)
            views.showSchedule(this, header_.title);
        if (models_[0])
            models_[0]->load();
        break;
    default:
        break;
    }
}

void EditRecord::openPurchaseOrder(const QString& poNumber)
{
    const qint64 id = purchaseOrderId(poNumber);
    if (id <= 0)
        return;
    runEditRecord(this, QStringLiteral("PO"), id);
    formView_->recalcFormTotals();
    if (models_[0])
        models_[0]->load();
}

bool runEditRecord(QWidget* parent, const QString& table, qint64 id)
{
    EditRecord dlg(table, id, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace kestrum
