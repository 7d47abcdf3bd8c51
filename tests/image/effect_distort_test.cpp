// The samplers and the geometric effects: ripple, rotate, wave, whirl.
// The cases are laid out so that every position falls clear of a pixel
// border, whatever the last bit of a sine.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect_test_images.h"

namespace {

constexpr float kPi = 3.1415927f;

struct SampleCase {
    float x, y;
    int flags;
    int expected;
};

TEST(EffectSamplerTest, NearestPixelAfterWrapOrClamp)
{
    // 4 x 3 grey image, pixel = 10 row + column.
    DibReference image = MakeImage(8, 4, 3, [](int x, int y) { return uint32_t(10 * y + x); });
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const SampleCase cases[] = {
        {1.7f, 2.2f, 0, 21},  {-0.5f, 0, 3, 3},     {-0.5f, 0, 0, 0},    {4.2f, 1, 1, 10},
        {4.2f, 1, 0, 13},     {-4, -3, 3, 0},       {9.5f, 7.9f, 3, 11}, {2, -0.1f, 2, 22},
        {2, -0.1f, 1, 2},     {3.999f, 2.999f, 0, 23}, {nan, 1, 3, 10},  {inf, -inf, 0, 0},
    };
    for (const SampleCase& c : cases)
        EXPECT_EQ(SampleByte(image.get(), c.x, c.y, c.flags), c.expected) << c.x << "," << c.y << " flags " << c.flags;
    // Each sampler reads its own depth only.
    EXPECT_EQ(SampleWord(image.get(), 1, 1, 0), 0);
}

TEST(EffectSamplerTest, IndexAndWordSamplersReadTheirDepths)
{
    DibReference bits = MakeImage(1, 10, 2, [](int x, int y) { return uint32_t((x + y) % 3 == 0); });
    EXPECT_EQ(SampleBit(bits.get(), 9.5f, 0, 0), 1);
    EXPECT_EQ(SampleBit(bits.get(), 12.5f, 1, 1), 1);  // wraps to column 2 of row 1
    EXPECT_EQ(SampleBit(bits.get(), 12.5f, 1, 0), 0);  // clamps to column 9
    DibReference nibbles = MakeImage(4, 5, 1, [](int x, int) { return uint32_t(x * 3); });
    EXPECT_EQ(SampleNibble(nibbles.get(), 3.9f, 0, 0), 9);
    EXPECT_EQ(SampleNibble(nibbles.get(), -0.5f, 0, 1), 12);
    DibReference words = MakeImage(16, 2, 2, [](int x, int y) { return uint32_t(0x1234 + x + 2 * y); });
    EXPECT_EQ(SampleWord(words.get(), 1.2f, 1.9f, 0), 0x1237);
}

// Blue of a 3 x 2 picture: row 0 is 0, 100, 30; row 1 is 200, 40, 90.
// Green is 255 - blue, red 7, the fourth byte equal to blue.
DibReference BlendPicture(int depth)
{
    static const int blue[2][3] = {{0, 100, 30}, {200, 40, 90}};
    return MakeImage(depth, 3, 2, [](int x, int y) {
        const uint32_t b = uint32_t(blue[y][x]);
        return b | (255 - b) << 8 | 7u << 16 | b << 24;
    });
}

TEST(EffectSamplerTest, BilinearBlendsInStepsOf256WithTheNeighboursThatExist)
{
    const SampleCase cases[] = {
        {0.5f, 0.5f, 0, 85},    // four pixels, evenly
        {0.25f, 0.0f, 0, 25},   // three quarters of the pixel, a quarter of its right neighbour
        {2.5f, 0.0f, 1, 15},    // the right neighbour of the last column is column 0
        {2.5f, 0.0f, 0, 30},    // clamped: the lower neighbour alone, weighted 0
        {1.25f, 1.5f, 0, 52},   // clamped to the last row: the right neighbour alone
        {1.25f, 1.5f, 2, 67},   // wrapped: row 0 lies below the last row
        {2.5f, 1.5f, 0, 90},    // clamped in the corner: the pixel alone
        {2.5f, 1.5f, 3, 80},    // wrapped in the corner: the pixels of the opposite edges
    };
    DibReference picture24 = BlendPicture(24);
    DibReference picture32 = BlendPicture(32);
    for (const SampleCase& c : cases) {
        const uint32_t rgb = SampleBgr24(picture24.get(), c.x, c.y, c.flags);
        EXPECT_EQ(int(rgb & 255), c.expected) << c.x << "," << c.y << " flags " << c.flags;
        EXPECT_EQ(rgb >> 16, 7u);
        const uint32_t rgba = SampleBgra32(picture32.get(), c.x, c.y, c.flags);
        EXPECT_EQ(rgba & 0xFFFFFF, rgb);
        EXPECT_EQ(int(rgba >> 24), c.expected) << "fourth byte";
    }
    EXPECT_EQ(SampleBgr24(picture24.get(), 0.5f, 0.5f, 0) >> 8 & 255, 170u);
}

// One row of 8 grey pixels, 10 + column: the row read back as columns.
std::vector<int> Columns(const DibStream& image)
{
    std::vector<int> columns;
    for (int x = 0; x < image.GetWidth(); ++x)
        columns.push_back(int(PixelOf(image, x, 0)) - 10);
    return columns;
}

DibReference Strip()
{
    return MakeImage(8, 8, 1, [](int x, int) { return uint32_t(10 + x); });
}

TEST(EffectDistortTest, RippleTurnsEachPixelByTheWaveAtItsDistance)
{
    // Centre (0.25, 0), wave length 3, amplitude pi: the distances 0.25 +
    // 0.5 k give turns of pi / 2, pi, -pi / 2, -pi / 2, pi, ...; a turn of pi
    // mirrors the pixel through the centre, past the left edge.
    DibReference wrapped = Strip();
    ASSERT_TRUE(RippleFilter(nullptr, nullptr, wrapped.get(), 0.25f, 0.0f, 3.0f, kPi, 0.0f, 3));
    EXPECT_EQ(Columns(*wrapped), (std::vector<int>{0, 7, 0, 0, 4, 0, 0, 1}));
    DibReference clamped = Strip();
    ASSERT_TRUE(RippleFilter(nullptr, nullptr, clamped.get(), 0.25f, 0.0f, 3.0f, kPi, 0.0f, 0));
    EXPECT_EQ(Columns(*clamped), (std::vector<int>(8, 0)));
}

TEST(EffectDistortTest, WhirlTurnGrowsWithTheDistanceAndWrapsPastTheEdges)
{
    // A turn of pi / 0.75 per pixel: pi / 3 at distance 0.25, pi at 0.75.
    const float turn = kPi / 0.75f;
    DibReference wrapped = Strip();
    ASSERT_TRUE(WhirlFilter(nullptr, nullptr, wrapped.get(), 0.25f, 0.0f, turn, 3));
    EXPECT_EQ(Columns(*wrapped), (std::vector<int>{0, 7, 1, 1, 4, 2, 3, 1}));
    DibReference clamped = Strip();
    ASSERT_TRUE(WhirlFilter(nullptr, nullptr, clamped.get(), 0.25f, 0.0f, turn, 0));
    EXPECT_EQ(Columns(*clamped), (std::vector<int>{0, 0, 1, 1, 0, 2, 3, 0}));
}

TEST(EffectDistortTest, RotateTurnsAboutTheImageCentre)
{
    // 3 x 4: the centre (1, 1.5) lies between rows, so a quarter turn reads
    // at half pixels: pixel (x, y) reads column 2.5 - y of row x + 0.5.
    const int wrappedColumn[4] = {2, 1, 0, 2};
    const int clampedColumn[4] = {2, 1, 0, 0};
    for (int depth : {4, 8, 16}) {
        for (int flags : {0, 3}) {
            DibReference image = MakeImage(depth, 3, 4, [](int x, int y) { return uint32_t(4 * y + x); });
            ASSERT_TRUE(RotateFilter(nullptr, nullptr, image.get(), kPi / 2, flags));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_EQ(PixelOf(*image, x, y), uint32_t(4 * x + (flags ? wrappedColumn : clampedColumn)[y]))
                        << depth << " bits, flags " << flags << ", pixel " << x << "," << y;
        }
    }
}

TEST(EffectDistortTest, WaveAtDirectionZeroMovesPixelsVerticallyOnly)
{
    // 4 x 5, centre (1.5, 2), wave length 4, amplitude 2: every pixel moves
    // by 2 sin(+-pi / 4 or 3 pi / 4) = +-1.414 rows; left of the centre
    // down the picture (it reads a lower row), right of it up, and on the
    // centre row always down.
    const int wrappedRow[5][2] = {{1, 3}, {2, 4}, {3, 3}, {4, 1}, {0, 2}};
    const int clampedRow[5][2] = {{1, 0}, {2, 0}, {3, 3}, {4, 1}, {4, 2}};
    for (int flags : {0, 3}) {
        DibReference image = MakeImage(8, 4, 5, [](int x, int y) { return uint32_t(10 * y + x); });
        ASSERT_TRUE(WaveFilter(nullptr, nullptr, image.get(), 4.0f, 2.0f, 0.0f, 0.0f, flags));
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int row = (flags ? wrappedRow : clampedRow)[y][x < 2 ? 0 : 1];
                EXPECT_EQ(PixelOf(*image, x, y), uint32_t(10 * row + x)) << "flags " << flags << ", pixel " << x << "," << y;
            }
        }
    }
    // At 24 bits the rows blend: 1.414 is 106/256 of the way to the next row.
    DibReference colour = MakeImage(24, 4, 5, [](int x, int y) { return uint32_t(10 * y + x); });
    ASSERT_TRUE(WaveFilter(nullptr, nullptr, colour.get(), 4.0f, 2.0f, 0.0f, 0.0f, 3));
    EXPECT_EQ(PixelOf(*colour, 0, 0), uint32_t((10 * 150 + 20 * 106) >> 8));  // rows 1 and 2
    EXPECT_EQ(PixelOf(*colour, 2, 0), uint32_t((32 * 107 + 42 * 149) >> 8));  // rows 3 and 4 (3.586)
    EXPECT_EQ(PixelOf(*colour, 0, 4), uint32_t((0 * 150 + 10 * 106) >> 8));   // rows 0 and 1 (5.414 wrapped)
}

TEST(EffectDistortTest, IndexRowsAreSetAnewAndTheirPaddingCleared)
{
    // 1-bit, 5 pixels: the three unused bits of each row's byte end at 0.
    DibReference image = MakeImage(1, 5, 3, [](int x, int y) { return uint32_t((x + y) & 1); });
    for (int y = 0; y < 3; ++y)
        *image->GetRowPtr(y) |= 0x07;
    ASSERT_TRUE(RotateFilter(nullptr, nullptr, image.get(), kPi, 3));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(*image->GetRowPtr(y) & 0x07, 0) << y;
}

} // namespace
