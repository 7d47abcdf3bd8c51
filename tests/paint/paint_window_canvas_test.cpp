// The canvas: conversions at the zoom, scroll ranges and the zoomed picture.
#include "tests/paint/paint_window_scene.h"

namespace {

// An 8-bit image whose pixel (x, y) holds y * 16 + x.
void FillRamp(MBumpMap* map)
{
    // The values are distinct for up to 16 columns by 16 rows, or for a single row of up to 256
    // pixels, so a shown level tells which pixel it came from.
    for (int y = 0; y < map->dib->GetHeight(); ++y)
        for (int x = 0; x < map->dib->GetWidth(); ++x)
            *PixelAt(map->dib, x, y) = uint8_t(y * 16 + x);
}

}  // namespace

TEST_F(PaintWindowTest, ScreenAndImagePointsConvertAtTheZoomWithRemainders)
{
    BindTexture(64, 64, 0xFF);
    window.AttachMaterialImages(true);
    // The zoom is fixed point with 4096 for 100 %.
    window.zoom = 3 * 4096;  // 300 %
    screen.scrollPosX = 5;
    screen.scrollPosY = 2;
    const ImagePoint p = window.ScreenToImage(3, 4);
    EXPECT_EQ(p.x, 2);  // (5 + 3) * 4096 / 12288
    // The remainder, 8192 of 12288, is the position inside the image pixel. ImageToScreen needs it
    // to return to 3: (2 * 12288 + 8192) / 4096 - 5.
    EXPECT_EQ(p.xRemainder, 8 * 4096 - 2 * 12288);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.yRemainder, 0);
    int x = 0, y = 0;
    window.ImageToScreen(p, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    window.ImageToScreen(MPaintStrokeTarget::MakeImagePoint(10, 0), x, y);
    // 10 * 3 - 5 = 25, and row 0 lies 2 above the canvas because of the scroll position.
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, -2);
    // Left of the canvas the pixels keep counting down.
    screen.scrollPosX = 0;
    // Plain integer division would turn -4096 / 12288 into 0 and make pixel 0 twice as wide for a
    // stroke from the left; the conversion has to round down.
    EXPECT_EQ(window.ScreenToImage(-1, 0).x, -1);
}

TEST_F(PaintWindowTest, ScrollRangesFollowTheViewedImageAndTheZoom)
{
    window.AttachMaterialImages(true);
    // The order is horizontal range and page, then vertical range and page. Without an image the
    // range is 0 and the page 1.
    EXPECT_EQ(screen.ranges, (std::vector<int>{0, 1, 0, 1}));
    BindTexture(100, 60, 0xFF);
    BindBump(30, 20, 0);
    window.AttachMaterialImages(true);
    // The range is the zoomed size of the viewed image and the page the client area of 64 x 48.
    // Zooming in doubles the range and leaves the page.
    EXPECT_EQ(screen.ranges, (std::vector<int>{100, 64, 60, 48}));
    window.BtnZoomInClick();
    EXPECT_EQ(screen.ranges, (std::vector<int>{200, 64, 120, 48}));
    screen.viewed = kPaintBump;
    window.ViewChannelChanged();
    // The bump map is 30 x 20 at 200 %: the range may be smaller than the page.
    EXPECT_EQ(screen.ranges, (std::vector<int>{60, 64, 40, 48}));
    EXPECT_FALSE(screen.pictures.empty());
}

TEST_F(PaintWindowTest, At800PercentOnePixelCoversEightByEight)
{
    BindTexture(16, 16, 0xFF);
    FillRamp(BindBump(16, 16, 0));
    window.AttachMaterialImages(true);
    screen.viewed = kPaintBump;
    // The track value is an exponent of two: 3 gives 8 times, and -2 in the next test a quarter.
    window.TrackZoomChange(3.0);
    EXPECT_EQ(window.zoom, 8 * 4096);
    screen.scrollPosX = 12;  // starts half way through pixel 1
    screen.pictures.clear();
    window.DrawImage(PaintRect{0, 0, 20, 17});
    ASSERT_EQ(screen.pictures.size(), 1u);
    const ShownPicture& shown = screen.pictures[0];
    EXPECT_EQ(shown.bitCount, 8);
    ASSERT_EQ(shown.width, 20);
    ASSERT_EQ(shown.height, 17);
    for (int row = 0; row < 17; ++row)
        for (int column = 0; column < 20; ++column)
            ASSERT_EQ(shown.pixels[size_t(row * 20 + column)], (row / 8) * 16 + (12 + column) / 8)
                << row << "," << column;
}

