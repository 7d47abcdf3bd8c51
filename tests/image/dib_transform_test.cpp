/*
 * Tests the operations that reshape or recolour a DibStream: resizing, changing the canvas,
 * copying a rectangle, scrolling, brightness, lookup tables and inversion, plus helpers for row
 * pointers, coordinates and ranking. The pictures are small enough to work out the expected bytes
 * by hand, and they include packed depths, where several pixels share a byte. The operations
 * change the image in place, except CopyRect, which returns a new image that the caller owns.
 * Failure tests compare a Snapshot from before the call with one from after it.
 */
#include "image/dib_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dib_test_image.h"
#include "platform/memory.h"

namespace {

// The channels are promoted to int before adding, so 255 + 255 does not wrap. The division rounds
// down: 255 and 0 give 127, 101 and 0 give 50.
Bgr Half(Bgr a, Bgr b)
{
    return Bgr{uint8_t((a.blue + b.blue) / 2), uint8_t((a.green + b.green) / 2), uint8_t((a.red + b.red) / 2)};
}

TEST(DibResize, SameSizeAndExactHalvingOfTrueColour)
{
    DibStream image;
    MakePicture(image, {{Rgb(0, 0, 0), Rgb(4, 8, 12), Rgb(100, 0, 0), Rgb(0, 0, 0)},
                        {Rgb(8, 0, 4), Rgb(0, 4, 0), Rgb(50, 50, 50), Rgb(2, 2, 2)}});
    const uint8_t* before = image.bits;
    // An unchanged size succeeds without replacing the pixel block, which the pointer comparison
    // shows.
    ASSERT_TRUE(image.Resize(4, 2));
    EXPECT_EQ(image.bits, before);

    // Halving both sides averages blocks of 2 x 2. The left block has the blues 0, 12, 4 and 0,
    // hence 4; the right one has the reds 100, 0, 50 and 2, hence 152 / 4 = 38.
    ASSERT_TRUE(image.Resize(2, 1));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(GetBgr(image, 0, 0), Rgb(3, 3, 4));
    EXPECT_EQ(GetBgr(image, 1, 0), Rgb(38, 13, 13));
}

TEST(DibResize, SmoothstepWeightsBlendNeighbours)
{
    const Bgr a = Rgb(0, 0, 0), b = Rgb(255, 101, 3), c = Rgb(20, 40, 60), d = Rgb(200, 0, 100);
    for (bool topDown : {false, true}) {
        DibStream image;
        MakePicture(image, {{a, b}, {c, d}}, 24, topDown);
        // Going from 2 columns to 3 puts the middle one at position 0.5, where smoothstep is also
        // one half, so it is the plain mean. The row count stays the same, so rows must not mix.
        ASSERT_TRUE(image.Resize(3, 2));
        EXPECT_EQ(image.IsTopDown(), topDown);
        const Bgr expected[2][3] = {{a, Half(a, b), b}, {c, Half(c, d), d}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(GetBgr(image, x, y), expected[y][x]) << x << "," << y;
    }

    // Alpha is resampled with the colour.
    DibStream alpha;
    ASSERT_TRUE(alpha.Create(2, 1, 32));
    const uint8_t pixels[8] = {0, 0, 0, 0, 0, 0, 0, 200};
    std::memcpy(alpha.bits, pixels, 8);
    ASSERT_TRUE(alpha.Resize(3, 1));
    EXPECT_EQ(alpha.bits[7], 100);
}

TEST(DibResize, PaletteImagesTakeTheNearerPixel)
{
    // Enlarging 4 columns to 7: positions 0, 0.5, 1, ... ; weight1 of 0.5
    // is 128, not above it, so the left column is kept there.
    DibStream image;
    ASSERT_TRUE(image.Create(4, 1, 8));
    const uint8_t row[4] = {10, 20, 30, 40};
    std::memcpy(image.bits, row, 4);
    ASSERT_TRUE(image.Resize(7, 1));
    const int expected[7] = {10, 10, 20, 20, 30, 30, 40};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(IndexAt(image, x, 0), expected[x]) << x;

    // An exact halving of an 8-bit image samples, it does not average.
    DibStream halve;
    ASSERT_TRUE(halve.Create(4, 2, 8));
    std::memset(halve.bits, 0, halve.GetImageSize());
    halve.bits[0] = 1;
    halve.bits[3] = 9;
    // The single output row lies halfway between the two stored rows and keeps the first, and the
    // columns land on 0 and 3, giving 1 and 9. Averaging 2 x 2 blocks would give 0 and 2.
    ASSERT_TRUE(halve.Resize(2, 1));
    EXPECT_EQ(halve.bits[0], 1);
    EXPECT_EQ(halve.bits[1], 9);

    // One and four bits pack the picked pixels.
    DibStream mono;
    ASSERT_TRUE(mono.Create(3, 1, 1));
    // The pixels are 1, 0, 1. Five columns sit at 0, 0.5, 1, 1.5 and 2 and keep the left neighbour
    // at the halves, so they read 1, 1, 0, 0, 1, which is 0xC8.
    mono.bits[0] = 0xA0;
    ASSERT_TRUE(mono.Resize(5, 1));
    EXPECT_EQ(mono.bits[0], 0xC8);
    DibStream nibbles;
    ASSERT_TRUE(nibbles.Create(2, 1, 4));
    nibbles.bits[0] = 0x5A;
    ASSERT_TRUE(nibbles.Resize(3, 1));
    EXPECT_EQ(nibbles.bits[0], 0x55);
    EXPECT_EQ(nibbles.bits[1], 0xA0);
}

struct SingleCase {
    int fromWidth, fromHeight, toWidth, toHeight;
};

TEST(DibResize, OneColumnOrRowOnEitherSideStaysInsideTheImage)
{
    // Each case has a side of length 1 in the source or the target. There a step of (from - 1) /
    // (to - 1) would divide by zero, or a pixel has no neighbour to blend with.
    const SingleCase cases[] = {
        {1, 1, 4, 3}, {1, 3, 5, 3}, {3, 1, 3, 4}, {3, 3, 1, 1}, {5, 4, 1, 4}, {5, 4, 5, 1}, {1, 1, 1, 2}, {2, 1, 1, 1},
    };
    for (int bitCount : {8, 24, 32}) {
        for (const SingleCase& c : cases) {
            DibStream image;
            ASSERT_TRUE(image.Create(c.fromWidth, c.fromHeight, bitCount));
            // Each pixel's first byte is 10 x column + row, so every sample
            // can be traced to the pixel it came from.
            std::memset(image.bits, 0, image.GetImageSize());
            for (int y = 0; y < c.fromHeight; ++y)
                for (int x = 0; x < c.fromWidth; ++x)
                    *image.GetPixelPtr(x, y) = uint8_t(10 * x + y);
            ASSERT_TRUE(image.Resize(c.toWidth, c.toHeight)) << bitCount;
            ASSERT_EQ(image.GetWidth(), c.toWidth);
            ASSERT_EQ(image.GetHeight(), c.toHeight);
            // A single output column or row takes the middle of the source.
            for (int y = 0; y < c.toHeight; ++y) {
                for (int x = 0; x < c.toWidth; ++x) {
                    // End pixels map onto end pixels, so column x sits at x * (from - 1) / (to -
                    // 1). One column out of five takes column 2, and a source of one column gives
                    // 0 throughout.
                    const int sx = c.toWidth == 1 ? (c.fromWidth - 1) / 2 : x * (c.fromWidth - 1) / (c.toWidth - 1);
                    const int sy = c.toHeight == 1 ? (c.fromHeight - 1) / 2 : y * (c.fromHeight - 1) / (c.toHeight - 1);
                    // Positions between pixels are blended or picked depending on the depth, so
                    // they are left out. Reducing 4 rows to 1 has its middle at 1.5, so the 5 x 4
                    // to 5 x 1 case checks the size alone.
                    const bool exact = (c.toWidth == 1 ? (c.fromWidth - 1) % 2 == 0 : x * (c.fromWidth - 1) % (c.toWidth - 1) == 0)
                        && (c.toHeight == 1 ? (c.fromHeight - 1) % 2 == 0 : y * (c.fromHeight - 1) % (c.toHeight - 1) == 0);
                    if (exact) {
                        EXPECT_EQ(*image.GetPixelPtr(x, y), 10 * sx + sy)
                            << bitCount << ": " << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x"
                            << c.toHeight << " at " << x << "," << y;
                    }
                }
            }
        }
    }
    DibStream two;
    MakePicture(two, {{Rgb(0, 0, 0), Rgb(200, 100, 50)}});
    ASSERT_TRUE(two.Resize(1, 1));
    EXPECT_EQ(GetBgr(two, 0, 0), Rgb(100, 50, 25));
}

TEST(DibResize, KeepsAShortColourTableAndRefusesWithoutChange)
{
    struct {
        BITMAPINFOHEADER info;
        RGBQUAD table[16];
    } header{};
    ASSERT_TRUE(DibStream::FillInfoHeader(&header.info, 4, 4, 8));
    header.info.biClrUsed = 16;
    std::vector<uint8_t> pixels(16, 3);
    DibStream image;
    ASSERT_TRUE(image.CopyFrom(&header.info, pixels.data()));
    ASSERT_TRUE(image.Resize(6, 5));
    EXPECT_EQ(image.GetColorCount(), 16);
    // Six bytes a row are padded to 8, times 5 rows.
    EXPECT_EQ(image.header->biSizeImage, 40u);
    // A clone copies as many entries as the header says: the sanitizer
    // catches a count larger than the block.
    std::unique_ptr<DibStream> clone(image.Clone());
    ASSERT_NE(clone, nullptr);

    const auto before = Snapshot(image);
    EXPECT_FALSE(image.Resize(0, 5));
    EXPECT_FALSE(image.Resize(5, -1));
    // Each of the first three allocations fails in turn, so the old picture has to stay intact
    // until the new one is complete.
    for (long successes = 0; successes < 3; ++successes) {
        FailAllocationsAfter(successes, 1);
        EXPECT_FALSE(image.Resize(9, 9));
        StopFailingAllocations();
        EXPECT_EQ(image.error, kDibErrorAllocate);
        EXPECT_EQ(Snapshot(image), before);
    }
    DibStream empty;
    EXPECT_FALSE(empty.Resize(2, 2));
    DibStream palette;
    ASSERT_TRUE(palette.Create(4, 4, 8));
    // HalveSize averages channel bytes, which has no meaning for palette indices, and its blocks
    // need two columns, which the one-pixel-wide image below lacks.
    EXPECT_FALSE(palette.HalveSize());
    DibStream thin;
    ASSERT_TRUE(thin.Create(1, 4, 24));
    EXPECT_FALSE(thin.HalveSize());
    EXPECT_EQ(thin.GetWidth(), 1);
}

TEST(DibResizeCanvas, CentresCropsAndFills)
{
    const Bgr red = Rgb(255, 0, 0);
    DibStream image;
    ASSERT_TRUE(image.Create(4, 4, 24));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            PutBgr(image, x, y, Rgb(x, y, 7));
    // The fill word reads 0x00RRGGBB, so this is red. Growing from 4 to 6 leaves (6 - 4) / 2 = 1
    // pixel of border on each side.
    ASSERT_TRUE(image.ResizeCanvas(6, 6, 0x00FF0000));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool border = x == 0 || y == 0 || x == 5 || y == 5;
            EXPECT_EQ(GetBgr(image, x, y), border ? red : Rgb(x - 1, y - 1, 7)) << x << "," << y;
        }
    }
    ASSERT_TRUE(image.ResizeCanvas(4, 4, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetBgr(image, x, y), Rgb(x, y, 7));
    // Shrinking cuts evenly too: the crop starts at (4 - 2) / 2 = 1, so the old pixel (1, 1)
    // becomes the corner.
    ASSERT_TRUE(image.ResizeCanvas(2, 2, 0));
    EXPECT_EQ(GetBgr(image, 0, 0), Rgb(1, 1, 7));

    DibStream five;
    ASSERT_TRUE(five.Create(5, 1, 8));
    const uint8_t row[5] = {0, 1, 2, 3, 4};
    std::memcpy(five.bits, row, 5);
    // An odd difference rounds down: (5 - 4) / 2 is 0, so the column lost is the last one.
    ASSERT_TRUE(five.ResizeCanvas(4, 1, 0));
    EXPECT_EQ(std::memcmp(five.bits, row, 4), 0);
}

TEST(DibResizeCanvas, PackedDepthsFillAndCopyBitsAndNibbles)
{
    DibStream mono;
    ASSERT_TRUE(mono.Create(2, 1, 1));
    mono.bits[0] = 0x80;
    // One filled pixel goes on each side of 1, 0, giving 1, 1, 0, 1. The check masks off the bits
    // past the width, which belong to no pixel.
    ASSERT_TRUE(mono.ResizeCanvas(4, 1, 1));
    EXPECT_EQ(mono.bits[0] & 0xF0, 0xD0);
    ASSERT_TRUE(mono.ResizeCanvas(6, 1, 0));
    EXPECT_EQ(mono.bits[0] & 0xFC, 0x68);

    DibStream nibbles;
    ASSERT_TRUE(nibbles.Create(1, 1, 4));
    nibbles.bits[0] = 0xC0;
    // Of the fill value 0x25 the low nibble 5 is used, on both sides of the old index C.
    ASSERT_TRUE(nibbles.ResizeCanvas(3, 1, 0x25));
    EXPECT_EQ(nibbles.bits[0], 0x5C);
    EXPECT_EQ(nibbles.bits[1] & 0xF0, 0x50);

    DibStream words;
    ASSERT_TRUE(words.Create(1, 1, 16));
    words.bits[0] = 1;
    words.bits[1] = 2;
    // At 16 bits the low word 0x1234 is the fill, stored low byte first.
    ASSERT_TRUE(words.ResizeCanvas(3, 1, 0xABCD1234));
    const uint8_t expected[6] = {0x34, 0x12, 1, 2, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(words.bits, expected, 6), 0);

    DibStream wide;
    ASSERT_TRUE(wide.Create(1, 1, 32));
    std::memset(wide.bits, 9, 4);
    // At 32 bits the whole word is used, its fourth byte included. The old pixel ends up in the
    // middle row, 4 bytes in.
    ASSERT_TRUE(wide.ResizeCanvas(1, 3, 0x80112233));
    const uint32_t fill = 0x80112233;
    EXPECT_EQ(std::memcmp(wide.bits, &fill, 4), 0);
    EXPECT_EQ(wide.bits[4], 9);
}

TEST(DibCopyRect, CopiesBottomUpAndChecksTheRectangle)
{
    DibStream image;
    ASSERT_TRUE(image.Create(3, -2, 24));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            PutBgr(image, x, y, Rgb(x, y, 1));
    // The source is top-down and the copy bottom-up, so the stored rows must be reversed for the
    // picture to stay the same.
    std::unique_ptr<DibStream> whole(image.CopyRect(0, 0, 3, 2));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->IsBottomUp());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetBgr(*whole, x, y), Rgb(x, y, 1));
    // The last column and row: 2 + 1 and 1 + 1 just reach the edges, which is still allowed.
    std::unique_ptr<DibStream> corner(image.CopyRect(2, 1, 1, 1));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(GetBgr(*corner, 0, 0), Rgb(2, 1, 1));

    // In the last case x + width is 2 + INT32_MAX, which does not fit an int, so the bounds check
    // must not rely on that sum in 32 bits.
    const int bad[][4] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {1, 0, 3, 1}, {0, 1, 1, 2},
                          {2, 0, INT32_MAX, 1}};
    for (const auto& r : bad)
        EXPECT_EQ(image.CopyRect(r[0], r[1], r[2], r[3]), nullptr) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
}

