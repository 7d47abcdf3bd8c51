// The box filters: blur and the brightness extremes, held against the
// window read pixel by pixel, for windows smaller and larger than the image.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include <vector>

#include "effect_test_images.h"

namespace {

// Width and height of one test picture. The comparison tests pair each size with each radius, so a
// window may fit inside the picture, hang over one edge or cover the whole picture many times.
struct Size {
    int width, height;
};
// A single pixel, a single column and a single row leave one or both axes with nothing but
// coordinate 0. With radius 1 the 3 x 3 window fits inside 7 x 5; with radius 20 it is 41 wide and
// runs past both sides of every picture here.
const Size kSizes[] = {{1, 1}, {1, 6}, {7, 1}, {7, 5}, {4, 9}};
const int kRadii[] = {1, 2, 4, 9, 20};

// The channels as the blur averages them.
std::vector<int> Channels(int depth, uint32_t pixel)
{
    // At 8 bits the stored byte itself is averaged, not its palette colour. At 16 bits there are
    // three fields of five bits, and bit 15 belongs to none of them, so Pack returns it as 0.
    switch (depth) {
    case 8: return {int(pixel)};
    case 16: return {int(pixel >> 10) & 31, int(pixel >> 5) & 31, int(pixel) & 31};
    case 24: return {int(pixel) & 255, int(pixel >> 8) & 255, int(pixel >> 16) & 255};
    default: return {int(pixel) & 255, int(pixel >> 8) & 255, int(pixel >> 16) & 255, int(pixel >> 24)};
    }
}

// The inverse of Channels, so both must keep the same order: at 16 bits the first entry is the
// highest field, at 24 and 32 bits it is the lowest byte.
uint32_t Pack(int depth, const std::vector<int>& c)
{
    switch (depth) {
    case 8: return uint32_t(c[0]);
    case 16: return uint32_t(c[0] << 10 | c[1] << 5 | c[2]);
    case 24: return uint32_t(c[0] | c[1] << 8 | c[2] << 16);
    // Each value is widened to unsigned before its shift, because a fourth byte of 128 or more
    // shifted by 24 does not fit a signed int.
    default: return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
    }
}

// The blur as defined: every window pixel through the coordinate wrap.
uint32_t BlurredPixel(const DibStream& image, int x, int y, int r, int flags)
{
    const int depth = image.GetBitCount();
    // Splitting a zero pixel serves only to learn how many channels the depth has: one at 8 bits,
    // four at 32.
    std::vector<long long> sums(Channels(depth, 0).size(), 0);
    for (int j = y - r; j <= y + r; ++j) {
        for (int i = x - r; i <= x + r; ++i) {
            // A position outside the picture is mapped back onto it and still counts, so an edge
            // pixel may enter the sum several times and the divisor stays the full window.
            const uint32_t p = PixelOf(image, WrapCoordinateX(i, image.GetWidth(), flags),
                                       WrapCoordinateY(j, image.GetHeight(), flags));
            const std::vector<int> c = Channels(depth, p);
            for (size_t k = 0; k < c.size(); ++k)
                sums[k] += c[k];
        }
    }
    // The mean is truncated, not rounded: at radius 1 a channel sum of 17 over 9 pixels gives 1.
    std::vector<int> mean;
    for (long long s : sums)
        mean.push_back(int(s / ((2LL * r + 1) * (2LL * r + 1))));
    return Pack(depth, mean);
}

TEST(EffectBlurTest, EveryPixelIsTheMeanOfItsWindow)
{
    for (int depth : {8, 16, 24, 32}) {
        for (const Size& size : kSizes) {
            for (int r : kRadii) {
                for (int flags = 0; flags < 4; ++flags) {
                    // The filter works in place, so a clone is blurred while the source keeps the
                    // pixels from which the expected values are computed.
                    DibReference source = MakeNoiseImage(depth, size.width, size.height, uint32_t(r));
                    DibReference image(source->Clone());
                    ASSERT_TRUE(BlurFilter(nullptr, nullptr, image.get(), r, flags));
                    for (int y = 0; y < size.height; ++y)
                        for (int x = 0; x < size.width; ++x)
                            ASSERT_EQ(PixelOf(*image, x, y), BlurredPixel(*source, x, y, r, flags))
                                << depth << " bits, " << size.width << "x" << size.height << ", radius " << r
                                << ", flags " << flags << ", pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(EffectBlurTest, AOnePixelImageKeepsItsPixel)
{
    // Every window position falls on the one pixel, so the mean must return it exactly. Radius
    // 1000 already adds up 2001 x 2001 = 4004001 pixels, and the top byte 254 reaches a sum of
    // 1017016254. The pixel-by-pixel reference would be too slow here, so the expected value is
    // written out.
    for (int r : {1, 7, 1000, kMaxEffectExtent}) {
        for (int flags = 0; flags < 4; ++flags) {
            DibReference image = MakeImage(32, 1, 1, [](int, int) { return 0xFE7F0103u; });
            ASSERT_TRUE(BlurFilter(nullptr, nullptr, image.get(), r, flags));
            EXPECT_EQ(PixelOf(*image, 0, 0), 0xFE7F0103u) << r << " flags " << flags;
        }
    }
}

// The weights add up to 256. Up to 8 bits the pixel is an index and is weighed through the
// palette; at 16 bits the five-bit fields are weighed as they are, which is enough since values
// are compared only within one image. The fourth byte of a 32-bit pixel has no influence.
int Luminance(const DibStream& image, uint32_t pixel)
{
    switch (image.GetBitCount()) {
    case 1: case 4: case 8: {
        const RGBQUAD c = image.GetColorTable()[pixel];
        return 73 * c.rgbRed + 146 * c.rgbGreen + 37 * c.rgbBlue;
    }
    case 16: return 73 * int(pixel >> 10 & 31) + 146 * int(pixel >> 5 & 31) + 37 * int(pixel & 31);
    default: return 73 * int(pixel >> 16 & 255) + 146 * int(pixel >> 8 & 255) + 37 * int(pixel & 255);
    }
}

// The extreme as defined: the window read row by row, the first pixel of
// the highest (lowest) luminance winning; at 1 bit the palette decides
// between the two indices, a tie giving 1 (0).
uint32_t ExtremePixel(const DibStream& image, int x, int y, int r, int flags, bool maximum)
{
    // The found flag makes the first window pixel the starting extreme, so no starting luminance
    // has to be chosen that would suit both directions.
    bool found = false, seen[2] = {false, false};
    uint32_t best = 0;
    int bestLuminance = 0;
    for (int j = y - r; j <= y + r; ++j) {
        for (int i = x - r; i <= x + r; ++i) {
            const uint32_t p = PixelOf(image, WrapCoordinateX(i, image.GetWidth(), flags),
                                       WrapCoordinateY(j, image.GetHeight(), flags));
            const int l = Luminance(image, p);
            // Only at 1 bit is the pixel a valid index into this array of two.
            if (image.GetBitCount() == 1)
                seen[p] = true;
            // The comparison is strict, so a later pixel of equal luminance does not replace the
            // earlier one.
            if (!found || (maximum ? l > bestLuminance : l < bestLuminance)) {
                found = true;
                best = p;
                bestLuminance = l;
            }
        }
    }
    // With only one index in the window, best already holds it. With both, the order of reading no
    // longer counts: a palette with 0 black and 1 white gives 1 for the maximum and 0 for the
    // minimum.
    if (image.GetBitCount() == 1 && seen[0] && seen[1]) {
        const int l0 = Luminance(image, 0), l1 = Luminance(image, 1);
        return l0 == l1 ? (maximum ? 1 : 0) : maximum ? (l1 > l0 ? 1 : 0) : (l1 < l0 ? 1 : 0);
    }
    return best;
}

// Pixels with many ties: colours drawn from a few of equal luminance (red 2
// and green 1 both give 146), palettes whose entries repeat a grey.
DibReference TiedImage(int depth, int width, int height, uint32_t seed)
{
    // The luminances are 146, 146, 0, 65280 and 292, so the first two colours tie although their
    // pixels differ. The 16-bit words below repeat the pattern in five-bit fields.
    static const uint32_t colours[] = {0x020000, 0x000100, 0x000000, 0xFFFFFF, 0x020100};
    static const uint32_t words[] = {2u << 10, 1u << 5, 0, 0x7FFF, 2u << 10 | 1u << 5};
    DibReference image = MakeImage(depth, width, height, [&](int x, int y) {
        const uint32_t h = NoisePixel(32, x, y, seed);
        switch (depth) {
        case 16: return words[h % 5];
        case 24: return colours[h % 5];
        // The fourth byte comes from the noise, so pixels of equal colour can still be told apart
        // and a wrong winner of a tie shows up.
        case 32: return colours[h % 5] | (h & 0xFF000000u);
        default: return NoisePixel(depth, x, y, seed);
        }
    });
    if (depth == 4 || depth == 8) {
        RGBQUAD* table = image->GetColorTable();
        for (int i = 0; i < (1 << depth); ++i) {
            // Three neighbouring indices share each grey: at 4 bits 0 to 2 are grey 0, 3 to 5 are
            // grey 16, and 15 is grey 80. At 8 bits the greys run from 0 to 85.
            const auto grey = uint8_t(depth == 4 ? i / 3 * 16 : i / 3);
            table[i] = RGBQUAD{grey, grey, grey, 0};
        }
    }
    return image;
}

TEST(EffectBrightExtremesTest, EveryPixelTakesTheFirstExtremeOfItsWindow)
{
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        for (const Size& size : kSizes) {
            for (int r : kRadii) {
                for (int flags = 0; flags < 4; ++flags) {
                    for (bool maximum : {true, false}) {
                        // The seed does not depend on the direction, so maximum and minimum are
                        // tried on the same picture.
                        DibReference source = TiedImage(depth, size.width, size.height, uint32_t(r + flags));
                        DibReference image(source->Clone());
                        ASSERT_TRUE((maximum ? BrightMaxFilter : BrightMinFilter)(nullptr, nullptr, image.get(), r, flags));
                        for (int y = 0; y < size.height; ++y)
                            for (int x = 0; x < size.width; ++x)
                                ASSERT_EQ(PixelOf(*image, x, y), ExtremePixel(*source, x, y, r, flags, maximum))
                                    << (maximum ? "maximum, " : "minimum, ") << depth << " bits, " << size.width << "x"
                                    << size.height << ", radius " << r << ", flags " << flags << ", pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(EffectBrightExtremesTest, AmongEqualPixelsTheWindowsFirstWinsWithItsFourthByte)
{
    // All black (or all white) with a fourth byte naming the pixel: each
    // pixel takes the one at the top left of its window.
    for (bool maximum : {true, false}) {
        for (int flags : {0, 3}) {
            // Black for the maximum and white for the minimum are the hard cases: a search that
            // began at that luminance and compared strictly would find no pixel at all.
            const uint32_t colour = maximum ? 0u : 0xFFFFFFu;
            // With fewer than ten columns, 10 * y + x differs for every pixel and stays at 34 or
            // below, so it fits the top byte.
            DibReference image = MakeImage(32, 5, 4, [&](int x, int y) { return colour | uint32_t(10 * y + x) << 24; });
            ASSERT_TRUE((maximum ? BrightMaxFilter : BrightMinFilter)(nullptr, nullptr, image.get(), 1, flags));
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 5; ++x) {
                    // For pixel (0, 0) wrapping leads to column 4 of row 3, byte 34, while
                    // clamping stays at (0, 0), byte 0.
                    const int fx = WrapCoordinateX(x - 1, 5, flags), fy = WrapCoordinateY(y - 1, 4, flags);
                    EXPECT_EQ(PixelOf(*image, x, y), colour | uint32_t(10 * fy + fx) << 24) << x << "," << y;
                }
            }
        }
    }
}

TEST(EffectBrightExtremesTest, OneBitPalettesOfEqualBrightnessGiveOneForMaximumAndZeroForMinimum)
{
    for (bool maximum : {true, false}) {
        // On a checkerboard every window of radius 1 holds both indices, so the palette tie
        // decides each pixel and the whole picture ends up uniform.
        DibReference image = MakeImage(1, 6, 3, [](int x, int y) { return uint32_t((x + y) % 2); });
        // RGBQUAD lists blue, green, red. Green 1 weighs 146 and red 2 weighs 2 * 73 = 146.
        image->GetColorTable()[0] = RGBQUAD{0, 1, 0, 0};  // green 1 ...
        image->GetColorTable()[1] = RGBQUAD{0, 0, 2, 0};  // ... as bright as red 2
        ASSERT_TRUE((maximum ? BrightMaxFilter : BrightMinFilter)(nullptr, nullptr, image.get(), 1, 3));
        for (uint32_t pixel : Pixels(*image))
            EXPECT_EQ(pixel, maximum ? 1u : 0u);
    }
}

} // namespace
