/*
 * Serves a table's rows to Qt views from a small window of rows, and checks typed values before
 * they are stored. setSource() and refresh() fix the row count and empty the window; rowId() and
 * text() then call readRows() when a row outside it is asked for. The window and its anchor are
 * mutable because these reads happen in const methods. An edit runs from setData() through
 * commitText(), which checks the value, hands it to commitCell(), refreshes the model and then
 * emits the outcome.
 */
#include "bom/recordmodel.h"

#include "bom/editorchoice.h"
#include "bom/linerules.h"
#include "bom/textformat.h"
#include "data/appdata.h"
#include "data/database.h"
#include "data/moneytext.h"
#include "data/records.h"
#include "data/stamps.h"
#include "data/usercolumns.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <cmath>

namespace kestrum {

// With two visible columns A and B, "bolt" gives "A like ? or B like ?" and appends "%bolt%"
// twice. The result is a bare chain of "or", so a caller joining it with other conditions must put
// it in parentheses.
QString searchCondition(const TableDef& def, const QString& text, SqlValues* values)
{
    if (text.isEmpty())
        return {};
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    QStringList parts;
    for (const ColumnDef& c : def.columns)
        if (c.visible) {
            parts << sqlName(c.name) + QStringLiteral(" like ?");
            if (values)
                *values << pattern;
        }
    // Nothing visible to look in: nothing matches.
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" or "));
}

bool isNumberColumn(const QString& column, const QString& type)
{
    // Costs of parts and lines are kept as text, but they are numbers all the same.
    const QString t = type.toUpper();
    return t == QLatin1String("INTEGER") || t == QLatin1String("REAL") || column == QLatin1String("Part Cost");
}

QString valueProblem(const QString& column, const QString& type, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Dates are settled before numbers, so a date column never reaches the number rules, whatever
    // its declared type.
    if (isDateColumn(column)) {
        if (isValidStampText(t))
            return {};
        return formatText(QStringLiteral("%s must be a date written yyyy-mm-dd hh:mm:ss; \"%s\" is not one."), {translate(column), text});
    }
    if (!isNumberColumn(column, type))
        return {};
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "nan" and "inf" read as numbers, but no count or price is one.
    if (!ok || !std::isfinite(v))
        return formatText(QStringLiteral("%s must be a number; \"%s\" is not one."), {translate(column), text});
    if (v < 0)
        return formatText(QStringLiteral("%s must not be negative; \"%s\" is."), {translate(column), text});
    // The limit itself is still accepted: 1000000000 passes and 1000000001 does not.
    if (v > kMaxCellNumber)
        return formatText(QStringLiteral("%s must be at most %s; \"%s\" is more."),
                          {translate(column), QString::number(kMaxCellNumber, 'f', 0), text});
    return {};
}

bool acceptsValue(const ColumnDef& column, const QString& text) { return valueProblem(column.name, column.type, text).isEmpty(); }

