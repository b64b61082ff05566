#include "bom/rollup.h"

#include "bom/assemblytree.h"
#include "bom/partkey.h"
#include "bom/whereused.h"
#include "data/records.h"
#include "data/settings.h"

#include <QHash>
#include <QSet>

namespace kestrum {

namespace {

constexpr qsizetype kNamesPerStatement = 200;

bool extendWhere(const QString& condition, const SqlValues& values)
{
    return db().exec(QStringLiteral("Update BOM set [Extended] = [Quantity] * [Part Cost] where ") + condition, values);
}

// The three roll-up statements for assemblies none of which is on another's bill, so the
// order among them does not matter.
void rollUpIndependent(const QStringList& assemblies)
{
    const QString partNumber = QStringLiteral("Part #");
    for (qsizetype from = 0; from < assemblies.size(); from += kNamesPerStatement) {
        const QStringList chunk = assemblies.mid(from, kNamesPerStatement);
        const SqlValues names = keyValues(chunk);
        (void)extendLines(QStringLiteral("Assembly"), chunk);
        // An assembly's cost is the sum of its lines' `Extended` (null for an empty bill).
        (void)db().exec(QStringLiteral("Update BOM set [Part Cost] = (Select sum(b.[Extended]) from BOM b where lower(b.[Assembly]) = "
                                       "lower(BOM.[Part #])) where ")
                            + keyIn(partNumber, chunk.size()),
                        names);
        (void)db().exec(QStringLiteral("Update PART set [Part Cost] = (Select sum(b.[Extended]) from BOM b where lower(b.[Assembly]) = "
                                       "lower(PART.[Part #])) where ")
                            + keyIn(partNumber, chunk.size()),
                        names);
    }
}

} // namespace

bool extendLine(qint64 id) { return extendWhere(QStringLiteral("id = ?"), {id}); }

bool extendLines(const QString& column, const QStringList& names)
{
    if (names.isEmpty())
        return true;
    return checkColumn(QStringLiteral("BOM"), column) && extendWhere(keyIn(column, names.size()), keyValues(names));
}

void rollUpAssembly(const QString& assembly)
{
    Database::Scope scope;
    rollUpIndependent({assembly});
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
        bool climbed = false;  // its own parents were read
    };
    Database::Scope scope;
    const QString startKey = partKey(partNumber);
    QHash<QString, Node> nodes;            // every assembly the climb reaches, by key
    QStringList order;                     // their keys in the order met
    QHash<QString, QStringList> parentsOf; // key of a climbed name -> keys of its parents
    // Climb one level at a time, reading the parents of a whole level in one query.
    QList<QPair<QString, QString>> level{{startKey, partNumber}};
    while (!level.isEmpty()) {
        QHash<QString, QStringList> found;
        for (qsizetype from = 0; from < level.size(); from += kNamesPerStatement) {
            QStringList names;
            for (qsizetype i = from; i < qMin(level.size(), from + kNamesPerStatement); ++i)
                names << level[i].second;
            const QueryRows rows = db().select(QStringLiteral("Select [Part #],[Assembly] from BOM where ")
                                                   + keyIn(QStringLiteral("Part #"), names.size()) + QStringLiteral(" order by id"),
                                               keyValues(names));
            for (const QStringList& r : rows.rows)
                found[partKey(r.value(0))] << r.value(1);
        }
        QList<QPair<QString, QString>> next;
        for (const auto& [childKey, childName] : level) {
            QStringList keys;
            for (const QString& parent : found.value(childKey)) {
                const QString key = partKey(parent);
                if (keys.contains(key))
                    continue;
                keys << key;
                if (nodes.contains(key))
                    continue;
                // A parent without an assembly record is rolled up but not climbed.
                const bool climb = key != startKey && isAssembly(parent);
                nodes.insert(key, Node{parent, 0, false, climb});
                order << key;
                if (climb)
                    next.append({key, parent});
            }
            parentsOf.insert(childKey, keys);
        }
        level = next;
    }
    for (auto it = parentsOf.cbegin(); it != parentsOf.cend(); ++it)
        if (nodes.contains(it.key()))
            for (const QString& p : it.value())
                ++nodes[p].pending;

    // Each assembly once, after everything below it that the climb reaches; the assemblies
    // that become ready together are independent and go in one set of statements.
    QStringList wave;
    for (const QString& k : order)
        if (nodes[k].pending == 0)
            wave << k;
    auto finish = [&](const QString& key, QStringList& ready) {
        nodes[key].done = true;
        for (const QString& p : parentsOf.value(key))
            if (--nodes[p].pending == 0 && !nodes[p].done)
                ready << p;
    };
    while (!wave.isEmpty()) {
        // Names that were not climbed may still stand on a bill of this wave: they go first.
        QStringList unclimbed, climbed, next;
        for (const QString& k : wave)
            (nodes[k].climbed ? climbed : unclimbed) << nodes[k].name;
        rollUpIndependent(unclimbed);
        rollUpIndependent(climbed);
        for (const QString& k : wave)
            finish(k, next);
        wave = next;
    }
    // Bills that contain each other have no first member: roll those up once each, in order met.
    for (const QString& k : order)
        if (!nodes[k].done) {
            QStringList ignored;
            rollUpAssembly(nodes[k].name);
            finish(k, ignored);
        }
}

float laborCost(QList<BomPanel>& panels, const QString& assembly)
{
    // Depth first with its own stack, so a bill nested as deep as the data holds cannot exhaust
    // the call stack; sums are added in the order of the lines, as a recursive walk adds them.
    struct Frame {
        QString name;
        QString key;
        QList<QPair<QString, float>> subs;  // sub-assembly lines: part and quantity
        qsizetype next = 0;
        float sum = 0.0f;
        float quantity = 0.0f;  // of the line whose sub-assembly is being summed
    };
    Database::Scope scope;
    QHash<QString, int> firstPanel;  // exact assembly name -> its first panel
    for (qsizetype i = panels.size() - 1; i >= 0; --i)
        firstPanel.insert(panels[i].assembly, int(i));
    QList<Frame> stack;
    QSet<QString> onPath;
    auto open = [&](const QString& name) {
        Frame f{name, partKey(name), {}};
        f.sum = float(leadingNumber(
            db().select(QStringLiteral("Select sum([Total]) from TASK where ") + keyMatches(QStringLiteral("Assembly")), {name}).value(0, 0)));
        const QueryRows lines = rowsByKey(QStringLiteral("BOM"), QStringLiteral("Assembly"), name,
                                          {QStringLiteral("id"), QStringLiteral("Part #"), QStringLiteral("Quantity")}, false);
        for (const QStringList& r : lines.rows)
            if (isAssembly(r.value(1)))
                f.subs.append({r.value(1), float(leadingNumber(r.value(2)))});
        onPath.insert(f.key);
        stack << f;
    };
    open(assembly);
    float result = 0.0f;
    while (!stack.isEmpty()) {
        Frame& top = stack.last();
        if (top.next < top.subs.size()) {
            const auto [part, quantity] = top.subs[top.next++];
            if (onPath.contains(partKey(part)))
                continue;
            top.quantity = quantity;
            open(part);
            continue;
        }
        const float s = top.sum;
        const QString name = top.name;
        onPath.remove(top.key);
        stack.removeLast();
        if (stack.isEmpty()) {
            result = s;
            break;
        }
        if (const auto it = firstPanel.constFind(name); it != firstPanel.cend())
            panels[it.value()].labor = s;
        stack.last().sum += stack.last().quantity * s;
    }
    if (!panels.isEmpty())
        panels[0].labor = result;
    return result;
}

} // namespace kestrum
