/*
 * Prints either a whole table as a grid or one record as label and value pairs. drawTable() hands
 * the rows to the job, works out column widths, and only then sets up the page, since the scale
 * follows from the total width; header, rows and footers are drawn in those scaled units.
 * drawRecord() works in device units instead and, for a build order, goes on with a list of
 * purchase order lines. Both draw the footer of a page before asking the job for the next one.
 */
#include "reports/tableprint.h"

#include "bom/panellayout.h"
#include "data/appdata.h"
#include "data/moneytext.h"
#include "data/records.h"
#include "data/tabledef.h"
#include "orders/documentdata.h"
#include "platform/language.h"
#include "reports/printjob.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>

namespace kestrum {

namespace {
// A picture cell names a file of the pictures folder; a name that reaches outside it loads nothing.
QImage thumbnail(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    // fileName() strips the folder part, so sub/a.png becomes a.png, differs from the name given
    // and is refused. Two dots are their own file name and need a separate test.
    if (file.isEmpty() || file == QLatin1String("..") || file != name.trimmed())
        return {};
    QImage image(appData().picturesFolder() + QLatin1Char('/') + file);
    return image.isNull() ? image : image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A record's number: its first column (a build order's Order #).
QString recordNumber(const TableDef& def, const QueryRows& record)
{
    return record.rows.isEmpty() || def.columns.isEmpty() ? QString() : record.value(0, def.columns.first().name);
}

void drawTableFooter(PrintJob& job, const QString& text)
{
    QPainter& p = job.painter();
    p.setPen(printcolors::black);
    // The painter is scaled, so the paper's width has to be divided by the scale: 1200 dots at 0.5
    // are 2400 units.
    p.drawText(QRectF(0, job.pageHeight + job.rowHeight, job.deviceWidth / job.scale, job.rowHeight), Qt::AlignCenter, text);
}

void drawTableHeader(PrintJob& job, const QList<int>& widths)
{
    QPainter& p = job.painter();
    double x = 0;
    for (int c = 0; c < job.columnCount; ++c) {
        const QRectF box(x, 0, widths[c], job.rowHeight);
        p.fillRect(box, printcolors::lightBlue);
        p.setPen(QPen(printcolors::black, 1));
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, QFontMetricsF(p.font()).elidedText(job.columnNames[c], Qt::ElideRight, box.width()));
        x += widths[c];
    }
}
} // namespace

void drawTable(PrintJob& job, const QueryRows& rows, const TableDef& def)
{
    int contentWidth = 0;
    for (const ColumnDef& c : def.columns)
        if (c.visible)
            contentWidth += qMax<int>(c.width, minimumColumnWidth(c.name));
    job.setRows(shownRows(def.name, rows));
    // Every column prints, however many: a wide table is scaled down to the page's width.
    QList<int> widths;
    int queryWidth = 0;
    for (const QString& name : std::as_const(job.columnNames)) {
        // Stays null for a printed column the table definition does not know; that one gets a
        // width of 80.
        const ColumnDef* c = nullptr;
        for (const ColumnDef& d : def.columns)
            if (d.name == name)
                c = &d;
        // As wide as the grid shows it: never narrower than its name.
        widths << (c ? qMax<int>(c->width, minimumColumnWidth(name)) : 80);
        queryWidth += widths.last();
    }
    // The wider of the visible grid columns and the printed ones counts, so printing fewer columns
    // than the grid shows does not change the scale.
    job.setupPage(qMax(contentWidth, queryWidth));
    job.applyPageTransform();
    QPainter& p = job.painter();
    p.setFont(printFont(QStringLiteral("Arial"), 12));
    drawTableHeader(job, widths);
    const int pictureColumn = [&] {
        for (int c = 0; c < job.columnCount; ++c)
            if (job.columnNames[c] == QLatin1String("Picture") || job.columnNames[c] == QLatin1String("Logo"))
                return c;
        return -1;
    }();
    const QFontMetricsF fm(p.font());
    double y = job.rowHeight;
    int page = 0;
    for (int r = 0; r < job.rowCount; ++r) {
        double x = 0;
        for (int c = 0; c < job.columnCount; ++c) {
            const QRectF box(x, y, widths[c], job.rowHeight);
            p.setPen(QPen(printcolors::black, 1));
            p.drawRect(box);
            const QString text = job.cell(r, c);
            if (c == pictureColumn && !text.isEmpty()) {
                const QImage image = thumbnail(text);
                // A picture that cannot be loaded leaves the cell empty instead of printing its
                // file name.
                if (!image.isNull()) {
                    const double side = job.rowHeight;
                    p.drawImage(QRectF(x + (widths[c] - side) / 2, y, side, side), image);
                }
            } else {
                p.drawText(box, Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, box.width()));
            }
            x += widths[c];
        }
        y += job.rowHeight;
        // Breaks when another row would not fit. With rows of 20 and a page of 100, the header
        // takes 0 to 20 and four rows follow; after the fourth, y is 100 and 120 exceeds the page.
        if (y + job.rowHeight > job.pageHeight) {
            drawTableFooter(job, QStringLiteral("Page %1").arg(++page));
            job.newPage();
            drawTableHeader(job, widths);
            y = job.rowHeight;
        }
    }
    const QString now = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd MMMM dd yyyy HH:mm:ss"));
    drawTableFooter(job, QStringLiteral("Table:%1 Page %2  %3").arg(def.name).arg(++page).arg(now));
}

