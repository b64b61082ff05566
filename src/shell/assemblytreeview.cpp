/*
 * Fills a tree widget from the assembly data and paints its connecting lines itself. fill() asks
 * fillAssemblyTree for nested items and a path to the one to select, builds widget items
 * recursively, then follows the path down. Each item stores its entry index and image number under
 * its own data role. A change of current item, by the user or by fill, is passed on as
 * assemblySelected with that entry index.
 */
#include "shell/assemblytreeview.h"

#include "bom/assemblytree.h"
#include "shell/artwork.h"
#include "shell/drawing.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>

namespace kestrum {

namespace {
// Must differ from kEntryRole, which takes Qt::UserRole itself.
constexpr int kImageRole = Qt::UserRole + 1;

QIcon treeIcon(int image)
{
    QIcon icon;
    // One rendering for each ratio lets QIcon pick a sharp picture on normal and on double-density
    // screens.
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(art::cellPixmap(art::TreeImages, image, QSize(24, 24), ratio));
    return icon;
}

// A null parent marks the top level, where items attach to the tree itself; the recursion then
// passes each new item as the parent of its children.
void addItems(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<TreeItem>& items)
{
    for (const TreeItem& t : items) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, t.text);
        item->setIcon(0, treeIcon(t.image));
        item->setData(0, AssemblyTreeView::kEntryRole, t.entry);
        item->setData(0, kImageRole, t.image);
        addItems(item, tree, t.children);
    }
}
} // namespace

AssemblyTreeView::AssemblyTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("assemblyTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(24, 24));
    setIndentation(20);
    setRootIsDecorated(true);
    setMouseTracking(true);
    setUniformRowHeights(true);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "QTreeWidget { background: rgb(125,125,158); color: white; border: none; outline: 0; }"
        "QTreeWidget::item { padding: 1px 2px; border-radius: 3px; }"
        "QTreeWidget::item:hover { background: rgba(255,255,255,40); color: white; }"
        "QTreeWidget::item:selected { background: rgb(60,80,160); color: white; }"));
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The current item can become null, for example when the tree is emptied, and then there
        // is no entry to report.
        if (item)
            emit assemblySelected(item->data(0, kEntryRole).toInt());
    });
}

void AssemblyTreeView::fill(const QString& select)
{
    blockSignals(true);  // the selection below is the fill's one notification
    clear();
    setFont(segoeFont(10, false));
    const AssemblyTree tree = fillAssemblyTree(select);
    addItems(nullptr, this, tree.roots);
    // Opens the top-level items only, so their direct children show and deeper levels stay closed.
    expandToDepth(0);
    QTreeWidgetItem* target = nullptr;
    // Each path element is a child position one level further down: {2, 0} means the third root,
    // then its first child. A position beyond the end leaves target null, and then nothing is
    // selected or notified.
    for (qsizetype i = 0; i < tree.selectPath.size(); ++i) {
        const int k = tree.selectPath[i];
        QTreeWidgetItem* next = i == 0 ? (k < topLevelItemCount() ? topLevelItem(k) : nullptr)
                                       : (target && k < target->childCount() ? target->child(k) : nullptr);
        target = next;
        if (!target)
            break;
    }
    // Signals must be on again before setCurrentItem, or the selection would not reach
    // assemblySelected.
    blockSignals(false);
    if (target) {
        setCurrentItem(target);
        scrollToItem(target);
    }
}

QString AssemblyTreeView::firstVisibleText() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0)->text(0) : QString();
}

int AssemblyTreeView::imageOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void AssemblyTreeView::drawBranches(QPainter* p, const QRect& rect, const QModelIndex& index) const
{
    // Connecting lines in yellow and a small expand box, as the pane has always looked.
    p->save();
    const int ind = indentation();
    const int midY = rect.center().y();
    QList<QModelIndex> chain;
    // Walks up from the item and prepends, so chain runs from the root to the item and its index
    // equals the level.
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        chain.prepend(i);
    p->setPen(QPen(QColor(255, 255, 0), 1, Qt::DotLine));
    for (int level = 0; level < chain.size(); ++level) {
        const QModelIndex node = chain[level];
        // The middle of the level's indentation column: with an indentation of 20, level 1 is
        // drawn 30 pixels from the left.
        const int x = rect.left() + level * ind + ind / 2;
        const bool hasNext = node.sibling(node.row() + 1, 0).isValid();
        if (level == chain.size() - 1) {
            // Only the very first root has nothing above it; a first child still needs the line up
            // to its parent.
            const bool hasPrev = node.row() > 0 || node.parent().isValid();
            p->drawLine(x, hasPrev ? rect.top() : midY, x, hasNext ? rect.bottom() : midY);
            p->drawLine(x, midY, rect.left() + (level + 1) * ind, midY);
            if (model()->hasChildren(node)) {
                // Nine pixels wide from x - 4 to x + 4, so the box is centred on the line. The pen
                // changes made here come at the last level and do not affect the ancestors' lines.
                const QRect box(x - 4, midY - 4, 9, 9);
                p->setPen(QColor(255, 255, 0));
                p->setBrush(QColor(70, 70, 110));
                p->drawRect(box);
                p->setPen(Qt::white);
                p->drawLine(box.left() + 2, midY, box.right() - 2, midY);
                // The horizontal stroke alone is a minus; the vertical one turns it into a plus
                // for a closed item.
                if (!isExpanded(node))
                    p->drawLine(x, box.top() + 2, x, box.bottom() - 2);
            }
        } else if (hasNext) {
            // An ancestor with a later sibling needs its line carried through this row, or it
            // would break between the two siblings.
            p->drawLine(x, rect.top(), x, rect.bottom());
        }
    }
    p->restore();
}

} // namespace kestrum
