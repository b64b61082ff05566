#pragma once
// What follows every change made in the grid: a committed cell, an inserted record, deleted
// records, a deleted assembly. Each runs in one transaction; questions go through messageBox().
#include "bom/bomgrid.h"

#include <QString>

namespace kestrum {

// A committed cell edit, handed over by the grid.
struct EditContext {
    QString table;          // the table the grid shows
    QString column;         // the edited column
    qint64 rowId = 0;       // `id` of the edited row
    QString panelAssembly;  // BOM and TASK: the assembly of the panel that holds the row
    QString oldText;        // the cell's text when the editor opened (null: not known, not compared)
    QString newText;        // the text the editor delivered
};

// What a committed cell changed beyond itself; the view decides from it what to show again.
struct RuleResult {
    bool accepted = false;           // the value was written
    bool assembliesChanged = false;  // an assembly was involved: the tree is refilled, the grid reloaded
    bool costsChanged = false;       // costs rolled up across the panels: the grid is reloaded
    bool changedMeanwhile = false;   // the row was changed or deleted by someone else: reloaded
    bool valuesChanged = false;      // only values of the rows shown: they are read and drawn again
    bool reloadNeeded() const { return assembliesChanged || costsChanged || changedMeanwhile; }
    explicit operator bool() const { return accepted; }
};

// Writes the value through the rules of its table and restamps the row. Not accepted when the
// edit was refused (a bill line's `Part #` that would make an assembly contain itself).
[[nodiscard]] RuleResult commitCell(GridState& grid, const EditContext& edit);

// Adds a record to the grid's table (a line of the first active bill panel, a task of the first
// panel's assembly, a numbered order or purchase order, a part ...). For "ORD" it runs the
// createOrder hook and reloads the grid. True when a row was added: the view then clears its
// sort column, reloads and scrolls to the top.
[[nodiscard]] bool insertRecord(GridState& grid);

// Asks "Delete Records?" and deletes the marked rows of every panel on Yes (recomputing the
// `Used On` of deleted bill lines' parts); then rolls up the panels. True when rows went.
bool deleteSelectedRecords(GridState& grid);

// Asks "Delete Assembly?" and on Yes deletes the first active panel's assembly: its bill, its
// PART row, the `Used On` of its parts; the grid turns to the first remaining assembly and
// the tree is refilled selecting it. True when the assembly went.
bool deleteAssembly(GridState& grid);

} // namespace kestrum
