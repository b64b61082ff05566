/*
 * Lays out a record's columns as label and value boxes in coloured bands, paints them, and edits a
 * clicked value in place. currentLayout() computes the boxes afresh on each call, and painting,
 * hit testing and editor placement use it, so they agree. form_ is shared with the owner of the
 * view: a finished edit goes through commitEdit() to commitFormValue(), which writes the field,
 * recomputes totals and sends the signals. current_ holds the column being edited, so an open edit
 * has to end before another column is opened. form_.values is read by the column's index in def_,
 * so both must keep the same order.
 */
#include "views/formview.h"

#include "bom/recordmodel.h"
#include "orders/recordstore.h"
#include "platform/language.h"
#include "platform/prompter.h"
#include "shell/drawing.h"
#include "views/celleditor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace kestrum {

namespace {
constexpr int kBoxHeight = 20;
constexpr int kRowStep = 28;  // box height and the gap between rows
constexpr int kValueWidth = 250;
constexpr int kBandTitleWidth = 22;

// Top and bottom gradient colour of a band, picked by the section's index modulo 4.
const QColor kBandColours[4][2] = {{QColor(0xFF0000FF), QColor(0xFF00008B)},
                                   {QColor(0xFF008000), QColor(0xFF006400)},
                                   {QColor(0xFFFF0000), QColor(0xFF8B0000)},
                                   {QColor(0xFFFFA500), QColor(0xFFFF8C00)}};

} // namespace

// Places the boxes left to right and starts a new row when the value box would end closer than g
// to the right edge, or when the previous column closed a section. With labelWidth 100, g 8 and
// width 800 the first box ends at 368 and the second at 734; a third would end at 1100, beyond
// 792, so it starts the next row at x 8, y 38.
FormLayout layoutForm(int columnCount, int labelWidth, int g, int width, const QList<int>& sectionEnds)
{
    FormLayout l;
    int x = 10;
    int y = 10;
    for (int i = 0; i < columnCount; ++i) {
        if (x + labelWidth + kValueWidth + g > width - g || (i > 0 && sectionEnds.contains(i - 1))) {
            y += kRowStep;
            x = g;
        }
        l.labels << QRect(x, y, labelWidth, kBoxHeight);
        const QRect value(x + labelWidth + g, y, kValueWidth, kBoxHeight);
        l.values << value;
        x = value.x() + value.width() + g;
        l.contentHeight = std::max(l.contentHeight, value.y() + value.height() + 10);
    }
    return l;
}

FormView::FormView(const TableDef& def, RecordForm& form, QWidget* parent) : QWidget(parent), def_(def), form_(form)
{
    setObjectName(QStringLiteral("formView"));
    setFont(arialFont(12, true, true));
    scroll_ = new QScrollBar(Qt::Vertical, this);
    // The open control sits at fixed widget coordinates and would not move with the boxes, so
    // scrolling ends the edit first.
    connect(scroll_, &QScrollBar::valueChanged, this, [this] {
        commitEdit();
        update();
    });
    scroll_->setSingleStep(kRowStep);
    scroll_->setPageStep(4 * kRowStep);
}

// Names and values are parallel lists; an unknown column gives an empty string.
QString FormView::getFormValue(const QString& column) const
{
    const int i = int(form_.names.indexOf(column));
    return i >= 0 ? form_.values.value(i) : QString();
}

// Sets the field without the follow-ups of an edit: no totals are recomputed and no signal is
// sent. A column the form lacks is ignored.
void FormView::setFormValue(const QString& column, const QString& value)
{
    if (form_.names.contains(column)) {
        form_.setField(column, value);
        update();
    }
}

int FormView::labelWidth() const
{
    const QFontMetrics fm(font());
    int w = 0;
    for (const ColumnDef& c : def_.columns)
        w = std::max(w, fm.horizontalAdvance(translate(c.name)));
    // The labels are right-aligned: room on their left keeps the longest clear of the band's
    // title, which is written down the band's left edge.
    return w + 5 + kBandTitleWidth;
}

// With more than four columns the last four form a section of their own: 12 columns give the ends
// 7 and 11, so columns 0 to 7 and 8 to 11. With four or fewer there is one section.
QList<int> FormView::sectionEnds() const
{
    const int n = def_.columnCount();
    return n > 4 ? QList<int>{n - 5, n - 1} : QList<int>{n - 1};
}

