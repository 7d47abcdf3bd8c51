/*
 * Checks how ConvertBitCount turns a DibStream from one pixel depth into another. The tests build
 * small pictures, convert them, and compare raw bytes, colour indices or colour table entries with
 * values worked out by hand. The second argument picks a method within a target depth, such as
 * plain truncation or carried error at 16 bits. The closing tests cover the other half of the
 * contract: a refused or failed call must leave header, table and pixels as they were, which is
 * shown by comparing Snapshot copies.
 */
#include "image/dib_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "dib_test_image.h"
#include "platform/memory.h"

namespace {

// The weights add up to 256, so the shift by 8 divides by their total and white stays exactly 255.
// Rgb(200, 100, 50) gives 14600 + 14600 + 1850 = 31050, and 31050 >> 8 is 121.
int Grey(Bgr c)
{
    return (c.red * 73 + c.green * 146 + c.blue * 37) >> 8;
}

TEST(DepthConversion, GreyLevelsUseTheWeightedSum)
{
    const Bgr colours[] = {Rgb(200, 100, 50), Rgb(255, 255, 255), Rgb(0, 0, 255), Rgb(17, 240, 3)};
    DibStream image;
    MakePicture(image, {{colours[0], colours[1], colours[2], colours[3]}});
    ASSERT_TRUE(image.ConvertBitCount(8, 0));
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_EQ(IndexAt(image, 0, 0), 121);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(IndexAt(image, x, 0), Grey(colours[x])) << x;
    EXPECT_EQ(PaletteColour(image, 121), Rgb(121, 121, 121));

    // Four bits keep the high nibble of each grey level, two pixels a byte;
    // an odd width leaves the last low nibble empty.
    DibStream four;
    MakePicture(four, {{Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(200, 100, 50)}});
    ASSERT_TRUE(four.ConvertBitCount(4, 0));
    EXPECT_EQ(four.bits[0], 0xF0);
    EXPECT_EQ(four.bits[1], 0x70);
    // The 16 greys are 17 apart so that index 15 reaches 255; index 7 is 7 x 17 = 119.
    EXPECT_EQ(PaletteColour(four, 7), Rgb(119, 119, 119));
}

TEST(DepthConversion, ColourTablesAndWordsBecomeTrueColour)
{
    // One source of each packed depth; each must give the same BGR pixels.
    DibStream palette;
    ASSERT_TRUE(palette.Create(2, 1, 8));
    // RGBQUAD stores blue first, so these initialisers read in the same order as Bgr.
    palette.GetColorTable()[7] = RGBQUAD{10, 20, 30, 0};
    palette.GetColorTable()[9] = RGBQUAD{40, 50, 60, 0};
    palette.bits[0] = 7;
    palette.bits[1] = 9;
    ASSERT_TRUE(palette.ConvertBitCount(24, 0));
    EXPECT_EQ(GetBgr(palette, 0, 0), (Bgr{10, 20, 30}));
    EXPECT_EQ(GetBgr(palette, 1, 0), (Bgr{40, 50, 60}));

    DibStream nibbles;
    ASSERT_TRUE(nibbles.Create(3, 1, 4));
    nibbles.GetColorTable()[1] = RGBQUAD{1, 2, 3, 0};
    nibbles.GetColorTable()[14] = RGBQUAD{4, 5, 6, 0};
    // The high nibble is the left pixel, so these two bytes hold the indices 1, 14 and 1.
    nibbles.bits[0] = 0x1E;
    nibbles.bits[1] = 0x10;
    ASSERT_TRUE(nibbles.ConvertBitCount(32, 0));
    EXPECT_EQ(GetBgr(nibbles, 0, 0), (Bgr{1, 2, 3}));
    EXPECT_EQ(GetBgr(nibbles, 1, 0), (Bgr{4, 5, 6}));
    EXPECT_EQ(GetBgr(nibbles, 2, 0), (Bgr{1, 2, 3}));
    // The source has no alpha to pass on, so the fourth byte is filled with 255.
    EXPECT_EQ(nibbles.GetPixelPtr(2, 0)[3], 255);

    DibStream words;
    ASSERT_TRUE(words.Create(1, 1, 16));
    // red 31, green 1, blue 2
    const uint16_t word = uint16_t(2 | (1 << 5) | (31 << 10));
    std::memcpy(words.bits, &word, 2);
    DibStream wordsGrey;
    // The copy has to be made before words is converted, because the conversion replaces the
    // 16-bit pixels it is taken from.
    ASSERT_TRUE(wordsGrey.CopyFrom(words.header, words.bits));
    ASSERT_TRUE(words.ConvertBitCount(24, 0));
    // Five-bit channels are shifted up by 3 with zeros below: 2 becomes 16, 1 becomes 8, and a
    // full 31 becomes 248, not 255.
    EXPECT_EQ(GetBgr(words, 0, 0), (Bgr{16, 8, 248}));
    ASSERT_TRUE(wordsGrey.ConvertBitCount(8, 0));
    // The factors are the grey weights times 8, matching that shift: 18104 + 1168 + 592 = 19864,
    // and 19864 >> 8 is 77.
    EXPECT_EQ(IndexAt(wordsGrey, 0, 0), (31 * 584 + 1 * 1168 + 2 * 296) >> 8);

    DibStream mono;
    ASSERT_TRUE(mono.Create(9, 1, 1));
    std::memset(mono.bits, 0, 4);
    // The highest bit is the leftmost pixel: 0x81 sets pixels 0 and 7, and 0x80 in the next byte
    // sets pixel 8, just across the byte boundary.
    mono.bits[0] = 0x81;
    mono.bits[1] = 0x80;
    ASSERT_TRUE(mono.ConvertBitCount(24, 0));
    for (int x = 0; x < 9; ++x) {
        const int v = (x == 0 || x == 7 || x == 8) ? 255 : 0;
        EXPECT_EQ(GetBgr(mono, x, 0), Rgb(v, v, v)) << x;
    }
}

TEST(DepthConversion, IndicesBeyondTheColourTableReadBlack)
{
    // CopyFrom finds the colour table directly behind the info header, so the struct keeps the two
    // adjacent.
    struct {
        BITMAPINFOHEADER info;
        RGBQUAD table[2];
    } header{};
    ASSERT_TRUE(DibStream::FillInfoHeader(&header.info, 2, 1, 8));
    header.info.biClrUsed = 2;
    header.table[1] = RGBQUAD{9, 9, 9, 0};
    // Index 200 fits an 8-bit pixel but points past the two declared entries. The last two bytes
    // pad the row to four.
    const uint8_t pixels[4] = {1, 200, 0, 0};
    DibStream image;
    ASSERT_TRUE(image.CopyFrom(&header.info, pixels));
    ASSERT_TRUE(image.ConvertBitCount(24, 0));
    EXPECT_EQ(GetBgr(image, 0, 0), Rgb(9, 9, 9));
    EXPECT_EQ(GetBgr(image, 1, 0), Rgb(0, 0, 0));
}

TEST(DepthConversion, AlphaSurvivesOnlyThirtyTwoToThirtyTwo)
{
    DibStream image;
    ASSERT_TRUE(image.Create(2, 1, 32));
    const uint8_t pixels[8] = {1, 2, 3, 40, 5, 6, 7, 80};
    std::memcpy(image.bits, pixels, 8);
    ASSERT_TRUE(image.ConvertBitCount(32, 0));
    EXPECT_EQ(std::memcmp(image.bits, pixels, 8), 0);
    ASSERT_TRUE(image.ConvertBitCount(24, 0));
    EXPECT_EQ(GetBgr(image, 1, 0), (Bgr{5, 6, 7}));
    // The 24-bit step has dropped the alphas, so coming back gives 255 rather than 40 and 80.
    ASSERT_TRUE(image.ConvertBitCount(32, 0));
    EXPECT_EQ(image.bits[3], 255);
    EXPECT_EQ(image.bits[7], 255);
    EXPECT_EQ(image.bits[6], 7);
}

TEST(DepthConversion, SixteenBitsCarryTheDroppedBitsAcrossRows)
{
    // One column, two stored rows, every channel 7: the first word drops
    // the 7, the second gets 14 >> 3 = 1 only with the carry.
    for (int method : {0, 1}) {
        DibStream image;
        ASSERT_TRUE(image.Create(1, 2, 24));
        std::memset(image.bits, 7, image.GetImageSize());
        ASSERT_TRUE(image.ConvertBitCount(16, method));
        uint16_t first, second;
        std::memcpy(&first, image.bits, 2);
        // The carry runs in storage order, so the second word is found by stride and not by
        // picture row, which runs the other way in this bottom-up image.
        std::memcpy(&second, image.bits + image.GetStride(), 2);
        EXPECT_EQ(first, 0);
        // Method 0 drops the low three bits in both rows. With method 1 the 7 left over from the
        // first row lifts blue, green and red of the second by one step: 1 + 32 + 1024.
        EXPECT_EQ(second, method == 1 ? (1 | 1 << 5 | 1 << 10) : 0) << method;
    }
    DibStream white;
    MakePicture(white, {{Rgb(255, 255, 255)}});
    ASSERT_TRUE(white.ConvertBitCount(16, 1));
    // A full channel must stay at 31 with the carry switched on; running over would spill into the
    // next channel or the unused top bit.
    EXPECT_EQ(white.bits[0] | white.bits[1] << 8, 0x7FFF);
}

TEST(DepthConversion, ErrorDiffusionToOneBit)
{
    DibStream white, black, grey;
    const Bgr w = Rgb(255, 255, 255), b = Rgb(0, 0, 0), g = Rgb(128, 128, 128);
    MakePicture(white, {{w, w, w}, {w, w, w}});
    MakePicture(black, {{b, b, b}, {b, b, b}});
    // 128 sets the first pixel; its error -127 clears the second, and the
    // third collects -508 + 832 forty-seconds and is set again.
    MakePicture(grey, {{g, g, g}});
    ASSERT_TRUE(white.ConvertBitCount(1, 0));
    ASSERT_TRUE(black.ConvertBitCount(1, 0));
    ASSERT_TRUE(grey.ConvertBitCount(1, 0));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(white.GetRowPtr(y)[0], 0xE0);
        EXPECT_EQ(black.GetRowPtr(y)[0], 0x00);
    }
    EXPECT_EQ(grey.bits[0], 0xA0);
    EXPECT_EQ(PaletteColour(grey, 1), w);

