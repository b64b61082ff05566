/*
 * Supplies what a printout needs: fonts, a painter bound to a paged device, page scaling, and a
 * table of text cells with its measuring and drawing. runPrintout obtains the device, wraps it in
 * a PrintJob for the length of one drawing callback, and ends painting when that job is destroyed.
 * Within a job, setupPage has to run before applyPageTransform, and setRows before columns are
 * measured or rows drawn, since each later step reads fields the earlier one filled.
 */
#include "reports/printjob.h"

#include "data/moneytext.h"
#include "data/outputfile.h"
#include "platform/language.h"
#include "platform/widgets/printing.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPrinter>

namespace kestrum {

QFont printFont(const QString& family, int pixelSize)
{
    // A static initialiser runs once per process, so the substitutions are registered by the first
    // font asked for.
    static const bool substituted = [] {
        // The documents name the fonts of the platform they were designed on; these are the
        // nearest that the Linux desktop offers.
        QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)substituted;
    QFont f(family);
    f.setBold(true);
    // Qt accepts only pixel sizes above 0, and sizes worked out by integer division can reach 0 on
    // a coarse device.
    f.setPixelSize(qMax(1, pixelSize));
    return f;
}

PrintJob::PrintJob(QPagedPaintDevice& device) : device_(device)
{
    dpiX = device.logicalDpiX();
    dpiY = device.logicalDpiY();
    deviceWidth = device.width();
    deviceHeight = device.height();
    // This can fail, for instance when the device cannot be opened; isActive() then stays false
    // and nothing may be drawn.
    painter_.begin(&device);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

PrintJob::~PrintJob()
{
    if (painter_.isActive())
        painter_.end();
}

void PrintJob::newPage()
{
    device_.newPage();
    ++pages_;
}

void PrintJob::setupPage(int contentWidth)
{
    printableWidth = deviceWidth - (leftMargin + rightMargin) * dpiX / 100.0;
    printableHeight = deviceHeight - (topMargin + bottomMargin) * dpiY / 100.0;
    // Content of 100 units or less is not fitted to the page. At 600 dpi the limit below is 5: a
    // printable width of 4200 with 700 units of content would give 6 and is held to 5, while 1400
    // units give 3.
    scale = contentWidth <= 100 ? 1.0 : printableWidth / contentWidth;
    // A narrow table is not blown up beyond a readable size.
    scale = qMin(scale, dpiX / 6.0 / 20.0);
    // Has to follow the limit on the scale, or the page would hold a different number of units
    // than are drawn.
    pageHeight = printableHeight / scale;
}

void PrintJob::applyPageTransform()
{
    QTransform t;
    t.translate(leftMargin * dpiX / 100.0, topMargin * dpiY / 100.0);
    t.scale(scale, scale);
    // Combined with the transform already on the painter, so a second call would shift and scale
    // again. The margins are applied in device pixels, outside the scale.
    painter_.setTransform(t, true);
}

// Fills the table afresh, so nothing of an earlier one remains even when the new rows could not be
// read.
void PrintJob::setRows(const QueryRows& rows)
{
    columnNames.clear();
    values.clear();
    firstColumn.clear();
    rowCount = 0;
    columnCount = 0;
    if (!rows.ok)
        return;
    if (!rows.rows.isEmpty() && rows.columns.size() > 1)
        columnNames = rows.columns.mid(1);
    columnCount = int(columnNames.size());
    rowCount = int(rows.rows.size());
    values.reserve(rowCount * columnCount);
    for (const QStringList& row : rows.rows) {
        firstColumn << row.value(0);
        // A short row is padded with empty cells. Each row must add exactly columnCount values, or
        // cell() would read every later row shifted.
        for (int c = 1; c <= columnCount; ++c)
            values << row.value(c);
    }
}

QString PrintJob::cell(int row, int column) const
{
    // With 2 columns, cell(1, 0) is entry 2. The column must stay below columnCount, as cell(0, 2)
    // would also read entry 2; past the end of the list the result is empty.
    return values.value(qsizetype(row) * columnCount + column);
}

int PrintJob::measureColumn(const QFont& font, const QString& name) const
{
    const QString wanted = name.toUpper();
    int column = -1;
    // The first column containing the name wins, so a short name can match a longer heading that
    // stands before the intended one.
    for (int c = 0; c < columnCount && column < 0; ++c)
        if (columnNames[c].toUpper().contains(wanted))
            column = c;
    if (column < 0)
        return 0;
    // Measured for the print device, whose resolution differs from the screen's.
    const QFontMetricsF fm(font, &device_);
    const auto width = [&fm](const QString& text) { return int(fm.boundingRect(text).width()); };
    const QString& header = columnNames[column];
    int w = width(header + (header.toUpper().contains(QLatin1String("TOTAL")) ? QStringLiteral("XXXXX") : QStringLiteral("XX")));
    for (int r = 0; r < rowCount; ++r)
        w = qMax(w, width(cell(r, column) + QStringLiteral("XX")));
    return w;
}

double PrintJob::drawHeaderRow(double top, double height, const QList<int>& widths, double left, const QFont& font)
{
    painter_.setFont(font);
    double x = left;
    for (int c = 0; c < columnCount; ++c) {
        // A column without a width entry gets width 0 instead of reading past the list.
        const QRectF box(x, top, widths.value(c), height);
        painter_.fillRect(box, printcolors::blue);
        painter_.setPen(printcolors::white);
        painter_.drawText(box, Qt::AlignCenter, columnNames[c]);
        x += widths.value(c);
    }
    return top + height;
}

double PrintJob::drawDataRow(double top, double height, const QList<int>& widths, double left, int row, const QFont& font)
{
    painter_.setFont(font);
    const QFontMetricsF fm(font, &device_);
    double x = left;
    for (int c = 0; c < columnCount; ++c) {
        const QRectF box(x, top, widths.value(c), height);
        painter_.setPen(QPen(printcolors::black, 1));
        painter_.drawRect(box);
        // Text too wide for its cell ends in an ellipsis and does not run into the next one.
        painter_.drawText(box, Qt::AlignCenter, fm.elidedText(cell(row, c), Qt::ElideRight, box.width()));
        x += widths.value(c);
    }
    return top + height;
}

// Works on its own copy of the rows. Columns are matched by their heading, so this belongs before
// setRows, which splits off the first column.
QueryRows shownRows(const QString& table, QueryRows rows)
{
    for (qsizetype c = 0; c < rows.columns.size(); ++c)
        if (isMoneyColumn(table, rows.columns[c]))
            for (QStringList& row : rows.rows)
                if (c < row.size())
                    row[c] = moneyText(row[c]);
    return rows;
}

bool runPrintout(QWidget* parent, const std::function<void(PrintJob&)>& draw, const QString& documentName, bool landscape)
{
    // The callback is held by reference and must not be run after this function has returned.
    return printing().print(parent, documentName, [&draw](QPrinter& printer) {
        // A file chosen in the print dialog (or handed to the tool) is checked before the
        // printer opens it: opening already empties the file.
        const QString file = printer.outputFileName();
        if (!file.isEmpty() && !outputFileUsable(file, translate("Print"))) {
            printer.setOutputFileName(QString());
            return false;
        }
        PrintJob job(printer);
        if (!job.isActive())
            return false;
        draw(job);
        return true;
    }, landscape);
}

} // namespace kestrum
