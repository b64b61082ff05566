#include "views/bomview.h"

#include "bom/assemblytree.h"
#include "bom/gridsummary.h"
#include "bom/linerules.h"
#include "bom/partdialogs.h"
#include "bom/recordmodel.h"
#include "bom/rollup.h"
#include "data/appdata.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "platform/language.h"
#include "reports/dashboardview.h"
#include "shell/artwork.h"
#include "shell/drawing.h"
#include "views/celleditor.h"
#include "views/columnpicker.h"
#include "views/createorderdialog.h"
#include "views/editrecord.h"
#include "views/printing.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kestrum {

using namespace panelgeom;

namespace {

const QColor kConnectorColours[8] = {QColor(255, 0, 0),   QColor(0, 128, 0),     QColor(0, 0, 255),     QColor(255, 165, 0),
                                     QColor(0, 139, 139), QColor(0, 255, 255),   QColor(245, 222, 179), QColor(238, 130, 238)};

int menuCell(const QString& table)
{
    static const QStringList order{QStringLiteral("BOM"), QStringLiteral("TASK"), QStringLiteral("PART"), QStringLiteral("ORD"),
                                   QStringLiteral("VENDOR"), QStringLiteral("PO"), QStringLiteral("CUSTOMER")};
    return int(order.indexOf(table));
}

QColor colourOf(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

QPixmap headerPicture(const QString& name)
{
    const QString file = QFileInfo(name.trimmed()).fileName();
    if (file.isEmpty() || file == QLatin1String(".."))
        return {};
    const QString path = QDir(appData().picturesFolder()).filePath(file);
    const QString key = QStringLiteral("header:") + path;
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    QImage img;
    if (!img.load(path))
        return {};
    img = img.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    // Near-white becomes transparent, so a photographed part sits on the header band.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qRed(line[x]) >= 225 && qGreen(line[x]) >= 225 && qBlue(line[x]) >= 225)
                line[x] = qRgba(0, 0, 0, 0);
    }
    pm = QPixmap::fromImage(img);
    QPixmapCache::insert(key, pm);
    return pm;
}

// A box (no picture) or a picture with a question mark (a picture that does not load).
void drawPlaceholder(QPainter& p, const QRectF& r, bool missing)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF b = r.adjusted(14, 14, -14, -14);
    if (missing) {
        p.drawRect(b);
        p.setFont(segoeFont(36, true, true));
        p.drawText(b, Qt::AlignCenter, QStringLiteral("?"));
    } else {
        QPainterPath box;
        box.moveTo(b.left(), b.top() + b.height() / 4);
        box.lineTo(b.center().x(), b.top());
        box.lineTo(b.right(), b.top() + b.height() / 4);
        box.lineTo(b.right(), b.bottom() - b.height() / 4);
        box.lineTo(b.center().x(), b.bottom());
        box.lineTo(b.left(), b.bottom() - b.height() / 4);
        box.closeSubpath();
        box.moveTo(b.left(), b.top() + b.height() / 4);
        box.lineTo(b.center().x(), b.top() + b.height() / 2);
        box.lineTo(b.right(), b.top() + b.height() / 4);
        box.moveTo(b.center().x(), b.top() + b.height() / 2);
        box.lineTo(b.center().x(), b.bottom());
        p.drawPath(box);
    }
    p.restore();
}

// The two command icons of a bill panel: a table with a double arrow, and charts.
void drawCommandIcon(QPainter& p, const QRectF& r, int which)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(QColor(255, 255, 255, 60));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRoundedRect(r, 5, 5);
    const QRectF in = r.adjusted(6, 6, -6, -6);
    if (which == 0) {
        p.drawRect(in.adjusted(0, 0, 0, -6));
        p.drawLine(QPointF(in.left(), in.top() + 6), QPointF(in.right(), in.top() + 6));
        p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom() - 6));
        const qreal y = in.bottom() - 1;
        p.drawLine(QPointF(in.left(), y), QPointF(in.right(), y));
        p.drawLine(QPointF(in.left(), y), QPointF(in.left() + 4, y - 3));
        p.drawLine(QPointF(in.right(), y), QPointF(in.right() - 4, y - 3));
    } else {
        p.setBrush(Qt::white);
        const qreal w = in.width() / 5;
        const qreal heights[3] = {0.45, 0.8, 0.6};
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(in.left() + w * (2 * i) + w / 2, in.bottom() - in.height() * heights[i], w, in.height() * heights[i]));
    }
    p.restore();
}

void drawMagnifier(QPainter& p, const QRectF& r, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF lens(r.left() + 2, r.top() + 2, r.width() * 0.6, r.height() * 0.6);
    p.drawEllipse(lens);
    p.drawLine(lens.center() + QPointF(lens.width() * 0.35, lens.height() * 0.35), r.bottomRight() - QPointF(2, 2));
    p.restore();
}

