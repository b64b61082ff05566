/*
 * Paints a strip of picture tiles with group captions and turns mouse activity into a chosen item.
 * Tile widths depend on the translated labels, so measureWidths() works them out on demand, and
 * painting, itemLeft() and hitTest() go through it first; measured_ tells it whether there is work
 * to do. The mouse handlers keep their state in hot_, from which the next paint picks each tile's
 * look, and a left release over an item records it in chosen_ and emits the command.
 */
#include "shell/picturemenu.h"

#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace kestrum {

PictureMenu::PictureMenu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pictureMenu"));
    // Without tracking, Qt sends moves only while a button is down, and there would be no hover
    // look.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QStringList labels;
    for (int i = 0; i < 12; ++i)
        labels << QStringLiteral("Item %1").arg(i + 1);
    setItems(labels);
    groups_ = {{QStringLiteral("Group 1"), 0, 5}, {QStringLiteral("Group 2"), 6, 11}};
    setFixedHeight(kHeight);
}

void PictureMenu::setItems(const QStringList& labels)
{
    items_.clear();
    for (int i = 0; i < labels.size() && i < kMaxItems; ++i)
        items_.append({labels[i], i, false, 0});
    // The new items start with width 0 and must be measured before they are drawn or hit.
    measured_ = false;
    update();
}

void PictureMenu::setLabel(int item, const QString& label)
{
    if (item >= 0 && item < items_.size()) {
        items_[item].label = label;
        update();
    }
}

void PictureMenu::setGroups(const QList<Group>& groups)
{
    groups_ = groups.mid(0, kMaxItems);
    update();
}

void PictureMenu::markOnly(int item)
{
    for (int i = 0; i < items_.size(); ++i)
        items_[i].marker = (i == item);
    update();
}

void PictureMenu::changeEvent(QEvent* e)
{
    // Another language: the labels have other widths.
    if (e->type() == QEvent::LanguageChange) {
        measured_ = false;
        update();
    }
    QWidget::changeEvent(e);
}

void PictureMenu::measureWidths()
{
    if (measured_)
        return;
    // This has to be the font paintEvent() draws the labels with, or the widths do not fit the
    // text.
    const QFontMetricsF fm(arialFont(10, true));
    for (Item& it : items_) {
        const QRectF r = fm.boundingRect(QRectF(0, 0, 350, 88), Qt::AlignLeft | Qt::TextSingleLine,
                                         translate(it.label));
        // Ten pixels are added, the fraction is cut off and 60 is the minimum: a text 72.6 wide
        // gives 82, one 40 wide gives 60.
        it.width = qMax(60, int(r.width() + 10));
    }
    measured_ = true;
}

int PictureMenu::itemLeft(int item)
{
    measureWidths();
    int x = 0;
    // An item takes its width plus a gap of 4: with widths 60 and 80, item 2 starts at 148. An
    // index past the end gives the position after the last gap.
    for (int i = 0; i < item && i < items_.size(); ++i)
        x += items_[i].width + 4;
    return x;
}

int PictureMenu::hitTest(const QPoint& pt)
{
    measureWidths();
    if (pt.x() < 0 || pt.x() > width() - 1 || pt.y() < 0 || pt.y() > height() - 1)
        return -1;
    int start = 5;
    for (int i = 0; i < items_.size(); ++i) {
        // Both ends are excluded: with two widths of 60, item 0 takes x 6 to 64 and item 1 takes
        // 70 to 128, while 65 to 69 hit nothing.
        if (start < pt.x() && pt.x() < start + items_[i].width)
            return i;
        start += items_[i].width + 4;
    }
    return -1;
}

void PictureMenu::paintEvent(QPaintEvent*)
{
    measureWidths();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, 112);
    bg.setColorAt(0, Qt::black);
    bg.setColorAt(1, QColor(115, 115, 115));
    p.fillRect(QRect(0, 0, width(), 112), bg);

    const QFont labelFont = arialFont(10, true);
    int x = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        // Cell 2 is for the held item, 1 for the one under the pointer, 0 for the rest.
        const int tile = hot_ == 1000 + i ? 2 : hot_ == i ? 1 : 0;
        art::drawCell(p, art::MenuTile, tile, QRectF(x, 0, it.width, 88));
        const QRectF pic(x + (it.width - 48) / 2, 36, 48, 48);
        art::drawCell(p, art::MenuPictures, it.picture, pic);
        if (it.marker)
            art::drawCell(p, art::Tick, 0, pic.translated(5, -5));
        p.setFont(labelFont);
        p.setPen(Qt::white);
        p.drawText(QRectF(x, 0, it.width, 36), Qt::AlignCenter | Qt::TextSingleLine, translate(it.label));
        x += it.width + 4;
    }

    const QFont groupFont = arialFont(8, true);
    for (const Group& g : groups_) {
        const int x0 = itemLeft(g.first);
        // last is inclusive, so the group ends where the next item would start. That includes the
        // gap of 4, which the separator below fills: six items of 60 give x1 = 384 and a separator
        // from 380 to 384.
        const int x1 = itemLeft(g.last + 1);
        p.setFont(groupFont);
        p.setPen(Qt::white);
        p.drawText(QRectF(x0, 88, x1 - x0, 24), Qt::AlignCenter | Qt::TextSingleLine, translate(g.name));
        p.setPen(QColor(128, 128, 128));
        p.drawLine(QPointF(x0, 88.5), QPointF(x1, 88.5));
        QLinearGradient sep(0, 0, 0, 112);
        sep.setColorAt(0, Qt::white);
        sep.setColorAt(1, QColor(128, 128, 128));
        p.fillRect(QRectF(x1 - 4, 0, 4, 112), sep);
    }
}

void PictureMenu::setHot(int h)
{
    if (hot_ != h) {
        hot_ = h;
        update();
    }
}

void PictureMenu::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int h = hitTest(e->position().toPoint());
    if (h >= 0)
        setHot(1000 + h);
}

void PictureMenu::mouseMoveEvent(QMouseEvent* e)
{
    if (hot_ >= 1000)
        return;  // an item is held: the look stays until the release
    setHot(hitTest(e->position().toPoint()));
}

void PictureMenu::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int h = hitTest(e->position().toPoint());
    // Cleared wherever the release happens; a value of 1000 or more left in hot_ would make
    // mouseMoveEvent() ignore the pointer.
    setHot(-1);
    if (h >= 0) {
        // Set before the signal, as a directly connected receiver runs during the emit and may
        // read chosenItem().
        chosen_ = h;
        emit command(kCommand);
    }
}

void PictureMenu::leaveEvent(QEvent*)
{
    // A held item keeps its look outside the widget; Qt still sends the release here, and that
    // clears it.
    if (hot_ < 1000)
        setHot(-1);
}

} // namespace kestrum
