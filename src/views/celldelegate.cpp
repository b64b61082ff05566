/*
 * Paints the cells of a record table and runs their in-place edits. Painting reads mark, link
 * kind, read-only flag and text from the model's roles, then lays down fill, icon, text or
 * picture, and frame in that order. An edit starts in createEditor, which leaves the choice of
 * control to CellEditor; the value reaches the model when the view answers commitData by calling
 * setModelData. Combo boxes and the calendar popup end their edit through finish. Two dynamic
 * properties on the editor widget, cellFilled and cellDone, carry the state of an edit between
 * these calls.
 */
#include "views/celldelegate.h"

#include "bom/recordmodel.h"
#include "data/appdata.h"
#include "data/usercolumns.h"
#include "shell/drawing.h"
#include "views/celleditor.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace kestrum {

namespace {

QFont cellFont() { return segoeFont(12, false, true); }

// A picture of the pictures folder, kept in the pixmap cache; null when it does not load.
QPixmap cellPicture(const QString& name)
{
    // fileName() drops any folder part, so "old/bolt.jpg" looks up "bolt.jpg". ".." passes through
    // fileName() unchanged and would name the parent folder, hence the test for it below.
    const QString file = QFileInfo(name.trimmed()).fileName();
    if (file.isEmpty() || file == QLatin1String(".."))
        return {};
    const QString path = QDir(appData().picturesFolder()).filePath(file);
    QPixmap pm;
    // The full path is the key, so after a change of pictures folder the entries of the old one no
    // longer match. A failed load is not cached: a picture that arrives later appears at the next
    // paint.
    if (!QPixmapCache::find(path, &pm)) {
        if (!pm.load(path))
            return {};
        // The longer side becomes 64 pixels, so 640 x 480 is kept as 64 x 48; smaller pictures are
        // enlarged to the same limit.
        pm = pm.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(path, pm);
    }
    return pm;
}

QString tableOf(const QModelIndex& index)
{
    // Any other model names its table through a dynamic "table" property. An index without a model
    // gives an empty name.
    if (const auto* m = qobject_cast<const RecordModel*>(index.model()))
        return m->source().table;
    return index.model() ? index.model()->property("table").toString() : QString();
}

} // namespace

CellDelegate::CellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CellDelegate::paintRowFill(QPainter& painter, const QRectF& rect, int mark, int row)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    // A mark wins over the row's parity, so marked rows look the same on odd and even lines.
    if (mark == 1) {
        g.setColorAt(0, QColor(0, 192, 255));
        g.setColorAt(1, QColor(0, 32, 100));
    } else if (mark == 2) {
        // Alpha 120 of 255 lets whatever was painted beneath show through, unlike the other fills,
        // which are opaque.
        g.setColorAt(0, QColor(255, 32, 32, 120));
        g.setColorAt(1, QColor(255, 140, 140, 120));
    } else if (row % 2 == 0) {
        g.setColorAt(0, QColor(200, 200, 255));
        g.setColorAt(1, QColor(192, 192, 224));
    } else {
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(211, 211, 211));
    }
    painter.fillRect(rect, g);
}