class Canvas : public QAbstractScrollArea {
public:
    explicit Canvas(QWidget* parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("gridCanvas"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setMouseTracking(true);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
        horizontalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setPageStep(1000);
        verticalScrollBar()->setSingleStep(20);
        verticalScrollBar()->setPageStep(200);
    }

protected:
    // Paint, mouse and wheel of the viewport are the view's: it watches the viewport.
    void scrollContentsBy(int, int) override { viewport()->update(); }
};

} // namespace

BomView::BomView(QWidget* parent) : GridPane(parent)
{
    setObjectName(QStringLiteral("bomView"));
    canvas_ = new Canvas(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(canvas_);
    canvas_->viewport()->installEventFilter(this);
    canvas_->installEventFilter(this);
    search_ = new QLineEdit(canvas_->viewport());
    search_->setObjectName(QStringLiteral("1010"));
    search_->setFrame(false);
    search_->setFont(segoeFont(12, false, true));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
    search_->hide();
    connect(search_, &QLineEdit::textChanged, this, [this] {
        flatMarks_.clear();
        canvas_->verticalScrollBar()->setValue(0);
        reload();
    });
    connect(canvas_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEditor(); });
    connect(canvas_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEditor(); });
    connect(&delegate_, &CellDelegate::commitData, this, [this](QWidget* ed) {
        if (ed == editor_)
            commitEditor();
    });
    connect(&delegate_, &CellDelegate::closeEditor, this, [this](QWidget* ed) {
        if (ed == editor_)
            cancelEditor();
    });
    state_.table = table_;
    state_.hooks.reloadGrid = [this] { reload(); };
    state_.hooks.repaint = [this] {
        summaries_.clear();
        marksFromState();
        canvas_->viewport()->repaint();
    };
    state_.hooks.refillTree = [this](const QString& select) { emit treeRefillRequested(select); };
    state_.hooks.copyPart = [this](const QString& source) { emit copyPartRequested(source); };
    state_.hooks.createOrder = [this] { runCreateOrder(this); };
    retranslate();
}

BomView::~BomView()
{
    // The editor's focus-out must not commit into a view being torn down.
    committing_ = true;
    delete editor_;
}

bool BomView::perAssembly() const { return table_ == QLatin1String("BOM") || table_ == QLatin1String("TASK"); }

void BomView::setTable(const QString& table)
{
    if (table == table_)
        return;
    cancelEditor();
    table_ = table;
    state_.table = table;
    state_.panels.clear();
    flatMarks_.clear();
    sort_ = 0;
    canvas_->verticalScrollBar()->setValue(0);
    canvas_->horizontalScrollBar()->setValue(0);
}

void BomView::setCurrentAssembly(const QString& name) { state_.currentAssembly = name; }

void BomView::activateFirstPanel()
{
    for (qsizetype i = 0; i < state_.panels.size(); ++i)
        state_.panels[i].active = i == 0;
}

void BomView::clearSearch() { search_->clear(); }

void BomView::retranslate()
{
    search_->setPlaceholderText(translate("Search"));
    canvas_->viewport()->update();
}

void BomView::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    GridPane::changeEvent(e);
}

void BomView::focusSearch()
{
    if (!perAssembly()) {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    }
}

RecordModel* BomView::panelModel(int panel) const { return models_.value(panel); }

RecordModel* BomView::modelFor(int panel)
{
    while (models_.size() <= panel) {
        auto* m = new RecordModel(this);
        const int index = int(models_.size());
        m->setGrid(&state_);
        m->setMarks([this, index](int row, qint64 id) {
            if (!perAssembly())
                return flatMarks_.value(id);
            return mark(index, row);
        });
        models_ << m;
    }
    return models_[panel];
}

int BomView::mark(int panel, int row) const
{
    if (panel < 0 || panel >= state_.panels.size())
        return 0;
    if (!perAssembly())
        return models_.isEmpty() ? 0 : flatMarks_.value(models_[0]->rowId(row));
    const BomPanel& p = state_.panels[panel];
    // The panel's rows as last built; a row added since has no mark.
    const qint64 id = models_.value(panel) ? models_[panel]->rowId(row) : -1;
    const qsizetype at = p.rowIds.indexOf(id);
    return at >= 0 && at < p.marks.size() ? p.marks[at] : 0;
}

int BomView::visibleRows() const
{
    const qreal h = canvas_->viewport()->height() - 2 * Margin - HeaderBand - 2 * Margin - RowHeight;
    return qMax(1, int(h / RowHeight));
}

int BomView::rowOffset() const { return perAssembly() ? 0 : canvas_->verticalScrollBar()->value() / int(RowHeight); }

