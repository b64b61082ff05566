/*
 * Shows the rows of the current table in a table view with a search box, and hands record commands
 * to the record rules. A reload reads the rows once, builds the panels in state_ that the rules
 * work on, and gives the rows to the model, which filters them by the search text. Delete and copy
 * first turn the view's selection into panel marks, because the rules see state_ and not the view.
 * The rules answer through the hooks set in the constructor.
 */
#include "gui/plaingrid.h"

#include "bom/linerules.h"
#include "bom/partdialogs.h"
#include "data/appdata.h"
#include "gui/tablerows.h"
#include "platform/language.h"
#include "shell/drawing.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace kestrum {

// Keeps all rows read and, apart from them, the positions of those that pass the search. A view
// row is a position in shown_, so values and ids must be looked up through it.
class GridRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(GridRows rows, const QString& filter)
    {
        // The reset makes the view drop its selection and current row, whose numbers would
        // otherwise point at different records.
        beginResetModel();
        all_ = std::move(rows);
        shown_.clear();
        // The cells are joined with a control character so that a search does not match across two
        // cells: "AB" next to "CD" is not found by "BC".
        for (qsizetype i = 0; i < all_.rows.size(); ++i)
            if (filter.isEmpty() || all_.rows[i].join(QLatin1Char('\x1f')).contains(filter, Qt::CaseInsensitive))
                shown_ << i;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(all_.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const QStringList& r = all_.rows[shown_[index.row()]];
        // A row shorter than the column list shows empty cells at its end.
        return index.column() < r.size() ? r[index.column()] : QString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return section < all_.columns.size() ? all_.columns[section] : QString();
        return section + 1;
    }
    const GridRows& rows() const { return all_; }
    // Gives -1 for a row outside the filtered list, and 0 if the row has no id stored beside it.
    qint64 idAt(int row) const { return row >= 0 && row < shown_.size() ? all_.ids.value(shown_[row]) : -1; }

private:
    GridRows all_;
    QList<qsizetype> shown_;  // the rows that pass the search text
};

PlainGrid::PlainGrid(QWidget* parent) : GridPane(parent)
{
    setObjectName(QStringLiteral("plainGrid"));
    // A style sheet background on a QWidget subclass is painted only with this attribute; the
    // selector below writes the namespace's "::" as "--".
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "kestrum--PlainGrid { background: rgb(44,52,78); }"
        "QLabel#gridTitle { color: white; font-weight: bold; padding: 2px 4px; }"
        "QLineEdit { background: rgb(32,32,32); color: white; border: 1px solid rgb(20,28,70);"
        "  border-radius: 3px; padding: 3px 6px; }"
        "QTableView { background: rgb(250,251,253); alternate-background-color: rgb(232,238,250);"
        "  gridline-color: rgb(200,206,220); selection-background-color: rgb(60,80,160); }"
        "QHeaderView::section { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 rgb(60,80,160),"
        "  stop:1 rgb(34,46,104)); color: white; padding: 4px; border: none;"
        "  border-right: 1px solid rgb(90,110,190); font-weight: bold; }"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("gridTitle"));
    title_->setFont(segoeFont(12, true));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("gridSearchEdit"));
    search_->setPlaceholderText(translate("Search"));
    search_->setClearButtonEnabled(true);
    search_->setMaximumWidth(280);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("gridTable"));
    model_ = new GridRowsModel(this);
    // Setting the model gives the view a new selection model, so this must come before the
    // connection to selectionModel() below.
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setAlternatingRowColors(true);
    view_->setFont(segoeFont(10, false));
    view_->verticalHeader()->setDefaultSectionSize(26);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setFocusPolicy(Qt::StrongFocus);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 2);
    top->addWidget(title_, 1);
    top->addWidget(search_);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    // A selected part or bill line feeds the part search window.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const QString part = selectedPart();
        if (!part.isEmpty())
            emit partSelected(part);
    });
    // The hooks capture this, which is sound while they stay in state_, a member of the same
    // object.
    state_.hooks.reloadGrid = [this] { reload(); };
    state_.hooks.repaint = [this] { view_->viewport()->update(); };
    state_.hooks.refillTree = [this](const QString& select) { emit treeRefillRequested(select); };
    state_.hooks.copyPart = [this](const QString& source) { emit copyPartRequested(source); };
}

// Like setCurrentAssembly, this only stores the name; the rows change at the next reload().
void PlainGrid::setTable(const QString& table) { table_ = table; }
void PlainGrid::setCurrentAssembly(const QString& name) { assembly_ = name; }

