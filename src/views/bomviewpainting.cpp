// The grid's painting: panels with their header band, column headings and rows, the connectors
// between a bill's panels, and the search box of a flat table. Everything drawn was read before
// (BomView::readShown); painting reads nothing.
#include "views/bomview.h"

#include "bom/recordmodel.h"
#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace kestrum {

using namespace panelgeom;

namespace {

// Draws the canvas from what was read beforehand: paintCanvas() fills the background, moves the
// painter to layout coordinates and paints the panels in view, then the connectors or the search
// box. Each panel draws its body, headings and rows first and its header last, on top of the band.
// Painting also has side effects that input relies on: it places the real search field over the
// drawn box and records where each title link ended up. Connector colours are picked by index, so
// an index must stay within 0 to 7.
const QColor kConnectorColours[8] = {QColor(255, 0, 0),   QColor(0, 128, 0),     QColor(0, 0, 255),     QColor(255, 165, 0),
                                     QColor(0, 139, 139), QColor(0, 255, 255),   QColor(245, 222, 179), QColor(238, 130, 238)};

// The position of a table's picture among the menu pictures: BOM is 0, PART 2, CUSTOMER 6. A table
// not in the list gives -1.
int menuCell(const QString& table)
{
    static const QStringList order{QStringLiteral("BOM"), QStringLiteral("TASK"), QStringLiteral("PART"), QStringLiteral("ORD"),
                                   QStringLiteral("VENDOR"), QStringLiteral("PO"), QStringLiteral("CUSTOMER")};
    return int(order.indexOf(table));
}

QColor colourOf(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

// Stands in for a part's picture: a framed question mark when a picture is named but could not be
// loaded, a drawn box when none is named. In the 80 by 80 header square the inset leaves 52 by 52.
void drawPlaceholder(QPainter& p, const QRectF& r, bool missing)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF b = r.adjusted(14, 14, -14, -14);
    if (missing) {
        p.drawRect(b);
        p.setFont(segoeFont(36, true, true));
        p.drawText(b, Qt::AlignCenter, QStringLiteral("?"));
    } else {
        // The outline is a hexagon with its side corners a quarter of the height in. The second
        // subpath adds the inner edges meeting in the centre, which makes a top and two sides of
        // it.
        QPainterPath box;
        box.moveTo(b.left(), b.top() + b.height() / 4);
        box.lineTo(b.center().x(), b.top());
        box.lineTo(b.right(), b.top() + b.height() / 4);
        box.lineTo(b.right(), b.bottom() - b.height() / 4);
        box.lineTo(b.center().x(), b.bottom());
        box.lineTo(b.left(), b.bottom() - b.height() / 4);
        box.closeSubpath();
        box.moveTo(b.left(), b.top() + b.height() / 4);
        box.lineTo(b.center().x(), b.top() + b.height() / 2);
        box.lineTo(b.right(), b.top() + b.height() / 4);
        box.moveTo(b.center().x(), b.top() + b.height() / 2);
        box.lineTo(b.center().x(), b.bottom());
        p.drawPath(box);
    }
    p.restore();
}

// The two command icons of a bill panel: a table with a double arrow, and charts.
void drawCommandIcon(QPainter& p, const QRectF& r, int which)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(QColor(255, 255, 255, 60));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRoundedRect(r, 5, 5);
    const QRectF in = r.adjusted(6, 6, -6, -6);
    if (which == 0) {
        p.drawRect(in.adjusted(0, 0, 0, -6));
        p.drawLine(QPointF(in.left(), in.top() + 6), QPointF(in.right(), in.top() + 6));
        p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom() - 6));
        const qreal y = in.bottom() - 1;
        p.drawLine(QPointF(in.left(), y), QPointF(in.right(), y));
        p.drawLine(QPointF(in.left(), y), QPointF(in.left() + 4, y - 3));
        p.drawLine(QPointF(in.right(), y), QPointF(in.right() - 4, y - 3));
    } else {
        p.setBrush(Qt::white);
        const qreal w = in.width() / 5;
        // Bar heights as shares of the inner height; the bars stand on a common lower edge, so
        // each one's top is measured up from the bottom.
        const qreal heights[3] = {0.45, 0.8, 0.6};
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(in.left() + w * (2 * i) + w / 2, in.bottom() - in.height() * heights[i], w, in.height() * heights[i]));
    }
    p.restore();
}

// The lens takes 60 percent of the square. The handle starts 0.35 of the lens width from its
// centre in both directions, which on the diagonal is just about the rim, so the line does not run
// into the glass.
void drawMagnifier(QPainter& p, const QRectF& r, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF lens(r.left() + 2, r.top() + 2, r.width() * 0.6, r.height() * 0.6);
    p.drawEllipse(lens);
    p.drawLine(lens.center() + QPointF(lens.width() * 0.35, lens.height() * 0.35), r.bottomRight() - QPointF(2, 2));
    p.restore();
}

} // namespace

