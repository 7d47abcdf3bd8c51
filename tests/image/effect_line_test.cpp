// Motion blur and emboss: samples along a line through each pixel.
#include "image/effect_filters.h"

#include <gtest/gtest.h>

#include <vector>

#include "effect_test_images.h"

namespace {

constexpr float kLinePi = 3.1415927f;

// Grey levels spread over the channels of the depth: the
// byte at 8 bits, every byte at 24 and 32, value / 8 in each 5-bit channel.
uint32_t Spread(int depth, int value)
{
    switch (depth) {
    case 8: return uint32_t(value);
    case 16: return uint32_t(value / 8) * 0x0421u;
    case 24: return uint32_t(value) * 0x010101u;
    default: return uint32_t(value) * 0x01010101u;
    }
}

DibReference Row(int depth, const std::vector<int>& values)
{
    return MakeImage(depth, int(values.size()), 1, [&](int x, int) { return Spread(depth, values[size_t(x)]); });
}

std::vector<uint32_t> Spread(int depth, const std::vector<int>& values)
{
    std::vector<uint32_t> out;
    for (int v : values)
        out.push_back(Spread(depth, v));
    return out;
}

struct LineCase {
    float angle;
    int flags;
    std::vector<int> expected;
};

TEST(EffectMotionBlurTest, LengthThreeWeighsThreeTwoOneOverSix)
{
    // (3 v[x] + 2 v[x + 1] + v[x + 2]) / 6 along the angle; at pi the
    // samples lie to the left.
    const std::vector<int> values = {0, 48, 96, 144, 240};
    const LineCase cases[] = {
        {0.0f, 3, {32, 80, 136, 152, 128}},
        {0.0f, 0, {32, 80, 136, 192, 240}},
        {kLinePi, 3, {104, 64, 64, 112, 184}},
        {kLinePi, 0, {0, 24, 64, 112, 184}},
    };
    for (int depth : {8, 16, 24, 32}) {
        for (const LineCase& c : cases) {
            DibReference image = Row(depth, values);
            ASSERT_TRUE(MotionBlurFilter(nullptr, nullptr, image.get(), 3, c.angle, c.flags));
            EXPECT_EQ(Pixels(*image), Spread(depth, c.expected))
                << depth << " bits, angle " << c.angle << ", flags " << c.flags;
        }
    }
}

TEST(EffectMotionBlurTest, DiagonalSamplesBlendAtColourDepths)
{
    // At 45 degrees the second sample lies at (x + 0.707, y + 0.707): 181/256
    // of the way to the next column and row.
    DibReference image = MakeImage(24, 2, 2, [](int x, int y) { return uint32_t(x == 1 && y == 1 ? 200 : 0); });
    ASSERT_TRUE(MotionBlurFilter(nullptr, nullptr, image.get(), 2, kLinePi / 4, 0));
    // Pixel (0, 0): (2 x 0 + 1 x ((181 x 181 x 200) >> 16)) / 3.
    EXPECT_EQ(PixelOf(*image, 0, 0), uint32_t(((181 * 181 * 200) >> 16) / 3));
    EXPECT_EQ(PixelOf(*image, 1, 1), 200u);
}

TEST(EmbossTest, PowerZeroGivesTheMiddleGreyOfEveryChannel)
{
    const uint32_t middle[] = {127, 15 * 0x0421u, 127 * 0x010101u, 127 * 0x01010101u};
    const int depths[] = {8, 16, 24, 32};
    for (int i = 0; i < 4; ++i) {
        DibReference image = MakeNoiseImage(depths[i], 6, 4);
        ASSERT_TRUE(EmbossFilter(nullptr, nullptr, image.get(), 0.0f, 2, 0.3f, 3));
        for (uint32_t pixel : Pixels(*image))
            ASSERT_EQ(pixel, middle[i]) << depths[i];
    }
}

struct EmbossCase {
    float power;
    int height;
    int flags;
    std::vector<int> expected;
};

TEST(EmbossTest, TheDifferenceAcrossThePixelIsScaledByPowerOverHeight)
{
    // 127.5 + power / height x the sum over k of v[x + k] - v[x - k].
    const std::vector<int> values = {0, 10, 20, 40};
    const EmbossCase cases[] = {
        {1.0f, 1, 3, {97, 147, 157, 107}},
        {1.0f, 1, 0, {137, 147, 157, 147}},
        {2.0f, 2, 3, {97, 147, 157, 107}},
        {50.0f, 1, 3, {0, 255, 255, 0}},
    };
    for (const EmbossCase& c : cases) {
        DibReference image = Row(8, values);
        ASSERT_TRUE(EmbossFilter(nullptr, nullptr, image.get(), c.power, c.height, 0.0f, c.flags));
        EXPECT_EQ(Pixels(*image), Spread(8, c.expected)) << c.power << "/" << c.height << " flags " << c.flags;
    }
    // 5-bit channels 0, 2, 4, 8: 15.5 + the difference of the channels.
    DibReference words = Row(16, {0, 16, 32, 64});
    ASSERT_TRUE(EmbossFilter(nullptr, nullptr, words.get(), 1.0f, 1, 0.0f, 3));
    EXPECT_EQ(Pixels(*words), (std::vector<uint32_t>{9 * 0x0421u, 19 * 0x0421u, 21 * 0x0421u, 11 * 0x0421u}));
}

} // namespace