void BomView::buildColumns()
{
    columns_.clear();
    columnDefIndex_.clear();
    TableDef* def = appData().table(table_);
    if (!def)
        return;
    const bool compact = table_ == QLatin1String("BOM") && !fullColumns_;
    for (int i = 0; i < def->columnCount(); ++i) {
        ColumnDef& c = def->columns[i];
        const bool shown = compact ? (c.name == QLatin1String("Item") || c.name == QLatin1String("Part #") || c.name == QLatin1String("Description"))
                                   : c.visible != 0;
        if (!shown)
            continue;
        // Narrower than its name allows: the stored width is raised too.
        c.width = qint16(qMax<int>(c.width, minimumColumnWidth(c.name)));
        columns_ << c;
        columnDefIndex_ << i;
    }
}

void BomView::reload()
{
    if (committing_ && editor_)
        return;
    Database::Scope scope;
    summaries_.clear();
    if (perAssembly())
        sort_ = 0;
    buildColumns();
    state_.table = table_;
    if (perAssembly()) {
        reloadPanels(state_);
        for (qsizetype i = 0; i < state_.panels.size(); ++i) {
            RowSource s;
            s.table = table_;
            s.matchColumn = QStringLiteral("Assembly");
            s.matchValue = state_.panels[i].assembly;
            s.orderColumn = table_ == QLatin1String("BOM") ? QStringLiteral("Item") : QStringLiteral("Task #");
            modelFor(int(i))->setSource(s, columns_);
        }
    } else {
        BomPanel all;
        all.active = true;
        state_.panels = {all};
        RowSource s;
        s.table = table_;
        s.search = search_->text();
        s.sortColumn = sort_;
        modelFor(0)->setSource(s, columns_);
    }
    // A bill shown afresh acts on its own panel until another one is clicked.
    if (state_.firstActivePanel() < 0 && !state_.panels.isEmpty())
        state_.panels[0].active = true;
    relayout();
    canvas_->viewport()->update();
}

void BomView::relayout()
{
    QList<PanelShape> shapes;
    for (qsizetype i = 0; i < state_.panels.size(); ++i) {
        const BomPanel& p = state_.panels[i];
        if (perAssembly())
            shapes << PanelShape{int(p.rowIds.size()), p.parentPanel, p.parentRow};
        else
            shapes << PanelShape{qMin(models_[0]->rowCount(), visibleRows()), -1, -1};
    }
    QList<qreal> widths;
    for (const ColumnDef& c : columns_)
        widths << c.width;
    layout_ = layoutPanels(shapes, widths);
    titleLinks_ = QList<QRectF>(layout_.panels.size());
    setScrollRanges();
}

void BomView::setScrollRanges()
{
    QScrollBar* h = canvas_->horizontalScrollBar();
    QScrollBar* v = canvas_->verticalScrollBar();
    const QSize view = canvas_->viewport()->size();
    h->setPageStep(view.width());
    h->setRange(0, qMax(0, int(layout_.right + Margin) - view.width()));
    if (perAssembly()) {
        v->setPageStep(view.height());
        v->setRange(0, qMax(0, int(layout_.bottom + Margin) - view.height()));
    } else {
        // The vertical position picks the first row drawn; the header stays in place.
        const int rows = models_.isEmpty() ? 0 : models_[0]->rowCount();
        v->setPageStep(visibleRows() * int(RowHeight));
        v->setRange(0, qMax(0, rows - visibleRows()) * int(RowHeight));
    }
    v->setSingleStep(int(RowHeight));
}

QPointF BomView::layoutPoint(const QPoint& p) const
{
    const int dy = perAssembly() ? canvas_->verticalScrollBar()->value() : 0;
    return QPointF(p.x() + canvas_->horizontalScrollBar()->value(), p.y() + dy);
}

QPoint BomView::viewportPoint(const QPointF& lp) const
{
    const int dy = perAssembly() ? canvas_->verticalScrollBar()->value() : 0;
    return QPoint(int(lp.x()) - canvas_->horizontalScrollBar()->value(), int(lp.y()) - dy);
}

QRectF BomView::commandIcon(int panel, int which) const
{
    const QRectF& r = layout_.panels.value(panel);
    return QRectF(r.right() - (which == 0 ? 84 : 42), r.y() + 10, 32, 32);
}

QRectF BomView::clearIcon() const
{
    if (layout_.panels.isEmpty() || perAssembly() || search_->text().isEmpty())
        return {};
    const QRectF& r = layout_.panels[0];
    const QRectF box(r.right() - 350, r.y() + 30, 200, 30);
    return QRectF(box.right() - 24, box.y() + 5, 20, 20);
}

// ---- painting ----

