#include "reports/purchaseorder.h"

#include "data/settings.h"
#include "platform/language.h"
#include "reports/code39.h"
#include "reports/printjob.h"

#include <QFontMetricsF>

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
// row does not have reads as its own name in lower case.
class DocumentValues {
public:
    explicit DocumentValues(const QueryRows& rows) : rows_(rows) {}
    QString operator()(const QString& name) const
    {
        for (qsizetype c = 0; c < rows_.columns.size(); ++c)
            if (rows_.columns[c].toLower() == name.toLower())
                return rows_.rows.isEmpty() ? QString() : rows_.rows.first().value(c);
        return name.toLower();
    }

private:
    QueryRows rows_;
};

QString labelled(const char* label, const QString& value)
{
    return translate(label) + QLatin1Char(':') + value;
}

void drawFooter(PrintJob& job, const PoGeometry& g, const QFont& font, const QString& number, int page)
{
    QPainter& p = job.painter();
    p.setFont(font);
    p.setPen(printcolors::blue);
    p.drawText(QRectF(g.marginX, g.bottom, g.W, g.u), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("%1:%2           Page %3").arg(translate("Purchase Order"), number, QString::number(page)));
}

void drawBox(QPainter& p, const QRectF& box, const QString& title, const QStringList& lines, const QFont& font, int barHeight)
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
    const QRectF body = box.adjusted(0, barHeight, 0, 0);
    const QFontMetricsF fm(font, p.device());
    QStringList fitted;
    for (const QString& line : lines)
        fitted << fm.elidedText(line, Qt::ElideRight, box.width() - 8);
    p.drawText(body, Qt::AlignCenter, fitted.join(QLatin1Char('\n')));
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

    const QString company = getGlobalParam(QStringLiteral("CompanyName"));
    p.setPen(printcolors::black);
    p.drawText(QRectF(g.marginX, g.marginY, g.W - title.width(), barcode.bottom() - g.marginY), Qt::AlignCenter, company);
    const QString block = company + QLatin1Char('\n') + getGlobalParam(QStringLiteral("Address")) + QStringLiteral("  ")
                          + getGlobalParam(QStringLiteral("Country")) + QLatin1Char('\n') + labelled("Phone", getGlobalParam(QStringLiteral("Phone")))
                          + translate("    Fax") + QLatin1Char(':') + getGlobalParam(QStringLiteral("Fax"));
    const QRectF blockBox(g.marginX, barcode.bottom(), g.W, 5 * (g.u / 4));
    p.setFont(f4);
    p.drawText(blockBox, Qt::AlignCenter, block);

    // Vendor, shipping and information.
    QStringList vendor{value(QStringLiteral("Vendor")), value(QStringLiteral("Address"))};
    if (!value(QStringLiteral("Contact")).isEmpty())
        vendor << labelled("Contact", value(QStringLiteral("Contact")));
    vendor << labelled("Phone", value(QStringLiteral("Phone"))) << labelled("Fax", value(QStringLiteral("Fax")))
           << labelled("EMail", value(QStringLiteral("E-mail")));
    const QStringList shipping{value(QStringLiteral("Ship Address")), labelled("Shipper", value(QStringLiteral("Shipping Method")))};
    const QStringList information{labelled("Date", value(QStringLiteral("Created"))), labelled("Buyer", value(QStringLiteral("User"))),
                                  labelled("Method", value(QStringLiteral("Shipping Method"))),
                                  labelled("Currency", value(QStringLiteral("Currency"))), labelled("Notes", value(QStringLiteral("Notes")))};
    const double boxTop = blockBox.bottom();
    const char* titles[3] = {"Vendor", "Shipping", "Information"};
    const QStringList* contents[3] = {&vendor, &shipping, &information};
    for (int i = 0; i < 3; ++i)
        drawBox(p, QRectF(g.marginX + i * (g.boxWidth + g.unit), boxTop, g.boxWidth, g.boxHeight), QString::fromLatin1(titles[i]),
                *contents[i], f3, g.u / 4);

    const double subtotal = leadingNumber(value(QStringLiteral("sub-total")));
    const double rate = leadingNumber(value(QStringLiteral("tax")));
    const double shippingCost = leadingNumber(value(QStringLiteral("shipping cost")));
    const double total = leadingNumber(value(QStringLiteral("total")));
    const QString currency = value(QStringLiteral("Currency"));

    // The lines, breaking pages while keeping room for the totals and the footer.
    job.setRows(document.lines);
    QList<int> widths;
    const QStringList printed{QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Part #"),
                              QStringLiteral("Description"), QStringLiteral("Cost"), QStringLiteral("Extended")};
    int others = 0;
    for (const QString& c : printed) {
        widths << job.measureColumn(f3, c);
        if (c != QLatin1String("Description"))
            others += widths.last();
    }
    widths[3] = g.right - g.marginX - others;
    int page = 1;
    double y = job.drawHeaderRow(boxTop + g.boxHeight + int(job.dpiY) / 10, g.r, widths, g.marginX, f3);
    for (int row = 0; row < job.rowCount; ++row) {
        y = job.drawDataRow(y, g.r, widths, g.marginX, row, f3);
        if (y > g.bottom - 5 * g.u) {
            drawFooter(job, g, f3, number, page++);
            job.newPage();
            y = job.drawHeaderRow(g.marginY, g.r, widths, g.marginX, f3);
        }
    }

    // Totals under the Extended column.
    // Without lines there is no Extended column to align to: the amounts still get room to show.
    const QFontMetricsF fm(f3, p.device());
    int valueWidth = job.columnCount > 0 ? widths[5] : 0;
    for (double amount : {subtotal, rate * subtotal / 100.0, shippingCost, total})
        valueWidth = qMax(valueWidth, int(fm.boundingRect(QString::asprintf("%0.2fXX", amount)).width()));
    const QRectF valueBox(g.right - valueWidth, y, valueWidth, g.r);
    const auto totalRow = [&](int i, const QString& label, double amount, bool filled) {
        const QRectF v = valueBox.translated(0, i * g.r);
        const QRectF l(g.marginX, v.top(), v.left() - g.marginX, g.r);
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
