#include "reports/purchaseorder.h"

#include "data/currency.h"
#include "data/settings.h"
#include "platform/language.h"
#include "reports/code39.h"
#include "reports/printjob.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <utility>

namespace kestrum {

namespace {
struct PoGeometry {
    int u, marginX, marginY, right, bottom, W, unit, boxWidth, boxHeight, r;
    explicit PoGeometry(const PrintJob& job)
    {
        const int dx = int(job.dpiX), dy = int(job.dpiY);
        u = dy / 2;
        marginX = dx / 2;
        marginY = dy / 2;
        right = job.deviceWidth - marginX;
        bottom = job.deviceHeight - dy / 2;
        W = right - marginX;
        unit = W / 40;
        boxWidth = W / 3 - unit;
        boxHeight = 3 * dy / 2;
        r = (5 * (u / 4)) / 4;
    }
};

// The values of the purchase order's row, looked up by column name ignoring case; a column the
// row does not have (a data set without "Ship Address" or "Notes") reads as empty, so no column
// name is ever printed as if it were a value.
class DocumentValues {
public:
    explicit DocumentValues(const QueryRows& rows) : rows_(rows) {}
    QString operator()(const QString& name) const
    {
        for (qsizetype c = 0; c < rows_.columns.size(); ++c)
            if (rows_.columns[c].toLower() == name.toLower())
                return rows_.rows.isEmpty() ? QString() : rows_.rows.first().value(c).trimmed();
        return {};
    }

private:
    QueryRows rows_;
};

QString labelled(const char* label, const QString& value)
{
    return translate(label) + QStringLiteral(": ") + value;
}

// A stored text of several lines (an address) as its lines, blank ones left out.
QStringList linesOf(const QString& text)
{
    QStringList out;
    for (const QString& line : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

// The lines as printed in that width: each broken at blanks where it is too long, and a word
// longer than the width broken where it must be, so nothing runs past its box or is cut.
QStringList wrapped(const QFont& font, const QPaintDevice* device, double width, const QStringList& lines)
{
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& line : lines) {
        QTextLayout layout(line, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            out << line.mid(l.textStart(), l.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return out;
}

// The height of lines drawn one below the other.
double linesHeight(const QFontMetricsF& fm, const QStringList& lines)
{
    return lines.isEmpty() ? 0.0 : fm.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, lines.join(QLatin1Char('\n'))).height();
}

// The font at its size, or smaller (down to least) until the text fits the width on one line.
QFont fitted(QFont font, const QString& text, double width, int least, const QPaintDevice* device)
{
    while (font.pixelSize() > least && QFontMetricsF(font, device).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void drawFooter(PrintJob& job, const PoGeometry& g, const QFont& font, const QString& number, int page)
{
    QPainter& p = job.painter();
    p.setFont(font);
    p.setPen(printcolors::blue);
    p.drawText(QRectF(g.marginX, g.bottom, g.W, g.u), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("%1: %2           Page %3").arg(translate("Purchase Order"), number, QString::number(page)));
}

void drawBox(QPainter& p, const QRectF& box, const QString& title, const QStringList& lines, const QFont& font, double barHeight)
{
    p.setPen(QPen(printcolors::blue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    const QRectF bar(box.left(), box.top(), box.width(), barHeight);
    p.fillRect(bar, printcolors::blue);
    p.setFont(font);
    p.setPen(printcolors::white);
    p.drawText(bar, Qt::AlignCenter, translate(title));
    p.setPen(printcolors::black);
    const double pad = barHeight / 3;
    p.drawText(box.adjusted(pad, barHeight + pad, -pad, -pad), Qt::AlignCenter, lines.join(QLatin1Char('\n')));
}
} // namespace

void drawPurchaseOrder(PrintJob& job, const PurchaseOrderContents& document)
{
    const QString& number = document.number;
    const PoGeometry g(job);
    QPainter& p = job.painter();
    const QFont f1 = printFont(QStringLiteral("Segoe UI"), 4 * g.u / 5);
    const QFont f2 = printFont(QStringLiteral("Segoe UI"), 2 * g.u / 3);
    const QFont f3 = printFont(QStringLiteral("Segoe UI"), g.u / 4);
    const QFont f4 = printFont(QStringLiteral("Segoe UI"), 4 * (g.u / 4) / 3);
    const QFontMetricsF fm3(f3, p.device());
    // Title bars and rows as tall as their text, so no text is clipped at any resolution.
    const double barHeight = qMax<double>(g.u / 4, fm3.height() + 2);
    const double rowHeight = qMax<double>(g.r, fm3.height() + 2);

    const DocumentValues value(document.order);

    // Title, number bar and bar code share the title's measured width.
    p.setFont(f1);
    p.setPen(printcolors::blue);
    QRectF title;
    p.drawText(QRectF(g.marginX, g.marginY, g.W, g.u), Qt::AlignRight | Qt::AlignVCenter, translate("Purchase Order"), &title);
    const QRectF numberBar(title.left(), title.bottom(), title.width(), 2 * title.height() / 3);
    p.fillRect(numberBar, printcolors::blue);
    p.setFont(f2);
    p.setPen(printcolors::white);
    p.drawText(numberBar, Qt::AlignCenter, number);
    const QRectF barcode(title.left(), numberBar.bottom(), title.width(), 2 * numberBar.height());
    drawBarcode(p, number, printcolors::blue, 24, barcode);

    // The shop, left of the title column and clear of it: a long name is made smaller rather
    // than run under the title or off the page.
    const double companyWidth = title.left() - g.unit - g.marginX;
    const QString company = getGlobalParam(QStringLiteral("CompanyName")).trimmed();
    const QFont nameFont = fitted(f2, company, companyWidth, f4.pixelSize(), p.device());
    QStringList details = linesOf(getGlobalParam(QStringLiteral("Address")));
    details << linesOf(getGlobalParam(QStringLiteral("Country")));
    QStringList contact;
    if (const QString phone = getGlobalParam(QStringLiteral("Phone")).trimmed(); !phone.isEmpty())
        contact << labelled("Phone", phone);
    if (const QString fax = getGlobalParam(QStringLiteral("Fax")).trimmed(); !fax.isEmpty())
        contact << translate("    Fax").trimmed() + QStringLiteral(": ") + fax;
    if (!contact.isEmpty())
        details << contact.join(QStringLiteral("    "));
    p.setPen(printcolors::black);
    double y = g.marginY;
    for (const auto& [font, lines] : {std::pair{nameFont, company.isEmpty() ? QStringList() : QStringList{company}}, std::pair{f4, details}}) {
        const QStringList shown = wrapped(font, p.device(), companyWidth, lines);
        const double height = linesHeight(QFontMetricsF(font, p.device()), shown);
        p.setFont(font);
        p.drawText(QRectF(g.marginX, y, companyWidth, height), Qt::AlignLeft | Qt::AlignTop, shown.join(QLatin1Char('\n')));
        y += height;
    }
    const double boxTop = qMax(y, barcode.bottom()) + g.u / 4;

    // Vendor, shipping and information; an empty optional entry leaves no line behind.
    QStringList vendor;
    if (!value(QStringLiteral("Vendor")).isEmpty())
        vendor << value(QStringLiteral("Vendor"));
    vendor << linesOf(value(QStringLiteral("Address"))) << linesOf(value(QStringLiteral("Country")));
    if (!value(QStringLiteral("Contact")).isEmpty())
        vendor << labelled("Contact", value(QStringLiteral("Contact")));
    vendor << labelled("Phone", value(QStringLiteral("Phone"))) << labelled("Fax", value(QStringLiteral("Fax")))
           << labelled("EMail", value(QStringLiteral("E-mail")));
    QStringList shipping = linesOf(value(QStringLiteral("Ship Address")));
    shipping << labelled("Shipper", value(QStringLiteral("Shipping Method")));
    // Amounts without a currency of their own are in the data set's.
    const QString currency = value(QStringLiteral("Currency")).isEmpty() ? datasetCurrency() : value(QStringLiteral("Currency"));
    QStringList information{labelled("Date", value(QStringLiteral("Created"))), labelled("Buyer", value(QStringLiteral("User"))),
                            labelled("Method", value(QStringLiteral("Shipping Method"))), labelled("Currency", currency)};
    if (!value(QStringLiteral("Notes")).isEmpty())
        information << labelled("Notes", value(QStringLiteral("Notes")));
    const char* titles[3] = {"Vendor", "Shipping", "Information"};
    // Every line whole: a long address takes as many lines as it needs, and the boxes grow
    // together to the tallest content.
    const double inner = g.boxWidth - 2 * barHeight / 3;
    const QStringList contents[3] = {wrapped(f3, p.device(), inner, vendor), wrapped(f3, p.device(), inner, shipping),
                                     wrapped(f3, p.device(), inner, information)};
    double boxHeight = g.boxHeight;
    for (const QStringList& c : contents)
        boxHeight = qMax(boxHeight, barHeight * 5 / 3 + linesHeight(fm3, c));
    for (int i = 0; i < 3; ++i)
        drawBox(p, QRectF(g.marginX + i * (g.boxWidth + g.unit), boxTop, g.boxWidth, boxHeight), QString::fromLatin1(titles[i]),
                contents[i], f3, barHeight);

    const double subtotal = leadingNumber(value(QStringLiteral("sub-total")));
    const double rate = leadingNumber(value(QStringLiteral("tax")));
    const double shippingCost = leadingNumber(value(QStringLiteral("shipping cost")));
    const double total = leadingNumber(value(QStringLiteral("total")));

    // The lines, breaking pages while keeping room for the totals and the footer.
    job.setRows(shownRows(QStringLiteral("POITEMS"), document.lines));
    QList<int> widths;
    const QStringList printed{QStringLiteral("Item"),        QStringLiteral("Quantity"), QStringLiteral("Part #"), QStringLiteral("Vendor Part #"),
                              QStringLiteral("Description"), QStringLiteral("Cost"),     QStringLiteral("Extended")};
    const qsizetype description = printed.indexOf(QStringLiteral("Description"));
    int others = 0;
    for (int c = 0; c < job.columnCount; ++c) {
        // Each column measured by its own name ("Part #" comes before "Vendor Part #").
        widths << job.measureColumn(f3, job.columnNames[c]);
        if (c != description)
            others += widths.last();
    }
    if (job.columnCount == printed.size()) {
        // Very long numbers give up room down to a third of the page for the description.
        const int room = g.W - g.W / 3;
        if (others > room) {
            for (int c = 0; c < job.columnCount; ++c)
                if (c != description)
                    widths[c] = int(qint64(widths[c]) * room / others);
            others = 0;
            for (int c = 0; c < job.columnCount; ++c)
                if (c != description)
                    others += widths[c];
        }
        widths[description] = g.right - g.marginX - others;
    }
    int page = 1;
    y = job.drawHeaderRow(boxTop + boxHeight + int(job.dpiY) / 10, rowHeight, widths, g.marginX, f3);
    for (int row = 0; row < job.rowCount; ++row) {
        y = job.drawDataRow(y, rowHeight, widths, g.marginX, row, f3);
        if (y > g.bottom - 5 * g.u) {
            drawFooter(job, g, f3, number, page++);
            job.newPage();
            y = job.drawHeaderRow(g.marginY, rowHeight, widths, g.marginX, f3);
        }
    }

    // Totals under the Extended column.
    // Without lines there is no Extended column to align to: the amounts still get room to show.
    int valueWidth = job.columnCount > 0 ? widths.last() : 0;
    for (double amount : {subtotal, rate * subtotal / 100.0, shippingCost, total})
        valueWidth = qMax(valueWidth, int(fm3.boundingRect(QString::asprintf("%0.2fXX", amount)).width()));
    const QRectF valueBox(g.right - valueWidth, y, valueWidth, rowHeight);
    const auto totalRow = [&](int i, const QString& label, double amount, bool filled) {
        const QRectF v = valueBox.translated(0, i * rowHeight);
        const QRectF l(g.marginX, v.top(), v.left() - g.marginX, rowHeight);
        p.setFont(f3);
        if (filled) {
            p.fillRect(v, printcolors::blue);
            p.setPen(printcolors::white);
        } else {
            p.setPen(QPen(printcolors::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(v);
        }
        p.drawText(v, Qt::AlignCenter, QString::asprintf("%0.2f", amount));
        p.setPen(printcolors::black);
        p.drawText(l, Qt::AlignRight | Qt::AlignVCenter, label);
    };
    totalRow(0, translate("Subtotal") + QStringLiteral("  "), subtotal, false);
    totalRow(1, QStringLiteral("%1 @ %2%  ").arg(translate("Tax"), QString::asprintf("%0.1f", rate)), rate * subtotal / 100.0, false);
    totalRow(2, translate("Shipping") + QStringLiteral("  "), shippingCost, false);
    // The grand total names its currency, so an amount is never read in the wrong one.
    totalRow(3, QStringLiteral("%1 %2  ").arg(translate("Total"), currency).simplified() + QStringLiteral("  "), total, true);
    drawFooter(job, g, f3, number, page);
}

bool printPurchaseOrder(QWidget* parent, const QString& number)
{
    const PurchaseOrderContents contents = readPurchaseOrderContents(number);
    return runPrintout(parent, [&contents](PrintJob& job) { drawPurchaseOrder(job, contents); });
}

} // namespace kestrum
