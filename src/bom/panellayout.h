#pragma once
// Where the grid's panels, rows, cells and connectors lie: a pure function of the panels'
// row counts, their parents and the displayed column widths. Painting and clicking only read it.
#include <QList>
#include <QPointF>
#include <QRectF>

namespace kestrum {

namespace panelgeom {
inline constexpr qreal HeaderBand = 90;
inline constexpr qreal RowHeight = 20;
inline constexpr qreal Margin = 10;
inline constexpr qreal ColumnGap = 50;
inline constexpr qreal Selector = 20;
inline constexpr qreal ResizeGrip = 5;  // a column border catches the pointer this close
}

// One panel to place: rows drawn, and for a sub-assembly the panel and row of the line using it.
struct PanelShape {
    int rows = 0;
    int parentPanel = -1;
    int parentRow = -1;
};

struct PanelLayout {
    QList<QRectF> panels;
    QList<int> depths;
    QList<qreal> columnWidths;  // displayed columns, in order
    qreal right = 0;            // largest right edge
    qreal bottom = 0;           // largest bottom edge

    // The grid area of a panel (column header row and data rows).
    QRectF gridRect(int panel) const;
    // The rectangle of a data cell (column -1: the row selector square); row -1 is the header row.
    QRectF cellRect(int panel, int row, int column) const;

    struct Hit {
        int panel = -1;
        int row = -2;      // -1 header row, >= 0 data row, -2 outside the rows (header band, margins)
        int column = -2;   // -1 row selector, >= 0 displayed column, -2 none
        int border = -1;   // header row: the column whose right border is within the grip
    };
    Hit hitTest(const QPointF& point) const;

    struct Connector {
        int child = -1;
        QPointF from;  // the parent's right edge at the middle of the parent row
        QPointF to;    // the child's left edge at the middle of its header band
        qreal bendX = 0;  // where the vertical run lies
        int colour = 0;   // index into the eight connector colours
    };
    QList<Connector> connectors;
};

// Lays panels out in columns by depth (a panel's depth is one more than its parent's), each
// below the last one placed in its column; panels come in the order given (depth first).
PanelLayout layoutPanels(const QList<PanelShape>& shapes, const QList<qreal>& columnWidths);

// The smallest width a column takes: 12 pixels per character of its name plus 10.
int minimumColumnWidth(const QString& name);

} // namespace kestrum