void CellDelegate::paintLinkIcon(QPainter& painter, const QRectF& square, int linkKind, const QColor& colour)
{
    // The margin of 3 turns a square of 18 into a drawing of 12 x 12; the shapes below are laid
    // out inside r.
    const QRectF r = square.adjusted(3, 3, -3, -3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    switch (linkKind) {
    case LinkRecord: {  // an arrow to the record
        QPainterPath p;
        p.moveTo(r.left(), r.center().y());
        p.lineTo(r.right(), r.center().y());
        p.moveTo(r.center().x() + 1, r.top() + 1);
        p.lineTo(r.right(), r.center().y());
        p.lineTo(r.center().x() + 1, r.bottom() - 1);
        painter.drawPath(p);
        break;
    }
    case LinkDocument: {  // a sheet with a folded corner
        // With r 12 wide the fold is 4: the top edge stops 4 short of the right side and the
        // corner line drops 4 down.
        const qreal f = r.width() / 3;
        QPainterPath p;
        p.moveTo(r.left() + 2, r.top());
        p.lineTo(r.right() - f, r.top());
        p.lineTo(r.right() - 1, r.top() + f);
        p.lineTo(r.right() - 1, r.bottom());
        p.lineTo(r.left() + 2, r.bottom());
        p.closeSubpath();
        painter.drawPath(p);
        break;
    }
    case LinkEmail: {
        QFont f = segoeFont(r.height(), true, true);
        painter.setFont(f);
        painter.drawText(square, Qt::AlignCenter, QStringLiteral("@"));
        break;
    }
    case LinkPicture: {  // a frame with a hill
        painter.drawRect(r);
        QPainterPath p;
        p.moveTo(r.left(), r.bottom());
        p.lineTo(r.left() + r.width() / 3, r.center().y());
        p.lineTo(r.center().x() + 1, r.bottom() - r.height() / 4);
        p.lineTo(r.right() - r.width() / 4, r.center().y() + 1);
        p.lineTo(r.right(), r.bottom());
        painter.drawPath(p);
        break;
    }
    case LinkWebsite: {  // a globe
        painter.drawEllipse(r);
        painter.drawEllipse(QRectF(r.center().x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    }
    // An unknown kind draws nothing, yet paint still keeps its square free of text.
    default:
        break;
    }
    painter.restore();
}

// Draws the whole cell without the base class, so the view's own selection and focus look does not
// appear; selection shows through the mark role instead.
void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRectF rect = option.rect;
    const int mark = index.data(RecordModel::MarkRole).toInt();
    // toInt() turns a missing role into 0, which the test for linkKind >= 0 would take for a link.
    // The -1 keeps cells without a link apart.
    const int linkKind = index.data(RecordModel::LinkKindRole).isValid() ? index.data(RecordModel::LinkKindRole).toInt() : -1;
    const bool readOnly = index.data(RecordModel::ReadOnlyRole).toBool();
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    paintRowFill(*painter, rect, mark, index.row());
    // The mark is tested first: a read-only cell in a marked row gets white ink, not grey.
    const QColor ink = mark != 0 ? QColor(Qt::white) : readOnly ? QColor(128, 128, 128) : QColor(Qt::black);
    QRectF textRect = rect.adjusted(2, 0, -2, 0);
    bool drawText = true;
    if (linkKind >= 0 && !text.isEmpty()) {
        const qreal side = qMin<qreal>(18, rect.height());
        // In a cell 100 wide and 20 high at the origin, side is 18 and the square starts at x 82,
        // y 1; the text then runs from 2 to 82.
        const QRectF square(rect.right() - side, rect.top() + (rect.height() - side) / 2, side, side);
        paintLinkIcon(*painter, square, linkKind, ink);
        textRect.setRight(square.left());
        // Read-only picture cells keep drawText and show the file name. In the others a picture
        // that does not load leaves just the icon.
        if (linkKind == LinkPicture && !readOnly) {
            // A picture column shows the picture itself, in a square of the row height.
            drawText = false;
            const QPixmap pm = cellPicture(text);
            if (!pm.isNull()) {
                // The box starts as a square around the cell's centre: x 40 to 60 in a cell 100
                // wide and 20 high.
                QRectF box(rect.center().x() - rect.height() / 2, rect.top(), rect.height(), rect.height());
                fitImageRect(pm.width(), pm.height(), box);
                painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter->drawPixmap(box, pm, pm.rect());
            }
        }
    }
    if (drawText) {
        painter->setFont(option.font.family().isEmpty() ? cellFont() : option.font);
        painter->setPen(ink);
        // fontMetrics() measures the painter's current font, so setFont has to come before this.
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, int(textRect.width()));
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    // The frame comes last, so this cell's fill and picture cannot cover it.
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->restore();
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(20);
    return s;
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QString column = index.data(RecordModel::ColumnNameRole).toString();
    QWidget* control = CellEditor::createControl(parent, tableOf(index), column, index.data(Qt::EditRole).toString());
    // Qt declares createEditor const, but connections to finish and the event filter need a
    // non-const delegate.
    auto* self = const_cast<CellDelegate*>(this);
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        // Choosing from the drop-down commits at once.
        connect(box, &QComboBox::activated, self, [self, control] { self->finish(control); });
        box->installEventFilter(self);
        // In an editable box the inner line edit has the focus and gets the keys, so the filter
        // must sit there too.
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(self);
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(control)) {
        // calendarWidget() is null unless the calendar popup is on; CellEditor::createControl
        // turns it on.
        connect(date->calendarWidget(), &QCalendarWidget::clicked, self, [self, control] { self->finish(control); });
    }
    return control;
}

void CellDelegate::finish(QWidget* editor)
{
    // Enter and the box's activated signal can both end the same edit; cellDone lets the first one
    // through. It is set before the signals because closing can trigger more events on this
    // widget. commitData must precede closeEditor, while the view still holds the editor to read
    // from.
    if (!editor || editor->property("cellDone").toBool())
        return;
    editor->setProperty("cellDone", true);
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Enter in the edit field of a typing list commits like Enter in the text box.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* w = qobject_cast<QWidget*>(object);
        // The key may arrive at the box or at its line edit; both lead to the box, which is the
        // editor the view knows. Keys of other editors go on to the base class.
        QWidget* editor = w && qobject_cast<QComboBox*>(w->parentWidget()) ? w->parentWidget() : w;
        if (qobject_cast<QComboBox*>(editor)) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                finish(editor);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // Marking the edit as done keeps a late activated signal from committing what
                // Escape has just dropped.
                editor->setProperty("cellDone", true);
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The control was filled when made; a later refresh of the row must not overwrite typing.
    if (!editor->property("cellFilled").toBool()) {
        // The first call repeats the text createControl already set; from then on the property
        // blocks this branch.
        CellEditor::setValue(editor, index.data(Qt::EditRole).toString());
        editor->setProperty("cellFilled", true);
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString value = CellEditor::collectValue(editor);
    model->setData(index, value, Qt::EditRole);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The whole cell is covered, icon included, where the base class would take the style's text
    // area.
    editor->setGeometry(option.rect);
}

} // namespace kestrum