TEST(DibCopyRect, PackedPixelsFromAnyColumnAndTheColourTable)
{
    DibStream nibbles;
    ASSERT_TRUE(nibbles.Create(5, 1, 4));
    nibbles.bits[0] = 0x12;
    nibbles.bits[1] = 0x34;
    nibbles.bits[2] = 0x50;
    nibbles.GetColorTable()[3] = RGBQUAD{1, 2, 3, 0};
    // Starting at an odd column shifts the row by half a byte: 2 and 3 now share the first byte, 4
    // and 5 the second.
    std::unique_ptr<DibStream> odd(nibbles.CopyRect(1, 0, 4, 1));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->bits[0], 0x23);
    EXPECT_EQ(odd->bits[1], 0x45);
    EXPECT_EQ(odd->GetColorTable()[3].rgbRed, 3);

    DibStream mono;
    ASSERT_TRUE(mono.Create(16, 1, 1));
    mono.bits[0] = 0x0F;
    mono.bits[1] = 0xA0;
    // Pixels 5 to 10 are 1, 1, 1 from the first byte and 1, 0, 1 from the second, packed to
    // 111101.
    std::unique_ptr<DibStream> bits(mono.CopyRect(5, 0, 6, 1));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->bits[0] & 0xFC, 0xF4);
}

