// Weak blur, weak sharpen and edge extraction: the four direct neighbours.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include <vector>

#include "dib_test_image.h"
#include "effect_test_images.h"

namespace {

using Filter = bool (*)(EffectProgressFunc, void*, DibStream*, int);

// A 5 x 5 image of one bright pixel at (px, py) on black, at 8 bits or
// in every byte at 24 and 32.
uint32_t SpreadGrey(int depth, int value)
{
    return depth == 8 ? uint32_t(value) : depth == 24 ? uint32_t(value) * 0x010101u : uint32_t(value) * 0x01010101u;
}

DibReference Spot(int depth, int px, int py, int value)
{
    return MakeImage(depth, 5, 5, [=](int x, int y) { return SpreadGrey(depth, x == px && y == py ? value : 0); });
}

struct SpotCase {
    const char* name;
    Filter filter;
    int px, py, flags;
    // Expected values at (x, y); every other pixel expects `rest`.
    std::vector<std::vector<int>> at;
    int rest;
};

TEST(EffectNeighbourTest, OneBrightPixelOnBlack)
{
    const SpotCase cases[] = {
        // A quarter to each neighbour, none left for the pixel itself.
        {"weak blur", WeakBlurFilter, 2, 2, 3, {{2, 2, 0}, {1, 2, 50}, {3, 2, 50}, {2, 1, 50}, {2, 3, 50}}, 0},
        // Wrapped, the neighbours of a corner lie on the opposite edges.
        {"weak blur wrapped corner", WeakBlurFilter, 0, 0, 3, {{0, 0, 0}, {1, 0, 50}, {4, 0, 50}, {0, 1, 50}, {0, 4, 50}}, 0},
        // Clamped, the corner is its own missing neighbour twice.
        {"weak blur clamped corner", WeakBlurFilter, 0, 0, 0, {{0, 0, 100}, {1, 0, 50}, {0, 1, 50}}, 0},
        // 5 x 200 is above 255, 0 - 200 below 0.
        {"weak sharpen", WeakSharpenFilter, 2, 2, 3, {{2, 2, 255}, {1, 2, 0}, {2, 3, 0}}, 0},
        // A neighbour on one axis only: |200 - 0| on that axis.
        {"edge", EdgeFilter, 2, 2, 3, {{2, 2, 0}, {1, 2, 200}, {3, 2, 200}, {2, 1, 200}, {2, 3, 200}}, 0},
    };
    for (int depth : {8, 24, 32}) {
        for (const SpotCase& c : cases) {
            DibReference image = Spot(depth, c.px, c.py, 200);
            ASSERT_TRUE(c.filter(nullptr, nullptr, image.get(), c.flags)) << c.name;
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 5; ++x) {
                    int expected = c.rest;
                    for (const std::vector<int>& p : c.at)
                        if (p[0] == x && p[1] == y)
                            expected = p[2];
                    EXPECT_EQ(PixelOf(*image, x, y), SpreadGrey(depth, expected)) << c.name << " at " << depth << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(EffectNeighbourTest, FlatImagesStayFlatOrGiveNoEdge)
{
    for (int flags : {0, 3}) {
        DibReference sharpened = MakeImage(24, 4, 3, [](int, int) { return 0x405060u; });
        ASSERT_TRUE(WeakSharpenFilter(nullptr, nullptr, sharpened.get(), flags));
        for (uint32_t pixel : Pixels(*sharpened))
            EXPECT_EQ(pixel, 0x405060u);
        DibReference edges = MakeImage(32, 4, 3, [](int, int) { return 0x80405060u; });
        ASSERT_TRUE(EdgeFilter(nullptr, nullptr, edges.get(), flags));
        for (uint32_t pixel : Pixels(*edges))
            EXPECT_EQ(pixel, 0u);
    }
}

TEST(EffectNeighbourTest, EdgeStrengthIsTheLengthOfTheTwoDifferences)
{
    // Pixel (1, 1) of 3 x 3 with left L, right R, up U, down D.
    struct EdgeCase {
        int left, right, up, down, expected;
    };
    const EdgeCase cases[] = {
        {3, 0, 4, 0, 5},
        {0, 255, 0, 255, 255},  // 360.6, limited
        {10, 10, 7, 7, 0},
        {100, 0, 0, 0, 100},
    };
    for (const EdgeCase& c : cases) {
        DibReference image = MakeImage(8, 3, 3, [&](int x, int y) {
            if (y == 1)
                return uint32_t(x == 0 ? c.left : x == 2 ? c.right : 0);
            if (x == 1)
                return uint32_t(y == 0 ? c.up : c.down);
            return 0u;
        });
        ASSERT_TRUE(EdgeFilter(nullptr, nullptr, image.get(), 0));
        EXPECT_EQ(PixelOf(*image, 1, 1), uint32_t(c.expected));
    }
}

TEST(EffectNeighbourTest, WordsAndIndicesAreRefused)
{
    for (Filter filter : {WeakBlurFilter, WeakSharpenFilter, EdgeFilter}) {
        for (int depth : {1, 4, 16}) {
            DibReference image = MakeNoiseImage(depth, 4, 4);
            const std::vector<uint8_t> before = Snapshot(*image);
            EXPECT_FALSE(filter(nullptr, nullptr, image.get(), 3));
            EXPECT_EQ(Snapshot(*image), before);
        }
    }
}

} // namespace
