#pragma once
// Material costs derived from the bills (stored, recomputed when their inputs change) and the
// labour cost of an assembly (computed for the grid, never stored).
#include "bom/bomgrid.h"

#include <QString>
#include <QStringList>

namespace kestrum {

// The three statements for one assembly: its lines' `Extended`, then its cost on every line
// that uses it and on its own PART row (the sum of its lines; null for an empty bill).
void rollUpAssembly(const QString& assembly);

// Recomputes `Extended` (Quantity times Part Cost) of one bill line.
[[nodiscard]] bool extendLine(qint64 id);
// The same for every bill line whose column (`Assembly` or `Part #`) holds one of the names,
// ignoring case.
[[nodiscard]] bool extendLines(const QString& column, const QStringList& names);

// Rolls up the assembly of every panel, last panel first, then reloads the grid.
void rollUpPanels(GridState& grid);
// Rolls up the assemblies of the given panels, last first (the same without a grid).
void rollUpPanels(const QList<BomPanel>& panels);

// Rolls up every assembly that has a line for the part and every assembly above them, each
// after all the assemblies below it that this change reaches.
void propagateCost(const QString& partNumber);

// The labour cost of the assembly: its tasks' `Total` plus each sub-assembly line's `Quantity`
// times that sub-assembly's labour cost. Writes the first panel of each sub-assembly (exact
// name) and, last, panels[0] with the result.
float laborCost(QList<BomPanel>& panels, const QString& assembly);

} // namespace kestrum