void BomView::paintCanvas(QPainter& p)
{
    const QSize view = canvas_->viewport()->size();
    const QPoint origin = viewportPoint(QPointF(0, 0));
    const qreal h = qMax<qreal>(view.height(), layout_.bottom + 50);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(115, 115, 115));
    bg.setColorAt(1, QColor(0, 0, 128));
    p.fillRect(QRect(QPoint(0, 0), view), bg);
    p.fillRect(QRect(0, 0, view.width(), 2), QColor(128, 128, 128));
    p.translate(origin);
    const QRectF visible(-origin, QSizeF(view));
    Database::Scope scope;
    for (int i = 0; i < layout_.panels.size(); ++i)
        if (layout_.panels[i].intersects(visible))
            paintPanel(p, i);
    if (perAssembly())
        paintConnectors(p);
    // The search box sits in the header of the single panel of a flat table.
    if (!perAssembly() && !layout_.panels.isEmpty()) {
        const QRectF& r = layout_.panels[0];
        const QRectF box(r.right() - 350, r.y() + 30, 200, 30);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(64, 64, 64, 64), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 10, 10);
        drawMagnifier(p, QRectF(box.x() + 6, box.y() + 6, 18, 18), QColor(64, 64, 64));
        if (!search_->text().isEmpty()) {
            const QRectF c = clearIcon();
            p.setPen(QPen(QColor(96, 96, 96), 2));
            p.drawEllipse(c.adjusted(2, 2, -2, -2));
            p.drawLine(c.topLeft() + QPointF(7, 7), c.bottomRight() - QPointF(7, 7));
            p.drawLine(QPointF(c.right() - 7, c.top() + 7), QPointF(c.left() + 7, c.bottom() - 7));
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        const QRect edit(viewportPoint(QPointF(box.x() + 28, box.y() + 5)), QSize(int(box.width()) - 56, 20));
        if (search_->geometry() != edit)
            search_->setGeometry(edit);
        search_->show();
    } else {
        search_->hide();
    }
}

void BomView::paintConnectors(QPainter& p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const PanelLayout::Connector& c : layout_.connectors) {
        // Horizontal, a rounded bend, vertical, a second bend, horizontal.
        const qreal r = qMin<qreal>(10, qAbs(c.to.y() - c.from.y()) / 2);
        const qreal dir = c.to.y() >= c.from.y() ? 1 : -1;
        QPainterPath path(c.from);
        path.lineTo(c.bendX - r, c.from.y());
        path.quadTo(c.bendX, c.from.y(), c.bendX, c.from.y() + dir * r);
        path.lineTo(c.bendX, c.to.y() - dir * r);
        path.quadTo(c.bendX, c.to.y(), c.bendX + r, c.to.y());
        path.lineTo(c.to);
        p.setPen(QPen(kConnectorColours[c.colour], 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    p.restore();
}

void BomView::paintPanel(QPainter& p, int panel)
{
    const QRectF r = layout_.panels[panel];
    RecordModel* model = models_.value(panel);
    if (!model)
        return;
    const int first = rowOffset();
    const int rows = perAssembly() ? int(state_.panels[panel].rowIds.size()) : qMin(visibleRows(), qMax(0, model->rowCount() - first));
    model->reread(first, qMax(rows, 1));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(211, 211, 211));
    p.drawRoundedRect(r, 20, 20);
    // The header band: blue to light grey, or the colours of the assembly's status.
    StatusColours colours{{0, 0, 255}, {211, 211, 211}};
    if (table_ == QLatin1String("BOM"))
        colours = applyStatusColours(state_.panels[panel].assembly, colours);
    QLinearGradient band(r.topLeft(), QPointF(r.x(), r.y() + 150));
    band.setColorAt(0, colourOf(colours.text));
    band.setColorAt(1, colourOf(colours.background));
    p.setBrush(band);
    QPainterPath clip;
    clip.addRoundedRect(r, 20, 20);
    p.setClipPath(clip);
    p.drawRoundedRect(QRectF(r.x(), r.y(), r.width(), 150), 20, 20);
    p.setClipping(false);
    p.setBrush(QColor(211, 211, 211));
    p.drawRect(QRectF(r.x(), r.y() + HeaderBand + Margin / 2, r.width(), r.height() - HeaderBand - Margin / 2 - 20));
    p.drawRoundedRect(QRectF(r.x(), r.bottom() - 40, r.width(), 40), 20, 20);
    if (state_.panels[panel].active) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::red, 4));
        p.drawRoundedRect(r, 20, 20);
    }
    p.restore();

    // Column header row.
    const QRectF selector = layout_.cellRect(panel, -1, -1);
    QLinearGradient head(selector.topLeft(), selector.bottomLeft());
    head.setColorAt(0, QColor(180, 180, 255));
    head.setColorAt(1, QColor(96, 96, 110));
    p.setFont(segoeFont(14, true, true));
    p.setPen(QPen(Qt::black, 1));
    p.fillRect(selector, head);
    p.drawRect(selector);
    for (int c = 0; c < columns_.size(); ++c) {
        const QRectF cell = layout_.cellRect(panel, -1, c);
        p.fillRect(cell, head);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(cell);
        QRectF text = cell.adjusted(2, 0, -2, 0);
        if (sort_ != 0 && qAbs(sort_) == c + 1 && !perAssembly()) {
            // A white triangle in a square: down ascending, up descending.
            const QRectF sq(cell.right() - 18, cell.y() + 2, 16, 16);
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(sq);
            QPolygonF tri;
            if (sort_ > 0)
                tri << QPointF(sq.left() + 3, sq.top() + 5) << QPointF(sq.right() - 3, sq.top() + 5) << QPointF(sq.center().x(), sq.bottom() - 4);
            else
                tri << QPointF(sq.left() + 3, sq.bottom() - 5) << QPointF(sq.right() - 3, sq.bottom() - 5) << QPointF(sq.center().x(), sq.top() + 4);
            p.setBrush(Qt::white);
            p.drawPolygon(tri);
            p.restore();
            text.setRight(sq.left());
        }
        p.drawText(text, Qt::AlignCenter, p.fontMetrics().elidedText(translate(columns_[c].name), Qt::ElideRight, int(text.width())));
    }

    // Rows through the shared cell painter.
    QStyleOptionViewItem option;
    option.font = segoeFont(12, false, true);
    for (int row = 0; row < rows; ++row) {
        const int modelRow = first + row;
        const int m = mark(panel, modelRow);
        const QRectF sel = layout_.cellRect(panel, row, -1);
        CellDelegate::paintRowFill(p, sel, m, modelRow);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(sel);
        for (int c = 0; c < columns_.size(); ++c) {
            option.rect = layout_.cellRect(panel, row, c).toRect();
            delegate_.paint(&p, option, model->index(modelRow, c));
        }
    }
    paintHeader(p, panel);
}