    // Over a larger flat field about half the pixels light up.
    DibStream field;
    ASSERT_TRUE(field.Create(64, 64, 24));
    std::memset(field.bits, 128, field.GetImageSize());
    ASSERT_TRUE(field.ConvertBitCount(1, 0));
    int set = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            set += IndexAt(field, x, y);
    // 4096 pixels at a brightness of 128/255 come to 2056 set ones; the margin is there because
    // diffusion need not hit that count exactly.
    EXPECT_NEAR(set, 64 * 64 * 128 / 255, 64);
}

TEST(DepthConversion, OrderedDitherToTheColourCube)
{
    struct Case {
        Bgr colour;
        int index;
    };
    // The cube has six levels per channel, 51 apart, and the index is red + 6 x green + 36 x blue.
    // Rgb(51, 102, 153) has the levels 1, 2 and 3, which gives 1 + 12 + 108 = 121.
    const Case exact[] = {{Rgb(255, 255, 255), 215}, {Rgb(0, 0, 0), 0}, {Rgb(51, 102, 153), 121}};
    for (const Case& c : exact) {
        DibStream image;
        // Eight by eight pixels meet the whole threshold matrix. A colour exactly on a level has
        // nothing above it, so even a threshold of 0 must not lift it.
        ASSERT_TRUE(image.Create(8, 8, 24));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                PutBgr(image, x, y, c.colour);
        ASSERT_TRUE(image.ConvertBitCount(8, 1));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(IndexAt(image, x, y), c.index) << x << "," << y;
        EXPECT_EQ(PaletteColour(image, c.index), c.colour);
    }

    // 25 lies 25 above level 0 on every channel: a pixel steps up to
    // index 1 + 6 + 36 where the threshold of its stored row and column is
    // below 25.
    const int thresholds[8][8] = {
        {0, 25, 6, 31, 1, 27, 7, 33},   {38, 12, 44, 19, 39, 14, 46, 20},
        {9, 35, 3, 28, 11, 36, 4, 30},  {47, 22, 41, 15, 49, 23, 43, 17},
        {2, 27, 8, 34, 0, 26, 7, 32},   {40, 15, 47, 21, 39, 13, 45, 19},
        {11, 37, 5, 31, 10, 35, 3, 29}, {50, 24, 43, 18, 48, 23, 42, 16},
    };
    DibStream image;
    // Nine rows and columns go one past the matrix, so the last ones must start it again at index
    // 0.
    ASSERT_TRUE(image.Create(9, 9, 24));
    std::memset(image.bits, 25, image.GetImageSize());
    ASSERT_TRUE(image.ConvertBitCount(8, 1));
    for (int row = 0; row < 9; ++row) {
        // The comparison is strict: the entry 25 at row 0, column 1 does not lift a pixel that is
        // 25 above its level.
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(image.bits[row * image.GetStride() + x], thresholds[row & 7][x & 7] < 25 ? 43 : 0)
                << x << "," << row;
    }
    EXPECT_EQ(PaletteColour(image, 216), Rgb(216, 216, 216));
    EXPECT_EQ(PaletteColour(image, 43), Rgb(51, 51, 51));
}

