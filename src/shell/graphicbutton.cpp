/*
 * Draws a push button by hand and reports its clicks as a command carrying the button's number.
 * The number decides the look: pictureFor turns it into a picture, or the translated label is
 * painted on a plate. Mouse handlers move state_ between its values and repaint on a change, while
 * tracking_ remembers that a left press began here, so that a release inside counts as a click.
 * The keyboard path emits the command directly, without a pressed look. attachButton puts such a
 * button where a dialog has a placeholder named after the number.
 */
#include "shell/graphicbutton.h"

#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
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
    // Words are dropped from the end until the rest fits: "Add New Assy" is tried as "Add New…",
    // then "Add…". The loop stops at one word, and then the full text is cut between letters
    // instead.
    while (words.size() > 1) {
        words.removeLast();
        const QString t = words.join(QLatin1Char(' ')) + dots;
        if (fm.horizontalAdvance(t) <= width)
            return t;
    }
    return fm.elidedText(text, Qt::ElideRight, width);
}
} // namespace

CGraphicButton::CGraphicButton(int id, const QString& label, QWidget* parent)
    : QWidget(parent), id_(id), label_(translate(label))
{
    setObjectName(QString::number(id));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
    // A picture shows no text, so its label appears as the tool tip; a plate already shows it.
    setToolTip(isPictureButton() ? label_ : QString());
}

int CGraphicButton::pictureFor(int id)
{
    switch (id) {
    case 1: return 0;
    case 2: return 1;
    case 9: return 2;
    case 5: return 11;
    case 4: return 12;
    case 6: return 24;
    case 7: return 15;
    case 1094: return 5;
    case 8118: return 16;
    case 8120: return 23;
    case 9666: return 14;
    case 9667: return 9;
    default: return -1;
    }
}

QSize CGraphicButton::sizeHint() const { return isPictureButton() ? QSize(48, 48) : QSize(120, 40); }

void CGraphicButton::setLatched(bool on)
{
    if (latched_ != on) {
        latched_ = on;
        update();
    }
}

void CGraphicButton::setState(State s)
{
    if (state_ != s) {
        state_ = s;
        update();
    }
}

bool CGraphicButton::inside(const QPointF& p) const
{
    // The right and bottom edges are outside: at a width of 48, x may run from 0 to just under 48.
    return p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height();
}

void CGraphicButton::paintEvent(QPaintEvent*)
{
    // Enabling and disabling only schedule a repaint, so state_ catches up here. It is assigned
    // directly because setState would ask for another repaint from within this one.
    if (!isEnabled())
        state_ = Disabled;
    else if (state_ == Disabled)
        state_ = Normal;
    // The cells are not in the order of the enum: Hover is 3 but uses cell 2, and Disabled is 2
    // but uses cell 3.
    const int cell = state_ == Pressed ? 1 : state_ == Hover ? 2 : state_ == Disabled ? 3 : 0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    const int picture = pictureFor(id_);
    if (picture >= 0) {
        // Each picture takes four consecutive cells. Number 9 is picture 2, so hovering draws 4 *
        // 2 + 2 = 10. A latched picture shows its pressed cell, here 9, whatever the state.
        art::drawCell(p, art::ButtonPictures, 4 * picture + (latched_ ? 1 : cell), all);
    } else {
        art::drawCell(p, art::ButtonPlate, cell, all);
        // The tick fills the right half inside a margin of 3: on a button 120 wide it starts at 63
        // and is 54 wide, ending at 117.
        if (latched_)
            art::drawCell(p, art::Tick, 0, QRectF(width() / 2 + 3, 3, width() / 2 - 6, height() - 6));
        const QColor text = state_ == Pressed ? QColor(0, 255, 255)
                          : state_ == Disabled ? QColor(169, 169, 169) : QColor(Qt::white);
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

void CGraphicButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    tracking_ = true;
    setState(Pressed);
}

void CGraphicButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!isEnabled())
        return;
    // During a press, moves still arrive from outside the button. Dragging off shows the plain
    // look, and coming back with tracking_ set shows the pressed one again.
    if (!inside(e->position()))
        setState(Normal);
    else
        setState(tracking_ ? Pressed : Hover);
}

void CGraphicButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Decided before tracking_ is cleared below. A press that began elsewhere, or a release
    // outside the button, sends nothing.
    const bool send = isEnabled() && tracking_ && inside(e->position());
    if (isEnabled())
        setState(Normal);
    tracking_ = false;
    // Emitted last, so the state and tracking_ are already reset when a connected slot runs.
    if (send)
        emit command(id_);
}

void CGraphicButton::leaveEvent(QEvent*)
{
    if (!tracking_ && isEnabled())
        setState(Normal);
}

void CGraphicButton::keyPressEvent(QKeyEvent* e)
{
    if (isEnabled() && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        emit command(id_);
        return;
    }
    QWidget::keyPressEvent(e);
}

void CGraphicButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // A button disabled in the middle of a press forgets it, so the later release sends no
        // command even if it is enabled again by then.
        tracking_ = false;
        update();
    }
    QWidget::changeEvent(e);
}

CGraphicButton* attachButton(QWidget* dialog, int id, const QString& label)
{
    // Looked up before the new button exists, because that button takes the same object name.
    QWidget* placeholder = dialog->findChild<QWidget*>(QString::number(id));
    QString text = label;
    if (placeholder) {
        if (auto* l = qobject_cast<QLabel*>(placeholder))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(placeholder))
            text = b->text();
    }
    auto* button = new CGraphicButton(id, text, dialog);
    if (placeholder) {
        button->setGeometry(placeholder->geometry());
        placeholder->hide();
        // The hidden placeholder gives up its name, so a later search by number finds the drawn
        // button and not the placeholder.
        placeholder->setObjectName(QString());
    }
    button->show();
    return button;
}

} // namespace kestrum
