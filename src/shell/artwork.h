#pragma once
// The program's pictures, drawn as vector graphics and rendered at the size and pixel ratio
// they are shown at. Each picture keeps the number and cell layout the windows address it by.
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace kestrum::art {

// Picture resources by number; cells as the drawn controls and menus index them.
inline constexpr int ButtonPictures = 130;  // cell 4p + state: normal, pressed, hover, disabled
inline constexpr int ButtonPlate = 131;     // cells 0..3: normal, pressed, hover, disabled
inline constexpr int MenuTile = 132;        // cells 0..2: normal, hover, pressed
inline constexpr int Tick = 133;            // one cell
inline constexpr int MenuPictures = 134;    // 13 cells, in picture-menu item order
inline constexpr int MiniIcons = 136;       // cells 0..6 the mini-menu icons, 7..13 the same greyed
inline constexpr int WindowIcon = 137;
inline constexpr int MiniTile = 140;        // cells 0..2: normal, hover, pressed
inline constexpr int TreeImages = 141;      // cells 0..5: tree item images
inline constexpr int SplashPicture = 169;
inline constexpr int RevealEye = 170;       // the eye that reveals a masked field

// Whether the resource has a picture in that cell.
bool hasCell(int resource, int cell);
// The cell rendered at size (logical pixels) for the pixel ratio; a null pixmap when the cell
// has no picture.
QPixmap cellPixmap(int resource, int cell, QSize size, qreal pixelRatio = 1.0);
// Draws the cell stretched over target, sharp at the painter's pixel ratio; nothing when the
// cell has no picture.
void drawCell(QPainter& painter, int resource, int cell, const QRectF& target);

} // namespace kestrum::art
