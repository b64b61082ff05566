#include "bom/bomgrid.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/rollup.h"
#include "data/database.h"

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

void addPanels(QList<BomPanel>& out, const QString& table, const QString& assembly, int parentPanel, int parentRow,
               QStringList& path)
{
    const bool bom = table == QLatin1String("BOM");
    const QueryRows rows = db().select(bom ? QStringLiteral("Select id,[Part #] from BOM where lower([Assembly]) = lower(%1) order by [Item], id")
                                                 .arg(sqlText(assembly))
                                           : QStringLiteral("Select id,[Task #] from TASK where lower([Assembly]) = lower(%1) order by [Task #], id")
                                                 .arg(sqlText(assembly)));
    BomPanel panel;
    panel.assembly = assembly;
    panel.parentPanel = parentPanel;
    panel.parentRow = parentRow;
    for (const QStringList& r : rows.rows) {
        panel.rowIds << r.value(0).toLongLong();
        panel.marks << 0;
    }
    const int self = int(out.size());
    out << panel;
    path << partKey(assembly);
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        const QString sub = rows.rows[i].value(1);
        if (isAssembly(sub) && !path.contains(partKey(sub)))
            addPanels(out, table, sub, self, int(i), path);
    }
    path.removeLast();
}

} // namespace

QList<BomPanel> buildBomPanels(const QString& table, const QString& assembly)
{
    QList<BomPanel> out;
    if (assemblyList().isEmpty() || (table != QLatin1String("BOM") && table != QLatin1String("TASK")))
        return out;
    Database::Scope scope;
    QStringList path;
    addPanels(out, table, assembly, -1, -1, path);
    return out;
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
