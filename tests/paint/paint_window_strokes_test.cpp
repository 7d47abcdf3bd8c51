// Strokes: stamping along segments, the question of a first click, the
// bucket fill, the colour pick and the redraw of the touched area.
#include "tests/paint/paint_window_scene.h"

namespace {

// The columns of row y whose texture pixel is no longer white.
std::vector<int> PaintedColumns(DibStream* image, int y)
{
    // Columns come out in ascending order. Only the blue byte is looked at, so the paint used in a
    // test must have a blue other than 0xFF.
    std::vector<int> columns;
    for (int x = 0; x < image->GetWidth(); ++x)
        if (PixelAt(image, x, y)[0] != 0xFF)
            columns.push_back(x);
    return columns;
}

}  // namespace

// Painting starts with consent. Until a Yes, clicks leave the image alone, and the click that
// brings the question is used up by it whatever the answer.
TEST_F(PaintWindowTest, AFirstClickOnlyAsksAndTheAnswerDecidesPainting)
{
    MTexture* texture = BindTexture(16, 16, 0xFF);
    window.AttachMaterialImages(true);
    ui.answers = {MBoxAnswer::No};
    Click(3, 3);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"描画を開始しますか？");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Question);
    EXPECT_FALSE(window.paintingMode);
    EXPECT_FALSE(texture->edited);
    EXPECT_EQ(PaintedColumns(texture->dib, 3), std::vector<int>{});

    ui.answers = {MBoxAnswer::Yes};
    Click(3, 3);
    EXPECT_TRUE(window.paintingMode);
    EXPECT_TRUE(texture->edited);
    // The stroke and undo buffers exist from the moment painting begins, before any stroke needs
    // them.
    EXPECT_TRUE(window.channels.HasBuffers());
    EXPECT_EQ(PaintedColumns(texture->dib, 3), std::vector<int>{}) << "the click that asked paints nothing";
    EXPECT_TRUE(screen.Enabled(kPaintCommandEffect));

    // The third click no longer asks and is the first to leave paint.
    Click(3, 3);
    EXPECT_EQ(PaintedColumns(texture->dib, 3), std::vector<int>{3});
    EXPECT_TRUE(screen.Enabled(kPaintCommandUndo));
}

TEST_F(PaintWindowTest, OneClickStampsOnceAtTheClickedPixel)
{
    MTexture* texture = BindTexture(16, 16, 0xFF);
    StartPainting();
    // A wide interval shows that the press stamps at once and does not wait ten pixels for its
    // first mark.
    screen.interval = 10.0f;
    // Holds the change notice back until the release, which the two counts below tell apart.
    screen.realtime = false;
    // The press is sent alone, since Click would release at once and hide the state in between.
    window.BeginStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, MPaintStrokeTarget::MakeImagePoint(5, 7));
    EXPECT_EQ(PaintedColumns(texture->dib, 7), std::vector<int>{5});
    EXPECT_EQ(PaintedColumns(texture->dib, 6), std::vector<int>{});
    // The count left after the one stamp: interval - 0.5 + 1 - interval.
    EXPECT_FLOAT_EQ(window.walker.counter, 0.5f);
    EXPECT_EQ(screen.pictures.size(), 1u);
    EXPECT_EQ(screen.imageChanges, 0);
    window.EndStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, MPaintStrokeTarget::MakeImagePoint(5, 7));
    EXPECT_EQ(screen.imageChanges, 1);
    EXPECT_EQ(window.strokeMode, MPaintWindow::kStrokeNone);
}

// The press stamps pixel 0 and leaves a count of 0.5. The move counts pixel 0 once more, so pixel
// 9 is its tenth and brings 10.5: a stamp, with 0.5 left again. From there it is ten pixels to 19
// and to 29; 39 lies past the end.
TEST_F(PaintWindowTest, IntervalTenFromZeroToThirtyFiveStampsAtZeroNineNineteenTwentyNine)
{
    MTexture* texture = BindTexture(64, 4, 0xFF);
    StartPainting();
    screen.interval = 10.0f;
    Drag(0, 1, 35, 1);
    EXPECT_EQ(PaintedColumns(texture->dib, 1), (std::vector<int>{0, 9, 19, 29}));
}

