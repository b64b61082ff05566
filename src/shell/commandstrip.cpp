/*
 * Paints a row of fixed-width items and turns mouse input into a command signal. The mouse
 * handlers find the item with itemAt and record it in hot_ and pressed_, and paintEvent derives
 * each item's look from those two. A release on the pressed item stores its position in chosen_
 * and then emits the signal, so a receiver reads chosenItem() to learn which item it was. Changing
 * the item count or the left origin resets hot_ and pressed_.
 */
#include "shell/commandstrip.h"

#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace kestrum {

CommandStrip::CommandStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("commandStrip"));
    setMouseTracking(true);
    // Promises Qt that every pixel is painted, which paintEvent keeps by filling the whole
    // rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const char* const labels[kSlots] = {"Add", "Delete", "Columns", "Print", "Copy", "Add Assy", "Delete Assy"};
    for (int i = 0; i < kSlots; ++i)
        slots_[size_t(i)] = {QString::fromLatin1(labels[i]), i, true};
    setFixedHeight(kHeight);
}

void CommandStrip::setItemCount(int n)
{
    count_ = qBound(0, n, kSlots);
    // hot_ and pressed_ may point at an item that no longer exists under the new count.
    reset();
    update();
}

void CommandStrip::setSlot(int i, int cmd, bool enabled)
{
    if (i < 0 || i >= kSlots)
        return;
    // A command is also the index of the slot whose label and icon are shown: setSlot(0, 4, true)
    // makes the first item read "Copy", while a click on it still reports item 0.
    slots_[size_t(i)].command = qBound(0, cmd, kSlots - 1);
    slots_[size_t(i)].enabled = enabled;
    update();
}

void CommandStrip::setEnabledItem(int i, bool enabled)
{
    if (i >= 0 && i < kSlots) {
        slots_[size_t(i)].enabled = enabled;
        update();
    }
}

void CommandStrip::setLeftOrigin(int x)
{
    if (left_ != x) {
        left_ = x;
        reset();
        update();
    }
}

void CommandStrip::reset()
{
    pressed_ = -1;
    hot_ = -1;
}

int CommandStrip::itemAt(const QPoint& pt) const
{
    // The borders are excluded: with left_ = 200 and four items, x counts from 201 to 703, and x =
    // 330 gives (330 - 200) / 126 = 1.
    if (!(0 < pt.y() && pt.y() < height() && left_ < pt.x() && pt.x() < left_ + kItemWidth * count_))
        return -1;
    return qBound(0, (pt.x() - left_) / kItemWidth, count_ - 1);
}

QRect CommandStrip::itemRect(int item) const
{
    return QRect(qMax(0, left_ + kItemWidth * item), 0, kItemWidth, height());
}

void CommandStrip::drawItem(QPainter& p, int a, int state)
{
    if (a < 0 || a >= count_)
        return;
    const int ix = left_ + kItemWidth * a;
    const Slot& k = slots_[size_t(a)];
    // The label comes from the command's home slot, not from the slot being drawn.
    const Slot& shown = slots_[size_t(k.command)];
    int iconOffset = 0;
    QColor text = state == 0 ? QColor(Qt::white) : QColor(0, 255, 255);
    // A disabled item ignores hover and press, and takes its icon from the greyed set seven cells
    // further on.
    if (!k.enabled) {
        state = 0;
        text = QColor(128, 128, 128);
        iconOffset = 7;
    }
    art::drawCell(p, art::MiniTile, state, QRectF(qMax(0, ix), 2, kItemWidth, 36));
    art::drawCell(p, art::MiniIcons, k.command + iconOffset, QRectF(ix + 5, 6, 24, 24));
    p.setFont(arialFont(8, true));
    p.setPen(text);
    p.drawText(QRectF(ix + 29, 0, 90, 36), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               translate(shown.label));
}

void CommandStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(8, 8, 8));
    bg.setColorAt(1, QColor(64, 64, 64));
    p.fillRect(rect(), bg);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(QRectF(0.5, 1.5, width() - 1, height() - 3));
    for (int a = 0; a < count_; ++a) {
        // The pressed look needs the pointer on the pressed item; state 2 is pressed, 1 hover and
        // 0 normal, as the tile cells are numbered.
        const int state = a == pressed_ && a == hot_ ? 2 : a == hot_ ? 1 : 0;
        drawItem(p, a, state);
    }
}

void CommandStrip::repaintItem(int item)
{
    // Ignores -1, so callers can pass hot_ without checking it.
    if (item >= 0 && item < count_)
        update(itemRect(item));
}

void CommandStrip::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int a = itemAt(e->position().toPoint());
    if (a >= 0 && slots_[size_t(a)].enabled) {
        pressed_ = a;
        hot_ = a;
        repaintItem(a);
    }
}

void CommandStrip::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    const int a = itemAt(pt);
    if (a >= 0 && slots_[size_t(a)].enabled && a != hot_) {
        // The old item is repainted before hot_ moves on, or its highlight would stay on screen.
        repaintItem(hot_);
        hot_ = a;
        repaintItem(a);
    }
    // Moves still arrive from outside while the button is held. Leaving the strip clears pressed_
    // too, so dragging out cancels the click even if the pointer comes back.
    if (pt.y() < 0 || pt.y() > kHeight || pt.x() < left_ || pt.x() > left_ + kItemWidth * count_) {
        repaintItem(hot_);
        reset();
    }
}

void CommandStrip::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int a = itemAt(e->position().toPoint());
    // Worked out before pressed_ is cleared on the next line.
    const bool send = a >= 0 && a == pressed_ && slots_[size_t(a)].enabled;
    pressed_ = -1;
    repaintItem(a);
    if (send) {
        // Set before the signal, because a directly connected receiver reads it during the emit.
        chosen_ = a;
        emit command(kCommand);
    }
}

void CommandStrip::leaveEvent(QEvent*)
{
    repaintItem(hot_);
    reset();
}

} // namespace kestrum
