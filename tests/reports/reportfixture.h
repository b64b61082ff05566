#pragma once
// Data for the printed documents, and readers of what a PDF holds (its text, its page count, the
// bar codes on a rendered page) through poppler and zbar.
#include "orders/orderfixture.h"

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
        QStringList names{sqlName(QStringLiteral("PO #")), sqlName(QStringLiteral("Order #"))}, values{sqlText(number), sqlText(order)};
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            names << sqlName(it.key());
            values << sqlText(it.value());
        }
        sql(QStringLiteral("Insert into PO (%1) values (%2)").arg(names.join(','), values.join(',')));
        Database::Scope scope;
        for (int i = 1; i <= lines; ++i)
            sql(QStringLiteral("Insert into POITEMS ([Order #],[PO #],[Item],[Quantity],[Part #],[Description],[Cost],[Extended],[Status]) "
                               "values (%1,%2,%3,%4,'P%3','Part number %3',1.5,%5,'Placed')")
                    .arg(sqlText(order), sqlText(number)).arg(i).arg(i % 7 + 1).arg((i % 7 + 1) * 1.5));
    }
    QString pdfPath(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
};

} // namespace kestrum::test
