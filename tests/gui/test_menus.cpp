// The picture menu and the mini menu: hit tests, press-here-release-there, states and commands.
#include "shell/commandstrip.h"
#include "shell/picturemenu.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Checks the two menu strips on their own, with mouse events at computed pixels and spies on their
// command signals. The picture menu must be painted once before a position is asked for, because
// that measures its items; the mini menu has a fixed grid of 126 pixels from its left origin. They
// differ in what a click means: the picture menu takes the item under the release, while the mini
// menu sends only if press and release hit the same item. In both, the signal carries a fixed
// command number and chosenItem() tells which item it was.
struct ImageMenuTest : ::testing::Test {
    PictureMenu menu;
    void SetUp() override
    {
        menu.setItems({QStringLiteral("BOM"), QStringLiteral("Assemble"), QStringLiteral("Parts"),
                       QStringLiteral("Order"), QStringLiteral("Vendor"), QStringLiteral("Buy"),
                       QStringLiteral("Customer"), QStringLiteral("Import"), QStringLiteral("Export"),
                       QStringLiteral("Search"), QStringLiteral("Setup"), QStringLiteral("Help")});
        menu.resize(1400, PictureMenu::kHeight);
        menu.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        menu.grab();  // the first paint measures the items
    }
    int left(int i) { return menu.itemLeft(i); }
    int width(int i) { return menu.items()[i].width; }
    // The 5 moves the point from the drawn item into its clickable range.
    QPoint middle(int i) { return QPoint(left(i) + 5 + width(i) / 2, 50); }
};

TEST_F(ImageMenuTest, WidthsAreMeasuredOnceAndNeverBelowSixty)
{
    EXPECT_TRUE(menu.widthsMeasured());
    for (const auto& it : menu.items())
        EXPECT_GE(it.width, 60) << it.label.toStdString();
    EXPECT_GT(width(6), 60);  // "Customer" needs more than the minimum
    const int before = width(0);
    // A new label by itself does not measure again, not even at the next paint, so the items keep
    // their places.
    menu.setLabel(0, QStringLiteral("A much longer label than before"));
    menu.grab();
    EXPECT_EQ(width(0), before);
}

TEST_F(ImageMenuTest, HitRangesLieFivePixelsRightOfTheDrawnItems)
{
    const int last = 11;
    struct Case { int x; int item; };
    // A range runs from left + 5 to left + width + 5, both ends excluded. So x = 5 misses and x =
    // 6 hits item 0, and one pixel column between two neighbours belongs to neither.
    const Case cases[] = {
        {0, -1}, {5, -1}, {6, 0},
        {left(1) + 5, -1}, {left(1) + 6, 1},
        {left(last) + width(last) + 4, last}, {left(last) + width(last) + 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu.hitTest(QPoint(c.x, 40)), c.item) << "x=" << c.x;
    EXPECT_EQ(menu.hitTest(QPoint(middle(3).x(), 0)), 3);  // the height within the strip does not matter
    EXPECT_EQ(menu.hitTest(QPoint(middle(3).x(), PictureMenu::kHeight)), -1);
}

TEST_F(ImageMenuTest, EveryItemShowsThePressedTileWhileHeld)
{
    for (int i = 0; i < 12; ++i) {
        // The probe lies on the drawn tile, so it lacks the 5 pixels that middle() adds for the
        // click.
        const QPoint probe(left(i) + width(i) / 2, 86);  // bottom of the tile, below the picture
        const QColor normal = menu.grab().toImage().pixelColor(probe);
        QTest::mousePress(&menu, Qt::LeftButton, {}, middle(i));
        // hot() holds the plain index while hovering and 1000 plus the index while pressed, so
        // 1003 means item 3 is held down.
        EXPECT_EQ(menu.hot(), 1000 + i);
        const QColor held = menu.grab().toImage().pixelColor(probe);
        EXPECT_GT(held.red(), normal.red() + 40) << "item " << i;  // the red glow of the pressed tile
        QTest::mouseRelease(&menu, Qt::LeftButton, {}, QPoint(5, 40));  // nothing there
        EXPECT_EQ(menu.hot(), -1);
    }
}

TEST_F(ImageMenuTest, TheItemUnderTheReleaseIsChosen)
{
    QSignalSpy commands(&menu, &PictureMenu::command);
    QTest::mousePress(&menu, Qt::LeftButton, {}, middle(2));   // Parts
    QTest::mouseMove(&menu, middle(4));
    EXPECT_EQ(menu.hot(), 1002);  // the held look stays while moving
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, middle(4));  // Vendor
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), PictureMenu::kCommand);
    EXPECT_EQ(menu.chosenItem(), 4);

    QTest::mousePress(&menu, Qt::LeftButton, {}, middle(1));
    // A release outside the items sends nothing and leaves the earlier choice of 4 in place.
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, QPoint(1390, 40));  // right of every item
    EXPECT_EQ(commands.count(), 1);
    EXPECT_EQ(menu.chosenItem(), 4);
}

