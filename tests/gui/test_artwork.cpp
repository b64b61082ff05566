// Every picture the windows draw exists, renders at the asked size and pixel ratio, and its
// state cells differ as the states must.
#include "shell/artwork.h"
#include "shell/picturebutton.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Share of pixels that are not transparent.
double coverage(const QPixmap& pm)
{
    const QImage img = pm.toImage();
    qint64 opaque = 0;
    // Any alpha above 0 counts, so faint edge pixels do too. The picture must not be empty, or the
    // division is 0 by 0.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            opaque += qAlpha(img.pixel(x, y)) > 0;
    return double(opaque) / double(img.width() * img.height());
}

TEST(Artwork, EveryCellTheWindowsDrawHasAPicture)
{
    // Both first and last are included in the cells tested; size is in logical pixels.
    struct Range { int resource, first, last; QSize size; };
    const Range ranges[] = {
        {art::ButtonPlate, 0, 3, {96, 48}}, {art::MenuTile, 0, 2, {64, 88}}, {art::Tick, 0, 0, {48, 48}},
        {art::MenuPictures, 0, 12, {48, 48}}, {art::MiniIcons, 0, 13, {24, 24}},
        {art::MiniTile, 0, 2, {126, 36}}, {art::TreeImages, 0, 5, {24, 24}},
        {art::WindowIcon, 0, 0, {64, 64}}, {art::SplashPicture, 0, 0, {220, 141}}, {art::RevealEye, 0, 0, {24, 24}},
    };
    for (const Range& r : ranges)
        for (int c = r.first; c <= r.last; ++c) {
            ASSERT_TRUE(art::hasCell(r.resource, c)) << r.resource << "/" << c;
            // At ratio 2.0 a 96 by 48 plate must come back as 192 by 96 device pixels.
            const QPixmap pm = art::cellPixmap(r.resource, c, r.size, 2.0);
            ASSERT_EQ(pm.size(), r.size * 2) << r.resource << "/" << c;  // sharp on a 2x screen
            EXPECT_EQ(pm.devicePixelRatio(), 2.0);
            EXPECT_GT(coverage(pm), 0.05) << r.resource << "/" << c;
        }
    using P = PictureButton;
    // Each button picture owns four cells in a row, one per state: the picture with value 2 would
    // use cells 8 to 11.
    for (P::Picture id : {P::Ok, P::Cancel, P::Help, P::Add, P::Delete, P::OpenFile, P::Export, P::Search, P::Buy,
                          P::Favourite, P::Schedule, P::Print})
        for (int state = 0; state < 4; ++state)
            EXPECT_TRUE(art::hasCell(art::ButtonPictures, 4 * id + state)) << id;
    // Cells outside the set: a missing one is reported as absent and drawn as a null pixmap. Menu
    // picture 13 is one past the last cell tested above.
    EXPECT_FALSE(art::hasCell(art::TreeImages, 17));
    EXPECT_TRUE(art::cellPixmap(art::MenuPictures, 13, {48, 48}).isNull());
}

TEST(Artwork, StateCellsAreDarkerBrighterAndGrey)
{
    const int ok = 4 * PictureButton::Ok;
    // Returns the mean lightness and mean saturation, each from 0 to 255.
    auto mean = [](const QPixmap& pm) {
        const QImage img = pm.toImage();
        double light = 0, sat = 0;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Half-transparent edge pixels are left out so that only the solid part of the
                // picture is compared.
                if (c.alpha() < 255)
                    continue;
                light += c.lightness();
                sat += c.hslSaturation();
                ++n;
            }
        return std::pair{light / n, sat / n};
    };
    // The state is the offset from the picture's first cell: 0 normal, 1 pressed, 2 hover, 3
    // disabled.
    const auto normal = mean(art::cellPixmap(art::ButtonPictures, ok + 0, {48, 48}));
    const auto pressed = mean(art::cellPixmap(art::ButtonPictures, ok + 1, {48, 48}));
    const auto hover = mean(art::cellPixmap(art::ButtonPictures, ok + 2, {48, 48}));
    const auto disabled = mean(art::cellPixmap(art::ButtonPictures, ok + 3, {48, 48}));
    // The margins ask for a difference the eye can see, not just any difference; for the disabled
    // cell a saturation near 0 means grey.
    EXPECT_LT(pressed.first, normal.first - 20);
    EXPECT_GT(hover.first, normal.first + 10);
    EXPECT_LT(disabled.second, 5);
    EXPECT_LT(mean(art::cellPixmap(art::MiniIcons, 7, {24, 24})).second, 5);  // the greyed plus
}

} // namespace