FormLayout FormView::currentLayout() const
{
    const int g = QFontMetrics(font()).height() / 2;
    return layoutForm(def_.columnCount(), labelWidth(), g, width() - scroll_->width(), sectionEnds());
}

// The layout is in content coordinates; subtracting the scroll position gives widget coordinates,
// the opposite of what columnAt() does.
QRect FormView::valueBox(const QString& column) const
{
    const int i = def_.indexOf(column);
    if (i < 0)
        return {};
    return currentLayout().values.value(i).translated(0, -scroll_->value());
}

void FormView::resizeEvent(QResizeEvent*)
{
    // The bar gets its width first, because the layout measured in updateScroll() leaves that
    // width out.
    scroll_->setGeometry(width() - scroll_->sizeHint().width(), 0, scroll_->sizeHint().width(), height());
    updateScroll();
}

void FormView::updateScroll()
{
    const FormLayout l = currentLayout();
    scroll_->setRange(0, std::max(0, l.contentHeight - height()));
    scroll_->setPageStep(std::max(height(), 1));
}

void FormView::paintEvent(QPaintEvent*)
{
    const FormLayout l = currentLayout();
    const int top = scroll_->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    // From here on everything is drawn in content coordinates, as layoutForm() returns them.
    p.translate(0, -top);
    const int w = width() - scroll_->width();
    // Bands with their titles written top-down at the left edge.
    const int n = def_.columnCount();
    const QList<int> ends = sectionEnds();
    int first = 0;
    for (int k = 0; k < ends.size() && first < n; ++k) {
        const int last = ends[k];
        const QRect a = l.values.value(first);
        const QRect b = l.values.value(last);
        // The band reaches 2 pixels above its first row and 2 below its last. QRect::bottom() is
        // top + height - 1, hence the final + 1: a single row at y 10 ends at 29 and gives a band
        // from 8 with height 24.
        const QRectF band(10, a.top() - 2, w - 20, b.bottom() + 2 - (a.top() - 2) + 1);
        QLinearGradient grad(band.topLeft(), band.bottomLeft());
        grad.setColorAt(0, kBandColours[k % 4][0]);
        grad.setColorAt(1, kBandColours[k % 4][1]);
        QPainterPath path;
        path.addRoundedRect(band, 10, 10);
        p.fillPath(path, grad);
        p.save();
        p.setPen(Qt::white);
        p.setFont(arialFont(18, true, true));
        // After the quarter turn the text's x axis runs down the band and its y axis runs to the
        // left, so starting 20 pixels in puts the 20-pixel-high title against the band's left
        // edge.
        p.translate(band.left() + 20, band.top());
        p.rotate(90);
        p.drawText(QRectF(0, 0, band.height(), 20), Qt::AlignCenter, translate(k == 0 ? def_.name : QStringLiteral("User")));
        p.restore();
        first = last + 1;
    }
    const QFontMetrics fm(font());
    for (int i = 0; i < n; ++i) {
        const ColumnDef& c = def_.columns[i];
        p.setPen(Qt::white);
        p.drawText(l.labels[i], Qt::AlignRight | Qt::AlignVCenter, translate(c.name));
        const QRect box = l.values[i];
        // The 4 pixels are the 2-pixel inset on each side of the text drawn below.
        const QString value = fm.elidedText(form_.values.value(i), Qt::ElideRight, box.width() - 4);
        if (c.readOnly) {
            p.setPen(QColor(0xFFD3D3D3));
        } else {
            p.fillRect(box, Qt::black);
            p.setPen(QColor(0xFF00FFFF));
        }
        p.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, value);
    }
}

// Gives -1 for a point on a label or in a gap. Scrolled by 56, a click at y 40 is at content y 96
// and hits the fourth row, which starts at 94.
int FormView::columnAt(const QPoint& point) const
{
    const FormLayout l = currentLayout();
    const QPoint at(point.x(), point.y() + scroll_->value());
    for (int i = 0; i < l.values.size(); ++i)
        if (l.values[i].contains(at))
            return i;
    return -1;
}

void FormView::mousePressEvent(QMouseEvent* e)
{
    // Must come before editColumn(), which changes current_: the old value would otherwise be
    // written to the newly clicked column.
    commitEdit();
    const int column = columnAt(e->pos());
    if (column >= 0)
        editColumn(column);
}

