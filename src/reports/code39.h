#pragma once
// Code 39 bar codes: the BC39.ttf font beside the program when it is there, otherwise the bars
// drawn from the symbology's table. Never plain text where bars can be drawn.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrum {

// The element widths of "*" + text + "*": per character nine elements, bar first, 'n' narrow or
// 'w' wide, characters separated by one narrow space written as ' '. Lower case is read as upper
// case; empty when a character has no Code 39 symbol.
QString code39Pattern(const QString& text);

// The bars of the pattern as rectangles in box: left-aligned, as high as the box, the narrow
// element one module wide and the wide one three (modules shrink to fit the box's width).
QList<QRectF> code39Bars(const QString& text, const QRectF& box);

// Draws "*" + text + "*" as a bar code, left-aligned and vertically centred in box; sizePoints is
// the bar code font's size when that font is used.
void drawBarcode(QPainter& painter, const QString& text, const QColor& colour, int sizePoints, const QRectF& box);

} // namespace kestrum
