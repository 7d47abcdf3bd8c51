// Stamping brushes into the channels and spacing the stamps of a stroke.
#include "paint/brush_stamp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "paint/brush_shapes.h"
#include "paint/paint_channel.h"
#include "tests/image/effect_test_images.h"

namespace {

// Three images of one size with the channels that paint into them. The texture starts white with a
// zero top byte, alpha at 255 and bump at 0. The channels hold plain pointers from get(), so the
// references are declared first and thus outlive them.
struct StampMaps {
    DibReference texture, alpha, bump;
    PaintChannels channels;

    StampMaps(int width, int height)
        : texture(MakeImage(32, width, height, [](int, int) { return 0x00FFFFFFu; }, true)),
          alpha(MakeImage(8, width, height, [](int, int) { return 255u; }, true)),
          bump(MakeImage(8, width, height, [](int, int) { return 0u; }, true))
    {
        channels.texture.image = texture.get();
        channels.alpha.image = alpha.get();
        channels.bump.image = bump.get();
        channels.AllocBuffers(width, height);
        // Comes last, once the images are set and the buffers allocated: a stroke blends its ink
        // over these snapshots, not over what its own earlier stamps have painted.
        channels.TakeSnapshots();
    }
};

// A solid square with its offsets left at their defaults, so it extends right and down from the
// stamped pixel.
std::unique_ptr<BrushOption> StampDot(int side, uint8_t value)
{
    auto brush = std::make_unique<BrushOption>();
    brush->kind = kBrushPlain;
    brush->width = brush->height = side;
    brush->values.assign(size_t(side) * side, value);
    return brush;
}

TEST(BrushStampTest, StampsEveryEditedChannelThroughTheMask)
{
    StampMaps maps(8, 8);
    PaintInks inks;
    inks.color = 0x00FF0000;
    inks.alphaLevel = 0;
    inks.bumpLevel = 255;
    BrushRandom random;
    // Radius 1.5 gives a full 3 x 3 stamp at offset -1. Around (3, 3) it covers 2 to 4 on both
    // axes, which is why (2, 2) is painted and (5, 3) stays white.
    const auto pen = MakePenBrush(kPenFlat, 1.5, 100, random);
    // The return value has a bit for each channel painted, so the caller can tell which images
    // changed.
    EXPECT_EQ(StampBrush(maps.channels, *pen, inks, 3, 3), kPaintedTexture | kPaintedAlpha | kPaintedBump);
    EXPECT_EQ(PixelOf(*maps.texture, 3, 3), 0x00FF0000u);
    EXPECT_EQ(PixelOf(*maps.texture, 2, 2), 0x00FF0000u);
    EXPECT_EQ(PixelOf(*maps.texture, 5, 3), 0x00FFFFFFu);
    EXPECT_EQ(PixelOf(*maps.alpha, 4, 4), 0u);
    EXPECT_EQ(PixelOf(*maps.bump, 4, 2), 255u);
    EXPECT_EQ(maps.channels.mask[3 * 8 + 3], 255);

    inks.editTexture = false;
    inks.editBump = false;
    // The stamp at (6, 6) covers 5 to 7, pixels the first stamp did not reach, so a white texture
    // there shows that the edit switch held.
    EXPECT_EQ(StampBrush(maps.channels, *pen, inks, 6, 6), kPaintedAlpha);
    EXPECT_EQ(PixelOf(*maps.texture, 6, 6), 0x00FFFFFFu);
}

TEST(BrushStampTest, AlphaTakenFromTheTexturePaintsBothAlike)
{
    StampMaps maps(4, 4);
    PaintInks inks;
    inks.alphaFromTexture = true;
    inks.alphaLevel = 64;
    const auto dot = StampDot(1, 255);
    StampBrush(maps.channels, *dot, inks, 1, 2);
    // The level lands in two places, the top byte of the texture pixel and the alpha image.
    EXPECT_EQ(PixelOf(*maps.texture, 1, 2) >> 24, 64u);
    EXPECT_EQ(PixelOf(*maps.alpha, 1, 2), 64u);
    // Without the alpha edit box the texture's alpha stays.
    inks.editAlpha = false;
    StampBrush(maps.channels, *dot, inks, 2, 2);
    EXPECT_EQ(PixelOf(*maps.texture, 2, 2) >> 24, 0u);
}

TEST(BrushStampTest, AnyStartLandsWhereAddingTheSizeWould)
{
    struct Case {
        int x, offset, size, origin;
    };
    // Several sums do not fit an int, such as INT_MIN - 5, so the origin must be found without
    // forming them in 32 bits. INT_MIN is a multiple of 256, so that row leaves -5, which wraps to
    // 251.
    const Case cases[] = {{0, -2, 8, 6},          {-17, 0, 8, 7},   {5, 3, 8, 0},
                          {INT_MIN, -5, 256, 251}, {INT_MAX, 4, 256, 3}, {-1, INT_MIN, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " + " << c.offset << " in " << c.size);
        EXPECT_EQ(StampOrigin(c.x, c.offset, c.size), c.origin);
        // The reference result, worked out in 64 bits: a negative start is raised by the least
        // number of whole sizes that makes it non-negative. For -17 and size 8 that is (17 + 7) /
        // 8 = 3 sizes, and -17 + 24 = 7.
        int64_t start = int64_t(c.x) + c.offset;
        if (start < 0)
            start += (-start + c.size - 1) / c.size * int64_t(c.size);
        EXPECT_EQ(start % c.size, c.origin);
    }
    // A stamp far off the image paints the same pixels as at its wrapped place.
    StampMaps far(8, 8), near(8, 8);
    PaintInks inks;
    const auto dot = StampDot(3, 255);
    StampBrush(far.channels, *dot, inks, INT_MIN + 1, INT_MAX);
    // The wrapped place is (1, 7), so the 3 x 3 dot also runs over the bottom edge and continues
    // in rows 0 and 1.
    StampBrush(near.channels, *dot, inks, StampOrigin(INT_MIN + 1, 0, 8), StampOrigin(INT_MAX, 0, 8));
    EXPECT_EQ(Pixels(*far.texture), Pixels(*near.texture));
}

TEST(BrushStampTest, AStampPastTheCornerWrapsToAllFourCorners)
{
    StampMaps maps(6, 5);
    PaintInks inks;
    const auto dot = StampDot(2, 255);
    // The 2 x 2 dot covers columns 5 and 6 and rows 4 and 5 of a 6 x 5 image. Column 6 wraps to 0
    // and row 5 to 0, while (1, 1) lies outside every part.
    StampBrush(maps.channels, *dot, inks, 5, 4);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 4}, {0, 4}, {5, 0}, {0, 0}})
        EXPECT_EQ(PixelOf(*maps.bump, x, y), 0u) << x << "," << y;
    EXPECT_EQ(PixelOf(*maps.texture, 0, 0), 0u);
    EXPECT_EQ(PixelOf(*maps.texture, 1, 1), 0x00FFFFFFu);
}

