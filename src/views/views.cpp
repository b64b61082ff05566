#include "views/views.h"

#include "shell/windowhooks.h"
#include "views/bomview.h"
#include "views/importdialog.h"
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
    [[maybe_unused]] ViewWindows& views = viewWindows();
    installImportDialog();
}

} // namespace kestrum
