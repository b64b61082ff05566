#pragma once
// What the bill rules need of the grid that shows records: its table, its current assembly,
// its panels as plain records, and the hooks through which the record commands (add, delete,
// copy) still reach the view. A committed cell does not call back: commitCell returns what
// changed and the view decides.
#include <QList>
#include <QString>

#include <functional>

namespace kestrum {

// One panel of the grid: a bill (or the task list) of one assembly, or the rows of a table.
struct BomPanel {
    QString assembly;      // for BOM and TASK panels; empty for other tables
    QList<qint64> rowIds;  // the `id` of every row, in display order
    QList<int> marks;      // one per row: 0 none, 1 selected, 2 awaiting a delete confirmation
    bool active = false;   // commands act on the first active panel
    float labor = 0.0f;    // labour figure written by laborCost
    int parentPanel = -1;  // for a sub-assembly panel: the panel and row of the line using it
    int parentRow = -1;
};

// The view's side: each hook may be empty (then nothing happens).
struct GridHooks {
    std::function<void()> reloadGrid;                       // rebuild panels and labour, repaint
    std::function<void(const QString& select)> refillTree;  // refill the assembly tree, selecting that name
    std::function<void()> repaint;                          // draw the current marks and rows again
    std::function<void()> createOrder;                      // run the Create Order dialog (insert in "ORD")
    std::function<void(const QString& source)> copyPart;    // run the Copy Part dialog for that number
};

struct GridState {
    QString table;            // the table the grid shows ("BOM", "PART", "TASK" ...)
    QString currentAssembly;  // the assembly whose bill (or tasks) the grid shows
    QList<BomPanel> panels;
    GridHooks hooks;

    int firstActivePanel() const;  // -1 when none is active
    void reload() const { if (hooks.reloadGrid) hooks.reloadGrid(); }
    void repaint() const { if (hooks.repaint) hooks.repaint(); }
    void refillTree(const QString& select) const { if (hooks.refillTree) hooks.refillTree(select); }
    // Marks: every mark `from` becomes `to` (in every panel).
    void remark(int from, int to);
};

// The tree's selection changed to an item standing for entry `entry` of assemblyList(): the grid
// shows that assembly (as PART writes it) with its own panel active, and reloads. An entry
// outside the list is ignored (false).
bool selectTreeEntry(GridState& grid, int entry);

// The panels of an assembly's bill (table "BOM") or tasks ("TASK"): the assembly's panel, then
// depth-first the panels of the sub-assemblies on its lines. An assembly already on the path
// from the top is not opened again (bills that contain each other).
QList<BomPanel> buildBomPanels(const QString& table, const QString& assembly);
// Rebuilds the grid's panels from the database for its current assembly and runs laborCost; a
// reloadGrid hook for hosts without a view (the command-line tool, tests). Panels that show
// the same assembly at the same place keep their activity and the marks of their rows.
void reloadPanels(GridState& grid);

} // namespace kestrum