// Equal depths are no shortcut here, because the result uses the grey ramp and not the image's own
// table. Index 3 stands for pure red and 255 x 73 >> 8 is 72, so the pixel becomes 72 while entry
// 3 turns into grey 3.
TEST(DepthConversion, ConvertingAPaletteImageToItsOwnDepthStillConverts)
{
    DibStream image;
    ASSERT_TRUE(image.Create(1, 1, 8));
    image.GetColorTable()[3] = RGBQUAD{0, 0, 255, 0};
    image.bits[0] = 3;
    ASSERT_TRUE(image.ConvertBitCount(8, 0));
    EXPECT_EQ(IndexAt(image, 0, 0), Grey(Rgb(255, 0, 0)));
    EXPECT_EQ(PaletteColour(image, 3), Rgb(3, 3, 3));
}

TEST(DepthConversion, RefusalsLeaveTheImageAlone)
{
    DibStream image;
    MakePicture(image, {{Rgb(1, 2, 3), Rgb(4, 5, 6)}});
    const auto before = Snapshot(image);
    for (int target : {0, 2, 3, 12, 48})
        EXPECT_FALSE(image.ConvertBitCount(target, 0)) << target;
    EXPECT_EQ(Snapshot(image), before);
    DibStream empty;
    EXPECT_FALSE(empty.ConvertBitCount(24, 0));
    EXPECT_EQ(empty.bits, nullptr);
    // An unknown source depth is refused without an error code.
    image.header->biBitCount = 2;
    EXPECT_FALSE(image.ConvertBitCount(24, 0));
    EXPECT_EQ(image.error, kDibErrorNone);
    image.header->biBitCount = 24;
}

