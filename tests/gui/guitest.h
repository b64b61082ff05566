#pragma once
// What the window tests do alike: click a control as the user does, leave a picture of a window
// when asked to, and draw the pictures the stub distributor serves.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kestrum::test {

inline void click(QWidget* w, QPoint at = QPoint(10, 10))
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

// The folder named by KESTRUM_SCREENSHOTS; empty when no pictures are wanted.
inline QString screenshotFolder() { return QString::fromLocal8Bit(qgetenv("KESTRUM_SCREENSHOTS")); }

// With KESTRUM_SCREENSHOTS=DIR set, the window's picture goes to DIR/name.
inline void shoot(QWidget* w, const char* name)
{
    const QString dir = screenshotFolder();
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name));
}

// The PNG bytes of a drawn picture: what the stub distributor serves as a catalogue picture.
inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace kestrum::test
