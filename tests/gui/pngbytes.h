#pragma once
// The PNG bytes of a drawn picture: what the stub distributor serves as a catalogue picture.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace kestrum::test {

inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace kestrum::test
