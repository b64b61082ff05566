/*
 * Shows an import preview in one of two forms: the raw lines of the file, where a click picks the
 * header line, or a grid with a mapping row, a header text row and the data rows. The vertical
 * scroll bar counts lines and the horizontal one pixels; the rectangle functions turn both into
 * viewport coordinates for painting, and clicks in the grid use them too. A click on a mapping
 * cell opens the one shared combo box over it, with preview_.currentColumn telling which column it
 * serves. After a change to the preview from outside, refresh() has to be called to set the scroll
 * ranges again.
 */
#include "views/importview.h"

#include "exchange/importpreview.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace kestrum {

namespace {
constexpr int kRow = kPreviewRowHeight;
const QColor kBlue(0x1f, 0x4e, 0xa8);
const QColor kRed(0xb0, 0x1e, 0x23);
const QColor kChosenLine(0xff, 0xf2, 0xb3);
} // namespace

ImportView::ImportView(ImportPreview& preview, QWidget* parent) : QAbstractScrollArea(parent), preview_(preview)
{
    setObjectName(QStringLiteral("importPreview"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    // A child of the viewport, so that the rectangle from blueCellRect() can serve as its
    // position.
    choices_ = new QComboBox(viewport());
    choices_->setObjectName(QStringLiteral("columnChoices"));
    choices_->hide();
    connect(choices_, &QComboBox::activated, this, [this](int index) {
        // Taken before refresh(), which goes through closeChoices() and sets currentColumn back to
        // -1.
        const int column = preview_.currentColumn;
        choices_->hide();
        if (column < 0 || index < 0)
            return;
        preview_.setMapping(column, choices_->itemText(index));
        viewport()->update();
        // A new mapping text can change the column's width, and with it the horizontal range.
        refresh();
        emit mappingChanged(column);
    });
}

QColor ImportView::skippedRowColour() { return QColor(0xf8, 0xd7, 0xd7); }

void ImportView::refresh()
{
    closeChoices();
    const int visible = qMax(1, viewport()->height() / kRow);
    // The grid counts two lines more for its fixed rows. With room for 10 lines and 50 data rows
    // the range is 0 to 42, and at 42 the rows 42 to 49 fill the 8 places below the fixed rows.
    const int lines = preview_.isRawMode() ? preview_.rawLineCount() : preview_.rowCount + 2;
    verticalScrollBar()->setRange(0, qMax(0, lines - visible));
    verticalScrollBar()->setPageStep(visible);
    const int width = contentWidth();
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    if (preview_.isRawMode() && preview_.suggestedHeaderRow > visible / 2)
        verticalScrollBar()->setValue(preview_.suggestedHeaderRow - visible / 2);
    viewport()->update();
}

// A currentColumn of -1 means that no column is being chosen.
void ImportView::closeChoices()
{
    choices_->hide();
    preview_.currentColumn = -1;
}

// Adds up the widths of the columns before this one. With widths 80 and 120 and a scroll of 20,
// column 2 starts at 10 - 20 + 200 = 190.
int ImportView::columnLeft(int column) const
{
    int x = 10 - horizontalScrollBar()->value();
    for (int k = 0; k < column; ++k)
        x += columnWidth(k);
    return x;
}

// At least the width the preview gives it (15 per header character), and room for the texts
// of its blue and red cells.
int ImportView::columnWidth(int column) const
{
    const QFontMetrics fm(font());
    // The 12 pixels cover the 4-pixel inset on both sides of the text and leave 4 to spare.
    return std::max({preview_.columnWidths.value(column), fm.horizontalAdvance(preview_.mapping.value(column)) + 12,
                 fm.horizontalAdvance(preview_.headerTexts.value(column).trimmed()) + 12});
}

int ImportView::contentWidth() const
{
    if (preview_.isRawMode())
        return viewport()->width() * 2;
    int width = 10;
    for (int k = 0; k < preview_.columnCount; ++k)
        width += columnWidth(k);
    return width;
}

QRect ImportView::rawLineRect(int line) const
{
    return QRect(0, (line - verticalScrollBar()->value()) * kRow, viewport()->width(), kRow);
}

QRect ImportView::blueCellRect(int column) const
{
    // Leaves the vertical scroll position out, which keeps this row at the top; the same rectangle
    // is used for painting and for clicks.
    return QRect(columnLeft(column), 0, columnWidth(column), kRow);
}

QRect ImportView::dataCellRect(int row, int column) const
{
    // The + 2 skips the fixed rows: with the scroll at 3, row 3 is drawn at 2 * kRow and row 5 at
    // 4 * kRow.
    return QRect(columnLeft(column), (row + 2 - verticalScrollBar()->value()) * kRow, columnWidth(column), kRow);
}

void ImportView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(font());
    if (preview_.isRawMode())
        paintRaw(p);
    else
        paintGrid(p);
}

void ImportView::paintRaw(QPainter& p)
{
    // Fixed pitch: space-aligned files show their columns as the tool wrote them.
    p.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int first = verticalScrollBar()->value();
    // One line more than fits, so that a partly visible last line is drawn too.
    const int last = qMin(preview_.rawLineCount(), first + viewport()->height() / kRow + 1);
    const int dx = horizontalScrollBar()->value();
    for (int line = first; line < last; ++line) {
        const QRect r = rawLineRect(line);
        // A header line already chosen takes precedence over the suggested one.
        const bool marked = line == (preview_.headerRow >= 0 ? preview_.headerRow : preview_.suggestedHeaderRow);
        if (marked)
            p.fillRect(r, kChosenLine);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(r.adjusted(6 - dx, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   preview_.rawLine(line));
    }
}

void ImportView::paintGrid(QPainter& p)
{
    const int columns = preview_.columnCount;
    // The blue row (mapping) and the red row (header texts) stay in place while rows scroll.
    for (int k = 0; k < columns; ++k) {
        const QRect blue = blueCellRect(k);
        p.fillRect(blue.adjusted(0, 0, -1, -1), kBlue);
        p.setPen(Qt::white);
        p.drawText(blue.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   preview_.mapping.value(k));
        const QRect red = blue.translated(0, kRow);
        p.fillRect(red.adjusted(0, 0, -1, -1), kRed);
        p.drawText(red.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   preview_.headerTexts.value(k).trimmed());
    }
    const int first = verticalScrollBar()->value();
    // Two places go to the fixed rows and one is added for a partly visible row, which makes - 1.
    const int last = qMin(preview_.rowCount, first + viewport()->height() / kRow - 1);
    p.setClipRect(0, 2 * kRow, viewport()->width(), viewport()->height());
    for (int r = first; r < last; ++r) {
        const QStringList fields = preview_.row(r);
        const bool skipped = preview_.isSkippedRow(r);
        const QRect line(0, (r + 2 - first) * kRow, viewport()->width(), kRow);
        if (skipped)
            p.fillRect(line, skippedRowColour());
        p.setPen(skipped ? palette().color(QPalette::PlaceholderText) : palette().color(QPalette::Text));
        for (int k = 0; k < columns; ++k) {
            const QRect cell = dataCellRect(r, k);
            if (cell.right() < 0 || cell.left() > viewport()->width())
                continue;
            // value() gives an empty text for a row with too few fields, and simplified() turns
            // line breaks and tabs inside a cell into single spaces.
            p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       fields.value(k).simplified());
        }
        p.setPen(QColor(0xdd, 0xdd, 0xdd));
        p.drawLine(line.bottomLeft(), line.bottomRight());
    }
}

// In raw mode the click only reports the line through headerChosen; the receiver selects it. With
// the scroll at 25, a click in the fourth visible line gives 28, and one below the last line is
// ignored. In the grid only the mapping row reacts, and a click elsewhere closes the list.
void ImportView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    if (preview_.isRawMode()) {
        const int line = verticalScrollBar()->value() + at.y() / kRow;
        if (line >= 0 && line < preview_.rawLineCount())
            emit headerChosen(line);
        return;
    }
    for (int k = 0; k < preview_.columnCount; ++k)
        if (blueCellRect(k).contains(at)) {
            openChoices(k);
            return;
        }
    closeChoices();
}

void ImportView::openChoices(int column)
{
    preview_.currentColumn = column;
    // Keeps the combo box silent while it is refilled for this column.
    const QSignalBlocker quiet(choices_);
    choices_->clear();
    choices_->addItems(preview_.columnChoices);
    choices_->setCurrentIndex(preview_.choiceIndex(column));
    const QRect r = blueCellRect(column);
    // At least 180 wide, so that the choices stay readable over a narrow column.
    choices_->setGeometry(r.left(), r.top(), qMax(r.width(), 180), choices_->sizeHint().height());
    choices_->show();
    choices_->setFocus();
}

void ImportView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // refresh() may jump to the suggested header line; restoring the value keeps the user's place,
    // within the new range.
    const int value = verticalScrollBar()->value();
    refresh();
    verticalScrollBar()->setValue(value);
}

void ImportView::scrollContentsBy(int, int)
{
    // The list would stay where it is while its column moves away, so scrolling closes it.
    closeChoices();
    viewport()->update();
}

} // namespace kestrum
