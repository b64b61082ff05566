#include "views/views.h"

#include "shell/windowhooks.h"
#include "views/partsearchwindow.h"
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
    [[maybe_unused]] ShellWindows& shell = shellWindows();
    [[maybe_unused]] ViewWindows& views = viewWindows();
    shell.showPartSearch = [](GridPane* grid) {
        if (grid)
            CEPartInfo::of(grid)->showWindow();
    };
}

} // namespace kestrum