TEST(DibScroll, RotatesColumnsAndRowsWithWrapAround)
{
    const Bgr a = Rgb(1, 0, 0), b = Rgb(2, 0, 0), c = Rgb(3, 0, 0);
    struct Case {
        int dx;
        Bgr expected[3];
    };
    // A positive dx moves pixels to the right. Shifts count modulo the width of 3, negative ones
    // too: -4 acts as -1 and 7 as 1.
    const Case cases[] = {{1, {c, a, b}}, {-1, {b, c, a}}, {3, {a, b, c}}, {-4, {b, c, a}}, {7, {c, a, b}}};
    for (const Case& k : cases) {
        DibStream image;
        MakePicture(image, {{a, b, c}});
        ASSERT_TRUE(image.Scroll(k.dx, 0));
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetBgr(image, x, 0), k.expected[x]) << k.dx << " at " << x;
    }
    for (bool topDown : {false, true}) {
        DibStream image;
        MakePicture(image, {{a}, {b}, {c}}, 24, topDown);
        // A positive dy moves the picture down, whichever order the rows are stored in.
        ASSERT_TRUE(image.Scroll(0, 1));
        EXPECT_EQ(GetBgr(image, 0, 0), c) << topDown;
        EXPECT_EQ(GetBgr(image, 0, 1), a) << topDown;
        EXPECT_EQ(GetBgr(image, 0, 2), b) << topDown;
    }
}

