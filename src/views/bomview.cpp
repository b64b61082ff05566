// The grid: its set-up, what it reads for the panels shown, and their layout. Painting, input
// and editing are in bomviewpainting.cpp, bomviewinput.cpp and bomviewediting.cpp.
#include "views/bomview.h"

#include "bom/assemblytree.h"
#include "bom/gridsummary.h"
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/database.h"
#include "platform/language.h"
#include "shell/drawing.h"
#include "views/createorderdialog.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrum {

using namespace panelgeom;

namespace {

// Gives the picture for a panel's header, at most 160 by 160, or a null pixmap when the name is
// blank or the file does not load. Only the file name is used, so any folder in the stored text is
// ignored and the picture comes from the pictures folder. Loaded pictures are cached by path; a
// failed load is not, so it is tried again next time.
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
    // The proportions are kept, so 400 by 200 becomes 160 by 80. The 32-bit format with alpha is
    // needed by the loop below, which reads each line as QRgb and writes transparent pixels.
    img = img.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    // Near-white becomes transparent, so a photographed part sits on the header band.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // All three channels must reach 225: (230, 240, 225) is cleared, while (224, 255, 255)
        // stays.
        for (int x = 0; x < img.width(); ++x)
            if (qRed(line[x]) >= 225 && qGreen(line[x]) >= 225 && qBlue(line[x]) >= 225)
                line[x] = qRgba(0, 0, 0, 0);
    }
    pm = QPixmap::fromImage(img);
    QPixmapCache::insert(key, pm);
    return pm;
}

// A box (no picture) or a picture with a question mark (a picture that does not load).

