/*
 * Turns a resource number and a cell into a rendered picture. The function source() maps the pair
 * to an SVG file and a look, and hasCell, cellPixmap and drawCell all go through it, so an unknown
 * resource or cell ends as an empty file name and no picture. cellPixmap renders the drawing,
 * shades it with applyLook and caches the result. drawCell takes the pixel ratio from the painter
 * and the size from the target, then paints what cellPixmap returns.
 */
#include "shell/artwork.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QSvgRenderer>

namespace kestrum::art {

namespace {

// How a cell is derived from its drawing.
enum class Look { Plain, Pressed, Hover, Grey };

struct Source {
    QString file;  // empty: no picture in this cell
    Look look = Look::Plain;
};

// Indexed by cell / 4, so the position in the table is part of the picture's number; a null entry
// holds the place of a number that has no picture.
const char* const kButtonPictures[25] = {
    "ok", "cancel", "help", nullptr, nullptr, "search", nullptr, nullptr, nullptr, "print",
    nullptr, "add", "delete", nullptr, "gantt", "export", "buy", nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, "favourite", "open"};
const char* const kMenuPictures[13] = {"bom", "assemble", "parts", "order", "vendor", "buy", "customer",
                                       "shortages", "import", "export", "search", "setup", "help"};
const char* const kMiniIcons[7] = {"add", "delete", "columns", "print", "copy", "addassy", "deleteassy"};

QString file(const char* prefix, const char* name)
{
    // A null name gives an empty path, which callers read as a cell without a picture.
    return name ? QStringLiteral(":/art/%1%2.svg").arg(QLatin1String(prefix), QLatin1String(name)) : QString();
}

Source source(int resource, int cell)
{
    switch (resource) {
    case ButtonPictures: {
        if (cell < 0 || cell >= 100)
            return {};
        static const Look looks[4] = {Look::Plain, Look::Pressed, Look::Hover, Look::Grey};
        // Four neighbouring cells share one drawing: cell 46 is picture 46 / 4 = 11, "add", in
        // look 46 % 4 = 2, hover.
        return {file("btn_", kButtonPictures[cell / 4]), looks[cell % 4]};
    }
    case ButtonPlate:
        return cell >= 0 && cell < 4 ? Source{QStringLiteral(":/art/plate_%1.svg").arg(cell)} : Source{};
    case MenuTile:
        return cell >= 0 && cell < 3 ? Source{QStringLiteral(":/art/tile_%1.svg").arg(cell)} : Source{};
    case MiniTile:
        return cell >= 0 && cell < 3 ? Source{QStringLiteral(":/art/minitile_%1.svg").arg(cell)} : Source{};
    case Tick:
        return cell == 0 ? Source{QStringLiteral(":/art/tick.svg")} : Source{};
    case MenuPictures:
        return cell >= 0 && cell < 13 ? Source{file("menu_", kMenuPictures[cell])} : Source{};
    case MiniIcons:
        if (cell < 0 || cell >= 14)
            return {};
        // The second run of seven reuses the drawings of the first: cell 9 is 9 % 7 = 2,
        // "columns", in grey.
        return {file("mini_", kMiniIcons[cell % 7]), cell >= 7 ? Look::Grey : Look::Plain};
    case TreeImages:
        return cell >= 0 && cell < 6 ? Source{QStringLiteral(":/art/tree_%1.svg").arg(cell)} : Source{};
    case WindowIcon:
        return cell == 0 ? Source{QStringLiteral(":/art/icon.svg")} : Source{};
    case SplashPicture:
        return cell == 0 ? Source{QStringLiteral(":/art/splash.svg")} : Source{};
    case RevealEye:
        return cell == 0 ? Source{QStringLiteral(":/art/eye.svg")} : Source{};
    default:
        return {};
    }
}

// Pressed is darker, hover brighter, disabled grey: the four looks of one drawing.
void applyLook(QImage& img, Look look)
{
    if (look == Look::Plain)
        return;
    for (int y = 0; y < img.height(); ++y) {
        // Reading a line as QRgb needs a 32-bit image, which cellPixmap provides.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a == 0)
                continue;
            // Premultiplied channels may not exceed alpha, so alpha stands for full brightness
            // below and the brighter looks are capped with it.
            int r = qRed(px), g = qGreen(px), b = qBlue(px);  // premultiplied
            switch (look) {
            case Look::Pressed:
                r = r * 62 / 100; g = g * 62 / 100; b = b * 62 / 100;
                break;
            case Look::Hover:
                // Moves each channel 30% of the way to alpha: with a = 200, r = 100 becomes 100 +
                // 100 * 30 / 100 = 130.
                r = qMin(a, r + (a - r) * 30 / 100); g = qMin(a, g + (a - g) * 30 / 100);
                b = qMin(a, b + (a - b) * 30 / 100);
                break;
            case Look::Grey: {
                const int l = (r * 30 + g * 59 + b * 11) / 100;
                // Narrows the range as well as removing colour: for an opaque pixel, black becomes
                // 63 and white 178 + 63 = 241.
                r = g = b = qMin(a, l * 70 / 100 + a * 25 / 100);
                break;
            }
            case Look::Plain: break;
            }
            line[x] = qRgba(r, g, b, a);
        }
    }
}

} // namespace

// Answers from the tables alone without opening the drawing, so cellPixmap can still return a null
// pixmap if the file does not load.
bool hasCell(int resource, int cell) { return !source(resource, cell).file.isEmpty(); }

QPixmap cellPixmap(int resource, int cell, QSize size, qreal pixelRatio)
{
    const Source src = source(resource, cell);
    if (src.file.isEmpty() || size.isEmpty())
        return {};
    // Rendering a drawing costs far more than painting a pixmap: keep each size once.
    static QHash<QString, QPixmap> cache;
    // The ratio goes into the key in hundredths, so 1.25 is stored as 125 and the same logical
    // size on two screens gets two entries.
    const QString key = QStringLiteral("%1/%2/%3x%4@%5")
                            .arg(resource).arg(cell).arg(size.width()).arg(size.height()).arg(qRound(pixelRatio * 100));
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QSvgRenderer renderer(src.file);
    // A failed load is not cached; the next call tries the file again.
    if (!renderer.isValid())
        return {};
    QImage img(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before applyLook edits the pixels directly.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(img.size())));
    }
    applyLook(img, src.look);
    QPixmap pm = QPixmap::fromImage(img);
    // Set after the conversion so that the larger image is still laid out at its logical size.
    pm.setDevicePixelRatio(pixelRatio);
    cache.insert(key, pm);
    return pm;
}

void drawCell(QPainter& painter, int resource, int cell, const QRectF& target)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // At least one pixel each way, because cellPixmap returns nothing for an empty size.
    const QSize size(qMax(1, qRound(target.width())), qMax(1, qRound(target.height())));
    const QPixmap pm = cellPixmap(resource, cell, size, ratio);
    // The source rectangle counts the pixmap's real pixels, not logical ones, so it covers the
    // whole picture at every ratio.
    if (!pm.isNull())
        painter.drawPixmap(target, pm, QRectF(pm.rect()));
}

} // namespace kestrum::art