TEST(DibScroll, PackedRowsAndAFailedScratch)
{
    DibStream mono;
    ASSERT_TRUE(mono.Create(10, 1, 1));
    // Pixels 0, 1 and 9 are set. Moved by 2 in a row of 10 they go to 2, 3 and 1, so the wrap
    // follows the width and not the 16 bits of the two bytes.
    mono.bits[0] = 0xC0;
    mono.bits[1] = 0x40;
    ASSERT_TRUE(mono.Scroll(2, 0));
    EXPECT_EQ(mono.bits[0], 0x70);
    EXPECT_EQ(mono.bits[1] & 0xC0, 0x00);

    DibStream nibbles;
    ASSERT_TRUE(nibbles.Create(3, 1, 4));
    nibbles.bits[0] = 0x12;
    nibbles.bits[1] = 0x30;
    ASSERT_TRUE(nibbles.Scroll(1, 0));
    EXPECT_EQ(nibbles.bits[0], 0x31);
    EXPECT_EQ(nibbles.bits[1] & 0xF0, 0x20);

    DibStream image;
    MakePicture(image, {{Rgb(1, 2, 3), Rgb(4, 5, 6)}, {Rgb(7, 8, 9), Rgb(0, 1, 2)}});
    const auto before = Snapshot(image);
    // The first allocation succeeds and the second fails. A picture scrolled in one direction but
    // not the other would show up in the snapshot.
    FailAllocationsAfter(1, 1);
    EXPECT_FALSE(image.Scroll(1, 1));
    StopFailingAllocations();
    EXPECT_EQ(image.error, kDibErrorAllocate);
    EXPECT_EQ(Snapshot(image), before);
    // Two columns moved by 2 and two rows by -2 are full turns, so nothing changes.
    ASSERT_TRUE(image.Scroll(2, -2));
    EXPECT_EQ(Snapshot(image), before);
}

