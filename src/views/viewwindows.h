#pragma once
// The windows a grid or an editor hands work to. Each window registers itself in installViews();
// a caller does nothing harmful while a hook is empty.
#include "bom/recordmodel.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kestrum {

struct ViewWindows {
    // The record editor on one row of a table; true when it closed with OK.
    std::function<bool(QWidget* parent, const QString& table, qint64 rowId)> editRecord;
    // The Create Order dialog (Add on the order table); true when an order was created.
    std::function<bool(QWidget* parent)> createOrder;
    // The attachments dialog of a document cell: the cell's text in, the new text out;
    // nothing when the dialog was cancelled. A read-only cell's dialog only opens files.
    std::function<std::optional<QString>(QWidget* parent, const QString& text, bool readOnly)> editAttachments;
    // The Approved Parts dialog of a PART row's Approved Part # cell: the list as it was stored
    // (the dialog writes every change at once).
    std::function<QString(QWidget* parent, qint64 partId, const QString& text)> editApprovedParts;
    // The record print of one row, and the purchase order document of a PO or customer order
    // number (PRINT of the record editor, after it saved the record).
    std::function<void(QWidget* parent, const QString& table, qint64 rowId)> printRecord;
    std::function<void(QWidget* parent, const QString& number)> printPurchaseOrder;
    // The schedule of a build order (GANNT of the record editor); the editor reloads its lines after.
    std::function<void(QWidget* parent, const QString& order)> showSchedule;
    // Table print of a grid panel: the rows the panel shows (its source and displayed columns)
    // and the grid's table definition.
    std::function<void(QWidget* parent, const RowSource& source, const QList<ColumnDef>& columns, const TableDef& def)> printTable;
    // The product dashboard of an assembly, with the labour figure of its panel.
    std::function<void(QWidget* parent, const QString& assembly, double labor)> showDashboard;
};

ViewWindows& viewWindows();

} // namespace kestrum
