/*
 * Computes the geometry of the grid once, then answers questions about it. The layout pass gives
 * every panel the same width, stacks panels by depth and links each child to its parent's row. The
 * rectangle and hit-test methods derive their answers from the stored panels and column widths, so
 * drawing and clicking agree as long as both use the same layout.
 */
#include "bom/panellayout.h"

#include <QHash>
#include <QString>

namespace kestrum {

using namespace panelgeom;

// "Part #" has 6 characters and so needs at least 82.
int minimumColumnWidth(const QString& name) { return 12 * int(name.size()) + 10; }

PanelLayout layoutPanels(const QList<PanelShape>& shapes, const QList<qreal>& columnWidths)
{
    PanelLayout out;
    out.columnWidths = columnWidths;
    qreal total = 0;
    for (qreal w : columnWidths)
        total += w;
    // Column widths of 100 and 60 give 160 + 20 + 20 = 200.
    const qreal width = total + 2 * Margin + Selector;
    // The bottom of the last panel placed at each depth; no fixed number of depths.
    QHash<int, qreal> columnBottom;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const PanelShape& s = shapes[i];
        // A parent must come earlier in the list, since its depth and rectangle are read here;
        // otherwise the panel is placed as a root.
        const bool hasParent = s.parentPanel >= 0 && s.parentPanel < i;
        const int depth = hasParent ? out.depths[s.parentPanel] + 1 : 0;
        // The extra row is the column header: 3 data rows take 4 * 20 + 20 + 90 = 190.
        const qreal height = (s.rows + 1) * RowHeight + 2 * Margin + HeaderBand;
        // With a width of 200, depth 1 starts at 260, which is 50 past the right edge of depth 0.
        const qreal x = (width + ColumnGap) * depth + Margin;
        const qreal y = columnBottom.value(depth, 0) + Margin;
        columnBottom[depth] = y + height;
        out.panels << QRectF(x, y, width, height);
        out.depths << depth;
        out.right = qMax(out.right, x + width);
        out.bottom = qMax(out.bottom, y + height);
        if (hasParent) {
            const QRectF& p = out.panels[s.parentPanel];
            PanelLayout::Connector c;
            c.child = int(i);
            c.from = QPointF(p.right(), out.cellRect(s.parentPanel, s.parentRow, -1).center().y());
            c.to = QPointF(x, y + HeaderBand / 2);
            c.bendX = (c.from.x() + c.to.x()) / 2;
            // Taken before the connector is appended, so the first gets 0 and the ninth starts
            // over at 0.
            c.colour = int(out.connectors.size() % 8);
            out.connectors << c;
        }
    }
    return out;
}

QRectF PanelLayout::gridRect(int panel) const
{
    const QRectF& p = panels[panel];
    return QRectF(p.x() + Margin, p.y() + HeaderBand + Margin, p.width() - 2 * Margin, p.height() - HeaderBand - 2 * Margin);
}

QRectF PanelLayout::cellRect(int panel, int row, int column) const
{
    const QRectF g = gridRect(panel);
    // Row -1 lands on the top of the grid area, which is the header row.
    const qreal y = g.y() + (row + 1) * RowHeight;
    if (column < 0)
        return QRectF(g.x(), y, Selector, RowHeight);
    qreal x = g.x() + Selector;
    for (int c = 0; c < column && c < columnWidths.size(); ++c)
        x += columnWidths[c];
    return QRectF(x, y, columnWidths.value(column), RowHeight);
}

PanelLayout::Hit PanelLayout::hitTest(const QPointF& point) const
{
    Hit hit;
    for (qsizetype i = 0; i < panels.size(); ++i) {
        if (!panels[i].contains(point))
            continue;
        hit.panel = int(i);
        const QRectF g = gridRect(int(i));
        if (point.y() < g.y() || point.y() >= g.bottom() || point.x() < g.x() || point.x() >= g.right())
            return hit;
        // The header row takes the first 20 units: an offset of 5 gives -1, and 45 gives 2 - 1 =
        // 1.
        hit.row = int((point.y() - g.y()) / RowHeight) - 1;
        qreal x = g.x() + Selector;
        if (point.x() < x) {
            hit.column = -1;
        } else {
            for (qsizetype c = 0; c < columnWidths.size(); ++c) {
                const qreal right = x + columnWidths[c];
                // The grip reaches to both sides of a border, so the pointer may be in column 3
                // while the border reported is that of column 2. If two borders are in reach, the
                // later one wins.
                if (hit.row == -1 && qAbs(point.x() - right) <= ResizeGrip)
                    hit.border = int(c);
                if (point.x() >= x && point.x() < right && hit.column == -2)
                    hit.column = int(c);
                x = right;
            }
        }
        return hit;
    }
    return hit;
}

} // namespace kestrum