TEST(DibColours, BrightnessLookupAndInversion)
{
    struct Case {
        float factor;
        int value;
        int expected;
    };
    // The factor 0.5 halves and rounds: 101 gives 50.5, then 51. Above 1 the result is not a plain
    // product: 100 at factor 2 gives 177, not 200, and 255 stays 255.
    const Case cases[] = {{2.0f, 100, 177}, {0.5f, 101, 51}, {1.0f, 77, 77}, {0.0f, 200, 0}, {4.0f, 255, 255}};
    for (const Case& c : cases) {
        DibStream image;
        ASSERT_TRUE(image.Create(1, 1, 32));
        image.bits[0] = image.bits[1] = image.bits[2] = uint8_t(c.value);
        image.bits[3] = 33;
        ASSERT_TRUE(image.ApplyBrightness(c.factor)) << c.factor;
        EXPECT_EQ(image.bits[0], c.expected) << c.factor;
        EXPECT_EQ(image.bits[2], c.expected) << c.factor;
        EXPECT_EQ(image.bits[3], 33);
    }
    DibStream palette;
    ASSERT_TRUE(palette.Create(2, 1, 8));
    palette.bits[0] = 100;
    // For a palette image the colour table is changed and the stored index stays.
    ASSERT_TRUE(palette.ApplyBrightness(2.0f));
    EXPECT_EQ(PaletteColour(palette, 100), Rgb(177, 177, 177));
    EXPECT_EQ(palette.bits[0], 100);
    DibStream words;
    ASSERT_TRUE(words.Create(1, 1, 16));
    EXPECT_FALSE(words.ApplyBrightness(2.0f));
    EXPECT_FALSE(palette.ApplyBrightness(-1.0f));

    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    DibStream colour;
    MakePicture(colour, {{Rgb(10, 20, 30)}}, 32);
    ASSERT_TRUE(colour.ApplyLookupTable(table));
    EXPECT_EQ(GetBgr(colour, 0, 0), Rgb(245, 235, 225));
    // The table maps 255 to 0, so an unchanged 255 shows that alpha is passed over.
    EXPECT_EQ(colour.bits[3], 255);
    EXPECT_FALSE(words.ApplyLookupTable(table));
    ASSERT_TRUE(palette.ApplyLookupTable(table));
    // The lookup starts from the entry brightened above: 255 - 177 = 78.
    EXPECT_EQ(PaletteColour(palette, 100), Rgb(78, 78, 78));
    EXPECT_EQ(palette.bits[0], 100);

    // Inverting a palette image inverts its indices, not its colours.
    ASSERT_TRUE(palette.Invert());
    EXPECT_EQ(palette.bits[0], 155);
    EXPECT_EQ(PaletteColour(palette, 100), Rgb(78, 78, 78));
    DibStream empty;
    EXPECT_FALSE(empty.Invert());
}