TEST(BrushStampTest, TheCrayonPaperIsFixedToTheImage)
{
    StampMaps maps(32, 32);
    PaintInks inks;
    BrushRandom random(3);
    // Radius 2 gives a 3 x 3 shape on a 16 x 16 paper, so the loop from 2 to 6 also takes in a
    // border of one pixel around each stamp.
    const auto crayon = MakePenBrush(kPenCrayon, 2, 100, random);
    ASSERT_EQ(crayon->width, 16);
    // Two stamps 16 pixels apart read the same paper under the shape.
    StampBrush(maps.channels, *crayon, inks, 4, 4);
    StampBrush(maps.channels, *crayon, inks, 20, 4);
    for (int y = 2; y < 7; ++y)
        for (int x = 2; x < 7; ++x)
            EXPECT_EQ(maps.channels.mask[y * 32 + x], maps.channels.mask[y * 32 + x + 16]);
    const uint8_t centre = maps.channels.mask[4 * 32 + 4];
    // The paper is read at the image position modulo 16, not at the position within the stamp. At
    // the centre the shape is 255, so the mask shows the paper byte itself.
    EXPECT_EQ(centre, crayon->values[size_t(4 * 16 + 4)]);  // 255 x paper / 255
}

TEST(BrushStampTest, ATextureBrushCopiesItsPatternIntoTheTextureAlone)
{
    StampMaps maps(4, 4);
    PaintInks inks;
    BrushOption texture;
    texture.kind = kBrushTexture;
    texture.width = 2;
    texture.height = 1;
    texture.values = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(StampBrush(maps.channels, texture, inks, 1, 1), kPaintedTexture);
    // The pattern is tiled over the image, so column 2 reads pattern column 0 again. The three
    // bytes run blue, green, red: 4, 5, 6 become 0x060504.
    EXPECT_EQ(PixelOf(*maps.texture, 1, 1), 0x00060504u);  // column 1 reads pattern column 1
    EXPECT_EQ(PixelOf(*maps.texture, 2, 1), 0x00030201u);
    EXPECT_EQ(PixelOf(*maps.bump, 1, 1), 0u);
    // A texture brush leaves the stroke mask untouched, unlike the pens.
    EXPECT_EQ(maps.channels.mask[1 * 4 + 1], 0);
    // Five bytes are left where 2 x 1 x 3 = 6 are needed. The brush is refused and 0 reports that
    // no channel was painted.
    texture.values.pop_back();  // blocks that do not match the size
    EXPECT_EQ(StampBrush(maps.channels, texture, inks, 1, 1), 0);
}