// The background is filled before the painter is moved, so it stays put while panels scroll over
// it. The search field is a real widget and is moved, shown or hidden from here, because its place
// depends on the layout and the scroll position.
void BomView::paintCanvas(QPainter& p)
{
    const QSize view = canvas_->viewport()->size();
    const QPoint origin = viewportPoint(QPointF(0, 0));
    // The gradient may be longer than the view: with the layout ending at 1200 and a view of 800
    // it runs over 1250, and only its upper part shows.
    const qreal h = qMax<qreal>(view.height(), layout_.bottom + 50);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(115, 115, 115));
    bg.setColorAt(1, QColor(0, 0, 128));
    p.fillRect(QRect(QPoint(0, 0), view), bg);
    p.fillRect(QRect(0, 0, view.width(), 2), QColor(128, 128, 128));
    p.translate(origin);
    // The viewport's rectangle in layout coordinates, used to skip panels out of sight. Scrolled
    // down by 300, the origin is at y -300 and this starts at y 300.
    const QRectF visible(-origin, QSizeF(view));
    for (int i = 0; i < layout_.panels.size(); ++i)
        if (layout_.panels[i].intersects(visible))
            paintPanel(p, i);
    if (perAssembly())
        paintConnectors(p);
    // The search box sits in the header of the single panel of a flat table.
    if (!perAssembly() && !layout_.panels.isEmpty()) {
        const QRectF& r = layout_.panels[0];
        const QRectF box(r.right() - 350, r.y() + 30, 200, 30);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(64, 64, 64, 64), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 10, 10);
        drawMagnifier(p, QRectF(box.x() + 6, box.y() + 6, 18, 18), QColor(64, 64, 64));
        if (!search_->text().isEmpty()) {
            const QRectF c = clearIcon();
            p.setPen(QPen(QColor(96, 96, 96), 2));
            p.drawEllipse(c.adjusted(2, 2, -2, -2));
            p.drawLine(c.topLeft() + QPointF(7, 7), c.bottomRight() - QPointF(7, 7));
            p.drawLine(QPointF(c.right() - 7, c.top() + 7), QPointF(c.left() + 7, c.bottom() - 7));
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        // Widget geometry is not affected by the painter's translation, so the place is converted
        // back to the viewport. The 56 taken off leave 28 on the left for the magnifier and 28 on
        // the right for the clear icon.
        const QRect edit(viewportPoint(QPointF(box.x() + 28, box.y() + 5)), QSize(int(box.width()) - 56, 20));
        // Set only when it differs, so that an ordinary repaint does not move the widget and cause
        // further events.
        if (search_->geometry() != edit)
            search_->setGeometry(edit);
        search_->show();
    } else {
        search_->hide();
    }
}

