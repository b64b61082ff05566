#pragma once
// Reading and writing one record for the record editor: its fields by id, its line grids, its
// header texts, and the save of record and lines as one transaction.
#include "data/tabledef.h"
#include "orders/lifecycle.h"
#include "orders/orderrecords.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// The line grids of the record editor.
enum class LineKind { OrderLines, CustomerLines, BuildPurchases, WorkOrders, Offers };

// The columns of a part's offers grid, and the definition it is shown with (the part's number
// first, as the grids' definitions start with the record's number).
inline const QString kOfferColumns = QStringLiteral("Vendor,SKU,Currency,MOQ,Multiple,Breaks,Lead Days,Stock,Read");
TableDef& offerLinesDef();
// Why a value typed into a cell of the offers grid cannot stand; empty when it can. A currency
// typed needs its rate; one already stored (as a distributor told it) stays without.
QString checkOfferCell(const QString& column, const QString& text, bool typed = true);

// How one line grid is read and written back.
struct LineConfig {
    LineKind kind = LineKind::OrderLines;
    QString table;      // "POITEMS", "WORKORDER" or "OFFER"
    QString keyColumn;  // the lines of the record: [keyColumn] = key, compared exactly
    QString key;
    QString orderBy;    // empty: as stored
    QStringList fixedColumns;  // written before the grid's columns on every inserted row
    QStringList fixedValues;
    bool readOnly = false;
    bool saved = true;  // false: never written back
    QStringList columns() const;
};

// number: the PO #, CO # or Order #; orderNumber: the PO's own Order # (purchase order lines).
LineConfig lineConfig(LineKind kind, const QString& number, const QString& orderNumber = QString());

// Reads the lines; false when the read failed, and a grid that failed to load is never saved
// (saving it would delete the stored lines).
[[nodiscard]] bool loadLines(const LineConfig& config, LineGrid& grid);

// Adds a row after the largest number of the first column, with quantity 1 in the second.
void addLine(LineGrid& grid);
// Removes the rows at those positions, keeping the order of the rest.
void deleteLines(LineGrid& grid, QList<int> rows);

// The fields of a record by id, every column of the definition in its order. table empty in the
// result when the row is not there; *ok false when the read failed.
RecordForm loadRecordById(const TableDef& def, qint64 id, bool* ok = nullptr);

// One line grid of the editor with how it is stored and whether it loaded.
struct EditorLines {
    LineConfig config;
    LineGrid grid;
    bool loaded = false;
};

// Writes the form's fields, then the lines of every saved grid (all stored lines of the record
// replaced by the grid's rows), restamps the record, and for a part carries description,
// picture and cost to its bill lines and rolls the cost up through every assembly above.
// All in one transaction: on a failure nothing is changed, the user is told, and false returned.
[[nodiscard]] bool saveRecord(const TableDef& def, const RecordForm& form, const QList<const EditorLines*>& lines);

// The totals a form derives from its fields: a purchase or customer order's Total from
// Sub-Total, Shipping Cost and Tax (a rate above 1 is a percentage); a build order's Actual
// Parts from its purchase orders and its Actual Total.
void recalcFormTotals(RecordForm& form);

// A customer order whose Customer was chosen: the contact fields of that customer's earlier
// order (another record, first by id) are copied in. False when there is none.
bool fillFromEarlierCustomerOrder(RecordForm& form);

// The header band of the editor.
struct RecordHeader {
    int icon = -1;     // table icon 0..6
    QString picture;   // a file of the Pictures folder shown instead of the icon
    QString title;     // the record's number
    QString subtitle;
};
RecordHeader recordHeader(const RecordForm& form);

// The CUSTOMER row of a customer order number (exact), first by id; 0 when none.
qint64 customerOrderId(const QString& coNumber);

// A BOM line opens its part: the id of the PART row of that line's part; 0 when none.
qint64 partIdOfBomLine(qint64 bomId);

} // namespace kestrum
