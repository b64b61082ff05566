#include "bom/rollup.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/whereused.h"
#include "data/database.h"
#include "data/settings.h"

#include <QHash>

namespace kestrum {

void rollUpAssembly(const QString& assembly)
{
    const QString a = sqlText(assembly);
    const QString sum = QStringLiteral("(Select sum([Extended]) from BOM where lower([Assembly]) = lower(%1))").arg(a);
    Database::Scope scope;
    db().queryText(QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where lower([Assembly]) = lower(%1)").arg(a));
    db().queryText(QStringLiteral("Update BOM set [Part Cost] = %1 where lower([Part #]) = lower(%2)").arg(sum, a));
    db().queryText(QStringLiteral("Update PART set [Part Cost] = %1 where lower([Part #]) = lower(%2)").arg(sum, a));
}

void rollUpPanels(const QList<BomPanel>& panels)
{
    Database::Scope scope;
    for (qsizetype i = panels.size() - 1; i >= 0; --i)
        rollUpAssembly(panels[i].assembly);
}

void rollUpPanels(GridState& grid)
{
    rollUpPanels(grid.panels);
    grid.reload();
}

void propagateCost(const QString& partNumber)
{
    struct Node {
        QString name;
        int pending = 0;  // children in this climb not yet rolled up
        bool done = false;
    };
    Database::Scope scope;
    const QString startKey = partKey(partNumber);
    QHash<QString, Node> nodes;            // every assembly the climb reaches, by key
    QStringList order;                     // their keys in the order met
    QHash<QString, QStringList> parentsOf; // key of a climbed name -> keys of its parents
    QList<QPair<QString, QString>> climb{{startKey, partNumber}};
    for (qsizetype next = 0; next < climb.size(); ++next) {
        QStringList keys;
        for (const QString& parent : parentAssemblies(climb[next].second)) {
            const QString key = partKey(parent);
            if (keys.contains(key))
                continue;
            keys << key;
            if (nodes.contains(key))
                continue;
            nodes.insert(key, Node{parent});
            order << key;
            // A parent without an assembly record is rolled up but not climbed.
            if (key != startKey && isAssembly(parent))
                climb.append({key, parent});
        }
        parentsOf.insert(climb[next].first, keys);
    }
    for (auto it = parentsOf.cbegin(); it != parentsOf.cend(); ++it)
        if (nodes.contains(it.key()))
            for (const QString& p : it.value())
                ++nodes[p].pending;

    // Each assembly once, after everything below it that the climb reaches.
    QStringList ready;
    for (const QString& k : order)
        if (nodes[k].pending == 0)
            ready << k;
    auto rollUp = [&](const QString& key) {
        Node& n = nodes[key];
        n.done = true;
        rollUpAssembly(n.name);
        for (const QString& p : parentsOf.value(key))
            if (--nodes[p].pending == 0 && !nodes[p].done)
                ready << p;
    };
    for (qsizetype i = 0; i < ready.size(); ++i)
        rollUp(ready[i]);
    // Bills that contain each other have no first member: roll those up once each, in order met.
    for (const QString& k : order)
        if (!nodes[k].done)
            rollUp(k);
}

namespace {

float laborOf(QList<BomPanel>& panels, const QString& assembly, QStringList& chain)
{
    const QString a = sqlText(assembly);
    float sum = float(leadingNumber(db().select(QStringLiteral("Select sum([Total]) from TASK where lower([Assembly]) = lower(%1)").arg(a)).value(0, 0)));
    const QueryRows lines = db().select(QStringLiteral("Select id,[Part #],[Quantity] from BOM where lower([Assembly]) = lower(%1)").arg(a));
    chain << partKey(assembly);
    for (const QStringList& r : lines.rows) {
        const QString part = r.value(1);
        if (!isAssembly(part) || chain.contains(partKey(part)))
            continue;
        const float q = float(leadingNumber(r.value(2)));
        const float s = laborOf(panels, part, chain);
        for (BomPanel& p : panels)
            if (p.assembly == part) {
                p.labor = s;
                break;
            }
        sum += q * s;
    }
    chain.removeLast();
    if (!panels.isEmpty())
        panels[0].labor = sum;
    return sum;
}

} // namespace

float laborCost(QList<BomPanel>& panels, const QString& assembly)
{
    Database::Scope scope;
    QStringList chain;
    return laborOf(panels, assembly, chain);
}

} // namespace kestrum
