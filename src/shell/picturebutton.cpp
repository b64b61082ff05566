/*
 * Paints a push button as a picture or as a text plate and leaves pressing and clicking to
 * QAbstractButton. The look is not stored but worked out by state() at each repaint, from the base
 * class's enabled and down flags and two flags kept here, hover_ and tracking_. The event handlers
 * update those flags around the call to the base class and ask for a repaint; whether a flag is
 * set before or after that call matters.
 */
#include "shell/picturebutton.h"

#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kestrum {

namespace {
// Cuts text at a word boundary with an ellipsis so that it fits width.
QString elideAtWord(const QString& text, const QFontMetricsF& fm, qreal width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("\u2026");
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // At least one word is kept: "Approved Parts" is tried as "Approved…", and if that is still
    // too wide the full text is cut between letters.
    while (words.size() > 1) {
        words.removeLast();
        const QString t = words.join(QLatin1Char(' ')) + dots;
        if (fm.horizontalAdvance(t) <= width)
            return t;
    }
    return fm.elidedText(text, Qt::ElideRight, width);
}
} // namespace

PictureButton::PictureButton(Picture picture, const QString& label, QWidget* parent)
    : QAbstractButton(parent), picture_(picture), label_(translate(label))
{
    setText(label_);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
    setToolTip(isPictureButton() ? label_ : QString());
}

QSize PictureButton::sizeHint() const { return isPictureButton() ? QSize(48, 48) : QSize(120, 40); }

void PictureButton::setLatched(bool on)
{
    if (latched_ != on) {
        latched_ = on;
        update();
    }
}

// Disabled wins over pressed, and pressed over hover. When a held button is dragged off, the base
// class reports it as not down, and tracking_ keeps it from showing the hover look, so it appears
// plain.
PictureButton::State PictureButton::state() const
{
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Pressed;
    return hover_ && !tracking_ ? Hover : Normal;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    const State s = state();
    // Hover and Disabled have their cells the other way round from their enum values: Hover (3)
    // uses cell 2, Disabled (2) uses cell 3.
    const int cell = s == Pressed ? 1 : s == Hover ? 2 : s == Disabled ? 3 : 0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    if (picture_ != Text) {
        // Four cells belong to each picture, so the enum values must match the order in the
        // artwork. Search is 5, so its disabled cell is 4 * 5 + 3 = 23; latched, it draws cell 21
        // in any state.
        art::drawCell(p, art::ButtonPictures, 4 * picture_ + (latched_ ? 1 : cell), all);
    } else {
        art::drawCell(p, art::ButtonPlate, cell, all);
        // A latched plate keeps the cell of its state and gets a tick in its right half; a latched
        // picture shows its pressed cell instead.
        if (latched_)
            art::drawCell(p, art::Tick, 0, QRectF(width() / 2 + 3, 3, width() / 2 - 6, height() - 6));
        const QColor text = s == Pressed ? QColor(0, 255, 255)
                          : s == Disabled ? QColor(169, 169, 169) : QColor(Qt::white);
        const QFont font = segoeFont(14, true, true);
        p.setFont(font);
        p.setPen(text);
        p.drawText(all, Qt::AlignCenter, elideAtWord(label_, QFontMetricsF(font), all.width() - 4));
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(0, 229, 255, 160), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(all.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
}

// The base class presses, tracks and clicks; these only note what the picture shows.
void PictureButton::mousePressEvent(QMouseEvent* e)
{
    QAbstractButton::mousePressEvent(e);
    // Read after the base class has handled the press, since that call decides whether the button
    // went down. A right click leaves it up, so tracking_ stays false.
    tracking_ = isDown();
    update();
}

void PictureButton::mouseMoveEvent(QMouseEvent* e)
{
    hover_ = hitButton(e->position().toPoint());
    QAbstractButton::mouseMoveEvent(e);
    update();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Both flags are cleared before the base class call because that call emits clicked, and a
    // connected slot should find the button no longer tracking.
    tracking_ = false;
    hover_ = false;  // plain again until the pointer moves
    QAbstractButton::mouseReleaseEvent(e);
    update();
}

void PictureButton::leaveEvent(QEvent* e)
{
    hover_ = false;
    QAbstractButton::leaveEvent(e);
    update();
}

void PictureButton::keyPressEvent(QKeyEvent* e)
{
    // Return and Enter click at once. Other keys go to the base class, which presses on Space and
    // clicks when it is released.
    if (isEnabled() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void PictureButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // A change of the enabled state ends the press and hover, so a button enabled again starts
        // plain until the pointer moves.
        tracking_ = false;
        hover_ = false;
        update();
    }
    QAbstractButton::changeEvent(e);
}

// The row is returned without a parent; the caller has to add it to a layout, which then owns it.
QHBoxLayout* buttonRow(const QList<PictureButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (PictureButton* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace kestrum
