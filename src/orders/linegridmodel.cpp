/*
 * Shows the lines of a record as an editable Qt table and hands typed values to the order rules.
 * An edit passes the read-only test and the number check, then either the offer check or
 * applyLineEdit, and only an accepted one is announced to the views. Beside the grid the model
 * keeps one mark per row, matched by position, so whatever adds, removes or reloads rows must
 * bring the marks along. formChanged tells that an edit may have altered the record's totals as
 * well.
 */
#include "orders/linegridmodel.h"

#include "data/database.h"
#include "data/moneytext.h"
#include "data/usercolumns.h"
#include "platform/language.h"
#include "platform/prompter.h"

namespace kestrum {

LineGridModel::LineGridModel(EditorLines& lines, RecordForm& form, TableDef& def, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines), form_(form), def_(def)
{
    // The cell editor offers the choices of the record's table (the status list of a PO ...).
    setProperty("table", lines_.config.kind == LineKind::WorkOrders ? QStringLiteral("WORKORDER")
                         : lines_.config.kind == LineKind::Offers   ? QStringLiteral("OFFER")
                                                                    : form.table);
    resetMarks();
}

bool LineGridModel::load()
{
    // Rows and columns may both be replaced, so the whole read happens inside a model reset. The
    // marks are rebuilt before the reset ends, since views ask for them straight afterwards.
    beginResetModel();
    lines_.loaded = loadLines(lines_.config, lines_.grid);
    lines_.keepShown();
    resetMarks();
    endResetModel();
    return lines_.loaded;
}

void LineGridModel::resetMarks()
{
    marks_.clear();
    for (int r = 0; r < lines_.grid.rowCount(); ++r)
        marks_ << 0;
}

// The table is flat: Qt asks for the children of a cell with a valid parent, and the answer must
// be 0.
int LineGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lines_.grid.rowCount(); }
int LineGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.grid.columns.size()); }

bool LineGridModel::isReadOnly(int column) const
{
    // A line grid's column i takes the read-only flag of the definition's column i + 1: the
    // definition starts with the record's number, which the grid does not show.
    return lines_.config.readOnly || def_.columns.value(column + 1).readOnly != 0 || db().isReadOnly();
}

QVariant LineGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row();
    const int c = index.column();
    const QString name = lines_.grid.columns.value(c);
    switch (role) {
    case Qt::DisplayRole:
        // Amounts read with two decimals; the editor still gets the stored text.
        return shownCellText(lines_.config.table, name, lines_.grid.cell(r, c));
    case Qt::EditRole:
        return lines_.grid.cell(r, c);
    // A row without an id reads as 0, the value of a line not stored yet.
    case RowIdRole:
        return lines_.grid.ids.value(r);
    case MarkRole:
        return marks_.value(r);
    // -1 stands for no link, which also covers an empty PO # cell.
    case LinkKindRole:
        // A purchase order number links to its record.
        return name == QLatin1String("PO #") && !lines_.grid.cell(r, c).isEmpty() ? int(LinkRecord) : -1;
    case ColumnNameRole:
        return name;
    case ReadOnlyRole:
        return isReadOnly(c);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return translate(lines_.grid.columns.value(section));
}

Qt::ItemFlags LineGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && !isReadOnly(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool LineGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || isReadOnly(index.column()))
        return false;
    const QString text = value.toString();
    const QString name = lines_.grid.columns.value(index.column());
    // Leaving a cell unchanged counts as success but runs no rule. Confirming the same part number
    // therefore keeps a Cost typed by hand, which applyLineEdit would replace.
    if (text == lines_.grid.cell(index.row(), index.column()))
        return true;
    // A column the definition does not know takes any text.
    const ColumnDef* column = def_.column(name);
    if (column && !acceptsNumber(*column, text))
        return false;
    if (lines_.config.kind == LineKind::Offers) {
        // An offer is checked as it is typed; its cells follow no order rules.
        const QString reason = checkOfferCell(name, text);
        if (!reason.isEmpty()) {
            messageBoxUntranslated(reason, translate(name), MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
        lines_.grid.setCell(index.row(), index.column(), text);
        emit dataChanged(index, index);
        return true;
    }
    if (!applyLineEdit(form_, lines_.grid, index.row(), index.column(), text))
        return false;
    // The whole row is repainted because one edit can change its neighbours: a new Part # also
    // sets Description, Cost and Extended.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit formChanged();
    return true;
}

void LineGridModel::addLine()
{
    if (lines_.config.readOnly)
        return;
    // The new line goes to the end, so its row number is the count before the insertion, and Qt
    // must hear of it before the grid grows.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // The qualified name is needed: inside the class, plain addLine would find this method, which
    // takes no grid.
    kestrum::addLine(lines_.grid);
    marks_ << 0;
    endInsertRows();
}

void LineGridModel::deleteMarkedLines()
{
    if (lines_.config.readOnly)
        return;
    if (askBeforeDeleting(QStringLiteral("Delete Item?"), QStringLiteral("Table Delete")) != MsgAnswer::Yes)
        return;
    QList<int> rows;
    for (int r = 0; r < marks_.size(); ++r)
        if (marks_[r])
            rows << r;
    if (rows.isEmpty())
        return;
    // Marked rows may lie scattered, so one reset replaces a removal notice for each block.
    // Positions shift with the deletion, so the old marks are dropped.
    beginResetModel();
    deleteLines(lines_.grid, rows);
    resetMarks();
    endResetModel();
}

void LineGridModel::setMarks(const QList<int>& marks)
{
    // The number of marks stays that of the rows: a shorter list leaves the remaining rows at 0,
    // and surplus entries are ignored.
    for (int r = 0; r < marks_.size(); ++r)
        marks_[r] = marks.value(r);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {MarkRole});
}

void LineGridModel::setStatusOfAll(const QString& status)
{
    // Goes straight to the grid and not through setData, so read-only columns do not stop it and
    // the rules of applyLineEdit do not run.
    propagatePoStatus(lines_.grid, status);
    // With no rows there is no valid corner index to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

} // namespace kestrum