TEST_F(PaintWindowTest, At25PercentEveryFourthPixelOfEveryFourthRowIsShown)
{
    MTexture* texture = BindTexture(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* pixel = PixelAt(texture->dib, x, y);
            pixel[0] = uint8_t(x);
            pixel[1] = uint8_t(y);
            pixel[2] = 0x7F;
            // Alpha must not reach the picture, which is shown with 24 bits.
            pixel[3] = 0x12;
        }
    window.AttachMaterialImages(true);
    window.TrackZoomChange(-2.0);
    EXPECT_EQ(window.zoom, 1024);
    screen.pictures.clear();
    // Two columns and rows more than the image gives: they stay black.
    window.DrawImage(PaintRect{0, 0, 6, 6});
    ASSERT_EQ(screen.pictures.size(), 1u);
    const ShownPicture& shown = screen.pictures[0];
    EXPECT_EQ(shown.bitCount, 24);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column) {
            const uint8_t* pixel = &shown.pixels[size_t((row * 6 + column) * 3)];
            // 16 pixels at a quarter give 4 shown ones, so columns and rows 4 and 5 lie past the
            // image.
            const bool inside = row < 4 && column < 4;
            EXPECT_EQ(pixel[0], inside ? column * 4 : 0) << row << "," << column;
            EXPECT_EQ(pixel[1], inside ? row * 4 : 0);
            EXPECT_EQ(pixel[2], inside ? 0x7F : 0);
        }
}

TEST_F(PaintWindowTest, AnUnevenZoomCarriesTheStepRemainder)
{
    BindTexture(4, 4, 0xFF);
    FillRamp(BindBump(64, 1, 0));
    window.AttachMaterialImages(true);
    screen.viewed = kPaintBump;
    window.zoom = 3 * 4096 / 2;  // 150 %: 2 pixels shown per 3 screen pixels
    screen.pictures.clear();
    // Each screen pixel advances 2/3 of an image pixel: 0, 0.67, 1.33, 2 and so on, cut to 0, 0,
    // 1, 2. Dropping the remainder at each step would never leave pixel 0.
    window.DrawImage(PaintRect{0, 0, 9, 1});
    ASSERT_EQ(screen.pictures.size(), 1u);
    EXPECT_EQ(screen.pictures[0].pixels, (std::vector<uint8_t>{0, 0, 1, 2, 2, 3, 4, 4, 5}));
}

TEST_F(PaintWindowTest, DrawingIsClippedToTheClientArea)
{
    BindTexture(256, 256, 0x40);
    window.AttachMaterialImages(true);
    screen.pictures.clear();
    // Cut to the 64 x 48 client area, this leaves columns 0 to 63 and rows 40 to 47.
    window.DrawImage(PaintRect{-10, 40, 500, 90});
    ASSERT_EQ(screen.pictures.size(), 1u);
    EXPECT_EQ(screen.pictures[0].x, 0);
    EXPECT_EQ(screen.pictures[0].y, 40);
    EXPECT_EQ(screen.pictures[0].width, 64);
    EXPECT_EQ(screen.pictures[0].height, 8);
    // Starts right of column 63, so nothing is left after clipping and no picture may be added.
    window.DrawImage(PaintRect{70, 0, 80, 10});
    EXPECT_EQ(screen.pictures.size(), 1u);
    window.DrawCanvas();
    ASSERT_EQ(screen.pictures.size(), 2u);
    EXPECT_EQ(screen.pictures[1].width, 64);
    EXPECT_EQ(screen.pictures[1].height, 48);
}

TEST_F(PaintWindowTest, BottomUpImagesAreSampledTopRowFirst)
{
    BindTexture(4, 4, 0xFF);
    auto* bump = new MBumpMap;
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(4, 3, 8));  // bottom-up
    image->SetGrayPalette();
    // The rows get 10, 20 and 30 from the top, although the image stores its bottom row first.
    for (int y = 0; y < 3; ++y)
        std::fill_n(image->GetRowPtr(y), 4, uint8_t(10 * (y + 1)));
    bump->SetDib(image);
    material->bumpMapping = AddMap(bump);
    window.AttachMaterialImages(true);
    screen.viewed = kPaintBump;
    screen.pictures.clear();
    // One row more than the image has: the fourth value must be black and not read from beyond the
    // bits.
    window.DrawImage(PaintRect{0, 0, 1, 4});
    ASSERT_EQ(screen.pictures.size(), 1u);
    EXPECT_EQ(screen.pictures[0].pixels, (std::vector<uint8_t>{10, 20, 30, 0}));
}
