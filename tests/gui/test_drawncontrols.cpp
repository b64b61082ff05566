// The drawn button's states and clicks, and the geometry helpers of the drawn views.
#include "shell/drawing.h"
#include "shell/picturebutton.h"

#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Drives a PictureButton with simulated mouse events and checks its state, its clicked signal and
// its rendered pixels, then checks two geometry functions on plain numbers. The button tests call
// make() first, which puts the button in a shown host window; mouse positions are relative to the
// button. Appearance is judged by grabbing the widget into an image and either comparing whole
// images or sampling pixels, as centre() does at the point it is given.
QColor centre(QWidget& w, QPoint at) { return w.grab().toImage().pixelColor(at); }

// The button is null until make() runs, and the host owns it as its parent. At (20, 20) in a 300
// by 200 host there is room around it, so positions just off the button still lie in the window.
struct ButtonFixture : ::testing::Test {
    QWidget host;
    PictureButton* button = nullptr;
    void make(PictureButton::Picture picture, const QString& label, QSize size)
    {
        button = new PictureButton(picture, label, &host);
        button->setGeometry(QRect(QPoint(20, 20), size));
        host.resize(300, 200);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
};

TEST_F(ButtonFixture, PressMoveOffAndBackFollowsTheStateTable)
{
    make(PictureButton::Ok, QStringLiteral("OK"), QSize(48, 48));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseMove(button, QPoint(10, 10));
    EXPECT_EQ(button->state(), PictureButton::Hover);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->state(), PictureButton::Pressed);
    EXPECT_TRUE(button->tracking());
    QTest::mouseMove(button, QPoint(60, 10));  // off the button, button still down
    EXPECT_EQ(button->state(), PictureButton::Normal);
    EXPECT_TRUE(button->tracking());
    QTest::mouseMove(button, QPoint(47, 47));  // back inside at the last pixel
    EXPECT_EQ(button->state(), PictureButton::Pressed);
    // A release inside clicks once and ends in Normal, not Hover, although the pointer is still
    // over the button.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(47, 47));
    EXPECT_EQ(button->state(), PictureButton::Normal);
    EXPECT_FALSE(button->tracking());
    ASSERT_EQ(clicks.count(), 1);
}

TEST_F(ButtonFixture, ReleasingOutsideSendsNothing)
{
    make(PictureButton::Text, QStringLiteral("Stock"), QSize(120, 40));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(120, 5));  // x == width is outside
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(120, 5));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(button->tracking());
}

TEST_F(ButtonFixture, DisabledButtonIgnoresTheMouseAndLooksGrey)
{
    make(PictureButton::Text, QStringLiteral("Stock"), QSize(120, 40));
    const QColor enabledPlate = centre(*button, QPoint(60, 8));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    button->setEnabled(false);
    const QColor disabledPlate = centre(*button, QPoint(60, 8));
    EXPECT_EQ(button->state(), PictureButton::Disabled);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_GT(disabledPlate.lightness(), enabledPlate.lightness() + 40);  // the grey plate
    button->setEnabled(true);
    button->grab();
    EXPECT_EQ(button->state(), PictureButton::Normal);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonFixture, LatchedPictureButtonShowsItsPressedCell)
{
    make(PictureButton::Cancel, QStringLiteral("Cancel"), QSize(48, 48));
    const QImage normal = button->grab().toImage();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(24, 24));
    const QImage pressed = button->grab().toImage();
    // Released outside the 48 by 48 button, so that the next image can look pressed only because
    // of the latch and not because the mouse button is still down.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(100, 100));
    button->setLatched(true);
    const QImage latched = button->grab().toImage();
    EXPECT_NE(normal, pressed);
    EXPECT_EQ(latched, pressed);
}

TEST_F(ButtonFixture, LatchedTextButtonShowsTheTickInItsRightHalf)
{
    make(PictureButton::Text, QStringLiteral("Labor"), QSize(120, 40));
    // Counts clearly green pixels in columns x0 up to but not including x1; the condition adds 0
    // or 1. A pixel of (40, 160, 60) counts, as 160 exceeds 120, 40 + 50 and 60 + 50; a light grey
    // does not.
    auto greenIn = [&](int x0, int x1) {
        const QImage img = button->grab().toImage();
        int green = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x1; ++x) {
                const QColor c = img.pixelColor(x, y);
                green += c.green() > 120 && c.green() > c.red() + 50 && c.green() > c.blue() + 50;
            }
        return green;
    };
    EXPECT_EQ(greenIn(60, 120), 0);
    button->setLatched(true);
    EXPECT_GT(greenIn(60, 120), 30);
    EXPECT_EQ(greenIn(0, 60), 0);
}

TEST(FitImageRect, KeepsProportionsInsideTheShrunkBox)
{
    struct Case { qreal w, h; QRectF box, expected; };
    // The box first loses 2 units on each side. In the third case 104 by 54 becomes 100 by 50 at
    // (12, 12); the height limits the scale to 0.5, giving 50 by 50, and centring puts x at 12 +
    // (100 - 50) / 2 = 37.
    const Case cases[] = {
        {200, 100, {0, 0, 84, 84}, {2, 22, 80, 40}},
        {100, 200, {0, 0, 84, 84}, {22, 2, 40, 80}},
        {100, 100, {10, 10, 104, 54}, {37, 12, 50, 50}},
    };
    for (const Case& c : cases) {
        QRectF box = c.box;
        fitImageRect(c.w, c.h, box);
        EXPECT_EQ(box, c.expected) << c.w << "x" << c.h;
    }
}

TEST(RoundedRectPath, OutlinesTheBoxWithRoundCorners)
{
    QPainterPath path;
    path.addRect(0, 0, 5, 5);  // emptied first
    roundedRectPath(path, 10, 20, 30, 100, 60);
    // Had the old rectangle stayed in the path, the bounds would start at (0, 0).
    EXPECT_EQ(path.boundingRect(), QRectF(20, 30, 100, 60));
    EXPECT_TRUE(path.contains(QPointF(70, 60)));
    EXPECT_TRUE(path.contains(QPointF(22, 60)));       // on a straight side
    EXPECT_FALSE(path.contains(QPointF(21, 31)));      // cut off by each corner
    EXPECT_FALSE(path.contains(QPointF(119, 31)));
    EXPECT_FALSE(path.contains(QPointF(119, 89)));
    EXPECT_FALSE(path.contains(QPointF(21, 89)));
    EXPECT_FALSE(path.contains(QPointF(10, 10)));
}

} // namespace
