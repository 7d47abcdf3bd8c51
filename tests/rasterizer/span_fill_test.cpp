// What the span writers put into each pixel: interpolation along the span,
// depth tests, texture sampling and wrapping, blend weights and constants,
// per pixel depth.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "zrr_test_util.h"

namespace {

using zrrtest::Frame;
using zrrtest::MakeFrame;

TEST(SpanFill, FlatBlendWeightsAlwaysSumTo256)
{
    struct Case {
        uint32_t background, colour;
        uint32_t expected24;
    } cases[] = {
        {0xFFFFFFFFu, 0x80000000u, 0x7E7E7E},  // black a128 over white: 126
        {0xFF000000u, 0x80FFFFFFu, 0x808080},  // white a128 over black: 128
        {0xFF000000u, 0x00FFFFFFu, 0x000000},  // white a0 over black: 0
        {0xFFFFFFFFu, 0x00000000u, 0xFEFEFE},  // black a0 over white: 254
    };
    for (const Case& c : cases) {
        const Frame f = MakeFrame(24, 4, 2, c.background);
        zrrAlphaEnable(1);
        zrrSetColor(c.colour);
        zrrTriangle(0, 0, 4, 0, 0, 2);
        EXPECT_EQ(f.Pixel(0, 0), c.expected24) << std::hex << c.colour;
    }
    // 16 bits: white a128 over the word 0.
    const Frame f = MakeFrame(16, 4, 2, 0xFF000000u);
    zrrAlphaEnable(1);
    zrrSetColor(0x80FFFFFFu);
    zrrTriangle(0, 0, 4, 0, 0, 2);
    EXPECT_EQ(f.Pixel(0, 0), 0x4210u);
}

TEST(SpanFill, FourthByteAndAlphaByWriterAt32Bits)
{
    struct Case {
        bool alpha, depthCall;
        uint32_t colour, expected;
    } cases[] = {
        {false, false, 0x80FF0000u, 0x80FF0000u},  // flat writes the colour's alpha
        {false, true, 0x80FF0000u, 0xFFFF0000u},   // the depth writer 255
        {true, false, 0xFF102030u, 0xFF102030u},   // alpha 255 is opaque even when blending is on
        // Flat blend leaves the fourth byte; the depth blend moves it towards
        // 255 by the integer weights: (255 x 129 + 0x40 x 127) >> 8 = 160.
        {true, false, 0x80FFFFFFu, 0x40808080u},
        {true, true, 0x80FFFFFFu, 0xA0808080u},
    };
    for (const Case& c : cases) {
        const Frame f = MakeFrame(32, 4, 2, 0x40000000u);
        zrrAlphaEnable(c.alpha);
        zrrSetColor(c.colour);
        if (c.depthCall)
            zrrTriangle3(0, 0, 0.5f, 4, 0, 0.5f, 0, 2, 0.5f);
        else
            zrrTriangle(0, 0, 4, 0, 0, 2);
        EXPECT_EQ(f.Pixel(0, 0), c.expected) << std::hex << c.colour << " alpha " << c.alpha << " depth " << c.depthCall;
    }
}

TEST(SpanFill, GouraudRowStepsByOneOverNAndNeverReachesTheRight)
{
    // Row 0 runs from black at leftX 0 to white at rightX 3: t = 0, 1/4,
    // 1/2, 3/4 gives 0, 64, 128 (127.5 to even), 191.
    const uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
    struct Case {
        int bpp;
        uint32_t expected[4];
    } cases[] = {
        {24, {0x000000, 0x404040, 0x808080, 0xBFBFBF}},
        {32, {0xFF000000u, 0xFF404040u, 0xFF808080u, 0xFFBFBFBFu}},
        // 16 bits take the top five bits of each rounded byte.
        {16, {0, (8u << 10) | (8u << 5) | 8u, (16u << 10) | (16u << 5) | 16u, (23u << 10) | (23u << 5) | 23u}},
        // 8 bits: the colour cube entry of the rounded colour.
        {8, {0, 36 + 6 + 1, 2 * 43, 4 * 43}},
    };
    for (const Case& c : cases) {
        const Frame f = MakeFrame(c.bpp, 6, 4);
        zrrTrianglec(0, 0, black, 4, 0, white, 0, 4, black);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(f.Pixel(x, 0), c.expected[x]) << c.bpp << " bpp x " << x;
        EXPECT_EQ(f.Pixel(4, 0), c.bpp == 32 ? 0xFF000000u : 0u);  // the background
    }
}

TEST(SpanFill, CoplanarTrianglesDoNotRedrawUnlessBlendingGouraud)
{
    Frame f = MakeFrame(24, 8, 8);
    zrrSetColor(0xFFFF0000u);
    zrrTriangle3(0, 0, 0.5f, 8, 0, 0.5f, 0, 8, 0.5f);
    zrrSetColor(0xFF00FF00u);
    zrrTriangle3(0, 0, 0.5f, 8, 0, 0.5f, 0, 8, 0.5f);  // equal depth fails "<"
    EXPECT_EQ(f.Pixel(1, 1), 0xFF0000u);
    zrrAlphaEnable(1);
    const uint32_t c = 0x800000FFu;  // blue, alpha 128, blends with "<="
    zrrTriangle3c(0, 0, 0.5f, c, 8, 0, 0.5f, c, 0, 8, 0.5f, c);
    // w = 128/255: round(w x 255 + (1 - w) x 0) = 128, round((1 - w) x 255) = 127.
    EXPECT_EQ(f.Pixel(0, 0), 0x7F0080u);
}

// A 4 x 1 texture whose texels tell their column in the blue byte.
struct ColumnTexture {
    uint8_t texels[16];
    ColumnTexture()
    {
        for (int i = 0; i < 4; ++i) {
            texels[4 * i] = uint8_t(10 * (i + 1));
            texels[4 * i + 1] = texels[4 * i + 2] = 0;
            texels[4 * i + 3] = 255;
        }
    }
};

TEST(SpanFill, TextureCoordinatesRoundToTheNearestTexelAndRepeat)
{
    // The first pixel of a span takes the left u exactly.
    struct Case {
        float u;
        int texel;
    } cases[] = {{1.0f, 0}, {-0.25f, 3}, {0.125f, 0}, {0.375f, 2}, {0.0f, 0}, {0.2f, 1}, {2.75f, 3}, {-1.0f, 0},
                 {-0.125f, 0}, {-0.375f, 2}, {1e9f, 0}, {-1e12f, 0}};
    ColumnTexture tex;
    for (const Case& c : cases) {
        const Frame f = MakeFrame(24, 4, 4, 0xFF000000u);
        zrrSetColor(0xFFFFFFFFu);
        zrrSetTexture(tex.texels, 4, 1, 16);
        zrrTrianglet(0, 0, c.u, 0, 4, 0, c.u, 0, 0, 4, c.u, 0);
        EXPECT_EQ(f.Pixel(0, 0), uint32_t(10 * (c.texel + 1))) << "u " << c.u;
    }
}

TEST(SpanFill, TexelTimesColourInIntegersByDepth)
{
    const uint8_t texel[4] = {200, 100, 50, 255};
    {
        const Frame f = MakeFrame(24, 4, 4);
        zrrSetTexture(texel, 1, 1, 4);
        zrrSetColor(0xFF808080u);  // grey 128
        zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
        EXPECT_EQ(f.Pixel(0, 0), uint32_t(100 | 50 << 8 | 25 << 16));
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    struct Case {
        int bpp;
        uint32_t expected;
    } cases[] = {{16, 0x7FFF}, {24, 0xFFFFFF}, {32, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        const Frame f = MakeFrame(c.bpp, 4, 4);
        zrrSetTexture(white, 1, 1, 4);
        zrrSetColor(0xFFFFFFFFu);
        zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
        EXPECT_EQ(f.Pixel(0, 0), c.expected) << c.bpp;
    }
}

TEST(SpanFill, TextureAlphaBlendsOnlyWhileAlphaIsEnabled)
{
    const uint8_t clear[4] = {10, 20, 30, 0};
    for (int alpha = 0; alpha < 2; ++alpha) {
        const Frame f = MakeFrame(24, 4, 4, 0xFF808080u);
        zrrSetTexture(clear, 1, 1, 4);
        zrrSetColor(0xFFFFFFFFu);
        zrrAlphaEnable(alpha);
        zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
        EXPECT_EQ(f.Pixel(0, 0), alpha ? 0x808080u : uint32_t(10 | 20 << 8 | 30 << 16));
    }
}

TEST(SpanFill, AlphaComesFromTheTexelOrTheAlphaMap)
{
    // One white texel of alpha 51, over black with an opaque white colour:
    // w = a x 255 / 65025, result round(255 x 255 x w / 255) = a.
    const uint8_t texel[4] = {255, 255, 255, 51};
    const uint8_t sameSize[1] = {102};
    const uint8_t otherSize[2] = {153, 204};  // 2 x 1: u = 0 takes the first
    struct Case {
        const uint8_t* map;
        int mapWidth;
        uint32_t expected;
    } cases[] = {{nullptr, 0, 51}, {sameSize, 1, 102}, {otherSize, 2, 153}};
    for (const Case& c : cases) {
        const Frame f = MakeFrame(24, 4, 4);
        zrrSetTexture(texel, 1, 1, 4);
        zrrSetAlphaMap(c.map, c.mapWidth, 1, c.mapWidth);
        zrrSetColor(0xFFFFFFFFu);
        zrrAlphaEnable(1);
        zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
        EXPECT_EQ(f.Pixel(0, 0), c.expected * 0x010101u) << c.mapWidth;
    }
}

TEST(SpanFill, BlendConstantsAtSixteenBits)
{
    // Grey 128 texel, white colour, alpha 128 from the texel, over the word
    // 0x7FFF: each field is round(t c w K + (1 - w) (d & mask)) & mask with
    // K = 31744/65025, 992/65025, 31/65025.
    const uint8_t texel[4] = {128, 128, 128, 128};
    const Frame f = MakeFrame(16, 4, 4, 0xFFFFFFFFu);
    zrrSetTexture(texel, 1, 1, 4);
    zrrSetColor(0xFFFFFFFFu);
    zrrAlphaEnable(1);
    zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
    const float w = float(128 * 255) * (1.0f / 65025.0f);
    auto field = [&](float K, int mask) {
        return int(std::nearbyint(float(128 * 255) * w * K + (1.0f - w) * float(mask))) & mask;
    };
    const uint32_t expected = uint32_t(field(31744.0f / 65025.0f, 0x7C00) | field(992.0f / 65025.0f, 0x3E0) |
                                       field(31.0f / 65025.0f, 0x1F));
    EXPECT_EQ(f.Pixel(0, 0), expected);
    EXPECT_NE(expected, 0x7FFFu);
}

TEST(SpanFill, DepthIsExactAtBothClippedEnds)
{
    // Row 0 spans from x -4 (depth 0) to x 11 (depth 1) on an 8-wide buffer:
    // clipped at 0 and 7, the depths there are interpolated and the step
    // reaches the clipped right end.
    Frame f = MakeFrame(24, 8, 2);
    zrrSetColor(0xFFFFFFFFu);
    zrrTriangle3(-4, 0, 0.0f, 12, 0, 1.0f, -4, 2, 0.0f);
    const float zL = 0.0f - ((1.0f - 0.0f) * -4.0f) / 15.0f;
    EXPECT_EQ(f.Depth(0, 0), zL);
    EXPECT_NEAR(f.Depth(7, 0), 11.0f / 15.0f, 1e-6f);
    EXPECT_LT(f.Depth(6, 0), f.Depth(7, 0));
}

TEST(SpanFill, EightBitWritersUseThePalette)
{
    // The textured writers do not use the texel at 8 bits: the flat ones
    // write the colour's index, the Gouraud ones the cube entry of the
    // interpolated colour.
    const uint8_t texel[4] = {0, 0, 0, 255};
    const uint32_t orange = 0xFFFF8000u;  // index 36*5 + 6*2 + 0 = 192
    Frame f = MakeFrame(8, 8, 8);
    zrrSetTexture(texel, 1, 1, 4);
    zrrSetColor(orange);
    zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
    zrrTriangle3ct(4, 4, 0.5f, orange, 0, 0, 8, 4, 0.5f, orange, 0, 0, 4, 8, 0.5f, orange, 0, 0);
    EXPECT_EQ(f.Pixel(0, 0), 192u);
    EXPECT_EQ(f.Pixel(4, 4), 192u);
    EXPECT_EQ(f.Depth(4, 4), 0.5f);
}

}  // namespace
