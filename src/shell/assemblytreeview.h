#pragma once
// The assembly tree of the main window: every assembly with its sub-assemblies,
// coloured and drawn as the main window's left pane. Each item carries the index of its
// assembly in assemblyList().
#include <QTreeWidget>

namespace kestrum {

class AssemblyTreeView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kEntryRole = Qt::UserRole;

    explicit AssemblyTreeView(QWidget* parent = nullptr);

    // Rebuilds the whole tree from the data and selects the item named select (ignoring case);
    // the selection notifies assemblySelected before fill returns.
    void fill(const QString& select);
    // The text of the first item shown, empty when the tree is empty.
    QString firstVisibleText() const;
    // The image index of an item (0 to 5).
    static int imageOf(const QTreeWidgetItem* item);

signals:
    // An item was selected: k is its index in assemblyList().
    void assemblySelected(int k);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};

} // namespace kestrum