TEST_F(PaintWindowTest, OverlapsInOneStrokeCountOnceAndASecondStrokeBlendsAgain)
{
    MTexture* texture = BindTexture(16, 16, 0xFF);
    pen = SquareBrush(3, 127);  // a flat pen at power 50 %
    StartPainting();
    // Pixel (4, 3) lies under the stamps at x = 2, 3 and 4. Counted once, it goes from 255 to 128;
    // blending each stamp would have brought it down to about 32.
    Drag(2, 2, 6, 2);
    EXPECT_EQ(PixelAt(texture->dib, 4, 3)[1], 128);
    Drag(2, 2, 6, 2);
    // The second stroke starts from 128 and takes about half of it again: 128 * 128 / 255 = 64.
    EXPECT_EQ(PixelAt(texture->dib, 4, 3)[1], 64);
    EXPECT_EQ(PixelAt(texture->dib, 4, 3)[3], 0xFF) << "alpha bytes kept";
}

TEST_F(PaintWindowTest, EditBoxesChooseTheChannelsThatTakePaint)
{
    MTexture* texture = BindTexture(8, 8, 0xFF);
    MAlphaMap* alpha = BindAlpha(8, 8, 0xFF);
    MBumpMap* bump = BindBump(8, 8, 0x00);
    StartPainting();
    // Closes the alpha map to paint; its level of 10 must then appear nowhere.
    screen.edited[kPaintAlpha] = false;
    screen.alphaLevel = 10;
    screen.bumpLevel = 99;
    // Pure red, to show the byte order: the third byte of the pixel becomes 0xFF and the first 0.
    screen.color = 0x00FF0000;
    Click(1, 1);
    EXPECT_EQ(PixelAt(texture->dib, 1, 1)[2], 0xFF);
    EXPECT_EQ(PixelAt(texture->dib, 1, 1)[0], 0x00);
    EXPECT_EQ(*PixelAt(alpha->dib, 1, 1), 0xFF);
    EXPECT_EQ(*PixelAt(bump->dib, 1, 1), 99);
}

// The image is treated as a tile. A 3-pixel brush at x = 254 covers 254, 255 and 256, and 256
// comes back as column 0, so the redraw needs two separate rectangles.
TEST_F(PaintWindowTest, PaintingPastTheRightEdgeWrapsAndRedrawsBothSides)
{
    MTexture* texture = BindTexture(256, 8, 0xFF);
    // Wider and higher than the image, so both edges are in view and neither rectangle is clipped
    // away.
    screen.clientWidth = 300;
    screen.clientHeight = 10;
    pen = SquareBrush(3, 255);
    StartPainting();
    // Leaves only the pictures that the click itself causes.
    screen.pictures.clear();
    Click(254, 2);
    EXPECT_EQ(PaintedColumns(texture->dib, 3), (std::vector<int>{0, 254, 255}));
    ASSERT_EQ(screen.pictures.size(), 2u);
    EXPECT_EQ(screen.pictures[0].x, 254);
    EXPECT_EQ(screen.pictures[0].width, 2);
    EXPECT_EQ(screen.pictures[1].x, 0);
    EXPECT_EQ(screen.pictures[1].width, 1);
    EXPECT_EQ(screen.pictures[1].y, 2);
    // Rows 2 to 4, the height of the brush.
    EXPECT_EQ(screen.pictures[1].height, 3);
    EXPECT_EQ(screen.pictures[1].pixels[0], 0x00) << "the redraw shows the new paint";
}

TEST_F(PaintWindowTest, AnotherButtonDuringAStrokeStopsItsPainting)
{
    MTexture* texture = BindTexture(32, 4, 0xFF);
    StartPainting();
    const ImagePoint start = MPaintStrokeTarget::MakeImagePoint(0, 1);
    window.BeginStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, start);
    // The right button goes down while the left is still held. This stops the stroke but does not
    // start a colour pick.
    window.BeginStroke(MPaintStrokeTarget::kButtonRight, kPaintLeftButton | kPaintRightButton, start);
    MVector<ImagePoint> pair;
    pair.Add(start);
    pair.Add(MPaintStrokeTarget::MakeImagePoint(10, 1));
    window.PaintSegments(kPaintLeftButton, pair);
    // Only the stamp of the first press is there; the move to x = 10 has added nothing.
    EXPECT_EQ(PaintedColumns(texture->dib, 1), std::vector<int>{0});
    window.EndStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, start);
    // The release has cleared the stopped state, so a new stroke paints as usual.
    Drag(20, 1, 22, 1);
    EXPECT_EQ(PaintedColumns(texture->dib, 1), (std::vector<int>{0, 20, 21, 22}));
}