void BomView::paintHeader(QPainter& p, int panel)
{
    const QRectF r = layout_.panels[panel];
    const BomPanel& bp = state_.panels[panel];
    const PanelHeader header = panelHeader(table_, bp.assembly);
    const QRectF picture(r.x() + 10, r.y() + 5, 80, 80);
    if (header.fixedTitle) {
        art::drawCell(p, art::MenuPictures, menuCell(table_), picture);
    } else if (header.picture.trimmed().isEmpty()) {
        drawPlaceholder(p, picture, false);
    } else {
        const QPixmap pm = headerPicture(header.picture);
        if (pm.isNull()) {
            drawPlaceholder(p, picture, true);
        } else {
            QRectF box = picture;
            fitImageRect(pm.width(), pm.height(), box);
            p.drawPixmap(box, pm, pm.rect());
        }
    }
    p.setFont(segoeFont(24, true, true));
    p.setPen(Qt::white);
    const qreal titleX = picture.right() + 10;
    // The title keeps clear of the command icons (and the title link after it).
    const qreal titleRoom = (table_ == QLatin1String("BOM") ? commandIcon(panel, 0).left() - 30 : r.right() - 10) - titleX;
    const QString title = p.fontMetrics().elidedText(header.fixedTitle ? translate(header.title) : header.title, Qt::ElideRight,
                                                     int(qMax<qreal>(titleRoom, 20)));
    const QRectF titleRect(titleX, r.y() + 10, p.fontMetrics().horizontalAdvance(title) + 4, 34);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    qreal titleRight = titleRect.right();
    if (table_ == QLatin1String("BOM")) {
        const QRectF link(titleRight + 4, titleRect.y() + 8, 18, 18);
        CellDelegate::paintLinkIcon(p, link, 0, Qt::white);
        titleLinks_[panel] = link;
        titleRight = link.right();
    }
    p.setFont(segoeFont(12, false, true));
    const QString subtitle = header.fixedTitle ? translate(header.subtitle) : header.subtitle;
    // The subtitle takes up to two lines under the title; the figures start after both.
    const qreal subtitleWidth = qMin<qreal>(p.fontMetrics().horizontalAdvance(subtitle) + 4, qMax<qreal>(titleRight - titleX, 200));
    p.drawText(QRectF(titleX, titleRect.bottom(), subtitleWidth, 32), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle);
    titleRight = qMax(titleRight, titleX + subtitleWidth);

    qreal right = r.right() - 10;
    if (table_ == QLatin1String("BOM")) {
        drawCommandIcon(p, commandIcon(panel, 0), 0);
        drawCommandIcon(p, commandIcon(panel, 1), 1);
        right = commandIcon(panel, 0).left() - 5;
    } else if (!perAssembly()) {
        right = r.right() - 355;
    }
    // Summary figures: left out when the row does not fit.
    if (!summaries_.contains(panel)) {
        if (perAssembly()) {
            summaries_.insert(panel, panelSummary(table_, bp.assembly, bp.labor, QString()));
        } else if (!summaryPending_) {
            // A flat table's figure sums every row that passes the filter: it follows the rows
            // in the next paint rather than holding up the first one.
            summaryPending_ = true;
            QTimer::singleShot(0, this, [this] {
                summaryPending_ = false;
                if (summaries_.contains(0) || models_.isEmpty() || state_.panels.isEmpty())
                    return;
                summaries_.insert(0, panelSummary(table_, QString(), 0.0f, models_[0]->whereClause()));
                canvas_->viewport()->update();
            });
        }
    }
    const QList<SummaryFigure> figures = summaries_.value(panel);
    const qreal needed = figures.size() * 126 + qMax<qsizetype>(0, figures.size() - 1) * 5;
    qreal x = titleRight + 15;
    if (figures.isEmpty() || x + needed > right)
        return;
    const qreal cy = r.y() + HeaderBand / 2 + 5;
    for (const SummaryFigure& f : figures) {
        qreal tx = x;
        if (f.icon) {
            const QRectF icon(x, cy - 21, 42, 42);
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(QColor(255, 255, 255, 50));
            p.drawEllipse(icon.adjusted(4, 4, -4, -4));
            p.setFont(segoeFont(16, true, true));
            p.drawText(icon, Qt::AlignCenter, f.label.left(1));
            p.restore();
            tx += 46;
        }
        p.setFont(segoeFont(14, true, true));
        p.setPen(Qt::white);
        p.drawText(QRectF(tx, cy - 20, x + 126 - tx, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(translate(f.label), Qt::ElideRight, int(x + 126 - tx)));
        p.setPen(QColor(0, 255, 255));
        p.drawText(QRectF(tx, cy, x + 126 - tx, 20), Qt::AlignLeft | Qt::AlignVCenter, f.value);
        x += 131;
    }
}

// ---- input ----

bool BomView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvas_->viewport()) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter p(canvas_->viewport());
            paintCanvas(p);
            return true;
        }
        case QEvent::MouseButtonPress:
            mousePress(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            mouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            if (drag_.column >= 0) {
                drag_.column = -1;
                if (const TableDef* def = appData().table(table_))
                    saveTableDisplay(*def, table_);
            }
            return true;
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(event);
            const int steps = w->angleDelta().y() / 120;
            QScrollBar* v = canvas_->verticalScrollBar();
            v->setValue(v->value() - steps * int(RowHeight));
            return true;
        }
        case QEvent::Resize:
            relayout();
            return false;
        default:
            break;
        }
    } else if (watched == canvas_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        // "." deletes and "-" inserts only as keys of their own: right after a digit they are
        // the rest of a number being typed ("2.5", "1-"), and do nothing here.
        const bool inNumber = typedAt_.isValid() && typedAt_.elapsed() < 1500;
        const bool digit = text.size() == 1 && text[0].isDigit();
        if (digit || (inNumber && (text == QLatin1String(".") || text == QLatin1String(","))))
            typedAt_.start();
        else if (!text.isEmpty())
            typedAt_.invalidate();
        if ((text == QLatin1String(".") || text == QLatin1String("-")) && !editor_ && !inNumber) {
            if (text == QLatin1String("."))
                deleteRequest();
            else
                insertRequest();
            return true;
        }
    }
    return GridPane::eventFilter(watched, event);
}

