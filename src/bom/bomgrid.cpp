#include "bom/bomgrid.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/rollup.h"
#include "data/records.h"

#include <QSet>

namespace kestrum {

int GridState::firstActivePanel() const
{
    for (qsizetype i = 0; i < panels.size(); ++i)
        if (panels[i].active)
            return int(i);
    return -1;
}

void GridState::remark(int from, int to)
{
    for (BomPanel& p : panels)
        for (int& m : p.marks)
            if (m == from)
                m = to;
}

namespace {

// Depth first, with its own stack: a chain of nested assemblies as deep as the data holds
// cannot exhaust the call stack.
QList<BomPanel> collectPanels(const QString& table, const QString& assembly)
{
    const bool bom = table == QLatin1String("BOM");
    struct Frame {
        int panel;
        QString key;
        QStringList lines;  // the `Part #` (or `Task #`) of each row, in display order
        qsizetype next = 0;
    };
    QList<BomPanel> out;
    QList<Frame> stack;
    QSet<QString> onPath;  // keys of the assemblies from the top to the panel being filled
    // A bill in item order, a task list in task order.
    const QString statement = (bom ? QStringLiteral("Select id,[Part #] from BOM where ") : QStringLiteral("Select id,[Task #] from TASK where "))
        + keyMatches(QStringLiteral("Assembly")) + (bom ? QStringLiteral(" order by [Item], id") : QStringLiteral(" order by [Task #], id"));
    auto open = [&](const QString& name, int parentPanel, int parentRow) {
        const QueryRows rows = db().select(statement, {name});
        BomPanel panel;
        panel.assembly = name;
        panel.parentPanel = parentPanel;
        panel.parentRow = parentRow;
        Frame frame{int(out.size()), partKey(name), {}};
        for (const QStringList& r : rows.rows) {
            panel.rowIds << r.value(0).toLongLong();
            panel.marks << 0;
            frame.lines << r.value(1);
        }
        out << panel;
        onPath.insert(frame.key);
        stack << frame;
    };
    open(assembly, -1, -1);
    while (!stack.isEmpty()) {
        Frame& top = stack.last();
        if (top.next >= top.lines.size()) {
            onPath.remove(top.key);
            stack.removeLast();
            continue;
        }
        const int row = int(top.next++);
        const int panel = top.panel;
        const QString sub = top.lines[row];
        // An assembly already on the path from the top is not opened again (bills that contain each other).
        if (isAssembly(sub) && !onPath.contains(partKey(sub)))
            open(sub, panel, row);
    }
    return out;
}

} // namespace

QList<BomPanel> buildBomPanels(const QString& table, const QString& assembly)
{
    QList<BomPanel> out;
    if (assemblyList().isEmpty() || (table != QLatin1String("BOM") && table != QLatin1String("TASK")))
        return out;
    Database::Scope scope;
    return collectPanels(table, assembly);
}

bool selectTreeEntry(GridState& grid, int entry)
{
    const AssemblyList& list = assemblyList();
    if (entry < 0 || entry >= list.entries.size())
        return false;
    grid.currentAssembly = list.entries[entry].name;
    for (qsizetype i = 0; i < grid.panels.size(); ++i)
        grid.panels[i].active = i == 0;
    grid.reload();
    // A reload that rebuilt the panels starts them inactive: the assembly's own panel is the active one.
    for (qsizetype i = 0; i < grid.panels.size(); ++i)
        grid.panels[i].active = i == 0;
    return true;
}

void reloadPanels(GridState& grid)
{
    const QList<BomPanel> before = grid.panels;
    grid.panels = buildBomPanels(grid.table, grid.currentAssembly);
    // A panel that shows the same assembly at the same place keeps its activity and marks.
    for (qsizetype i = 0; i < grid.panels.size() && i < before.size(); ++i) {
        BomPanel& p = grid.panels[i];
        const BomPanel& old = before[i];
        if (partKey(p.assembly) != partKey(old.assembly))
            continue;
        p.active = old.active;
        for (qsizetype r = 0; r < p.rowIds.size(); ++r) {
            const qsizetype at = old.rowIds.indexOf(p.rowIds[r]);
            if (at >= 0 && at < old.marks.size())
                p.marks[r] = old.marks[at];
        }
    }
    for (BomPanel& p : grid.panels)
        p.labor = 0.0f;
    laborCost(grid.panels, grid.currentAssembly);
}

} // namespace kestrum