TEST(DibRowPointers, TopRowFirstInEitherOrder)
{
    DibStream image;
    ASSERT_TRUE(image.Create(2, 3, 8));
    uint8_t** rows = nullptr;
    ASSERT_EQ(image.GetRowPointers(&rows), 3);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(rows[y], image.GetRowPtr(y));
    EXPECT_EQ(rows[0], image.bits + 2 * image.GetStride());
    // The caller gives back the array of pointers; the rows they point to still belong to the
    // image.
    DibStream::FreeRowPointers(rows);

    FailAllocationsAfter(0, 1);
    // On failure the output is set to null, which matters here because rows still holds the
    // address of the array just freed.
    EXPECT_EQ(image.GetRowPointers(&rows), 0);
    StopFailingAllocations();
    EXPECT_EQ(rows, nullptr);
}

TEST(DibEffectHelpers, CoordinatesWrapOrClamp)
{
    struct Case {
        int value, size, flags, x, y;
    };
    // Bit 0 of the flags wraps x and bit 1 wraps y; a direction whose bit is clear clamps to 0 or
    // size - 1. INT32_MIN % 10 is -8, and adding 10 gives 2 without negating a number that has no
    // positive counterpart.
    const Case cases[] = {
        {-1, 10, 1, 9, 0}, {-10, 10, 1, 0, 0}, {12, 10, 1, 2, 9}, {12, 10, 0, 9, 9}, {-3, 10, 2, 0, 7},
        {5, 10, 3, 5, 5},  {-23, 10, 3, 7, 7}, {INT32_MIN, 10, 3, 2, 2}, {30, 10, 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapCoordinateX(c.value, c.size, c.flags), c.x) << c.value << " " << c.flags;
        EXPECT_EQ(WrapCoordinateY(c.value, c.size, c.flags), c.y) << c.value << " " << c.flags;
    }
}

TEST(DibEffectHelpers, LargestPairsComeFirstInDecreasingOrder)
{
    DibKeyValue pairs[] = {{0, 5}, {1, 9}, {2, 1}, {3, 7}, {4, 9}, {5, 3}};
    // The third argument is a zero-based rank, so 2 asks for the third largest, and the result
    // points to its place in the array. The caller's pairs are reordered: the first three become
    // 9, 9, 7, and the order behind them is not checked.
    DibKeyValue* third = SelectLargestPairs(pairs, 6, 2);
    EXPECT_EQ(third, &pairs[2]);
    EXPECT_EQ(pairs[0].value, 9);
    EXPECT_EQ(pairs[1].value, 9);
    EXPECT_EQ(pairs[2].value, 7);
    EXPECT_EQ(pairs[2].key, 3);
    // Equal values keep their order: a swap needs a strictly smaller one.
    EXPECT_EQ(pairs[0].key, 1);
    EXPECT_EQ(pairs[1].key, 4);
}

} // namespace
