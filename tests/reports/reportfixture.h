#pragma once
// Data for the printed documents, and readers of what a PDF holds (its text, its page count, the
// bar codes on a rendered page) through poppler and zbar.
#include "orders/orderfixture.h"

#include "data/records.h"
#include "platform/widgets/printing.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>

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
    // The words of the first page with their boxes in points (pdftotext -bbox), and the page size.
    struct Word {
        QString text;
        QRectF box;
    };
    struct Words {
        QSizeF page;
        QList<Word> words;
        // The box of the first word with that text; empty when there is none.
        QRectF of(const QString& text) const
        {
            for (const Word& w : words)
                if (w.text == text)
                    return w.box;
            return {};
        }
    };
    static Words words(const QString& pdf)
    {
        const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                              QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        Words out;
        static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        if (const QRegularExpressionMatch m = page.match(html); m.hasMatch())
            out.page = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble()), to(m.captured(3).toDouble(), m.captured(4).toDouble());
            QString text = m.captured(5);
            text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\""));
            out.words << Word{text, QRectF(from, to)};
        }
        return out;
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
