#pragma once
// Data for the printed documents, and readers of what a PDF holds (its text, its page count, the
// bar codes on a rendered page) through poppler and zbar.
#include "orders/orderfixture.h"

#include "data/records.h"
#include "platform/widgets/printing.h"

#include <QProcess>

namespace kestrum::test {

struct PdfReading {
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The text of the PDF with its layout kept, pages separated by form feeds.
    static QString text(const QString& pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }
    static int pages(const QString& pdf)
    {
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
    // Renders one page at 150 dpi and returns what zbarimg reads on it ("CODE-39:..." lines).
    static QString barcodes(const QString& pdf, const QString& dir, int page = 1)
    {
        const QString stem = dir + QStringLiteral("/page");
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
        return run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), stem + QStringLiteral(".png")}).trimmed();
    }
};

class ReportTest : public OrdersTest {
protected:
    // A purchase order of that number with its header fields and `lines` lines of parts P1, P2 ...
    void purchaseOrder(const QString& number, const QMap<QString, QString>& fields, int lines, const QString& order = QStringLiteral("ORD000001"))
    {
        Cells cells{{QStringLiteral("PO #"), number}, {QStringLiteral("Order #"), order}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            cells.append({it.key(), it.value()});
        ASSERT_GT(insertRecord(QStringLiteral("PO"), cells), 0);
        Database::Scope scope;
        for (int i = 1; i <= lines; ++i)
            ASSERT_GT(insertRecord(QStringLiteral("POITEMS"),
                                   {{QStringLiteral("Order #"), order}, {QStringLiteral("PO #"), number}, {QStringLiteral("Item"), i},
                                    {QStringLiteral("Quantity"), i % 7 + 1}, {QStringLiteral("Part #"), QStringLiteral("P%1").arg(i)},
                                    {QStringLiteral("Description"), QStringLiteral("Part number %1").arg(i)}, {QStringLiteral("Cost"), 1.5},
                                    {QStringLiteral("Extended"), (i % 7 + 1) * 1.5}, {QStringLiteral("Status"), QStringLiteral("Placed")}}),
                      0);
    }
    QString pdfPath(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
};

} // namespace kestrum::test
