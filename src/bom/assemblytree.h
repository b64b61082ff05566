#pragma once
// The assemblies of the data set and the tree the main window shows of them.
#include <QColor>
#include <QList>
#include <QString>

namespace kestrum {

struct AssemblyEntry {
    QString name;    // `Part #` of the assembly
    int status = 0;  // 0 OK, 1 Hold (`Status` exactly "Hold"), 2 Archive (exactly "Archive")
};

struct AssemblyList {
    QList<AssemblyEntry> entries;
    int indexOf(const QString& name) const;  // ignoring case; -1 when absent
    bool isEmpty() const { return entries.isEmpty(); }
};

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
};

// Builds the tree from the list; select names the assembly to select (may be empty).
AssemblyTree fillAssemblyTree(const AssemblyList& list, const QString& select);

struct StatusColours {
    QColor text;
    QColor background;
};
// The colour pair of the gradient painted behind an assembly's header, from its `Status`.
StatusColours applyStatusColours(const QString& assemblyPartNumber);

} // namespace kestrum