bool acceptsNumber(const ColumnDef& column, const QString& text)
{
    const QString problem = valueProblem(column.name, column.type, text);
    if (problem.isEmpty())
        return true;
    // A quantity of "abc" would otherwise be stored and count as nothing, a negative one add
    // stock, and a huge one make every total meaningless.
    messageBoxUntranslated(problem, translate(column.name), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

QList<ColumnDef> visibleColumns(const TableDef& def)
{
    QList<ColumnDef> out;
    for (const ColumnDef& c : def.columns)
        if (c.visible)
            out << c;
    return out;
}

RecordModel::RecordModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordModel::setSource(const RowSource& source, const QList<ColumnDef>& columns)
{
    beginResetModel();
    source_ = source;
    columns_ = columns;
    if (columns_.isEmpty())
        if (const TableDef* def = appData().table(source.table))
            columns_ = visibleColumns(*def);
    // Kept in step with columns_, so data() can look up a link kind by column position.
    linkKinds_.clear();
    for (const ColumnDef& c : columns_)
        linkKinds_ << columnLinkKind(appData().userColumns, c.name, source.table);
    // Nothing of the former source may survive the reset. With the count at zero, refresh() resets
    // the model once more as soon as it finds rows.
    ids_.clear();
    rows_.clear();
    first_ = 0;
    count_ = 0;
    endResetModel();
    refresh();
}

RowFilter RecordModel::whereClause() const
{
    RowFilter filter;
    QStringList parts;
    // Values must be added in the order of their placeholders: the match value first, then the
    // search patterns.
    if (!source_.matchColumn.isEmpty()) {
        parts << keyMatches(source_.matchColumn);
        filter.values << source_.matchValue;
    }
    // The parentheses matter because "and" binds tighter than "or"; without them a search within
    // one bill would also bring in rows of other bills.
    if (const TableDef* def = appData().table(source_.table); def && !source_.search.isEmpty())
        parts << QLatin1Char('(') + searchCondition(*def, source_.search, &filter.values) + QLatin1Char(')');
    filter.condition = parts.join(QStringLiteral(" and "));
    return filter;
}

QString RecordModel::selectColumns() const
{
    // readRows() relies on id being the first column: it takes value 0 as the row's id and the
    // rest as the cells.
    QStringList names{QStringLiteral("id")};
    for (const ColumnDef& c : columns_)
        names << sqlName(c.name);
    return QStringLiteral("Select ") + names.join(QLatin1Char(',')) + QStringLiteral(" from ") + sqlName(source_.table);
}

QString RecordModel::rowsStatement() const
{
    QString sql = selectColumns() + whereClause().where();
    // Ties are ordered by id, so windows of a sorted table neither repeat nor skip rows.
    const int k = source_.sortColumn;
    // 2 sorts by the second displayed column ascending, -2 by the same column descending. A number
    // beyond the columns falls through to the fixed order or newest first.
    if (k != 0 && qAbs(k) <= columns_.size())
        sql += QStringLiteral(" order by ") + sqlName(columns_[qAbs(k) - 1].name) + (k > 0 ? QStringLiteral(" asc, id") : QStringLiteral(" desc, id"));
    else if (!source_.orderColumn.isEmpty())
        sql += QStringLiteral(" order by ") + sqlName(source_.orderColumn) + QStringLiteral(", id");
    else
        sql += QStringLiteral(" order by id desc");
    return sql;
}

void RecordModel::refresh()
{
    const RowFilter where = whereClause();
    const QueryRows r = source_.table.isEmpty()
        ? QueryRows{}
        : db().select(QStringLiteral("Select count(*) from ") + sqlName(source_.table) + where.where(), where.values);
    // A failed count shows as an empty table, so this flag is what tells the two apart.
    failed_ = !r.ok;
    const int count = r.ok && !r.isEmpty() ? r.value(0, 0).toInt() : 0;
    // Rows may have come or gone, and then the anchor's id would no longer stand at its remembered
    // row number.
    anchorRow_ = -1;
    ids_.clear();
    rows_.clear();
    first_ = 0;
    // A reset makes views lose their selection and scroll position, so it is kept for a changed
    // count; otherwise the cells are only announced as changed.
    if (count != count_) {
        beginResetModel();
        count_ = count;
        endResetModel();
    } else if (count_ > 0) {
        emit dataChanged(index(0, 0), index(count_ - 1, qMax(0, int(columns_.size()) - 1)));
    }
}

void RecordModel::reread(int first, int count) { readRows(first, count); }

void RecordModel::readRows(int first, int count) const
{
    // Emptied before the query, so that after a failed read holds() is false and no old row is
    // served under a new number.
    ids_.clear();
    rows_.clear();
    first_ = qMax(0, first);
    if (count <= 0 || first_ >= count_)
        return;
    QString sql;
    const RowFilter where = whereClause();
    SqlValues values = where.values;
    // The anchor works only where rowsStatement() would order by id alone; in other orders an id
    // says nothing about a row's position.
    const bool idOrder = source_.sortColumn == 0 && source_.orderColumn.isEmpty();
    if (idOrder && anchorRow_ >= 0) {
        // Newest first: the rows after the anchor have smaller ids, the rows before it larger.
        const QString base =
            selectColumns() + QStringLiteral(" where ") + (where.isEmpty() ? QStringLiteral("1") : QLatin1Char('(') + where.condition + QLatin1Char(')'));
        // With the anchor at row 200, a window from row 250 starts at the anchor's id and steps
        // over 50 rows instead of 250.
        if (first_ >= anchorRow_) {
            sql = base + QStringLiteral(" and id <= ? order by id desc limit ? offset ?");
            values << anchorId_ << count << first_ - anchorRow_;
        } else {
            // With the anchor at row 500 and 200 rows wanted from row 100, the inner select takes
            // the 400 ids next above the anchor, rows 499 up to 100. The outer one turns them
            // newest first and keeps rows 100 to 299.
            sql = QStringLiteral("Select * from (") + base + QStringLiteral(" and id > ? order by id asc limit ?) order by id desc limit ?");
            values << anchorId_ << anchorRow_ - first_ << count;
        }
    } else {
        sql = rowsStatement() + QStringLiteral(" limit ? offset ?");
        values << count << first_;
    }
    const QueryRows r = db().select(sql, values);
    for (const QStringList& row : r.rows) {
        ids_ << row.value(0).toLongLong();
        rows_ << row.mid(1);
    }
    // An empty result has no first id to remember, so the previous anchor stays.
    if (!ids_.isEmpty()) {
        anchorRow_ = first_;
        anchorId_ = ids_.first();
    }
}

int RecordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }
int RecordModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

qint64 RecordModel::rowId(int row) const
{
    if (row < 0 || row >= count_)
        return -1;
    // The window starts a quarter of its size before the row, so a short scroll back needs no new
    // read: with 200 rows, asking for row 1000 reads from row 950.
    if (!holds(row))
        readRows(row - windowSize_ / 4, windowSize_);
    // Tested again because the read may have failed or brought fewer rows than the count promised.
    return holds(row) ? ids_[row - first_] : -1;
}

QString RecordModel::storedText(qint64 id, const QString& column) const
{
    // Asks the database, since the window has only the displayed columns.
    return rowById(source_.table, id, {column}).value(0, 0);
}

QString RecordModel::text(int row, int column) const
{
    if (row < 0 || row >= count_ || column < 0 || column >= columns_.size())
        return {};
    if (!holds(row))
        readRows(row - windowSize_ / 4, windowSize_);
    return holds(row) ? rows_[row - first_].value(column) : QString();
}

QVariant RecordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Amounts read with two decimals; the editor still gets the stored text.
        return shownCellText(source_.table, columns_[col].name, text(row, col));
    case Qt::EditRole:
        return text(row, col);
    case RowIdRole:
        return rowId(row);
    case MarkRole:
        // Asking for the id may itself read a new window.
        return marks_ ? marks_(row, rowId(row)) : 0;
    case LinkKindRole:
        return linkKinds_.value(col, -1);
    case ColumnNameRole:
        return columns_[col].name;
    case ReadOnlyRole:
        return columns_[col].readOnly != 0 || db().isReadOnly();
    default:
        return {};
    }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return translate(columns_[section].name);
    // The stored name, for callers that look a column up; the translated title would not match it.
    if (role == ColumnNameRole)
        return columns_[section].name;
    return {};
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!columns_[index.column()].readOnly && !db().isReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    // No text from the start of editing is known here, so the model's present text stands in for
    // it.
    return commitText(index, value.toString(), text(index.row(), index.column()));
}

