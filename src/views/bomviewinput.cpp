// The grid's input: the viewport's paint, mouse, wheel and resize events, clicks on cells, row
// selectors, headings and icons, and the "." and "-" keys.
#include "views/bomview.h"

#include "bom/assemblytree.h"
#include "bom/recordmodel.h"
#include "bom/rollup.h"
#include "data/appdata.h"
#include "data/settings.h"
#include "reports/dashboardview.h"
#include "views/celleditor.h"
#include "views/editrecord.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace kestrum {

using namespace panelgeom;

// Turns the canvas's events into painting, scrolling, sorting, selecting and editing. The filter
// receives paint, mouse, wheel and resize events from the viewport and key presses from the canvas
// itself. Mouse positions are first converted to layout coordinates and hit-tested, and a drawn
// row becomes a model row by adding rowOffset(). drag_ carries a column resize from press through
// move to release, and the marks set by selectRow() are what the record commands later act on.
bool BomView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvas_->viewport()) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter p(canvas_->viewport());
            paintCanvas(p);
            // The event ends here, so the viewport's own painting does not run after the canvas
            // was drawn.
            return true;
        }
        case QEvent::MouseButtonPress:
            mousePress(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            mouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            // The width is stored once, when the drag ends; the moves before it change only the
            // table definition in memory.
            if (drag_.column >= 0) {
                drag_.column = -1;
                if (const TableDef* def = appData().table(table_))
                    saveTableDisplay(*def, table_);
            }
            return true;
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(event);
            // One wheel notch is 120 units: a delta of 240 gives 2 steps and moves the view up by
            // two row heights.
            const int steps = w->angleDelta().y() / 120;
            QScrollBar* v = canvas_->verticalScrollBar();
            v->setValue(v->value() - steps * int(RowHeight));
            return true;
        }
        case QEvent::Resize:
            relayout();
            readRows();
            // Passed on, so that the scroll area still handles its own resize.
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

// While a column border is dragged this sets the new width, otherwise it picks the cursor for what
// lies under the mouse. A border wins over a title link, and that over a link cell.
void BomView::mouseMove(QMouseEvent* e)
{
    const QPointF lp = layoutPoint(e->position().toPoint());
    if (drag_.column >= 0 && (e->buttons() & Qt::LeftButton)) {
        TableDef* def = appData().table(table_);
        if (!def)
            return;
        // Measured from the press, not from the last move, so rounding does not add up: a width of
        // 100 pressed at x 300 and dragged to 340 becomes 140. The upper bound keeps the result
        // within qint16.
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

// Tries the targets in a fixed order: column border, clear icon, sort heading, then panel, title
// link, command icons and cells. The first match returns, so a click on a border neither sorts nor
// selects.
void BomView::mousePress(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The "." and "-" keys are read from the canvas's key presses, so it needs the focus.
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
            // Counted from 1 because the sign holds the direction and 0 means unsorted. Clicking
            // the first column gives 1, a second click -1, a third 1 again.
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
    // Leaves exactly one panel active, the clicked one, and repaints only if that changed
    // something.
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
    // The hit test knows drawn rows only; the model row includes what is scrolled away above.
    const int row = hit.row + rowOffset();
    RecordModel* model = models_.value(hit.panel);
    if (!model || row >= model->rowCount())
        return;
    if (hit.column == -1)
        selectRow(hit.panel, row, e->modifiers());
    else if (hit.column >= 0)
        cellClicked(hit.panel, row, hit.column, lp);
}

// Runs the record dialog, then reads the shown data again whatever its outcome. A bill's panels
// are rolled up before readShown(), so that the headers are read from the new sums. A negative id
// means there is no record, and nothing opens.
void BomView::openRecord(const QString& table, qint64 id)
{
    if (id < 0)
        return;
    runEditRecord(this, table, id);
    if (table_ == QLatin1String("BOM"))
        rollUpPanels(state_.panels);
    readShown();
    canvas_->viewport()->update();
}

// CellEditor::onCellClick() decides what the click does: open the editor, store a value at once
// without one, open a record, or nothing. The cell and the point are handed over in viewport
// coordinates.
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
        readShown();
        canvas_->viewport()->update();
        break;
    case CellEditor::Click::Decline:
        // A vendor's name leads to that vendor's record; in the VENDOR table itself it falls
        // through to the row's own record.
        if (c.name == QLatin1String("Vendor") && table_ != QLatin1String("VENDOR"))
            openRecord(QStringLiteral("VENDOR"), vendorRowId(at.text));
        else
            openRecord(table_, id);
        break;
    case CellEditor::Click::Nothing:
        break;
    }
}

// A plain click selects one row, Ctrl adds a row, and Shift adds a range. A bill keeps marks
// beside each panel's rowIds, a flat table by row id in flatMarks_.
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
            // The range starts at the topmost row marked 1: with rows 2 and 5 marked, Shift on 7
            // marks 2 to 7. With none marked only the clicked row is taken.
            const qsizetype firstMarked = bp.marks.indexOf(1);
            if (firstMarked >= 0)
                for (qsizetype r = qMin(firstMarked, at); r <= qMax(firstMarked, at); ++r)
                    bp.marks[r] = 1;
        } else if (!ctrl) {
            // A plain click clears the marks in every panel, since a selection may span several.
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
        // The anchor follows a plain click, and otherwise moves only upwards. After a click on 5,
        // Shift on 8 marks 5 to 8; Shift on 3 then marks 3 to 5 as well and makes 3 the anchor.
        if (flatAnchor_ < 0 || !(ctrl || shift) || row < flatAnchor_)
            flatAnchor_ = row;
    }
    if (table_ == QLatin1String("PART") || table_ == QLatin1String("BOM")) {
        selectedPart_ = model->storedText(model->rowId(row), QStringLiteral("Part #"));
        emit partSelected(selectedPart_);
    }
    canvas_->viewport()->update();
}

} // namespace kestrum
