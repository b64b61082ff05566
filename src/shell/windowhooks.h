#pragma once
// The windows the main window opens but does not build itself. The views library, which sits
// above the shell, fills these in (installViews); the main window falls back to what the shell
// has when a hook is empty.
#include <QString>

#include <functional>

class QWidget;

namespace kestrum {

class GridPane;

struct ShellWindows {
    // The grid in the main window's middle, owned by `parent`.
    std::function<GridPane*(QWidget* parent)> makeGrid;
    // Runs the Import BOM File dialog; returns the assembly it created (empty when none).
    std::function<QString(QWidget* parent)> importBom;
    // Shows the Electronic Part Search window of that grid, fed by its selected part.
    std::function<void(GridPane* grid)> showPartSearch;
    // Runs the Shortages window with its purchase plan; true when it made purchase orders.
    std::function<bool(QWidget* parent)> showShortages;
};

ShellWindows& shellWindows();

} // namespace kestrum