TEST(BrushStampTest, TheWalkerSpacesStampsByTheInterval)
{
    StampMaps maps(64, 4);
    PaintInks inks;
    const auto dot = StampDot(1, 255);
    StrokeWalker walker;
    walker.Begin(10.0f);
    // The click stamps once; the move's first pixel repeats it and counts.
    walker.PaintSegment(maps.channels, *dot, inks, 0, 0, 0, 0);
    // The move visits pixels 0 to 35. Pixel 0 counts as the first of ten after the click, so the
    // next stamp falls on pixel 9, then on 19 and 29; 39 would lie past the end.
    walker.PaintSegment(maps.channels, *dot, inks, 0, 0, 35, 0);
    std::vector<int> stamped;
    for (int x = 0; x < 64; ++x)
        if (maps.channels.mask[x])
            stamped.push_back(x);
    EXPECT_EQ(stamped, (std::vector<int>{0, 9, 19, 29}));

    StampMaps once(8, 8);
    // Begin resets the spacing before the walker is used for another stroke. Even at interval 1, a
    // segment without length marks one pixel.
    walker.Begin(1.0f);
    walker.PaintSegment(once.channels, *dot, inks, 5, 5, 5, 5);
    int marked = 0;
    for (int i = 0; i < 64; ++i)
        marked += once.channels.mask[i] != 0;
    EXPECT_EQ(marked, 1);
}

TEST(BrushStampTest, AHalfPowerBlackPenOverWhiteGives128ThenAfterTwoStrokes64)
{
    StampMaps maps(8, 8);
    PaintInks inks;  // black
    BrushRandom random;
    // Each stamp is 3 x 3 at offset -1 with value 127. Black at 127 of 255 over white leaves 255 -
    // 127 = 128.
    const auto pen = MakePenBrush(kPenFlat, 2, 50, random);
    StampBrush(maps.channels, *pen, inks, 3, 3);
    StampBrush(maps.channels, *pen, inks, 4, 3);  // overlaps the first
    // Pixel (3, 3) lies under both stamps and is still 128, not 64: stamps of one stroke do not
    // add up.
    EXPECT_EQ(PixelOf(*maps.texture, 3, 3), 0x00808080u);
    EXPECT_EQ(PixelOf(*maps.texture, 4, 3), 0x00808080u);
    // The next stroke starts from the painted image.
    std::memset(maps.channels.mask.get(), 0, 64);
    // Both steps make a new stroke: the mask forgets the old stamps, and the snapshots take in the
    // painted image. Blending over 128 then gives 128 x 128 / 255 = 64, where the old white
    // snapshot would give 128 again.
    maps.channels.TakeSnapshots();
    StampBrush(maps.channels, *pen, inks, 3, 3);
    EXPECT_EQ(PixelOf(*maps.texture, 3, 3), 0x00404040u);
    // Column 5 belonged to the second stamp of the first stroke and lies outside this one, which
    // covers 2 to 4.
    EXPECT_EQ(PixelOf(*maps.texture, 5, 3), 0x00808080u);
}

}  // namespace
