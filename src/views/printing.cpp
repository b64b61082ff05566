/*
 * Connects the callers' row sources, row ids and order numbers to the print functions and the
 * schedule window, looking up table definitions where needed.
 */
#include "views/printing.h"

#include "bom/allrows.h"
#include "data/appdata.h"
#include "orders/recordstore.h"
#include "reports/purchaseorder.h"
#include "reports/schedulewindow.h"
#include "reports/tableprint.h"
#include "views/editrecord.h"

namespace kestrum {

void printPanel(QWidget* parent, const RowSource& source, const QList<ColumnDef>& columns, const TableDef& def)
{
    printTable(parent, sourceRows(source, columns), def);
}

void printRecordOf(QWidget* parent, const QString& table, qint64 rowId)
{
    // For a table without a definition nothing is printed.
    if (const TableDef* def = appData().table(table))
        printRecord(parent, *def, rowId);
}

void printOrderDocument(QWidget* parent, const QString& number)
{
    const qint64 customer = customerOrderId(number);
    const TableDef* def = appData().table(QStringLiteral("CUSTOMER"));
    // A purchase order wins when both kinds carry the number. A number found in neither also goes
    // to printPurchaseOrder.
    if (customer > 0 && def && purchaseOrderId(number) == 0)
        printRecord(parent, *def, customer);
    else
        printPurchaseOrder(parent, number);
}

void showSchedule(QWidget* parent, const QString& order)
{
    // The record editor is handed in as a callback, through which the schedule opens a task.
    Schedule schedule(order, [](QWidget* p, const QString& table, qint64 id) { return runEditRecord(p, table, id); }, parent);
    schedule.exec();
}

} // namespace kestrum