bool printTable(QWidget* parent, const QueryRows& rows, const TableDef& def)
{
    return runPrintout(parent, [&](PrintJob& job) { drawTable(job, rows, def); });
}

RecordContents readRecordContents(const TableDef& def, qint64 id)
{
    RecordContents contents;
    contents.record = rowById(def.name, id);
    // The order number comes from the row just read, so the record has to be fetched first;
    // without a row it is empty.
    if (def.name == QLatin1String("ORD"))
        contents.orderLines = purchaseLinesOfOrder(recordNumber(def, contents.record));
    return contents;
}

void drawRecord(PrintJob& job, const TableDef& def, const RecordContents& contents)
{
    QPainter& p = job.painter();
    const int dx = int(job.dpiX), dy = int(job.dpiY);
    const int marginX = dx / 2, marginY = dy / 2;
    const int right = job.deviceWidth - marginX, bottom = job.deviceHeight - marginY;
    // Four equal columns, label and value twice: with W at 1200, c is 300 and the second pair
    // starts 600 to the right of the margin.
    const int W = right - marginX, c = W / 4;
    const QFont fieldFont = printFont(QStringLiteral("Segoe UI"), dy / 6);
    const int L = dy / 6 + 10;

    const QueryRows& record = contents.record;
    p.setFont(fieldFont);
    // Measured for the print device, as screen metrics could elide the text at the wrong place.
    const QFontMetricsF fm(fieldFont, p.device());
    int yA = marginY, yB = marginY;
    for (int i = 0; i < def.columnCount(); ++i) {
        const QString& name = def.columns[i].name;
        QString value = record.rows.isEmpty() ? QString() : record.value(0, name);
        if (value == QLatin1String("&&&&&&"))
            value.clear();
        value = shownCellText(def.name, name, value);
        const int x = i % 2 == 0 ? marginX : marginX + 2 * c;
        // A reference, so that the step at the end of the loop advances only the pair just drawn.
        // Even fields go left, odd ones right.
        int& y = i % 2 == 0 ? yA : yB;
        p.setPen(printcolors::blue);
        p.drawText(QRectF(x, y, c, L), Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(translate(name), Qt::ElideRight, c));
        p.setPen(printcolors::black);
        p.drawText(QRectF(x + c, y, c, L), Qt::AlignLeft | Qt::AlignVCenter, QLatin1Char(' ') + fm.elidedText(value, Qt::ElideRight, c - 4));
        y += L;
    }
    if (def.name != QLatin1String("ORD"))
        return;

    // A build order lists the purchase order lines raised for it.
    const QFont lineFont = printFont(QStringLiteral("Segoe UI"), dy / 8);
    const int r = (lineFont.pixelSize() * 5) / 4;
    const QString order = recordNumber(def, record);
    int page = 1;
    // Captures page by reference and prints the number current at the call, so it must run before
    // page is raised.
    const auto footer = [&] {
        p.setFont(lineFont);
        p.setPen(printcolors::blue);
        p.drawText(QRectF(marginX, bottom, W, 2 * r), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("%1:%2           Page %3").arg(translate("Record"), order, QString::number(page)));
    };
    job.setRows(contents.orderLines);
    QList<int> widths;
    int others = 0;
    for (const char* col : {"PO #", "Quantity", "Part #", "Description", "Status"}) {
        widths << job.measureColumn(lineFont, QString::fromLatin1(col));
        if (qstrcmp(col, "Description") != 0)
            others += widths.last();
    }
    // Description, at index 3, takes what the four other columns leave; the list above and this
    // index must stay in step.
    widths[3] = right - marginX - others;
    // The left pair has as many fields as the right or one more, so yA is the lower end of both:
    // five fields leave yA three rows down and yB two.
    double y = job.drawHeaderRow(yA + L + 2 * r, r, widths, marginX, lineFont);
    for (int row = 0; row < job.rowCount; ++row) {
        y = job.drawDataRow(y, r, widths, marginX, row, lineFont);
        // Stops five rows short of the bottom margin: with r at 15 and bottom at 1000, the page
        // ends once y passes 925.
        if (y > bottom - 5 * r) {
            footer();
            ++page;
            job.newPage();
            y = job.drawHeaderRow(marginY, r, widths, marginX, lineFont);
        }
    }
    footer();
}

bool printRecord(QWidget* parent, const TableDef& def, qint64 id)
{
    const RecordContents contents = readRecordContents(def, id);
    return runPrintout(parent, [&](PrintJob& job) { drawRecord(job, def, contents); });
}

} // namespace kestrum
