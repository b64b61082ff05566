/*
 * Shows a line model as an editable table and keeps two things outside the view itself: the column
 * widths in the model's table definition and the row marks in the model. Widths pass both ways,
 * read by sizeColumns at construction and after a model reset, and written back when the user
 * drags a header section. Presses on the row header are caught by an event filter, which closes an
 * open edit before it changes the marks.
 */
#include "views/linegridview.h"

#include "orders/linegridmodel.h"
#include "views/celldelegate.h"
#include "views/celleditor.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace kestrum {

// A view does not take ownership of the delegate set on it; with the view as parent, the delegate
// is deleted along with it.
void installLineDelegate(QTableView* view) { view->setItemDelegate(new CellDelegate(view)); }

LineGridView::LineGridView(LineGridModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    setObjectName(QStringLiteral("lineGrid"));
    setModel(model);
    installLineDelegate(this);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(20);  // the row selector: a click marks the row
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked);
    // The header in the blue-grey of the grids; the cells are drawn by the shared painter.
    setStyleSheet(QStringLiteral(
        "QTableView { background-color: rgb(0,0,128); gridline-color: black; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #B4B4FF, stop:1 #60606E);"
        " color: black; font-weight: bold; border: 1px solid black; }"));
    // The row selector marks rows with the modifiers of the click itself.
    verticalHeader()->setSectionsClickable(false);
    // A header receives its mouse events through its viewport, so a filter on the header itself
    // would miss the presses.
    verticalHeader()->viewport()->installEventFilter(this);
    // A widened column keeps its width in the table definition.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        TableDef& def = model_->tableDef();
        const int i = def.indexOf(model_->lines().grid.columns.value(column));
        if (i >= 0)
            def.columns[i].width = qint16(size);
    });
    // The connection serves later resets; the direct call below sizes the columns that are already
    // there.
    connect(model, &QAbstractItemModel::modelReset, this, &LineGridView::sizeColumns);
    sizeColumns();
}

void LineGridView::sizeColumns()
{
    TableDef& def = model_->tableDef();
    const QStringList columns = model_->lines().grid.columns;
    for (int c = 0; c < int(columns.size()); ++c) {
        const int i = def.indexOf(columns[c]);
        // A three-letter name needs 3 * 12 + 10 = 46 pixels: a stored width of 30 is raised to 46
        // and kept, a stored 80 stays. A column without a definition just gets the minimum.
        int width = minimumWidth(columns[c]);
        if (i >= 0) {
            width = std::max(int(def.columns[i].width), width);
            def.columns[i].width = qint16(width);
        }
        // With the header's signals blocked, the sectionResized handler from the constructor does
        // not run for widths set here.
        QSignalBlocker quiet(horizontalHeader());
        setColumnWidth(c, width);
    }
}

void LineGridView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Ctrl keeps the old marks, otherwise each row starts unmarked. Shift marks from the topmost row
// marked in the model to the clicked one: with rows 2 and 5 marked, Shift on row 7 marks 2 to 7,
// and Shift on row 1 marks 1 to 2 and drops 5. With no mark yet, only the clicked row is marked.
void LineGridView::markRows(int clicked, Qt::KeyboardModifiers modifiers)
{
    QList<int> marks;
    for (int r = 0; r < model_->rowCount(); ++r)
        marks << ((modifiers & Qt::ControlModifier) ? model_->mark(r) : 0);
    if (modifiers & Qt::ShiftModifier) {
        int first = -1;
        for (int r = 0; r < model_->rowCount() && first < 0; ++r)
            if (model_->mark(r))
                first = r;
        if (first < 0)
            first = clicked;
        for (int r = std::min(first, clicked); r <= std::max(first, clicked); ++r)
            marks[r] = 1;
    }
    if (clicked >= 0 && clicked < marks.size())
        marks[clicked] = 1;
    model_->setMarks(marks);
    viewport()->update();
}

bool LineGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        commitOpenEditor();
        const int row = verticalHeader()->logicalIndexAt(e->pos());
        if (row >= 0)
            markRows(row, e->modifiers());
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void LineGridView::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->pos());
    if (index.isValid() && index.data(LineGridModel::LinkKindRole).toInt() == 0) {
        // The record-link icon sits in a square at the right end of the cell.
        if (CellEditor::iconSquare(visualRect(index)).contains(e->pos())) {
            // Returning without the base class keeps this press from moving the current cell or
            // starting an edit.
            emit purchaseOrderClicked(index.data().toString());
            return;
        }
    }
    QTableView::mousePressEvent(e);
}

} // namespace kestrum