void FormView::wheelEvent(QWheelEvent* e)
{
    // One row per event, whatever the size of the turn; the scroll bar keeps the value within its
    // range.
    scroll_->setValue(scroll_->value() - (e->angleDelta().y() > 0 ? kRowStep : -kRowStep));
}

// CellEditor::onCellClick() decides what the click means: a Commit result is stored at once
// without a control, an Edit result opens one over the value box, and for anything else nothing
// opens.
QWidget* FormView::editColumn(int column)
{
    if (column < 0 || column >= def_.columnCount())
        return nullptr;
    current_ = column;
    const ColumnDef& c = def_.columns[column];
    const QRect box = valueBox(c.name);
    CellEditor::CellAt at{def_.name, c.name, form_.id, c.readOnly != 0, form_.values.value(column), box, box.center()};
    const CellEditor::Click click = CellEditor::onCellClick(this, at);
    if (c.name == QLatin1String("Approved Part #")) {
        // The dialog wrote the list and the part's type: the form shows them as stored.
        const RecordForm stored = loadRecordById(def_, form_.id);
        // Only these two fields are taken from the stored record, so unsaved edits in the other
        // fields stay.
        for (const QString& name : {QStringLiteral("Approved Part #"), QStringLiteral("Type")})
            if (stored.names.contains(name))
                form_.setField(name, stored.field(name));
        update();
    }
    if (click.action == CellEditor::Click::Commit)
        commitFormValue(click.value);
    if (click.action != CellEditor::Click::Edit)
        return nullptr;
    QWidget* control = CellEditor::createControl(this, def_.name, c.name, form_.values.value(column));
    control->setGeometry(box);
    // Key presses go to whichever widget has the focus, which may be a child of the control, so
    // the children are watched too.
    control->installEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
    if (auto* list = qobject_cast<QComboBox*>(control))
        connect(list, &QComboBox::activated, this, [this] { commitEdit(); });
    control->show();
    control->setFocus();
    editor_ = control;
    return control;
}

// Enter keeps the edit and Escape drops it. Returning true stops the key there, so Escape does not
// go on to close the surrounding dialog.
bool FormView::eventFilter(QObject* object, QEvent* event)
{
    if (editor_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commitEdit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            QWidget* control = editor_;
            editor_ = nullptr;
            control->hide();
            control->deleteLater();
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}

void FormView::commitEdit()
{
    if (!editor_ || !editor_->isVisible())
        return;
    QWidget* control = editor_;
    // Cleared before the rest runs, so that a nested call finds no open edit and the value is
    // committed once. The control is removed with deleteLater() because this may run inside one of
    // its own events or signals.
    editor_ = nullptr;
    const QString value = CellEditor::collectValue(control);
    control->hide();
    control->deleteLater();
    commitFormValue(value);
}

// Stores a value in column current_. A value refused by acceptsNumber() is dropped: the field
// keeps its old content and no signal is sent. The totals are recomputed before the signals, so
// receivers read a form that is already up to date.
void FormView::commitFormValue(const QString& value)
{
    if (current_ < 0 || current_ >= def_.columnCount())
        return;
    const ColumnDef& c = def_.columns[current_];
    // A numeric column takes numbers only, as a grid cell does.
    if (!acceptsNumber(c, value))
        return;
    form_.setField(c.name, value);
    static const QStringList totals{QStringLiteral("Tax"), QStringLiteral("Sub-Total"), QStringLiteral("Shipping Cost"),
                                    QStringLiteral("Actual Parts"), QStringLiteral("Actual Labor")};
    if (totals.contains(c.name))
        recalcFormTotals();
    if (def_.name == QLatin1String("PO") && c.name == QLatin1String("Status"))
        emit statusChanged(value);
    if (def_.name == QLatin1String("CUSTOMER") && c.name == QLatin1String("Customer"))
        fillFromEarlierCustomerOrder(form_);
    emit valueCommitted(c.name);
    update();
}

void FormView::recalcFormTotals()
{
    // The qualifier is needed: the bare name would find this member instead of the namespace
    // function.
    kestrum::recalcFormTotals(form_);
    update();
}

} // namespace kestrum