class Canvas : public QAbstractScrollArea {
public:
    explicit Canvas(QWidget* parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("gridCanvas"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setMouseTracking(true);
        // Qt does not clear the viewport before a paint, so the painting has to cover all of it.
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
    // Both are watched: the viewport receives paint and mouse events, while the canvas holds the
    // focus and receives the keys.
    canvas_->viewport()->installEventFilter(this);
    canvas_->installEventFilter(this);
    search_ = new QLineEdit(canvas_->viewport());
    search_->setObjectName(QStringLiteral("gridSearchEdit"));
    search_->setFrame(false);
    search_->setFont(segoeFont(12, false, true));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
    search_->hide();
    connect(search_, &QLineEdit::textChanged, this, [this] {
        // Marks, scroll position and rows belong to the old filter, so all three are renewed for
        // each change of the text.
        flatMarks_.clear();
        canvas_->verticalScrollBar()->setValue(0);
        reload();
    });
    // An open editor would stay behind when the rows move, so its value is committed first. A flat
    // table holds only the rows in view and must read the new ones; assembly panels already have
    // all their rows.
    connect(canvas_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        commitEditor();
        if (!perAssembly())
            readRows();
    });
    connect(canvas_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEditor(); });
    connect(&delegate_, &CellDelegate::commitData, this, [this](QWidget* ed) {
        // A signal from an editor that is no longer the open one is ignored.
        if (ed == editor_)
            commitEditor();
    });
    connect(&delegate_, &CellDelegate::closeEditor, this, [this](QWidget* ed) {
        if (ed == editor_)
            cancelEditor();
    });
    // The hooks let code that only knows the grid state ask this view for a reload, a repaint, a
    // tree refill or a dialog.
    state_.table = table_;
    state_.hooks.reloadGrid = [this] { reload(); };
    state_.hooks.repaint = [this] {
        // Sums and marks are renewed before the rows are read, and the repaint comes last because
        // it draws at once.
        summaries_.clear();
        marksFromState();
        readShown();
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

// Prepares the grid for another table but reads nothing; reload must follow. The open editor is
// cancelled while the old table is still set, so its text cannot land in the new one. The marks go
// too, since they are kept by row id and the same id can exist in both tables. The panels are
// emptied before the scroll bars move, so the read that scrolling starts finds nothing to do.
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

// Emptying a box that has text emits textChanged and so reloads; an already empty box does
// nothing.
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

// Creates models up to the panel asked for, so asking for panel 2 first makes 0, 1 and 2. The view
// owns them, and reload keeps spare ones when there are fewer panels. Code that walks the panels
// must therefore count state_.panels, not models_.
RecordModel* BomView::modelFor(int panel)
{
    while (models_.size() <= panel) {
        auto* m = new RecordModel(this);
        // Taken before the model is appended, so it equals the model's own position. The lambda
        // copies it and keeps the right panel as the list grows.
        const int index = int(models_.size());
        m->setGrid(&state_);
        connect(m, &RecordModel::committed, this, &BomView::followRules);
        m->setMarks([this, index](int row, qint64 id) {
            if (!perAssembly())
                return flatMarks_.value(id);
            return mark(index, row);
        });
        models_ << m;
    }
    return models_[panel];
}

// Reacts to what a committed value set off. A full reload already drops the sums, so they are
// cleared separately only when values changed without one.
void BomView::followRules(const RuleResult& result)
{
    if (result.assembliesChanged)
        emit treeRefillRequested(state_.currentAssembly);
    if (result.reloadNeeded())
        reload();
    else if (result.valuesChanged)
        summaries_.clear();  // the caller reads the rows shown again
}

// Returns a row's mark, or 0 when there is none. Flat tables look it up by row id, so it survives
// scrolling; assembly panels find the id's position in rowIds and read marks at the same position.
// The size check covers a marks list shorter than the ids.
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

// Counts whole rows below the header band and the column titles: room for 5.8 rows gives 5. It is
// never below 1, so a very low window still shows a row.
int BomView::visibleRows() const
{
    const qreal h = canvas_->viewport()->height() - 2 * Margin - HeaderBand - 2 * Margin - RowHeight;
    return qMax(1, int(h / RowHeight));
}

// In a flat table the scroll bar moves in pixels but picks a row, so a position of three and a
// half row heights gives row 3. Assembly panels scroll as a drawing and start at row 0.
int BomView::rowOffset() const { return perAssembly() ? 0 : canvas_->verticalScrollBar()->value() / int(RowHeight); }

// Collects the columns to show and, in step with them, their positions in the table definition: if
// columns 0, 2 and 5 are shown, columnDefIndex_ holds 0, 2, 5. BOM without full columns shows
// three fixed ones whatever their visible flag says. An unknown table leaves both lists empty.
void BomView::buildColumns()
{
    columns_.clear();
    columnDefIndex_.clear();
    TableDef* def = appData().table(table_);
    if (!def)
        return;
    const bool compact = table_ == QLatin1String("BOM") && !fullColumns_;
    for (int i = 0; i < def->columnCount(); ++i) {
        // This is a reference, so the raised width goes into the shared definition; columns_ gets
        // a copy afterwards.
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

// Reads everything again for the current table, in a fixed order: columns, panels, models, layout,
// rows in view. Most other steps here only change state and count on this call.
void BomView::reload()
{
    // While the open editor is being committed, a reload would replace the rows under it, so the
    // request is dropped.
    if (committing_ && editor_)
        return;
    Database::Scope scope;
    summaries_.clear();
    // Assembly panels have a fixed order, by Item or Task #, so a chosen sort does not apply.
    if (perAssembly())
        sort_ = 0;
    buildColumns();
    state_.table = table_;
    if (perAssembly()) {
        // Builds the panel list first, as each panel's assembly is the filter for its model.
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
        // A flat table is treated as a single active panel without an assembly, so the rest of the
        // code can work on panels alone.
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
    // The layout sets the scroll ranges and may pull the position back when rows have gone. The
    // reading comes after it, because the first row read depends on that position.
    relayout();
    readShown();
    canvas_->viewport()->update();
}

int BomView::shownRows(int panel) const
{
    const RecordModel* model = models_.value(panel);
    if (!model || panel >= state_.panels.size())
        return 0;
    if (perAssembly())
        return int(state_.panels[panel].rowIds.size());
    // A flat table with 6 rows and room for 20 shows 6. The inner qMax gives 0 if the offset is
    // past the last row.
    return qMin(visibleRows(), qMax(0, model->rowCount() - rowOffset()));
}

void BomView::readRows()
{
    Database::Scope scope;
    for (int i = 0; i < state_.panels.size(); ++i)
        if (RecordModel* model = models_.value(i))
            model->reread(rowOffset(), qMax(shownRows(i), 1));
}

// Reads the rows in view and rebuilds each panel's header, colours and picture in panel order.
// Sums are kept by panel number and worked out only when missing, so whoever changes values must
// clear summaries_ first.
void BomView::readShown()
{
    Database::Scope scope;
    readRows();
    looks_.clear();
    for (const BomPanel& panel : std::as_const(state_.panels)) {
        PanelLook look;
        look.header = panelHeader(table_, panel.assembly);
        if (table_ == QLatin1String("BOM"))
            look.colours = applyStatusColours(panel.assembly, look.colours);
        if (!look.header.fixedTitle)
            look.picture = headerPicture(look.header.picture);
        looks_ << look;
    }
    if (perAssembly()) {
        for (int i = 0; i < state_.panels.size(); ++i)
            if (!summaries_.contains(i))
                summaries_.insert(i, panelSummary(table_, state_.panels[i].assembly, state_.panels[i].labor, QString()));
    } else if (!summaries_.contains(0) && !summaryPending_) {
        // A flat table's figure sums every row that passes the filter: it follows the rows
        // a moment later rather than holding up their first paint.
        summaryPending_ = true;
        QTimer::singleShot(0, this, [this] {
            summaryPending_ = false;
            // The table may have changed or the sum may have been filled in while the timer
            // waited, so the conditions are checked again.
            if (summaries_.contains(0) || models_.isEmpty() || state_.panels.isEmpty() || perAssembly())
                return;
            summaries_.insert(0, panelSummary(table_, QString(), 0.0f, models_[0]->whereClause()));
            canvas_->viewport()->update();
        });
    }
}

// An assembly panel takes the height of all its rows and is placed by its parent panel and row. A
// flat table is only as high as the rows in view and has no parent, given as -1. It needs
// models_[0], so a model must have been made before.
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
    // One empty rectangle for each panel: links from the old layout must not stay clickable.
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
        // 100 rows with 20 in view give a range of 80 row heights, so the last position starts at
        // row 80 and fills the view. A table that fits gives 0.
        v->setRange(0, qMax(0, rows - visibleRows()) * int(RowHeight));
    }
    v->setSingleStep(int(RowHeight));
}

// Turns a viewport position into layout coordinates: scrolled 40 to the right, x 100 becomes 140.
// The vertical scroll counts only for assembly panels, since a flat table changes its rows and
// stays in place.
QPointF BomView::layoutPoint(const QPoint& p) const
{
    const int dy = perAssembly() ? canvas_->verticalScrollBar()->value() : 0;
    return QPointF(p.x() + canvas_->horizontalScrollBar()->value(), p.y() + dy);
}

// The way back from layoutPoint, with the same vertical rule. Fractions are cut off.
QPoint BomView::viewportPoint(const QPointF& lp) const
{
    const int dy = perAssembly() ? canvas_->verticalScrollBar()->value() : 0;
    return QPoint(int(lp.x()) - canvas_->horizontalScrollBar()->value(), int(lp.y()) - dy);
}

QRectF BomView::commandIcon(int panel, int which) const
{
    const QRectF& r = layout_.panels.value(panel);
    // Icon 0 is the left one and any other number the right one. With the panel's right edge at
    // 500 they cover 416 to 448 and 458 to 490, which leaves 10 pixels between them and at the
    // edge.
    return QRectF(r.right() - (which == 0 ? 84 : 42), r.y() + 10, 32, 32);
}

// The clear icon exists only for a flat table with search text; otherwise the rectangle is empty
// and no point hits it.
QRectF BomView::clearIcon() const
{
    if (layout_.panels.isEmpty() || perAssembly() || search_->text().isEmpty())
        return {};
    const QRectF& r = layout_.panels[0];
    // With the right edge at 1000 the box runs from 650 to 850 and the icon from 826 to 846. A
    // search box placed elsewhere needs the same numbers changed here.
    const QRectF box(r.right() - 350, r.y() + 30, 200, 30);
    return QRectF(box.right() - 24, box.y() + 5, 20, 20);
}

} // namespace kestrum