void BomView::mouseMove(QMouseEvent* e)
{
    const QPointF lp = layoutPoint(e->position().toPoint());
    if (drag_.column >= 0 && (e->buttons() & Qt::LeftButton)) {
        TableDef* def = appData().table(table_);
        if (!def)
            return;
        const int width = drag_.startWidth + int(lp.x() - drag_.startX);
        def->columns[columnDefIndex_[drag_.column]].width = qint16(qBound(1, width, 32000));
        reload();
        return;
    }
    const PanelLayout::Hit hit = layout_.hitTest(lp);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hit.border >= 0) {
        shape = Qt::SplitHCursor;
    } else if (hit.panel >= 0 && table_ == QLatin1String("BOM") && titleLinks_.value(hit.panel).contains(lp)) {
        shape = Qt::PointingHandCursor;
    } else if (hit.panel >= 0 && hit.row >= 0 && hit.column >= 0 && models_.value(hit.panel)
               && models_[hit.panel]->index(0, hit.column).data(RecordModel::LinkKindRole).toInt() >= 0) {
        shape = Qt::PointingHandCursor;
    }
    canvas_->viewport()->setCursor(shape);
}

void BomView::mousePress(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    canvas_->setFocus(Qt::MouseFocusReason);
    const QPointF lp = layoutPoint(e->position().toPoint());
    const PanelLayout::Hit hit = layout_.hitTest(lp);
    if (hit.border >= 0) {
        drag_ = {hit.border, lp.x(), columns_[hit.border].width};
        return;
    }
    if (!clearIcon().isNull() && clearIcon().contains(lp)) {
        search_->clear();
        return;
    }
    if (hit.panel >= 0 && hit.row == -1 && hit.column >= 0 && !perAssembly()) {
        const QRectF cell = layout_.cellRect(hit.panel, -1, hit.column);
        if (lp.x() > cell.left() + ResizeGrip && lp.x() < cell.right() - ResizeGrip) {
            const int k = hit.column + 1;
            sort_ = qAbs(sort_) == k ? -sort_ : k;
            reload();
            return;
        }
    }
    commitEditor();
    if (hit.panel < 0 || hit.panel >= state_.panels.size())
        return;
    bool changed = false;
    for (qsizetype i = 0; i < state_.panels.size(); ++i) {
        changed = changed || state_.panels[i].active != (i == hit.panel);
        state_.panels[i].active = i == hit.panel;
    }
    if (changed)
        canvas_->viewport()->update();
    const BomPanel& panel = state_.panels[hit.panel];
    if (table_ == QLatin1String("BOM")) {
        if (titleLinks_.value(hit.panel).contains(lp)) {
            openRecord(QStringLiteral("PART"), partRowId(panel.assembly));
            loadAssemblies(assemblyList());
            emit treeRefillRequested(state_.currentAssembly);
            return;
        }
        if (commandIcon(hit.panel, 0).contains(lp)) {
            fullColumns_ = !fullColumns_;
            reload();
            return;
        }
        if (commandIcon(hit.panel, 1).contains(lp)) {
            ProductDashboard dashboard(panel.assembly, panel.labor, this);
            dashboard.exec();
            return;
        }
    }
    if (hit.row < 0)
        return;
    const int row = hit.row + rowOffset();
    RecordModel* model = models_.value(hit.panel);
    if (!model || row >= model->rowCount())
        return;
    if (hit.column == -1)
        selectRow(hit.panel, row, e->modifiers());
    else if (hit.column >= 0)
        cellClicked(hit.panel, row, hit.column, lp);
}

