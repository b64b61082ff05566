#include "views/views.h"

#include "bom/allrows.h"
#include "data/appdata.h"
#include "orders/recordstore.h"
#include "reports/dashboardview.h"
#include "reports/purchaseorder.h"
#include "reports/schedulewindow.h"
#include "reports/tableprint.h"
#include "shell/partdialogs.h"
#include "shell/windowhooks.h"
#include "views/bomview.h"
#include "views/createorder.h"
#include "views/editrecord.h"
#include "views/importdialog.h"
#include "views/multifile.h"
#include "views/partsearchwindow.h"
#include "views/shortageswindow.h"
#include "views/viewwindows.h"

namespace kestrum {

ViewWindows& viewWindows()
{
    static ViewWindows windows;
    return windows;
}

namespace {
// Printing, the schedule and the dashboard come from the reports library.
void installReportWindows(ViewWindows& views)
{
    views.printTable = [](QWidget* parent, const RowSource& source, const QList<ColumnDef>& columns, const TableDef& def) {
        printTable(parent, sourceRows(source, columns), def);
    };
    views.printRecord = [](QWidget* parent, const QString& table, qint64 rowId) {
        if (const TableDef* def = appData().table(table))
            printRecord(parent, *def, rowId);
    };
    views.printPurchaseOrder = [](QWidget* parent, const QString& number) {
        // A customer order has no document of its own yet: it prints as its record rather than
        // as an empty purchase order.
        const qint64 customer = customerOrderId(number);
        const TableDef* def = appData().table(QStringLiteral("CUSTOMER"));
        if (customer > 0 && def && purchaseOrderId(number) == 0)
            printRecord(parent, *def, customer);
        else
            printPurchaseOrder(parent, number);
    };
    views.showSchedule = [](QWidget* parent, const QString& order) {
        Schedule schedule(order, [](QWidget* p, const QString& table, qint64 id) {
            return viewWindows().editRecord ? viewWindows().editRecord(p, table, id) : false;
        }, parent);
        schedule.exec();
    };
    views.showDashboard = [](QWidget* parent, const QString& assembly, double labor) {
        ProductDashboard dashboard(assembly, labor, parent);
        dashboard.exec();
    };
}
} // namespace

void installViews()
{
    // Each window of this library puts itself into the shell's or the views' hooks here.
    ShellWindows& shell = shellWindows();
    shell.makeGrid = [](QWidget* parent) -> GridPane* { return new BomView(parent); };
    ViewWindows& views = viewWindows();
    installImportDialog();
    installReportWindows(views);
    views.editRecord = [](QWidget* parent, const QString& table, qint64 rowId) { return runEditRecord(parent, table, rowId); };
    views.createOrder = [](QWidget* parent) { return runCreateOrder(parent); };
    // The list comes back however the dialog closed: files copied in stay listed.
    views.editAttachments = [](QWidget* parent, const QString& text, bool readOnly) -> std::optional<QString> {
        return runAttachments(parent, text, readOnly);
    };
    views.editApprovedParts = [](QWidget* parent, qint64 partId, const QString& text) {
        ApprovedPartsDlg dlg(partId, text, parent);
        dlg.exec();
        return dlg.text();
    };
    shell.showShortages = [](QWidget* parent) { return runShortagesWindow(parent); };
    shell.showPartSearch = [](GridPane* grid) {
        if (grid)
            CEPartInfo::of(grid)->showWindow();
    };
}

} // namespace kestrum
