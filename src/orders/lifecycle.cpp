/*
 * Carries out the rules behind edits of order records: stock movements, line amounts, record
 * totals and the hand-over of a purchase to the vendor. A committed cell enters through
 * applyLineEdit, which does the reads and stock writes that can fail first, then changes the grid,
 * and last recomputes the form's totals from it. Stock and the status that caused its change are
 * written in one database scope and rolled back together. The rules address cells by fixed
 * position, so the column lists in the header and the numbers used here must change together.
 */
#include "orders/lifecycle.h"

#include "data/database.h"
#include "data/records.h"
#include "data/settings.h"
#include "orders/flatbill.h"
#include "orders/orderrecords.h"
#include "orders/ordertext.h"
#include "platform/desktop.h"
#include "platform/prompter.h"

namespace kestrum {

namespace {
const QString kStocked = QStringLiteral("Stocked");
const QString kShipped = QStringLiteral("Shipped");

// The stock of a part (first row by id); ok false when the read failed.
qint64 readStock(const QString& part, bool& ok)
{
    // A stock with a fraction is cut to whole units.
    return qint64(leadingNumber(partField(part, QStringLiteral("Stock"), &ok)));
}

// Writes a line's Status with the stock change it caused, when the line is stored.
bool writeLineStatus(const LineGrid& grid, int row, const QString& status)
{
    // A line without a stored row counts as written, so its stock change still goes ahead and the
    // new status lives in the grid alone.
    const qint64 id = row < grid.ids.size() ? grid.ids[row] : 0;
    if (id <= 0 || grid.table.isEmpty())
        return true;
    return updateById(grid.table, id, {{QStringLiteral("Status"), status}});
}

// Customer orders only: a line set to "Shipped" takes its parts from stock, a line taken off
// "Shipped" puts its whole quantity back. False when nothing could be moved safely.
bool applyShippingRule(LineGrid& grid, int row, const QString& value)
{
    const QString old = grid.cell(row, 6);
    // Only crossing the border of "Shipped" moves stock; setting "Shipped" again must not take the
    // parts a second time.
    const bool ship = old != kShipped && value == kShipped;
    const bool unship = old == kShipped && value != kShipped;
    if (!ship && !unship)
        return true;
    const qint64 q = leadingInt(grid.cell(row, 1));
    const QString part = grid.cell(row, 2);
    qint64 moved = 0;
    {
        // Reading the stock inside the scope keeps the amount taken in step with the write that
        // follows. The block ends the scope before the user is told, so no transaction stays open
        // behind the message.
        Database::Scope scope(QStringLiteral("Ship"));
        bool ok = false;
        const qint64 stock = readStock(part, ok);
        if (!ok)
            return false;
        // Shipping takes no more than the stock holds: with a quantity of 10 and a stock of 4, 4
        // units move and the stock ends at 0.
        moved = ship ? qMin(q, stock) : q;
        if (!changeStock(part, ship ? -moved : moved) || !writeLineStatus(grid, row, value)) {
            scope.rollback();
            return false;
        }
    }
    tellFormatted(ship ? QStringLiteral("%i units of %s moved from stock") : QStringLiteral("%i units of %s moved back to stock"),
                  {QString::number(moved), part}, QStringLiteral("Customer Order"));
    return true;
}

QString columnName(const LineGrid& grid, int column) { return grid.columns.value(column); }

// The sum of one column over all rows, in single precision as the totals always were.
QString columnSum(const LineGrid& grid, int column)
{
    float sum = 0.0f;
    // Each addition is made in double and rounded back to float, so the result can depend on the
    // row order; summing in double throughout could change totals.
    for (int r = 0; r < grid.rowCount(); ++r)
        sum = float(double(sum) + leadingNumber(grid.cell(r, column)));
    return money(sum);
}

QString product(const LineGrid& grid, int row, int a, int b)
{
    return money(leadingNumber(grid.cell(row, a)) * leadingNumber(grid.cell(row, b)));
}
} // namespace

QString RecordForm::field(const QString& name) const
{
    // The first name that matches wins, and a name whose value is absent reads as empty.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return values.value(i);
    return {};
}

void RecordForm::setField(const QString& name, const QString& value)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            // The value list may be shorter than the name list, so it is filled up before the cell
            // at i is written.
            while (values.size() <= i)
                values.append(QString());
            values[i] = value;
            return;
        }
    }
    names.append(name);
    // Fills up to one short of the names, so that the appended value lands beside its name: with 5
    // names and 3 values, one empty text is added and the value becomes the fifth.
    while (values.size() < names.size() - 1)
        values.append(QString());
    values.append(value);
}

QString LineGrid::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    return rows[row].value(column);
}