TEST(DepthConversion, AFailedConversionKeepsTheOldPicture)
{
    struct Target {
        int bitCount, method;
        bool crowded;  // 4096 pixels in one histogram cell, counted in a table
    };
    const Target targets[] = {{1, 0, false}, {4, 0, false}, {4, 2, false}, {8, 0, false}, {8, 1, false},
                              {8, 2, false}, {8, 2, true},  {16, 1, false}, {24, 0, false}, {32, 0, false}};
    for (const Target& t : targets) {
        // Fail each allocation of the conversion in turn until it succeeds.
        for (long successes = 0;; ++successes) {
            // A fresh image per pass keeps one failure from influencing the next.
            DibStream image;
            if (t.crowded) {
                ASSERT_TRUE(image.Create(64, 64, 24));
                for (size_t i = 0; i < image.GetImageSize(); ++i)
                    image.bits[i] = uint8_t(i * 7 % 16);
            } else {
                MakePicture(image, {{Rgb(10, 20, 30), Rgb(40, 50, 60), Rgb(70, 80, 90)},
                                    {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9)}});
            }
            const auto before = Snapshot(image);
            // Lets that many allocations succeed and then fails one. The snapshot is taken before,
            // and failing is switched off straight after the call, so that the test's own work is
            // not hit.
            FailAllocationsAfter(successes, 1);
            const bool converted = image.ConvertBitCount(t.bitCount, t.method);
            StopFailingAllocations();
            // Success means the conversion needed no more allocations than were let through, so
            // its failure points have been tried one by one.
            if (converted) {
                EXPECT_EQ(image.GetBitCount(), t.bitCount);
                break;
            }
            EXPECT_EQ(image.error, kDibErrorAllocate) << t.bitCount << "/" << t.method << " at " << successes;
            EXPECT_EQ(Snapshot(image), before) << t.bitCount << "/" << t.method << " at " << successes;
            // Ends the otherwise unbounded loop if a conversion keeps failing.
            ASSERT_LT(successes, 64);
        }
    }
}

} // namespace
