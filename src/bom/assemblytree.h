#pragma once
// The assemblies of the data set and the tree the main window shows of them.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// Walks that follow bills by recursion stop an assembly this many levels below the top and say
// so. Cycles end long before (an assembly on its own path is never opened again); this only
// bounds the stack. Walks with their own stack need no guard.
constexpr int kBillDepthGuard = 500;

struct AssemblyEntry {
    QString name;    // `Part #` of the assembly
    int status = 0;  // 0 OK, 1 Hold (`Status` exactly "Hold"), 2 Archive (exactly "Archive")
};

struct AssemblyList {
    QList<AssemblyEntry> entries;
    int indexOf(const QString& name) const;  // ignoring case; -1 when absent
    bool isEmpty() const { return entries.isEmpty(); }
    // indexOf keeps a lookup by name, rebuilt by loadAssemblies and whenever the number of
    // entries changes; after changing entries in place, call rebuildIndex().
    void rebuildIndex() const;
    mutable QHash<QString, int> index_;
    mutable qsizetype indexedCount_ = -1;
};

// The status code of a `Status` text: 1 for exactly "Hold", 2 for exactly "Archive", else 0.
int assemblyStatus(const QString& status);

// The process-wide list the views share.
AssemblyList& assemblyList();
void loadAssemblies(AssemblyList& list);
bool isAssembly(const QString& partNumber);

// One item of the assembly tree: its text, its image (0 to 5 of the tree images) and the index
// of its assembly in the AssemblyList (-1 for items that are not assemblies).
struct TreeItem {
    QString text;
    int image = 0;
    int entry = -1;
    QList<TreeItem> children;
};

struct AssemblyTree {
    QList<TreeItem> roots;
    // Path of child indexes from the roots to the item to select; empty when none.
    QList<int> selectPath;
    // Assemblies met again on their own path (bills that contain each other): shown there but
    // not expanded again.
    QStringList cycles;
    // Assemblies at the depth guard whose sub-assemblies are not shown.
    QStringList tooDeep;
    // The item at a path of child indexes; nullptr when the path leads nowhere.
    const TreeItem* itemAt(const QList<int>& path) const;
};

// Builds the tree from the list; select names the assembly to select (may be empty).
AssemblyTree fillAssemblyTree(const AssemblyList& list, const QString& select);
// What the main window runs: reloads assemblyList(), builds the tree from it, and warns once
// when bills contain each other.
AssemblyTree fillAssemblyTree(const QString& select);

// A colour as red, green and blue; the views turn it into their own colour type.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct StatusColours {
    Rgb text;
    Rgb background;
};
// The colour pair of the gradient painted behind an assembly's header, from its `Status`.
// The grid's default pair (blue to light grey) unless the status is "Hold" or "Archive".
StatusColours applyStatusColours(const QString& assemblyPartNumber);
// The same, keeping the caller's own pair for any other status.
StatusColours applyStatusColours(const QString& assemblyPartNumber, const StatusColours& current);

} // namespace kestrum