void BomView::paintConnectors(QPainter& p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The paths are open; with a brush set, drawPath() would fill the area between their ends.
    p.setBrush(Qt::NoBrush);
    for (const PanelLayout::Connector& c : layout_.connectors) {
        // Horizontal, a rounded bend, vertical, a second bend, horizontal.
        const qreal r = qMin<qreal>(10, qAbs(c.to.y() - c.from.y()) / 2);
        // The bend radius is at most half the height to cover, so both bends fit: from y 100 to
        // 112 it is 6, and they meet at 106. At equal heights it is 0 and the line is straight. y
        // grows downwards, so dir is 1 for a connector going down.
        const qreal dir = c.to.y() >= c.from.y() ? 1 : -1;
        QPainterPath path(c.from);
        path.lineTo(c.bendX - r, c.from.y());
        path.quadTo(c.bendX, c.from.y(), c.bendX, c.from.y() + dir * r);
        path.lineTo(c.bendX, c.to.y() - dir * r);
        path.quadTo(c.bendX, c.to.y(), c.bendX + r, c.to.y());
        path.lineTo(c.to);
        p.setPen(QPen(kConnectorColours[c.colour], 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    p.restore();
}

// Builds the panel in layers, each covering part of the one before: grey body, header band, grey
// again below the band, frame, headings, rows and header. A panel without a model is left out
// entirely.
void BomView::paintPanel(QPainter& p, int panel)
{
    const QRectF r = layout_.panels[panel];
    RecordModel* model = models_.value(panel);
    if (!model)
        return;
    const int first = rowOffset();
    const int rows = shownRows(panel);
    const PanelLook look = looks_.value(panel);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(211, 211, 211));
    p.drawRoundedRect(r, 20, 20);
    // The header band: blue to light grey, or the colours of the assembly's status.
    QLinearGradient band(r.topLeft(), QPointF(r.x(), r.y() + 150));
    band.setColorAt(0, colourOf(look.colours.text));
    band.setColorAt(1, colourOf(look.colours.background));
    p.setBrush(band);
    // The band is 150 high whatever the panel's height; the clip keeps it inside the rounded
    // outline of a shorter panel.
    QPainterPath clip;
    clip.addRoundedRect(r, 20, 20);
    p.setClipPath(clip);
    p.drawRoundedRect(QRectF(r.x(), r.y(), r.width(), 150), 20, 20);
    p.setClipping(false);
    // Grey covers the band's lower part, rounded corners included. The rectangle stops 20 above
    // the bottom, and the 40 high strip overlaps it by 20, so only the strip's lower corners show
    // as round.
    p.setBrush(QColor(211, 211, 211));
    p.drawRect(QRectF(r.x(), r.y() + HeaderBand + Margin / 2, r.width(), r.height() - HeaderBand - Margin / 2 - 20));
    p.drawRoundedRect(QRectF(r.x(), r.bottom() - 40, r.width(), 40), 20, 20);
    // Drawn after the grey, which would otherwise cover the frame's inner half.
    if (state_.panels[panel].active) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::red, 4));
        p.drawRoundedRect(r, 20, 20);
    }
    p.restore();

    // Column header row.
    const QRectF selector = layout_.cellRect(panel, -1, -1);
    // The gradient runs only downwards, so this one brush fits every heading cell of the row.
    QLinearGradient head(selector.topLeft(), selector.bottomLeft());
    head.setColorAt(0, QColor(180, 180, 255));
    head.setColorAt(1, QColor(96, 96, 110));
    p.setFont(segoeFont(14, true, true));
    p.setPen(QPen(Qt::black, 1));
    p.fillRect(selector, head);
    p.drawRect(selector);
    for (int c = 0; c < columns_.size(); ++c) {
        const QRectF cell = layout_.cellRect(panel, -1, c);
        p.fillRect(cell, head);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(cell);
        QRectF text = cell.adjusted(2, 0, -2, 0);
        // sort_ counts columns from 1 and is negative for descending: -3 puts an upward triangle
        // into the column at index 2.
        if (sort_ != 0 && qAbs(sort_) == c + 1 && !perAssembly()) {
            // A white triangle in a square: down ascending, up descending.
            const QRectF sq(cell.right() - 18, cell.y() + 2, 16, 16);
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(sq);
            QPolygonF tri;
            if (sort_ > 0)
                tri << QPointF(sq.left() + 3, sq.top() + 5) << QPointF(sq.right() - 3, sq.top() + 5) << QPointF(sq.center().x(), sq.bottom() - 4);
            else
                tri << QPointF(sq.left() + 3, sq.bottom() - 5) << QPointF(sq.right() - 3, sq.bottom() - 5) << QPointF(sq.center().x(), sq.top() + 4);
            p.setBrush(Qt::white);
            p.drawPolygon(tri);
            p.restore();
            // The heading is then centred and shortened in the room left of the square, so the two
            // do not overlap.
            text.setRight(sq.left());
        }
        p.drawText(text, Qt::AlignCenter, p.fontMetrics().elidedText(translate(columns_[c].name), Qt::ElideRight, int(text.width())));
    }

    // Rows through the shared cell painter.
    QStyleOptionViewItem option;
    option.font = segoeFont(12, false, true);
    for (int row = 0; row < rows; ++row) {
        // Two row numbers are in use: marks and data go by the model row, cellRect() by the drawn
        // row. Mixing them up would show the wrong data once a flat table is scrolled.
        const int modelRow = first + row;
        const int m = mark(panel, modelRow);
        const QRectF sel = layout_.cellRect(panel, row, -1);
        CellDelegate::paintRowFill(p, sel, m, modelRow);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(sel);
        for (int c = 0; c < columns_.size(); ++c) {
            option.rect = layout_.cellRect(panel, row, c).toRect();
            delegate_.paint(&p, option, model->index(modelRow, c));
        }
    }
    // Comes last because the band painted above would cover it.
    paintHeader(p, panel);
}

