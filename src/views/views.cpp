#include "views/views.h"

#include "shell/windowhooks.h"
#include "views/bomview.h"
#include "views/importdialog.h"
#include "views/partsearchwindow.h"

namespace kestrum {

void installViews()
{
    // The windows the shell's main window opens through its hooks.
    ShellWindows& shell = shellWindows();
    shell.makeGrid = [](QWidget* parent) -> GridPane* { return new BomView(parent); };
    installImportDialog();
    shell.showPartSearch = [](GridPane* grid) {
        if (grid)
            PartSearchWindow::of(grid)->showWindow();
    };
}

} // namespace kestrum
