#pragma once
// What the record editor of build orders, purchase orders and customer orders does beyond
// storing text: moving finished assemblies into stock, shipping customer order lines, keeping
// line and record totals, carrying a PO's status to its lines, and buying from the vendor.
// The editor shows a RecordForm and LineGrids; these operations change them (and the stock),
// and the editor repaints afterwards.
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// The fields of one record as the editor's form holds them (all text).
struct RecordForm {
    QString table;  // "ORD", "PO", "CUSTOMER" ...
    qint64 id = 0;  // the record's row; 0 for none
    QStringList names;
    QStringList values;
    // As the record was read (loadRecordById), to tell on saving what someone else changed since.
    QStringList shown;
    qint64 version = 0;

    QString field(const QString& name) const;  // by name, ignoring case; empty when absent
    void setField(const QString& name, const QString& value);
};

// The lines of a record as a line grid holds them: named columns, rows of text cells, and per
// row the id of the line's stored row (0 for a line not stored yet).
struct LineGrid {
    QStringList columns;
    QList<QStringList> rows;
    QList<qint64> ids;
    // The line's table: "POITEMS" for order lines, "WORKORDER" for work orders.
    QString table;

    int rowCount() const { return int(rows.size()); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& value);
    int columnIndex(const QString& name) const;  // exact name; -1 when absent
};

// Column lists of the line grids, by position as the rules below address them.
inline const QString kOrderLineColumns = QStringLiteral("Item,Quantity,Part #,Description,Cost,Extended,Status");
inline const QString kBuildOrderPurchaseColumns = QStringLiteral("PO #,Quantity,Part #,Description,Status");
inline const QString kWorkOrderColumns = QStringLiteral("Resource,Rate,Target Hours,Actual Hours,Total,Comments");

// The record of table whose keyColumn equals key (ignoring case), first by id; table empty in
// the result when there is none or the read failed.
RecordForm loadRecordForm(const QString& table, const QString& keyColumn, const QString& key);

// "Move to Stock" is offered while the order's Status is not exactly "Stocked".
bool canMoveToStock(const RecordForm& order);

enum class MoveResult { Moved, Declined, AlreadyStocked, Failed };
// Asks, then adds the order's Quantity to its assembly's stock and writes the order's Status
// "Stocked" in the same transaction (so the order cannot be moved twice); sets the form's Status.
MoveResult moveFinishedToStock(RecordForm& order);

// One committed cell (row, column, new value): the customer-order shipping rule, the value
// stored in the grid, and the totals that depend on it. False when the stock could not be read
// or written (the cell is then left as it was).
[[nodiscard]] bool applyLineEdit(RecordForm& form, LineGrid& grid, int row, int column, const QString& value);
void updateSubTotal(RecordForm& form, const LineGrid& grid);
void updateActualLabor(RecordForm& form, const LineGrid& grid);
// A purchase order's new status copied into every line's Status cell (stored when the editor saves).
void propagatePoStatus(LineGrid& grid, const QString& status);

// Puts "vendor part,quantity\n" for each line on the clipboard and opens the vendor's ordering
// page (or its web site) when that is a web address. Returns the clipboard text.
QString buyFromVendor(const QString& poNumber, const LineGrid& grid);

} // namespace kestrum
