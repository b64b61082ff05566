#pragma once
// Reading and writing one record for the record editor: its fields by id, its line grids, its
// header texts, and the save of record and lines as one transaction.
#include "data/tabledef.h"
#include "orders/lifecycle.h"
#include "orders/orderrecords.h"

#include <QString>
#include <QStringList>

#include <functional>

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
    // The rows as they were read, when the editor keeps them: unchanged lines are not written
    // again, and lines someone else changed meanwhile are not replaced without asking.
    QList<QStringList> shownRows;
    bool hasShown = false;
    void keepShown()
    {
        shownRows = grid.rows;
        hasShown = loaded;
    }
};

// Writes the form's fields, then the lines of every saved grid (all stored lines of the record
// replaced by the grid's rows), restamps the record, and for a part carries description,
// picture and cost to its bill lines and rolls the cost up through every assembly above.
// All in one transaction: on a failure nothing is changed, the user is told, and false returned.
[[nodiscard]] bool saveRecord(const TableDef& def, const RecordForm& form, const QList<const EditorLines*>& lines);

// ---- Saving a record that someone else changed or deleted after it was shown ----

// One field (or a line grid, by its caption) as shown, as stored now, and as the editor holds it.
struct FieldVersions {
    QString column;
    QString shown, theirs, mine;
};

struct SaveConflict {
    bool deleted = false;          // the record is gone
    QList<FieldVersions> fields;   // what they changed, what I changed, or both
    QString by;                    // who changed or deleted it, where and when
    QString record;                // its table and number, for the question
    // Whether they changed something I did not change too.
    bool theyChangedOnly(const FieldVersions& f) const { return f.mine == f.shown; }
};

struct SaveChoice {
    enum class Kind { KeepTheirs, Overwrite, Reviewed, SaveAsNew, Drop, Cancel };
    Kind kind = Kind::Cancel;
    QStringList keepMine;  // Reviewed: the fields (columns, line grid captions) where mine wins
};

// Asked when a save finds the record changed or deleted since it was shown.
using ConflictResolver = std::function<SaveChoice(const SaveConflict&)>;

enum class SaveOutcome { Saved, Failed, Cancelled, Dropped };

// Saves as saveRecord does, after making sure nobody changed or deleted the record since
// form.shown was read. If they did, resolve decides (without one, the Prompter asks: Yes keeps
// theirs or saves as new, No overwrites or drops the edit, Cancel goes back):
// - KeepTheirs: my changes are written where they left the field as shown, theirs stay elsewhere;
// - Overwrite: the record as I hold it; Reviewed: mine in the fields of keepMine, theirs elsewhere;
// - SaveAsNew (deleted): a new record with my fields and lines; Drop: nothing is written.
// The check is made again inside the write: a change that arrives while the question is open
// asks again. On success the form holds what was written, shown and version renewed.
[[nodiscard]] SaveOutcome saveRecordChecked(const TableDef& def, RecordForm& form, const QList<EditorLines*>& lines,
                                            const ConflictResolver& resolve = {});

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