bool RecordModel::commitText(const QModelIndex& index, const QString& value, const QString& shown)
{
    // An invalid index or a column out of range has no flags, so this test also protects the
    // indexing of columns_ below.
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    const ColumnDef& column = columns_[index.column()];
    const QString& newText = value;
    if (!acceptsNumber(column, newText))
        return false;
    EditContext edit;
    edit.table = source_.table;
    edit.column = column.name;
    edit.rowId = rowId(index.row());
    edit.oldText = shown.isNull() ? QStringLiteral("") : shown;  // shown, even when empty
    edit.newText = newText;
    // Only rows chosen by their Assembly belong to a bill; for other sources the assembly stays
    // empty and no panel is set up.
    if (source_.matchColumn == QLatin1String("Assembly"))
        edit.panelAssembly = source_.matchValue;
    // The row could not be read or is gone, so there is nothing to write to.
    if (edit.rowId < 0)
        return false;
    // Stands in for the grid when none was set and lasts only for this call.
    GridState own;
    own.table = source_.table;
    own.currentAssembly = edit.panelAssembly;
    if (!edit.panelAssembly.isEmpty()) {
        // The bill the row belongs to is rolled up after the edit.
        BomPanel panel;
        panel.assembly = edit.panelAssembly;
        own.panels << panel;
    }
    const RuleResult result = commitCell(grid_ ? *grid_ : own, edit);
    // Refreshed before the signal, so listeners already read the new state. This happens after a
    // refusal by the rules too, while the early returns above neither refresh nor emit.
    refresh();
    emit committed(result);
    return result.accepted;
}

} // namespace kestrum
