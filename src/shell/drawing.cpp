/*
 * Supplies the fonts, the dialog style sheet and two geometry helpers. Both font shortcuts go
 * through uiFont, which asks installedFamily for a family that is really present, and that in turn
 * takes its candidates from substitutes. dialogColours uses the same route, so the family named in
 * the style sheet matches the one used for painted text. fitImageRect and roundedRectPath write
 * their result into the object passed in.
 */
#include "shell/drawing.h"

#include "platform/language.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainterPath>
#include <QWidget>

namespace kestrum {

namespace {
// Returns references to static lists, which stay valid after the call; an unknown family gets the
// empty list.
const QStringList& substitutes(const QString& family)
{
    static const QStringList segoe = {QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans")};
    static const QStringList arial = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    static const QStringList none;
    if (family == QLatin1String("Segoe UI"))
        return segoe;
    if (family == QLatin1String("Arial"))
        return arial;
    return none;
}

// The family itself when installed, else its first installed substitute. The system's own
// fallback for a missing family is often a distant one, so the choice is made here.
QString installedFamily(const QString& family)
{
    // Each family is looked up once, so a font installed after the first request for its family is
    // not noticed.
    static QHash<QString, QString> chosen;
    if (auto it = chosen.constFind(family); it != chosen.constEnd())
        return *it;
    // Stays the answer when neither the family nor a substitute is installed, leaving the fallback
    // to Qt.
    QString pick = family;
    if (!QFontDatabase::hasFamily(family))
        for (const QString& s : substitutes(family))
            if (QFontDatabase::hasFamily(s)) {
                pick = s;
                break;
            }
    chosen.insert(family, pick);
    return pick;
}
} // namespace

void installFontSubstitutions()
{
    // Also registers the lists with Qt, which covers fonts created by family name without uiFont.
    for (const char* family : {"Segoe UI", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(family), substitutes(QString::fromLatin1(family)));
}

QFont uiFont(const QString& family, qreal size, bool bold, bool pixels)
{
    QFont f(installedFamily(family));
    if (pixels)
        f.setPixelSize(qRound(size));
    else
        f.setPointSizeF(size);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont segoeFont(qreal size, bool bold, bool pixels)
{
    return uiFont(QStringLiteral("Segoe UI"), size, bold, pixels);
}

QFont arialFont(qreal size, bool bold, bool pixels)
{
    return uiFont(QStringLiteral("Arial"), size, bold, pixels);
}

void dialogColours(QWidget* dialog)
{
    dialog->setAttribute(Qt::WA_StyledBackground, true);
    const QString font = QStringLiteral("QDialog, QDialog * { font-family: \"%1\"; font-size: 10pt; }")
                             .arg(segoeFont(10, false).family());
    QString sheet = QStringLiteral(
        "QDialog { background: @dialog; }"
        "QLabel, QCheckBox, QRadioButton { color: white; background: transparent; }"
        "QGroupBox { color: white; border: 1px solid rgba(255,255,255,90); border-radius: 6px;"
        "  margin-top: 10px; padding-top: 6px; font-weight: bold; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"
        "QLineEdit, QTextEdit, QPlainTextEdit, QListWidget, QListView, QTreeView, QTableView,"
        "QAbstractSpinBox, QComboBox { background: @edit; color: white;"
        "  border: 1px solid rgb(20,28,70); border-radius: 3px; padding: 3px 5px;"
        "  selection-background-color: rgb(0,150,200); selection-color: white; }"
        "QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus { border: 1px solid rgb(0,229,255); }"
        "QLineEdit:read-only { color: rgb(210,210,210); }"
        "QComboBox::drop-down { border: none; width: 20px; }"
        "QComboBox::down-arrow { image: url(:/art/arrow.svg); width: 11px; height: 11px; }"
        "QComboBox QAbstractItemView { background: @edit; color: white;"
        "  selection-background-color: @dialog; border: 1px solid rgb(20,28,70); }");
    // The placeholders become #rrggbb names, so the sheet follows the two constants: kDialogColour
    // is written as #3c50a0 and kEditColour as #202020.
    sheet.replace(QLatin1String("@dialog"), kDialogColour.name()).replace(QLatin1String("@edit"), kEditColour.name());
    dialog->setStyleSheet(font + sheet);
}

void fitImageRect(qreal w, qreal h, QRectF& box)
{
    box.adjust(2, 2, -2, -2);
    // Avoids a division by zero here and in the height branch below.
    if (h <= 0 || w <= 0)
        return;
    const qreal r = w / h;
    // The box is too wide for the picture, so the height decides. A 104 x 54 box shrinks to 100 x
    // 50; a square picture then gets width 50 and moves right by (100 - 50) / 2 = 25.
    if (box.width() > box.height() * r) {
        const qreal width = box.height() * r;
        // Move first, then resize: setWidth keeps the left edge and only shifts the right one.
        box.translate((box.width() - width) / 2, 0);
        box.setWidth(width);
    } else {
        const qreal height = box.width() / r;
        box.translate(0, (box.height() - height) / 2);
        box.setHeight(height);
    }
}

// Goes clockwise from the left end of the top-left corner. Each corner is a quarter of a circle in
// a square of side 2r, so the corners stay apart only while 2r fits into both width and height.
void roundedRectPath(QPainterPath& path, qreal r, qreal x, qreal y, qreal width, qreal height)
{
    path.clear();
    const qreal d = 2 * r;
    // Angles turn clockwise on the screen, hence the negative sweeps.
    path.arcMoveTo(x, y, d, d, 180);
    // Qt measures angles counterclockwise from three o'clock: 180 is the left side of the circle,
    // and a sweep of -90 ends at its top.
    path.arcTo(x, y, d, d, 180, -90);
    path.lineTo(x + width - r, y);
    path.arcTo(x + width - d, y, d, d, 90, -90);
    path.lineTo(x + width, y + height - r);
    path.arcTo(x + width - d, y + height - d, d, d, 0, -90);
    path.lineTo(x + r, y + height);
    path.arcTo(x, y + height - d, d, d, 270, -90);
    path.closeSubpath();
}

} // namespace kestrum