TEST_F(PaintWindowTest, TheCanvasMouseFollowsTheZoomAndTheScrollBars)
{
    MTexture* texture = BindTexture(64, 64, 0xFF);
    StartPainting();
    window.TrackZoomChange(1.0);  // 200 %
    // The scroll position is in screen pixels and is added before the zoom is divided out: x = (4
    // + 10) / 2 = 7 at the press and (14 + 10) / 2 = 12 after the move, y = 6 / 2 = 3.
    screen.scrollPosX = 10;
    window.CanvasMouseDown(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, 4, 6);
    window.CanvasMouseMove(kPaintLeftButton, 14, 6);
    window.CanvasMouseUp(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, 14, 6);
    EXPECT_EQ(PaintedColumns(texture->dib, 3), (std::vector<int>{7, 8, 9, 10, 11, 12}));
}

// The right button reads all three channels at the pointer and sets the form's colour and levels;
// it goes on picking while the pointer moves.
TEST_F(PaintWindowTest, RightButtonPicksTheColourUnderThePointer)
{
    MTexture* texture = BindTexture(8, 8, 0xFF);
    MAlphaMap* alpha = BindAlpha(8, 8, 0x20);
    MBumpMap* bump = BindBump(8, 8, 0x30);
    uint8_t* pixel = PixelAt(texture->dib, 6, 2);
    pixel[0] = 0x11;
    pixel[1] = 0x22;
    pixel[2] = 0x33;
    *PixelAt(alpha->dib, 6, 2) = 0x44;
    *PixelAt(bump->dib, 6, 2) = 0x55;
    StartPainting();
    const ImagePoint start = MPaintStrokeTarget::MakeImagePoint(0, 0);
    window.BeginStroke(MPaintStrokeTarget::kButtonRight, kPaintRightButton, start);
    // The press alone already picks, here the white of pixel (0, 0).
    EXPECT_EQ(screen.color, 0x00FFFFFFu);
    MVector<ImagePoint> pair;
    pair.Add(start);
    pair.Add(MPaintStrokeTarget::MakeImagePoint(6, 2));
    window.PaintSegments(kPaintRightButton, pair);
    // The pick is taken at the end of the segment. Bytes 0x11, 0x22, 0x33 are blue, green and red,
    // which makes 0x332211.
    EXPECT_EQ(screen.color, 0x00332211u);
    EXPECT_EQ(screen.alphaLevel, 0x44);
    EXPECT_EQ(screen.bumpLevel, 0x55);
    // Outside the image nothing is picked; nothing was painted either.
    pair[1] = MPaintStrokeTarget::MakeImagePoint(9, 2);
    // A value no pixel would give, so any pick at x = 9 of the 8-pixel image would overwrite it
    // visibly.
    screen.color = 1;
    window.PaintSegments(kPaintRightButton, pair);
    EXPECT_EQ(screen.color, 1u);
    window.EndStroke(MPaintStrokeTarget::kButtonRight, kPaintRightButton, start);
    EXPECT_EQ(window.strokeMode, MPaintWindow::kStrokeNone);
    EXPECT_EQ(PixelAt(texture->dib, 0, 0)[0], 0xFF);
}