void BomView::openRecord(const QString& table, qint64 id)
{
    if (id < 0)
        return;
    runEditRecord(this, table, id);
    if (table_ == QLatin1String("BOM"))
        rollUpPanels(state_.panels);
    canvas_->viewport()->update();
}

void BomView::cellClicked(int panel, int row, int column, const QPointF& point)
{
    RecordModel* model = models_[panel];
    const ColumnDef& c = columns_[column];
    const qint64 id = model->rowId(row);
    CellEditor::CellAt at;
    at.table = table_;
    at.column = c.name;
    at.rowId = id;
    at.readOnly = c.readOnly != 0;
    at.text = model->storedText(id, c.name);
    const QRectF cell = layout_.cellRect(panel, row - rowOffset(), column);
    at.cell = QRect(viewportPoint(cell.topLeft()), cell.size().toSize());
    at.point = viewportPoint(point);
    const CellEditor::Click click = CellEditor::onCellClick(this, at);
    switch (click.action) {
    case CellEditor::Click::Edit:
        openEditor(panel, row, column);
        break;
    case CellEditor::Click::Commit:
        model->setData(model->index(row, column), click.value);
        summaries_.clear();
        canvas_->viewport()->update();
        break;
    case CellEditor::Click::Decline:
        if (c.name == QLatin1String("Vendor") && table_ != QLatin1String("VENDOR"))
            openRecord(QStringLiteral("VENDOR"), vendorRowId(at.text));
        else
            openRecord(table_, id);
        break;
    case CellEditor::Click::Nothing:
        break;
    }
}

void BomView::selectRow(int panel, int row, Qt::KeyboardModifiers modifiers)
{
    RecordModel* model = models_[panel];
    const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier;
    if (perAssembly()) {
        BomPanel& bp = state_.panels[panel];
        const qsizetype at = bp.rowIds.indexOf(model->rowId(row));
        if (at < 0)
            return;
        if (shift) {
            const qsizetype firstMarked = bp.marks.indexOf(1);
            if (firstMarked >= 0)
                for (qsizetype r = qMin(firstMarked, at); r <= qMax(firstMarked, at); ++r)
                    bp.marks[r] = 1;
        } else if (!ctrl) {
            for (BomPanel& p : state_.panels)
                p.marks.fill(0);
        }
        bp.marks[at] = 1;
    } else {
        if (shift && flatAnchor_ >= 0 && !flatMarks_.isEmpty()) {
            for (int r = qMin(flatAnchor_, row); r <= qMax(flatAnchor_, row); ++r)
                flatMarks_[model->rowId(r)] = 1;
        } else if (!ctrl && !shift) {
            flatMarks_.clear();
        }
        flatMarks_[model->rowId(row)] = 1;
        if (flatAnchor_ < 0 || !(ctrl || shift) || row < flatAnchor_)
            flatAnchor_ = row;
    }
    if (table_ == QLatin1String("PART") || table_ == QLatin1String("BOM")) {
        selectedPart_ = model->storedText(model->rowId(row), QStringLiteral("Part #"));
        emit partSelected(selectedPart_);
    }
    canvas_->viewport()->update();
}

// ---- the cell editor ----

