#pragma once
// Shared drawing pieces of the windows: the fonts, the dialog colours, fitting a picture into a
// box and the outline of a rounded rectangle.
#include <QColor>
#include <QList>
#include <QFont>
#include <QRectF>

class QPainterPath;
class QWidget;

namespace kestrum {

// "Segoe UI" and "Arial" are shown in close, freely licensed families where they are missing.
void installFontSubstitutions();
// A font of the named family; size in points, or in pixels when pixels is true.
QFont uiFont(const QString& family, qreal size, bool bold, bool pixels = false);
QFont segoeFont(qreal size, bool bold, bool pixels = false);
QFont arialFont(qreal size, bool bold, bool pixels = false);

inline constexpr QColor kDialogColour{60, 80, 160};
inline constexpr QColor kEditColour{32, 32, 32};

// The dialogs' shared colours: white text on blue, edit fields, lists and every other text input
// (read-only ones too) dark grey.
void dialogColours(QWidget* dialog);

// Fits a picture of w x h into box (less 2 pixels on every side) keeping its proportions,
// centred along the side it leaves free. A picture without height leaves the box shrunk only.
void fitImageRect(qreal w, qreal h, QRectF& box);

// Makes path the closed outline of the rectangle (x, y, width, height) with corners of radius r.
void roundedRectPath(QPainterPath& path, qreal r, qreal x, qreal y, qreal width, qreal height);

} // namespace kestrum