// Lays the header out from left to right: picture, title, title link, then the summary figures,
// with the subtitle below the title. Each part starts where the one before ended, so titleRight
// and right have to be up to date before the figures are fitted in between.
void BomView::paintHeader(QPainter& p, int panel)
{
    const QRectF r = layout_.panels[panel];
    const PanelLook look = looks_.value(panel);
    const PanelHeader& header = look.header;
    const QRectF picture(r.x() + 10, r.y() + 5, 80, 80);
    // A fixed title takes the table's menu picture. Otherwise a blank name gives the drawn box,
    // and a name whose pixmap is null gives the question mark.
    if (header.fixedTitle) {
        art::drawCell(p, art::MenuPictures, menuCell(table_), picture);
    } else if (header.picture.trimmed().isEmpty()) {
        drawPlaceholder(p, picture, false);
    } else {
        const QPixmap& pm = look.picture;
        if (pm.isNull()) {
            drawPlaceholder(p, picture, true);
        } else {
            QRectF box = picture;
            // Changes box in place to fit the pixmap's proportions; the picture square itself
            // stays as it is, since the title is placed from it.
            fitImageRect(pm.width(), pm.height(), box);
            p.drawPixmap(box, pm, pm.rect());
        }
    }
    p.setFont(segoeFont(24, true, true));
    p.setPen(Qt::white);
    const qreal titleX = picture.right() + 10;
    // The title keeps clear of the command icons (and the title link after it).
    const qreal titleRoom = (table_ == QLatin1String("BOM") ? commandIcon(panel, 0).left() - 30 : r.right() - 10) - titleX;
    // Only fixed titles are translated; a title that comes from the data is shown as stored. At
    // least 20 pixels are allowed for it, even in a very narrow panel.
    const QString title = p.fontMetrics().elidedText(header.fixedTitle ? translate(header.title) : header.title, Qt::ElideRight,
                                                     int(qMax<qreal>(titleRoom, 20)));
    const QRectF titleRect(titleX, r.y() + 10, p.fontMetrics().horizontalAdvance(title) + 4, 34);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    qreal titleRight = titleRect.right();
    if (table_ == QLatin1String("BOM")) {
        const QRectF link(titleRight + 4, titleRect.y() + 8, 18, 18);
        CellDelegate::paintLinkIcon(p, link, 0, Qt::white);
        // The link follows the title, whose width is known only once its font is set. mousePress()
        // and mouseMove() test against this rectangle, so titleLinks_ must already have an entry
        // for the panel.
        titleLinks_[panel] = link;
        titleRight = link.right();
    }
    p.setFont(segoeFont(12, false, true));
    const QString subtitle = header.fixedTitle ? translate(header.subtitle) : header.subtitle;
    // The subtitle takes up to two lines under the title; the figures start after both.
    const qreal subtitleWidth = qMin<qreal>(p.fontMetrics().horizontalAdvance(subtitle) + 4, qMax<qreal>(titleRight - titleX, 200));
    p.drawText(QRectF(titleX, titleRect.bottom(), subtitleWidth, 32), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle);
    // The figures have to clear the wider of the two lines. A 150 wide title over a long subtitle,
    // which wraps at 200, makes the figures start after the 200.
    titleRight = qMax(titleRight, titleX + subtitleWidth);

    qreal right = r.right() - 10;
    if (table_ == QLatin1String("BOM")) {
        drawCommandIcon(p, commandIcon(panel, 0), 0);
        drawCommandIcon(p, commandIcon(panel, 1), 1);
        right = commandIcon(panel, 0).left() - 5;
    } else if (!perAssembly()) {
        // The search box begins 350 from the right edge, so this leaves a gap of 5 before it.
        right = r.right() - 355;
    }
    // Summary figures: left out when the row does not fit.
    const QList<SummaryFigure> figures = summaries_.value(panel);
    // Each figure takes 126 with 5 between neighbours, so three need 3 * 126 + 2 * 5 = 388. They
    // are shown together or not at all.
    const qreal needed = figures.size() * 126 + qMax<qsizetype>(0, figures.size() - 1) * 5;
    qreal x = titleRight + 15;
    if (figures.isEmpty() || x + needed > right)
        return;
    const qreal cy = r.y() + HeaderBand / 2 + 5;
    for (const SummaryFigure& f : figures) {
        // With an icon the text begins 46 further right, past the 42 wide circle, and has 80 of
        // the 126 left. The label is shortened to that room, the value is not.
        qreal tx = x;
        if (f.icon) {
            const QRectF icon(x, cy - 21, 42, 42);
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(QColor(255, 255, 255, 50));
            p.drawEllipse(icon.adjusted(4, 4, -4, -4));
            p.setFont(segoeFont(16, true, true));
            p.drawText(icon, Qt::AlignCenter, f.label.left(1));
            p.restore();
            tx += 46;
        }
        p.setFont(segoeFont(14, true, true));
        p.setPen(Qt::white);
        p.drawText(QRectF(tx, cy - 20, x + 126 - tx, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(translate(f.label), Qt::ElideRight, int(x + 126 - tx)));
        p.setPen(QColor(0, 255, 255));
        p.drawText(QRectF(tx, cy, x + 126 - tx, 20), Qt::AlignLeft | Qt::AlignVCenter, f.value);
        // The figure's 126 and the gap of 5, matching the width worked out above.
        x += 131;
    }
}

} // namespace kestrum
