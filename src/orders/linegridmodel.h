#pragma once
// The lines of a record in the record editor as an item model. The rows live in memory from
// the load to the editor's save; a committed cell runs the line rules (applyLineEdit), which
// may change other cells and the record's form. It offers the roles the shared cell painter reads.
#include "bom/recordmodel.h"
#include "data/tabledef.h"
#include "orders/recordstore.h"

#include <QAbstractTableModel>

namespace kestrum {

class LineGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The roles of the record grids' model, so the one cell painter serves both.
    enum Role {
        RowIdRole = RecordModel::RowIdRole,
        MarkRole = RecordModel::MarkRole,
        LinkKindRole = RecordModel::LinkKindRole,
        ColumnNameRole = RecordModel::ColumnNameRole,
        ReadOnlyRole = RecordModel::ReadOnlyRole,
    };

    // lines and form belong to the editor, def (the lines' table, which keeps column widths) to
    // the application; all outlive the model.
    LineGridModel(EditorLines& lines, RecordForm& form, TableDef& def, QObject* parent = nullptr);

    // (Re)reads the lines; false when the read failed (the grid is then never saved).
    bool load();
    EditorLines& lines() { return lines_; }
    TableDef& tableDef() { return def_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed value: refused (with a message) when it is no number for a numeric column;
    // otherwise the line rules of the record's table.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    bool isReadOnly(int column) const;
    void addLine();
    // Asks "Delete Item?" and removes the marked rows on Yes.
    void deleteMarkedLines();
    // The mark of a row (0 none, 1 marked); marking follows the row selector's clicks.
    int mark(int row) const { return marks_.value(row); }
    void setMarks(const QList<int>& marks);
    // A purchase order's new status into every line.
    void setStatusOfAll(const QString& status);

signals:
    // The record's form changed (totals, labour): the form repaints.
    void formChanged();

private:
    void resetMarks();
    EditorLines& lines_;
    RecordForm& form_;
    TableDef& def_;
    QList<int> marks_;
};

} // namespace kestrum
