#pragma once
// The rows of one table as an item model, read in a window: the row count from count(*), the
// rows in view with LIMIT/OFFSET, re-read on refresh() so a view always shows the database and
// never holds a whole table. Its flags come from the table's definition; an edit goes through
// the line rules (commitCell). Used by the grid's panels and by the record editor's line grids.
#include "bom/bomgrid.h"
#include "bom/linerules.h"
#include "bom/rowfilter.h"
#include "data/tabledef.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

namespace kestrum {

// Which rows of which table, in which order.
struct RowSource {
    QString table;        // the stored table; its definition gives types and read-only flags
    QString matchColumn;  // when set: only rows whose column equals matchValue, ignoring case
    QString matchValue;   // (a bill's or task list's `Assembly`, a purchase order's `PO #` ...)
    QString orderColumn;  // a fixed order (`Item`, `Task #`); empty: newest first unless sorted
    QString search;       // text looked for in every visible column of the table
    int sortColumn = 0;   // displayed column k (1-based) ascending, -k descending, 0 none
};

// The condition (without "where") that keeps the rows containing the text in any visible
// column; empty for an empty text. Each of its placeholders takes the same pattern: with values
// given, they are appended there.
QString searchCondition(const TableDef& def, const QString& text, SqlValues* values = nullptr);

// The largest number a cell takes: counts, costs, hours and rates beyond it are typing
// mistakes, and their products would overflow every total.
constexpr double kMaxCellNumber = 1e9;

// Whether the column holds numbers: declared INTEGER or REAL, or a part's cost.
bool isNumberColumn(const QString& column, const QString& type);
// Why a typed value may not enter the column, naming the column and the value; empty when it
// may. Numbers are finite, not negative and at most kMaxCellNumber; dates are real dates
// (yyyy-mm-dd with an optional time); empty cells and other columns take any text. The grid,
// the record editor, the line grids, import and the command line all ask this.
QString valueProblem(const QString& column, const QString& type, const QString& text);
// Whether valueProblem has nothing to say.
bool acceptsValue(const ColumnDef& column, const QString& text);
// acceptsValue, telling the user when the value is refused.
bool acceptsNumber(const ColumnDef& column, const QString& text);

// The visible columns of a definition, in order.
QList<ColumnDef> visibleColumns(const TableDef& def);

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,  // qint64 `id` of the row
        MarkRole,                      // int: 0 none, 1 selected, 2 awaiting a delete confirmation
        LinkKindRole,                  // int: columnLinkKind of the column (-1 none)
        ColumnNameRole,                // the stored column name (the header shows it translated)
        ReadOnlyRole,                  // bool
    };

    explicit RecordModel(QObject* parent = nullptr);

    // The rows and the displayed columns (empty: the table's visible columns); resets the model.
    void setSource(const RowSource& source, const QList<ColumnDef>& columns = {});
    const RowSource& source() const { return source_; }
    const QList<ColumnDef>& columns() const { return columns_; }
    // The grid whose panels and hooks the line rules use after a commit; null: a private state
    // of this table only (the record editor's line grids).
    void setGrid(GridState* grid) { grid_ = grid; }
    // Where the marks come from (row, id -> mark); none: every row 0.
    void setMarks(std::function<int(int row, qint64 id)> marks) { marks_ = std::move(marks); }
    // Rows read per window when a row outside the current one is asked for.
    void setWindowSize(int rows) { windowSize_ = qMax(1, rows); }

    // Re-reads the row count and drops the window: the next reads show the database. Runs when
    // the source is set and after every commit; rows come and go only through those.
    void refresh();
    // Reads the rows [first, first + count) again (the view's paint).
    void reread(int first, int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Commits the text through the line rules; false when refused (the message was shown).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Writes a cell through the rules as setData does; shown is the text the cell showed when
    // its editing began, so that a change someone else made since is not overwritten unasked.
    // committed tells the view what the rules changed.
    bool commitText(const QModelIndex& index, const QString& value, const QString& shown);

    qint64 rowId(int row) const;
    // The stored text of any column of a row of the source's table (also one not displayed).
    QString storedText(qint64 id, const QString& column) const;
    QString text(int row, int column) const;
    bool readFailed() const { return failed_; }
    // The condition of the source's rows with its values (for summary figures); empty when none.
    RowFilter whereClause() const;

signals:
    // A commit went through the rules (accepted or not); the view follows what they changed.
    void committed(const kestrum::RuleResult& result);

private:
    void readRows(int first, int count) const;
    // "Select id,<the displayed columns> from <the table>".
    QString selectColumns() const;
    // The statement of every row of the source, in display order; its placeholders take
    // whereClause().values.
    QString rowsStatement() const;
    bool holds(int row) const { return row >= first_ && row < first_ + int(ids_.size()); }

    RowSource source_;
    QList<ColumnDef> columns_;
    QList<int> linkKinds_;
    GridState* grid_ = nullptr;
    std::function<int(int, qint64)> marks_;
    int windowSize_ = 200;
    int count_ = 0;
    bool failed_ = false;
    mutable int first_ = 0;
    mutable QList<qint64> ids_;
    mutable QList<QStringList> rows_;
    // The row and id of the last window read, so the next window of a table in id order is
    // found from there instead of stepping over every row before it. Dropped on refresh().
    mutable int anchorRow_ = -1;
    mutable qint64 anchorId_ = 0;
};

} // namespace kestrum
