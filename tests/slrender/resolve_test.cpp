/*
 * Checks how a work image is reduced to a final one of half its width and height. ResolveBlock
 * writes four samples into a 2 x 2 image and resolves them into a single pixel, whose colour,
 * normal, depth and mask the tests compare with hand-made sums.
 */
#include "slrender/resolve.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "slrender/rendering_image.h"

namespace {

struct Sample {
    float b, g, r, a;
    float nx, ny, nz;
    float depth;
    uint8_t mask;
};

// One 2 x 2 block resolved into one pixel.
void ResolveBlock(const Sample (&samples)[4], MSLRenderingImage& final)
{
    MSLRenderingImage work;
    ASSERT_TRUE(work.Allocate(2, 2));
    ASSERT_TRUE(final.Allocate(1, 1));
    for (int i = 0; i < 4; ++i) {
        const Sample& s = samples[i];
        const float values[4] = {s.b, s.g, s.r, s.a};
        std::copy(values, values + 4, work.rgba + 4 * i);
        work.normal[3 * i] = s.nx;
        work.normal[3 * i + 1] = s.ny;
        work.normal[3 * i + 2] = s.nz;
        work.depth[i] = s.depth;
        work.mask[i] = s.mask;
    }
    EXPECT_TRUE(ResolveRenderingImage(work, final, 1));
}

TEST(ResolveRenderingImage, BlocksAverageColourByAlpha)
{
    MSLRenderingImage final;
    // Alpha weights the colour: red and blue each give 1 / 2 = 0.5, and the samples without alpha
    // add nothing, so green stays 0. Alpha is 2 / 4, the normal (1, 1, 0) is scaled to unit
    // length, the nearest depth wins, and the mask is 3 * 255 / 4 = 191.25, cut to 191.
    ResolveBlock({{0, 0, 1, 1, 1, 0, 0, 30, 255},
                  {1, 0, 0, 1, 0, 1, 0, 20, 255},
                  {0.3f, 0.3f, 0.3f, 0, 0, 0, 0, EmptyDepth, 255},
                  {0.7f, 0.1f, 0.2f, 0, 0, 0, 0, EmptyDepth, 0}},
                 final);
    EXPECT_FLOAT_EQ(final.rgba[0], 0.5f);
    EXPECT_FLOAT_EQ(final.rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(final.rgba[2], 0.5f);
    EXPECT_FLOAT_EQ(final.rgba[3], 0.5f);
    EXPECT_FLOAT_EQ(final.normal[0], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(final.normal[1], std::sqrt(0.5f));
    EXPECT_EQ(final.depth[0], 20.0f);
    EXPECT_EQ(final.mask[0], 191);
}

TEST(ResolveRenderingImage, AnEmptyBlockStaysEmpty)
{
    // The weights sum to 0 here, so the grey must vanish and no division by that sum may reach the
    // result.
    const Sample empty{0.5f, 0.5f, 0.5f, 0, 0, 0, 0, EmptyDepth, 0};
    MSLRenderingImage final;
    ResolveBlock({empty, empty, empty, empty}, final);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(final.rgba[ch], 0.0f);
    EXPECT_EQ(final.normal[2], 0.0f);
    EXPECT_EQ(final.depth[0], EmptyDepth);
    EXPECT_EQ(final.mask[0], 0);
}

TEST(ResolveRenderingImage, WithoutSupersamplingNothingChanges)
{
    MSLRenderingImage work, final;
    // A 3 x 3 image is not twice 2 x 2, so the call succeeds and leaves the final pixel alone.
    ASSERT_TRUE(work.Allocate(3, 3));
    ASSERT_TRUE(final.Allocate(2, 2));
    work.rgba[3] = 1.0f;
    final.rgba[3] = 0.25f;
    EXPECT_TRUE(ResolveRenderingImage(work, final, 1));
    EXPECT_EQ(final.rgba[3], 0.25f);
}

} // namespace
