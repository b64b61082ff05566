#include "reports/code39.h"

#include "platform/language.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>

namespace kestrum {

namespace {
// The characters in groups of ten that share their bar widths (the bars of '1' ... '0'); each group
// puts its one wide space at its own place. '*' is the start and stop character.
constexpr const char* kGroups[4] = {"1234567890", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ-. *"};
constexpr const char* kBars[10] = {"wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn",
                                   "nwwnn", "nnnww", "wnnwn", "nwnwn", "nnwwn"};
constexpr const char* kSpaces[4] = {"nwnn", "nnwn", "nnnw", "wnnn"};
// The four with narrow bars and three wide spaces.
constexpr const char* kSpecials = "$/+%";
constexpr const char* kSpecialSpaces[4] = {"wwwn", "wwnw", "wnww", "nwww"};

QString interleave(const char* bars, const char* spaces)
{
    QString out;
    for (int i = 0; i < 5; ++i) {
        out += QLatin1Char(bars[i]);
        if (i < 4)
            out += QLatin1Char(spaces[i]);
    }
    return out;
}

QString symbol(QChar c)
{
    const char ch = c.toLatin1();
    if (ch == 0)
        return {};
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < 10; ++i)
            if (kGroups[g][i] == ch)
                return interleave(kBars[i], kSpaces[g]);
    for (int i = 0; i < 4; ++i)
        if (kSpecials[i] == ch)
            return interleave("nnnnn", kSpecialSpaces[i]);
    return {};
}

QString barcodeFontFamily()
{
    static const QString family = [] {
        const QString file = programFolder() + QStringLiteral("BC39.ttf");
        if (!QFile::exists(file))
            return QString();
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.contains(QStringLiteral("39 No Text")) ? QStringLiteral("39 No Text") : QString();
    }();
    return family;
}
} // namespace

QString code39Pattern(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper.contains(QLatin1Char('*')))
        return {};
    QString pattern;
    for (const QChar c : QLatin1Char('*') + upper + QLatin1Char('*')) {
        const QString s = symbol(c);
        if (s.isEmpty())
            return {};
        if (!pattern.isEmpty())
            pattern += QLatin1Char(' ');
        pattern += s;
    }
    return pattern;
}

QList<QRectF> code39Bars(const QString& text, const QRectF& box)
{
    const QString pattern = code39Pattern(text);
    QList<QRectF> bars;
    if (pattern.isEmpty() || box.width() <= 0)
        return bars;
    int modules = 0;
    for (const QChar e : pattern)
        modules += e == QLatin1Char('w') ? 3 : 1;
    const double module = box.width() / modules;
    double x = box.left();
    bool bar = true;
    // Elements alternate bar and space; the gap between characters is a narrow space.
    for (const QChar e : pattern) {
        const double w = e == QLatin1Char('w') ? 3 * module : module;
        if (bar)
            bars << QRectF(x, box.top(), w, box.height());
        x += w;
        bar = !bar;
    }
    return bars;
}

void drawBarcode(QPainter& painter, const QString& text, const QColor& colour, int sizePoints, const QRectF& box)
{
    painter.save();
    const QString family = barcodeFontFamily();
    const QList<QRectF> bars = family.isEmpty() ? code39Bars(text, box) : QList<QRectF>();
    if (!bars.isEmpty()) {
        for (const QRectF& r : bars)
            painter.fillRect(r, colour);
    } else {
        // The bar code font, or plain text when the number has characters Code 39 cannot carry.
        QFont f(family.isEmpty() ? QStringLiteral("Sans Serif") : family);
        f.setPointSize(sizePoints);
        painter.setFont(f);
        painter.setPen(colour);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QLatin1Char('*') + text + QLatin1Char('*'));
    }
    painter.restore();
}

} // namespace kestrum