void BomView::openEditor(int panel, int row, int column)
{
    cancelEditor();
    RecordModel* model = models_[panel];
    const QModelIndex index = model->index(row, column);
    QStyleOptionViewItem option;
    const QRectF cell = layout_.cellRect(panel, row - rowOffset(), column);
    option.rect = QRect(viewportPoint(cell.topLeft()), cell.size().toSize());
    QWidget* ed = delegate_.createEditor(canvas_->viewport(), option, index);
    delegate_.setEditorData(ed, index);
    delegate_.updateEditorGeometry(ed, option, index);
    ed->installEventFilter(&delegate_);
    editor_ = ed;
    editing_ = index;
    editingShown_ = index.data(Qt::EditRole).toString();
    editingPanel_ = panel;
    ed->show();
    ed->setFocus(Qt::MouseFocusReason);
}

void BomView::commitEditor()
{
    if (!editor_ || committing_)
        return;
    committing_ = true;
    QWidget* ed = editor_;
    editor_ = nullptr;
    const QString value = CellEditor::collectValue(ed);
    const QPersistentModelIndex index = editing_;
    RecordModel* model = models_.value(editingPanel_);
    ed->hide();
    ed->deleteLater();
    canvas_->setFocus(Qt::OtherFocusReason);
    committing_ = false;
    if (model && index.isValid() && index.model() == model)
        model->commitText(index, value, editingShown_);
    summaries_.clear();
    canvas_->viewport()->update();
}

void BomView::cancelEditor()
{
    if (!editor_)
        return;
    QWidget* ed = editor_;
    editor_ = nullptr;
    committing_ = true;
    ed->hide();
    ed->deleteLater();
    committing_ = false;
    canvas_->setFocus(Qt::OtherFocusReason);
    canvas_->viewport()->update();
}

// ---- commands ----

void BomView::marksToState()
{
    if (perAssembly() || state_.panels.isEmpty())
        return;
    BomPanel& p = state_.panels[0];
    p.rowIds.clear();
    p.marks.clear();
    for (auto it = flatMarks_.cbegin(); it != flatMarks_.cend(); ++it) {
        p.rowIds << it.key();
        p.marks << it.value();
    }
}

void BomView::marksFromState()
{
    if (perAssembly() || state_.panels.isEmpty())
        return;
    const BomPanel& p = state_.panels[0];
    for (qsizetype i = 0; i < p.rowIds.size() && i < p.marks.size(); ++i)
        flatMarks_[p.rowIds[i]] = p.marks[i];
}

void BomView::addRecord()
{
    commitEditor();
    if (insertRecord(state_)) {
        sort_ = 0;
        reload();
        canvas_->verticalScrollBar()->setValue(0);
    }
}

void BomView::deleteRecords()
{
    commitEditor();
    marksToState();
    bool any = false;
    for (const BomPanel& p : state_.panels)
        any = any || p.marks.contains(1);
    if (!any)
        return;
    const bool deleted = deleteSelectedRecords(state_);
    if (!perAssembly()) {
        marksFromState();
        if (deleted)
            flatMarks_.clear();
        else
            for (int& m : flatMarks_)
                m = m == 2 ? 1 : m;
        reload();
    }
}

void BomView::copyRecord()
{
    commitEditor();
    marksToState();
    kestrum::copyRecord(state_);
}

void BomView::deleteAssembly()
{
    if (table_ != QLatin1String("BOM"))
        return;
    commitEditor();
    kestrum::deleteAssembly(state_);
    reload();
}

void BomView::pickColumns()
{
    commitEditor();
    TableDef* def = appData().table(table_);
    if (!def)
        def = appData().table(QStringLiteral("BOM"));
    if (!def)
        return;
    const QString table = def->name;
    QStringList before;
    for (const ColumnDef& c : def->columns)
        before << c.name;
    ColumnPicker picker(*def, this);
    picker.exec();
    if (picker.columnsChanged()) {
        // Ensuring the schema reads every table's display settings back: store the choices
        // made so far first, and show the columns that were just added.
        for (const QString& name : displaySaveOrder())
            if (const TableDef* d = appData().table(name))
                saveTableDisplay(*d, name);
        // A database that became unusable was told by the start-up check; nothing new to show.
        if (initSchema(appData()))
            if (TableDef* now = appData().table(table))
                for (ColumnDef& c : now->columns)
                    if (!before.contains(c.name))
                        c.visible = 1;
    }
    reload();
}

void BomView::printTable()
{
    commitEditor();
    if (models_.isEmpty())
        return;
    const int active = perAssembly() ? qMax(0, state_.firstActivePanel()) : 0;
    RecordModel* model = models_.value(active);
    const TableDef* def = appData().table(table_);
    if (!model || !def || active >= state_.panels.size())
        return;
    printPanel(this, model->source(), model->columns(), *def);
}

} // namespace kestrum