void LineGrid::setCell(int row, int column, const QString& value)
{
    if (row < 0 || row >= rows.size() || column < 0)
        return;
    // Short rows grow with empty cells up to the column; a row outside the grid or a negative
    // column was ignored above.
    QStringList& cells = rows[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = value;
}

int LineGrid::columnIndex(const QString& name) const { return int(columns.indexOf(name)); }

RecordForm loadRecordForm(const QString& table, const QString& keyColumn, const QString& key)
{
    const QueryRows rows = rowsByKey(table, keyColumn, key, {});
    RecordForm form;
    if (!rows.ok || rows.isEmpty())
        return form;
    form.table = table;
    form.names = rows.columns;
    form.values = rows.rows[0];
    form.id = rows.value(0, QStringLiteral("id")).toLongLong();
    return form;
}

bool canMoveToStock(const RecordForm& order) { return order.field(QStringLiteral("Status")) != kStocked; }

MoveResult moveFinishedToStock(RecordForm& order)
{
    if (!canMoveToStock(order))
        return MoveResult::AlreadyStocked;
    if (messageBox(QStringLiteral("Move Finished Parts to Stock?"), QStringLiteral("Order"), MsgButtons::YesNoCancel)
        != MsgAnswer::Yes)
        return MoveResult::Declined;
    const qint64 q = leadingInt(order.field(QStringLiteral("Quantity")));
    const QString part = order.field(QStringLiteral("Part #"));
    // Opened only after the question is answered, so the transaction does not wait for the user.
    Database::Scope scope(QStringLiteral("Move to stock"));
    bool written = changeStock(part, q);
    // An order without a stored row changes only the stock and the form.
    if (written && order.id > 0)
        written = updateById(QStringLiteral("ORD"), order.id, {{QStringLiteral("Status"), kStocked}});
    if (!written) {
        scope.rollback();
        return MoveResult::Failed;
    }
    // Reached only when the writes succeeded, so after a failure the form still shows the old
    // status and the move can be tried again.
    order.setField(QStringLiteral("Status"), kStocked);
    return MoveResult::Moved;
}

bool applyLineEdit(RecordForm& form, LineGrid& grid, int row, int column, const QString& value)
{
    if (row < 0 || row >= grid.rowCount())
        return false;
    const QString name = columnName(grid, column);
    // The part is read before anything changes: a failed read leaves the line as it was.
    QueryRows part;
    if (name.contains(QLatin1String("Part #"))) {
        part = findPart(value, {QStringLiteral("Description"), QStringLiteral("Sales Price")});
        if (!part.ok)
            return false;
    }
    // Must run before the cell is set, because the rule compares the status still in the grid with
    // the new one. If it fails, the grid keeps the old status.
    if (form.table.compare(QStringLiteral("CUSTOMER"), Qt::CaseInsensitive) == 0 && name == QLatin1String("Status")
        && !applyShippingRule(grid, row, value))
        return false;
    grid.setCell(row, column, value);
    // Order lines: Extended (5) is Quantity (1) times Cost (4), so 3 at 2.5 give 7.5. The subtotal
    // is summed from column 5 and therefore has to follow it.
    if (name.contains(QLatin1String("Quan")) || name == QLatin1String("Cost")) {
        grid.setCell(row, 5, product(grid, row, 1, 4));
        updateSubTotal(form, grid);
    }
    // Work orders use other positions: Total (4) is Rate (1) times Actual Hours (3), so a rate of
    // 40 for 2.5 hours gives 100.
    if (name.contains(QLatin1String("Actual Hours"))) {
        grid.setCell(row, 4, product(grid, row, 1, 3));
        updateActualLabor(form, grid);
    }
    // A new part number replaces Description and also Cost, which takes the part's Sales Price,
    // even over a cost typed by hand. A number the catalogue does not hold empties both, and the
    // amount is then worked out from the empty cost.
    if (name.contains(QLatin1String("Part #"))) {
        grid.setCell(row, 3, part.value(0, 0));
        grid.setCell(row, 4, part.value(0, 1));
        grid.setCell(row, 5, product(grid, row, 1, 4));
        updateSubTotal(form, grid);
    }
    return true;
}

void updateSubTotal(RecordForm& form, const LineGrid& grid)
{
    form.setField(QStringLiteral("Sub-Total"), columnSum(grid, 5));
}

void updateActualLabor(RecordForm& form, const LineGrid& grid)
{
    form.setField(QStringLiteral("Actual Labor"), columnSum(grid, 4));
}

void propagatePoStatus(LineGrid& grid, const QString& status)
{
    // A grid without a Status column is left unchanged.
    const int column = grid.columnIndex(QStringLiteral("Status"));
    if (column < 0)
        return;
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setCell(r, column, status);
}

QString buyFromVendor(const QString& poNumber, const LineGrid& grid)
{
    QString text;
    {
        Database::Scope scope(QStringLiteral("Buy"));
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QString part = grid.cell(r, 2);
            QString vendorPart = partField(part, QStringLiteral("Vendor Part #"));
            // A part with no vendor number goes out under its own number. Part ABC with quantity
            // 25 then gives the line "ABC,25".
            if (vendorPart.isEmpty())
                vendorPart = part;
            text += vendorPart + QLatin1Char(',') + grid.cell(r, 1) + QLatin1Char('\n');
        }
    }
    desktop().setClipboardText(text);
    const QString vendor = rowsByKey(QStringLiteral("PO"), QStringLiteral("PO #"), poNumber, {QStringLiteral("Vendor")}).value(0, 0);
    // The clipboard is already filled here; without a vendor only the opening of the page is left
    // out.
    if (vendor.isEmpty())
        return text;
    const QueryRows site =
        rowsByKey(QStringLiteral("VENDOR"), QStringLiteral("Vendor"), vendor, {QStringLiteral("Order Site"), QStringLiteral("Website")});
    QString address = site.value(0, 0);
    // An Order Site under 4 characters, such as "n/a", counts as not filled in, and the Website is
    // used instead.
    if (address.size() < 4)
        address = site.value(0, 1);
    if (!address.isEmpty())
        openWebAddress(address);
    return text;
}

} // namespace kestrum