TEST_F(ImageMenuTest, HoverFollowsThePointer)
{
    QTest::mouseMove(&menu, middle(7));
    EXPECT_EQ(menu.hot(), 7);
    QTest::mouseMove(&menu, QPoint(1390, 40));
    EXPECT_EQ(menu.hot(), -1);
}

struct MiniMenuTest : ::testing::Test {
    CommandStrip mini;
    void SetUp() override
    {
        mini.resize(1200, CommandStrip::kHeight);
        mini.setLeftOrigin(150);
        mini.setItemCount(4);
        mini.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mini));
    }
    static QPoint middle(int a) { return QPoint(150 + 126 * a + 63, 18); }
};

TEST_F(MiniMenuTest, ItemsStartAtTheLeftOriginAndEndAfterTheItemCount)
{
    struct Case { int x, y, item; };
    // Four items cover x = 151 to 653, since 150 + 4 * 126 = 654 is already outside. The pixel at
    // the origin itself belongs to none, while inner borders belong to the item on their right:
    // 276 is item 1. Vertically, 1 to 35 count.
    const Case cases[] = {
        {150, 18, -1}, {151, 18, 0}, {150 + 126, 18, 1}, {150 + 126 * 4 - 1, 18, 3},
        {150 + 126 * 4, 18, -1}, {900, 18, -1}, {200, 0, -1}, {200, 36, -1}, {200, 35, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mini.itemAt(QPoint(c.x, c.y)), c.item) << c.x << "," << c.y;
    mini.setLeftOrigin(0);
    EXPECT_EQ(mini.itemAt(QPoint(1, 18)), 0);
}

TEST_F(MiniMenuTest, AClickSendsTheItemAndIgnoresThePointerRightOfTheItems)
{
    QSignalSpy commands(&mini, &CommandStrip::command);
    // x = 780 is where item 5 would be, but the strip was given four items.
    QTest::mouseClick(&mini, Qt::LeftButton, {}, QPoint(150 + 126 * 5, 18));
    EXPECT_EQ(commands.count(), 0);
    QTest::mouseClick(&mini, Qt::LeftButton, {}, middle(2));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), CommandStrip::kCommand);
    EXPECT_EQ(mini.chosenItem(), 2);
    EXPECT_EQ(mini.pressed(), -1);
}

TEST_F(MiniMenuTest, PressOnOneItemAndReleaseOnAnotherSendsNothing)
{
    QSignalSpy commands(&mini, &CommandStrip::command);
    QTest::mousePress(&mini, Qt::LeftButton, {}, middle(0));
    EXPECT_EQ(mini.pressed(), 0);
    QTest::mouseMove(&mini, middle(1));
    // hot() follows the pointer while pressed() stays with the item where the button went down;
    // the release compares the two places.
    EXPECT_EQ(mini.hot(), 1);
    QTest::mouseRelease(&mini, Qt::LeftButton, {}, middle(1));
    EXPECT_EQ(commands.count(), 0);
    EXPECT_EQ(mini.pressed(), -1);
}

TEST_F(MiniMenuTest, ADisabledItemIsGreyAndNeverSends)
{
    // The point is x = 293, y = 11, inside item 1.
    const QPoint icon(150 + 126 * 1 + 5 + 12, 6 + 5);  // on the disc, above the minus
    const QColor enabled = mini.grab().toImage().pixelColor(icon);
    EXPECT_GT(enabled.red(), enabled.green() + 60);  // the red minus
    mini.setEnabledItem(1, false);
    const QColor disabled = mini.grab().toImage().pixelColor(icon);
    // Grey means nearly equal channels, so the differences between them are checked rather than
    // one exact colour.
    EXPECT_LT(qAbs(disabled.red() - disabled.green()), 12);
    EXPECT_LT(qAbs(disabled.green() - disabled.blue()), 12);
    QSignalSpy commands(&mini, &CommandStrip::command);
    QTest::mouseClick(&mini, Qt::LeftButton, {}, middle(1));
    EXPECT_EQ(commands.count(), 0);
    EXPECT_EQ(mini.pressed(), -1);
}

} // namespace
