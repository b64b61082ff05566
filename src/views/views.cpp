#include "views/views.h"

#include "shell/partdialogs.h"
#include "shell/windowhooks.h"
#include "views/bomview.h"
#include "views/createorder.h"
#include "views/editrecord.h"
#include "views/multifile.h"
#include "views/viewwindows.h"

namespace kestrum {

ViewWindows& viewWindows()
{
    static ViewWindows windows;
    return windows;
}

void installViews()
{
    // Each window of this library puts itself into the shell's or the views' hooks here.
    ShellWindows& shell = shellWindows();
    shell.makeGrid = [](QWidget* parent) -> GridPane* { return new BomView(parent); };
    ViewWindows& views = viewWindows();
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
}

} // namespace kestrum