void PlainGrid::activateFirstPanel()
{
    for (qsizetype i = 0; i < state_.panels.size(); ++i)
        state_.panels[i].active = i == 0;
}
// Clearing a filled box emits textChanged, which runs applyFilter() and brings the hidden rows
// back.
void PlainGrid::clearSearch() { search_->clear(); }
int PlainGrid::rowCount() const { return model_->rowCount(); }

void PlainGrid::reload()
{
    const TableDef* def = appData().table(table_);
    const bool perAssembly = table_ == QLatin1String("BOM") || table_ == QLatin1String("TASK");
    title_->setText(perAssembly && !assembly_.isEmpty() ? table_ + QStringLiteral("  \u2013  ") + assembly_
                                                       : table_);
    // An unknown table gives an empty grid.
    GridRows rows = def ? readGridRows(*def, assembly_) : GridRows{};
    // The record rules work on panels: the assembly's bill and its sub-assemblies' for BOM and
    // TASK, the whole table otherwise. This grid shows the first panel.
    state_.table = table_;
    // Table and assembly must be in state_ before reloadPanels() gets it; followState() later
    // compares this name with assembly_.
    state_.currentAssembly = assembly_;
    if (perAssembly) {
        reloadPanels(state_);
    } else {
        // Ids and marks have the same length and order, since markSelection() pairs them by
        // position.
        BomPanel all;
        all.rowIds = rows.ids;
        all.marks = QList<int>(rows.ids.size(), 0);
        all.active = true;
        state_.panels = {all};
    }
    if (state_.firstActivePanel() < 0 && !state_.panels.isEmpty())
        state_.panels[0].active = true;
    // The rows are moved away only now because the panel above copies their ids. Passing the
    // search text keeps the filter over a reload.
    model_->setRows(std::move(rows), search_->text());
    view_->resizeColumnsToContents();
    // Content width plus 16, held between 70 and 360: 40 becomes 56 and then 70, 400 becomes 416
    // and then 360.
    for (int c = 0; c < model_->columnCount(); ++c)
        view_->setColumnWidth(c, qBound(70, view_->columnWidth(c) + 16, 360));
}

void PlainGrid::markSelection()
{
    if (state_.panels.isEmpty())
        return;
    // Ids link the view to the panel because row numbers differ under a filter: if only records 2
    // and 5 pass, view row 1 is record 5.
    QList<qint64> selected;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        selected << model_->idAt(i.row());
    // Marks are cleared in every panel, not just the shown one, because deleteRecords() looks for
    // marks in all of them.
    for (BomPanel& p : state_.panels)
        p.marks.fill(0);
    BomPanel& shown = state_.panels[0];
    for (qsizetype r = 0; r < shown.rowIds.size() && r < shown.marks.size(); ++r)
        if (selected.contains(shown.rowIds[r]))
            shown.marks[r] = 1;
}

void PlainGrid::followState()
{
    // A rule may turn the grid to another assembly (after deleting one).
    if (state_.currentAssembly != assembly_) {
        // assembly_ must take the new name first: reload() writes assembly_ back into state_ and
        // would undo the rule's choice.
        assembly_ = state_.currentAssembly;
        reload();
    }
}

void PlainGrid::addRecord()
{
    if (insertRecord(state_))
        reload();
}

void PlainGrid::deleteRecords()
{
    markSelection();
    bool any = false;
    for (const BomPanel& p : state_.panels)
        any = any || p.marks.contains(1);
    // With no row marked the rule is not called at all.
    if (any)
        deleteSelectedRecords(state_);
}

void PlainGrid::copyRecord()
{
    markSelection();
    // The qualified name is needed, as the member function of the same name hides the free one.
    kestrum::copyRecord(state_);
}

void PlainGrid::deleteAssembly()
{
    if (table_ != QLatin1String("BOM"))
        return;
    kestrum::deleteAssembly(state_);
    followState();
}

QString PlainGrid::selectedPart() const
{
    if (table_ != QLatin1String("PART") && table_ != QLatin1String("BOM"))
        return {};
    // Only visible columns are in the list, so with "Part #" hidden the result is empty. The
    // current row counts, even if several are selected.
    const int column = int(model_->rows().columns.indexOf(QStringLiteral("Part #")));
    const QModelIndex current = view_->selectionModel()->currentIndex();
    if (column < 0 || !current.isValid())
        return {};
    return model_->index(current.row(), column).data().toString();
}

void PlainGrid::applyFilter()
{
    // Filters a copy of the rows already in memory, without reading the database or touching the
    // panels in state_.
    GridRows rows = model_->rows();
    model_->setRows(std::move(rows), search_->text());
}

} // namespace kestrum