// The viewed channel alone decides the shape of the filled region; that region is then painted in
// all edited channels, whatever their own pixels look like.
TEST_F(PaintWindowTest, TheBucketSeedsOnTheViewedChannelAndFillsTheEditedOnes)
{
    MTexture* texture = BindTexture(8, 8, 0xFF);
    MBumpMap* bump = BindBump(8, 8, 0x00);
    // A wall in the bump map at column 4; the texture is uniform.
    for (int y = 0; y < 8; ++y)
        *PixelAt(bump->dib, 4, y) = 200;
    StartPainting();
    screen.brushMode = 2;
    screen.color = 0;
    screen.bumpLevel = 100;
    // Seen in the bump map, the click at (1, 1) lies in a region of level 0 that ends at the wall.
    screen.viewed = kPaintBump;
    Click(1, 1);
    // The uniform texture is filled only up to column 3, so the region came from the bump map.
    EXPECT_EQ(PaintedColumns(texture->dib, 5), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(*PixelAt(bump->dib, 2, 5), 100);
    EXPECT_EQ(*PixelAt(bump->dib, 4, 5), 200);
    // Columns 5 to 7 stay at 0: unlike a brush stamp, the fill does not run over the edge to the
    // other side.
    EXPECT_EQ(*PixelAt(bump->dib, 6, 5), 0);
    EXPECT_GE(screen.imageChanges, 1);

    // Seeded on the texture, where the first fill left two regions.
    screen.viewed = kPaintTexture;
    screen.color = 0x000080;
    Click(6, 6);
    EXPECT_EQ(PixelAt(texture->dib, 6, 6)[0], 0x80);
    // Column 4 belongs to the white region of the texture, so the wall in the bump map no longer
    // matters.
    EXPECT_EQ(PixelAt(texture->dib, 4, 0)[0], 0x80);
    EXPECT_EQ(PixelAt(texture->dib, 0, 0)[0], 0x00);

    // Takes back the second fill only: the right part is white again and the first fill stays
    // black.
    window.MenuUndoClick();
    EXPECT_EQ(PixelAt(texture->dib, 6, 6)[0], 0xFF);
    EXPECT_EQ(PixelAt(texture->dib, 0, 0)[0], 0x00);
}

TEST_F(PaintWindowTest, APressOfTheSameButtonEndsAStrokeWhoseReleaseWasLost)
{
    MTexture* texture = BindTexture(32, 4, 0xFF);
    StartPainting();
    // Each stroke then gives one notice, at its end, so the count shows how many strokes were
    // ended.
    screen.realtime = false;
    const ImagePoint start = MPaintStrokeTarget::MakeImagePoint(0, 1);
    window.BeginStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, start);
    // No EndStroke: the next drag still paints, and the lost one is ended.
    Drag(10, 1, 12, 1);
    EXPECT_EQ(PaintedColumns(texture->dib, 1), (std::vector<int>{0, 10, 11, 12}));
    // One for the lost stroke, ended by the new press, and one for the release of the drag.
    EXPECT_EQ(screen.imageChanges, 2);
    EXPECT_EQ(window.strokeMode, MPaintWindow::kStrokeNone);
}

TEST_F(PaintWindowTest, TheViewsHearOfEveryMoveOnlyInRealtime)
{
    BindTexture(32, 4, 0xFF);
    StartPainting();
    // The second pass paints over pixels that are already black, yet its release is still
    // reported.
    for (bool realtime : {true, false}) {
        screen.realtime = realtime;
        screen.imageChanges = 0;
        Drag(0, 1, 5, 1);
        // The click's own stamp, the move, the release.
        EXPECT_EQ(screen.imageChanges, realtime ? 3 : 1) << realtime;
    }
}

TEST_F(PaintWindowTest, CrayonPensTakeANewPaperAfterEachStroke)
{
    BindTexture(8, 8, 0xFF);
    StartPainting();
    screen.regenerate = true;
    Click(1, 1);
    Click(2, 2);
    // One rebuild after each of the two strokes.
    EXPECT_EQ(screen.rebuilds, 2);
    screen.brushMode = 2;  // a fill is no pen stroke
    Click(3, 3);
    EXPECT_EQ(screen.rebuilds, 2);
}

// A pattern brush carries colours, not coverage, so it has nothing to give to the level maps. The
// stamp returns the channels it painted and sets lastTouched only if the viewed one is among them.
TEST_F(PaintWindowTest, ATextureBrushCopiesItsPatternIntoTheTextureAlone)
{
    MTexture* texture = BindTexture(8, 8, 0xFF);
    MBumpMap* bump = BindBump(8, 8, 0x10);
    BrushOption pattern;
    pattern.kind = kBrushTexture;
    pattern.width = pattern.height = 2;
    // Three bytes for each of 2 x 2 pixels, top row first: pixel (1, 0) is 4, 5, 6 and pixel (0,
    // 1) is 7, 8, 9.
    pattern.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    screen.brush = &pattern;
    StartPainting();
    screen.viewed = kPaintBump;
    // Stamps directly, without a stroke, to see the return value.
    EXPECT_EQ(window.StampBrush(3, 2), kPaintedTexture);
    EXPECT_EQ(window.lastTouched, nullptr) << "the bump map is viewed and untouched";
    // Anchored to the image: pixel (3, 2) takes the pattern's (1, 0).
    EXPECT_EQ(PixelAt(texture->dib, 3, 2)[0], 4);
    // 4 mod 2 = 0 and 3 mod 2 = 1 select the pattern's pixel (0, 1), whose third byte is 9.
    EXPECT_EQ(PixelAt(texture->dib, 4, 3)[2], 9);
    // The pattern has no alpha, so the texture's fourth byte stays.
    EXPECT_EQ(PixelAt(texture->dib, 3, 2)[3], 0xFF);
    EXPECT_EQ(*PixelAt(bump->dib, 3, 2), 0x10);
    screen.viewed = kPaintTexture;
    window.StampBrush(0, 0);
    EXPECT_EQ(window.lastTouched, texture->dib);
}
