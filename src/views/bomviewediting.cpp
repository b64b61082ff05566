// The grid's editing: the cell editor over a cell, and the record commands of the mini menu
// (add, delete, copy, delete assembly, columns, print) run through the rules.
#include "views/bomview.h"

#include "bom/linerules.h"
#include "bom/partdialogs.h"
#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/schema.h"
#include "data/settings.h"
#include "views/celleditor.h"
#include "views/columnpicker.h"
#include "views/printing.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace kestrum {

using namespace panelgeom;

// Runs the editing of one cell in place and the record commands on the marked rows. openEditor()
// lays the delegate's widget over a cell and remembers its index, panel and shown text;
// commitEditor() hands the value to that panel's model, while cancelEditor() drops it. The
// commands commit an open editor first, so the rules work on what was typed. Flat tables keep
// their marks by row id in flatMarks_, so marksToState() has to copy them into state_ before the
// rules read them, and marksFromState() brings the outcome back.
void BomView::openEditor(int panel, int row, int column)
{
    cancelEditor();
    RecordModel* model = models_[panel];
    const QModelIndex index = model->index(row, column);
    QStyleOptionViewItem option;
    // cellRect() counts drawn rows, so the scroll offset is taken off: with rowOffset() at 40,
    // model row 43 is drawn row 3.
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
    // Emptied before hide(), because hiding a focused widget moves the focus; a commit set off by
    // that finds no editor and returns instead of writing twice.
    editor_ = nullptr;
    const QString value = CellEditor::collectValue(ed);
    const QPersistentModelIndex index = editing_;
    RecordModel* model = models_.value(editingPanel_);
    ed->hide();
    ed->deleteLater();
    canvas_->setFocus(Qt::OtherFocusReason);
    committing_ = false;
    // The index is persistent and turns invalid when its row goes away; if it did, or the panel
    // now has another model, the typed value is dropped.
    if (model && index.isValid() && index.model() == model)
        model->commitText(index, value, editingShown_);
    summaries_.clear();
    readShown();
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
    // Rebuilt from the hash as pairs: rowIds[i] and marks[i] belong together, but their order is
    // not the order on screen.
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
        // After a deletion the marks are forgotten. Otherwise a mark of 2 falls back to 1, so the
        // rows stay selected and the command finds them again.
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
    // Without the qualifier the name would find this member function, which takes no argument.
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
    // The name is kept because the table is looked up again by it after initSchema(), rather than
    // through the earlier pointer.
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
    // With no active panel the result is held at 0, so the first panel is printed.
    const int active = perAssembly() ? qMax(0, state_.firstActivePanel()) : 0;
    RecordModel* model = models_.value(active);
    const TableDef* def = appData().table(table_);
    if (!model || !def || active >= state_.panels.size())
        return;
    printPanel(this, model->source(), model->columns(), *def);
}

} // namespace kestrum
