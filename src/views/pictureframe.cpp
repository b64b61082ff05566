/*
 * Loads a picture, makes its light pixels transparent and paints the result, scaled, over a black
 * ground.
 */
#include "views/pictureframe.h"

#include "shell/drawing.h"

#include <QPainter>

namespace kestrum {

void PictureFrame::setPicture(const QString& path)
{
    // Dropped first, so an empty path or an unreadable file leaves a black frame and not the
    // previous picture.
    picture_ = QImage();
    if (!path.isEmpty()) {
        QImage image(path);
        if (!image.isNull()) {
            // The near-white background of catalogue pictures is left out, so it shows black.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // All three channels must reach 224: (230, 240, 224) becomes transparent,
                    // while a light yellow such as (255, 255, 200) stays.
                    if (qRed(line[x]) >= 224 && qGreen(line[x]) >= 224 && qBlue(line[x]) >= 224)
                        line[x] = qRgba(0, 0, 0, 0);
                }
            }
            picture_ = image;
        }
    }
    update();
}

void PictureFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (picture_.isNull())
        return;
    QRectF box(rect());
    fitImageRect(picture_.width(), picture_.height(), box);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(box, picture_);
}

} // namespace kestrum
