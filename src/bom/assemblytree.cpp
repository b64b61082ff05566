/*
 * Turns the assemblies in PART and the bill lines in BOM into a tree, and picks header colours
 * from a part's Status. loadAssemblies fills a list with a lookup by key; fillAssemblyTree takes
 * as roots the entries that no numbered line uses and lets addSubAssemblies descend from each. One
 * FillState runs through the descent: its path stops cycles and bounds the depth, and it collects
 * the selection and the names to warn about. Tree items hold indexes into the list, so the list
 * has to be loaded before the tree is built.
 */
#include "bom/assemblytree.h"

#include "bom/partkey.h"
#include "data/records.h"
#include "platform/language.h"
#include "platform/prompter.h"

#include <QHash>

namespace kestrum {

namespace {


// Working state of one fill, passed by reference through the recursion. The list is only
// referenced, so it must outlive the fill and keep its entries meanwhile.
struct FillState {
    const AssemblyList& list;
    QString selectKey;
    // Sub-assembly lines per assembly key, in Item order: the line's `Part #` as written.
    QHash<QString, QStringList> lines;
    QList<QString> path;  // keys of the assemblies from the root to the item being filled
    // Child index at each level down to the current item; selectPath is a copy of it taken when an
    // item matches selectKey.
    QList<int> indexPath;
    QList<int> selectPath;
    QStringList cycles;
    QStringList tooDeep;
};

void addSubAssemblies(FillState& st, TreeItem& parent, const QString& assemblyName)
{
    const QString key = partKey(assemblyName);
    if (st.path.contains(key)) {
        // A real cycle: the item stands where the bill puts it, its bill was listed above.
        if (!st.cycles.contains(assemblyName, Qt::CaseInsensitive))
            st.cycles << assemblyName;
        return;
    }
    // On entry the path holds only the ancestors, so with roots at level 0 an item at level 500 is
    // not opened. It is reported only if it has sub-assembly lines to leave out.
    if (st.path.size() >= kBillDepthGuard) {
        if (!st.lines.value(key).isEmpty() && !st.tooDeep.contains(assemblyName, Qt::CaseInsensitive))
            st.tooDeep << assemblyName;
        return;
    }
    // Every push is undone after the loop, so the same assembly may be opened again on another
    // branch; only a repeat on one path counts as a cycle.
    st.path.append(key);
    const QStringList parts = st.lines.value(key);
    for (const QString& part : parts) {
        const int entry = st.list.indexOf(part);
        if (entry < 0)
            continue;
        TreeItem item;
        item.text = part;
        // Sub-assemblies take the odd images and roots the even ones: with status 1 (Hold) the
        // image is 3 here and 2 for a root.
        item.image = 1 + 2 * st.list.entries[entry].status;
        item.entry = entry;
        parent.children.append(item);
        st.indexPath.append(int(parent.children.size() - 1));
        // A later match overwrites an earlier one, so when an assembly occurs several times the
        // last occurrence in tree order is selected.
        if (!st.selectKey.isNull() && part.toLower() == st.selectKey)
            st.selectPath = st.indexPath;
        // The reference to the new child stays valid during the call, because the recursion
        // appends only beneath it and the next sibling is added after it returns.
        addSubAssemblies(st, parent.children.last(), part);
        st.indexPath.removeLast();
    }
    st.path.removeLast();
}

} // namespace

int AssemblyList::indexOf(const QString& name) const
{
    // The count starts at -1, so the first call builds the index even for an empty list.
    if (indexedCount_ != entries.size())
        rebuildIndex();
    return index_.value(partKey(name), -1);
}

void AssemblyList::rebuildIndex() const
{
    index_.clear();
    // QHash::insert replaces the value of an existing key, hence the backward walk: equal keys at
    // 2 and 7 store 7 first and then 2.
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        index_.insert(partKey(entries[i].name), int(i));  // the first entry wins
    indexedCount_ = entries.size();
}

AssemblyList& assemblyList()
{
    static AssemblyList list;
    return list;
}

int assemblyStatus(const QString& status)
{
    if (status == QLatin1String("Hold"))
        return 1;
    if (status == QLatin1String("Archive"))
        return 2;
    return 0;
}

void loadAssemblies(AssemblyList& list)
{
    const QueryRows rows = db().select(QStringLiteral("Select id,[Part #],[Status] from PART where [Type] =  'Assembly' order by id"));
    AssemblyList fresh;
    for (const QStringList& r : rows.rows)
        fresh.entries.append(AssemblyEntry{r.value(1), assemblyStatus(r.value(2))});
    // The moved list brings its own empty index and a count of -1, so nothing of the old lookup
    // survives the reload.
    list = std::move(fresh);
    list.rebuildIndex();
}

// Answers from the shared list as it stands, so every part number gets false while that list is
// empty.
bool isAssembly(const QString& partNumber) { return assemblyList().indexOf(partNumber) >= 0; }

AssemblyTree fillAssemblyTree(const AssemblyList& list, const QString& select)
{
    AssemblyTree tree;
    if (list.isEmpty())
        return tree;
    Database::Scope scope;
    FillState st{list, select.isEmpty() ? QString() : select.toLower(), {}, {}, {}, {}, {}, {}};

    // An assembly written on a numbered line of some bill is not top-level.
    QHash<QString, int> usedCount;
    const QueryRows counts = db().select(QStringLiteral(
        "Select lower([Part #]), count(*) from BOM where ifnull([Item],'') <> '' group by lower([Part #])"));
    for (const QStringList& r : counts.rows)
        usedCount.insert(r.value(0), r.value(1).toInt());

    // Lines without an Item are read too, so an assembly used only on such lines can stand both as
    // a root and beneath its parent.
    const QueryRows lines = db().select(QStringLiteral(
        "Select [Assembly],[Part #] from BOM where lower([Part #]) in "
        "(Select lower([Part #]) from PART where [Type] = 'Assembly') order by [Item], id"));
    for (const QStringList& r : lines.rows)
        st.lines[partKey(r.value(0))].append(r.value(1));

    for (qsizetype i = 0; i < list.entries.size(); ++i) {
        const AssemblyEntry& e = list.entries[i];
        if (usedCount.value(partKey(e.name)) > 0)
            continue;
        TreeItem item;
        item.text = e.name;
        item.image = 2 * e.status;
        item.entry = int(i);
        tree.roots.append(item);
        st.indexPath = {int(tree.roots.size() - 1)};
        if (!st.selectKey.isNull() && e.name.toLower() == st.selectKey)
            st.selectPath = st.indexPath;
        addSubAssemblies(st, tree.roots.last(), e.name);
    }
    tree.selectPath = st.selectPath;
    tree.cycles = st.cycles;
    tree.tooDeep = st.tooDeep;
    return tree;
}

AssemblyTree fillAssemblyTree(const QString& select)
{
    // The tree's entry values refer to the shared list as loaded here; after another reload they
    // may point at different assemblies.
    loadAssemblies(assemblyList());
    AssemblyTree tree = fillAssemblyTree(assemblyList(), select);
    if (!tree.cycles.isEmpty())
        messageBoxUntranslated(
            translate("The bills of these assemblies contain themselves; they are shown once on each path and not expanded again: %1")
                .arg(tree.cycles.join(QStringLiteral(", "))),
            translate("Assembly Tree"), MsgButtons::Ok, MsgIcon::Warning);
    if (!tree.tooDeep.isEmpty())
        messageBoxUntranslated(
            translate("These assemblies lie more than %1 levels deep; the tree shows them without their sub-assemblies: %2")
                .arg(kBillDepthGuard)
                .arg(tree.tooDeep.join(QStringLiteral(", "))),
            translate("Assembly Tree"), MsgButtons::Ok, MsgIcon::Warning);
    return tree;
}

// Follows one index per level: {2, 0} gives the first child of the third root. An empty path gives
// nullptr, and the pointer is valid only while the tree is unchanged.
const TreeItem* AssemblyTree::itemAt(const QList<int>& path) const
{
    const QList<TreeItem>* level = &roots;
    const TreeItem* item = nullptr;
    for (int i : path) {
        if (i < 0 || i >= level->size())
            return nullptr;
        item = &(*level)[i];
        level = &item->children;
    }
    return item;
}

StatusColours applyStatusColours(const QString& assemblyPartNumber, const StatusColours& current)
{
    const QString value = findPart(assemblyPartNumber, {QStringLiteral("Status")}).value(0, 0);
    const Rgb lightGrey{211, 211, 211};
    if (value == QLatin1String("Hold"))
        return {Rgb{255, 0, 0}, lightGrey};
    if (value == QLatin1String("Archive"))
        return {Rgb{128, 128, 128}, lightGrey};
    return current;
}

StatusColours applyStatusColours(const QString& assemblyPartNumber)
{
    return applyStatusColours(assemblyPartNumber, {Rgb{0, 0, 255}, Rgb{211, 211, 211}});
}

} // namespace kestrum
