// Pixels, 1-bit masks, boxes, lines and images: which pixels they draw, how
// they clip, round and step, and how they use the Z buffer.
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zrr_test_util.h"

namespace {

using zrrtest::Frame;
using zrrtest::MakeFrame;
using Pixels = std::set<std::pair<int, int>>;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The pixels of a 24-bit frame that are no longer black.
Pixels Lit(const Frame& f)
{
    Pixels lit;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.Pixel(x, y) != 0)
                lit.insert({x, y});
    return lit;
}

Pixels Row(int y, int x0, int x1)
{
    Pixels p;
    for (int x = x0; x <= x1; ++x)
        p.insert({x, y});
    return p;
}

template <class Draw>
Pixels DrawOn(int width, int height, Draw draw)
{
    const Frame f = MakeFrame(24, width, height);
    zrrSetColor(kWhite);
    draw();
    return Lit(f);
}

TEST(Pixels, PutClipsToTheBuffer)
{
    EXPECT_EQ(DrawOn(8, 6, [] {
                  zrrPut(-1, 0);
                  zrrPut(8, 0);
                  zrrPut(0, -1);
                  zrrPut(0, 6);
                  zrrPut(INT32_MIN, INT32_MAX);
                  zrrPut(7, 5);
              }),
              (Pixels{{7, 5}}));
}

TEST(Pixels, Bitmap1ReadsLeastSignificantBitFirstInWholeBytes)
{
    // Width 9: two bytes per row. Row 0: 0x01 (leftmost), row 1: 0x80 (the
    // eighth), row 2: the ninth pixel in the second byte.
    const uint8_t mask[] = {0x01, 0x00, 0x80, 0x00, 0x00, 0x01};
    EXPECT_EQ(DrawOn(16, 8, [&] { zrrBitmap1(2, 1, 9, 3, mask); }), (Pixels{{2, 1}, {9, 2}, {10, 3}}));
    // Clipped pixel by pixel at every edge.
    const uint8_t full[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(DrawOn(4, 4, [&] { zrrBitmap1(-6, 2, 8, 4, full); }), (Pixels{{0, 2}, {1, 2}, {0, 3}, {1, 3}}));
    EXPECT_TRUE(DrawOn(4, 4, [&] { zrrBitmap1(0, 0, 0, 4, full); }).empty());
    EXPECT_TRUE(DrawOn(4, 4, [&] { zrrBitmap1(0, 0, 4, 4, nullptr); }).empty());
}

TEST(Boxes, CornersAreInclusiveInEitherOrderAndClip)
{
    Pixels square;
    for (int y = 5; y <= 8; ++y)
        for (int x = 2; x <= 5; ++x)
            square.insert({x, y});
    EXPECT_EQ(DrawOn(20, 20, [] { zrrBox(5, 5, 2, 8); }), square);
    EXPECT_EQ(DrawOn(20, 20, [] { zrrBox(2, 8, 5, 5); }), square);
    EXPECT_TRUE(DrawOn(20, 20, [] { zrrBox(-10, 0, -1, 5); }).empty());
    EXPECT_TRUE(DrawOn(20, 20, [] { zrrBox(20, 0, 30, 5); }).empty());
    EXPECT_EQ(DrawOn(20, 20, [] { zrrBox(-10, 0, 10000, 0); }), Row(0, 0, 19));
    EXPECT_EQ(DrawOn(20, 20, [] { zrrBox(INT32_MIN, 19, INT32_MAX, 19); }), Row(19, 0, 19));
}

TEST(Boxes, FloatCornersRoundHalvesToEvenAndCentredOnesTurnYUp)
{
    EXPECT_EQ(DrawOn(20, 20, [] { zrrBoxf(0.5f, 2.5f, 3.5f, 2.4f); }), Row(2, 0, 4));
    const Frame f = MakeFrame(24, 640, 480);
    zrrSetColor(kWhite);
    zrrBoxfg(-320, 240, -320, 240);
    EXPECT_EQ(Lit(f), (Pixels{{0, 0}}));
    zrrSetColor(0xFF000000u);
    zrrClear();
    zrrSetColor(kWhite);
    zrrBoxfg(0, 0, 0, 0);
    EXPECT_EQ(Lit(f), (Pixels{{320, 240}}));
    // Corners at any distance, and NaN, are harmless.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(DrawOn(8, 8, [&] { zrrBoxf(-inf, 3, 1e30f, 3); }), Row(3, 0, 7));
    EXPECT_TRUE(DrawOn(8, 8, [&] { zrrBoxf(nan, 3, 5, 3); }).empty());
}

TEST(Boxes, DepthBoxTestsAndWritesOnlyWhileZTestingIsOn)
{
    Frame f = MakeFrame(24, 4, 1);
    zrrSetColor(kWhite);
    zrrZTestEnable(0);
    zrrBox3(0, 0, 0, 0, 5.0f);
    EXPECT_EQ(f.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(f.Depth(0, 0), 1.0f);  // untouched
    zrrZTestEnable(1);
    zrrBox3(1, 0, 2, 0, 1.0f);  // equal depth draws and stores
    zrrBox3(3, 0, 3, 0, 0.25f);
    zrrSetColor(0xFF0000FFu);
    zrrBox3(0, 0, 3, 0, 0.5f);  // nearer than 1.0, farther than 0.25
    EXPECT_EQ(f.Pixel(1, 0), 0x0000FFu);
    EXPECT_EQ(f.Pixel(3, 0), 0xFFFFFFu);
    EXPECT_EQ(f.Depth(1, 0), 0.5f);
    EXPECT_EQ(f.Depth(3, 0), 0.25f);
}

TEST(Lines, StepFromTheLeftEndWithBothEndsDrawn)
{
    struct Case {
        int x1, y1, x2, y2;
        Pixels expected;
    } cases[] = {
        {0, 0, 3, 0, Row(0, 0, 3)},
        {3, 3, 3, 3, {{3, 3}}},
        {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
        {2, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}}},  // the half stays on the left end's side
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {1, 0, 0, 3, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
        {-10, 5, 10, 5, Row(5, 0, 10)},
        {-10, 2, -1, 9, {}},      // wholly left
        {-3, 2, 2, -3, {}},       // crosses a corner outside
        {0, 19, 19, 19, Row(19, 0, 19)},
        {INT32_MIN, 7, INT32_MAX, 7, Row(7, 0, 19)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawOn(20, 20, [&] { zrrLine(c.x1, c.y1, c.x2, c.y2); }), c.expected)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

TEST(Lines, IntegerClippingTruncatesTheMovedCoordinate)
{
    // Left edge: y1 - ((y2 - y1) * x1) / (x2 - x1) = 0 - (10 * -5) / 15 = 3.
    const Pixels p = DrawOn(20, 20, [] { zrrLine(-5, 0, 10, 10); });
    EXPECT_EQ(p.count({0, 3}), 1u);
    EXPECT_EQ(p.count({10, 10}), 1u);
    EXPECT_EQ(p.size(), 11u);
}

TEST(Lines, FloatLinesClipThenRoundHalvesToEven)
{
    EXPECT_EQ(DrawOn(20, 20, [] { zrrLinef(0.5f, 0, 2.5f, 0); }), Row(0, 0, 2));
    EXPECT_EQ(DrawOn(20, 20, [] { zrrLinef(-10.0f, 4.0f, 30.0f, 4.0f); }), Row(4, 0, 19));
    EXPECT_EQ(DrawOn(640, 480, [] { zrrLinefg(-320, 240, -318, 240); }), Row(0, 0, 2));
    // Far ends are brought in along the line before the float clipping.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(DrawOn(20, 20, [] { zrrLinef(-1e30f, 6.0f, 1e30f, 6.0f); }), Row(6, 0, 19));
    EXPECT_EQ(DrawOn(20, 20, [] { zrrLine3f(-3e9f, 6.0f, 0.5f, 3e9f, 6.0f, 0.5f); }), Row(6, 0, 19));
    EXPECT_TRUE(DrawOn(20, 20, [&] { zrrLinef(-inf, 6.0f, 5.0f, 6.0f); }).empty());
    EXPECT_TRUE(DrawOn(20, 20, [&] { zrrLinef(std::nanf(""), 6.0f, 5.0f, 6.0f); }).empty());
}

TEST(Lines, DepthRunsFromTheLeftEndEitherWay)
{
    for (bool reversed : {false, true}) {
        Frame f = MakeFrame(24, 8, 2);
        zrrSetColor(kWhite);
        if (reversed)
            zrrLine3(2, 0, 0.4f, 0, 0, 0.2f);
        else
            zrrLine3(0, 0, 0.2f, 2, 0, 0.4f);
        EXPECT_EQ(f.Depth(0, 0), 0.2f);
        EXPECT_EQ(f.Depth(1, 0), 0.2f + (0.4f - 0.2f) / 2.0f);
        EXPECT_EQ(f.Depth(2, 0), 0.2f + (0.4f - 0.2f) / 2.0f + (0.4f - 0.2f) / 2.0f);
        EXPECT_FLOAT_EQ(f.Depth(2, 0), 0.4f);
        // Farther pixels are left alone, pixel and depth.
        zrrSetColor(0xFF0000FFu);
        zrrLine3(0, 0, 0.3f, 2, 0, 0.3f);
        EXPECT_EQ(f.Pixel(0, 0), 0xFFFFFFu);
        EXPECT_EQ(f.Pixel(2, 0), 0x0000FFu);
    }
    // Clipped at the left edge, the depth is interpolated to the edge.
    Frame f = MakeFrame(24, 8, 2);
    zrrLine3(-2, 1, 0.0f, 2, 1, 0.4f);
    EXPECT_FLOAT_EQ(f.Depth(0, 1), 0.2f);
    // With Z testing off the line draws without touching depths.
    zrrZTestEnable(0);
    zrrSetColor(kWhite);
    zrrLine3(0, 0, 9.0f, 7, 0, 9.0f);
    EXPECT_EQ(f.Pixel(7, 0), 0xFFFFFFu);
    EXPECT_EQ(f.Depth(7, 0), 1.0f);
}

// A 2 x 2 source of four distinct pixels, in the requested source depth.
std::vector<uint8_t> Checker(int bpp)
{
    const uint8_t px[4][4] = {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}};
    const int rowBytes = 8;  // 2 x 3 bytes rounded up to a multiple of four, or 2 x 4
    std::vector<uint8_t> data(size_t(rowBytes) * 2);
    for (int i = 0; i < 4; ++i)
        std::memcpy(&data[size_t((i / 2) * rowBytes + (i % 2) * (bpp / 8))], px[i], size_t(bpp / 8));
    return data;
}

TEST(Images, NearestNeighbourStretchWithExclusiveRightAndBottom)
{
    for (int sbpp : {24, 32}) {
        const std::vector<uint8_t> src = Checker(sbpp);
        Frame f = MakeFrame(24, 8, 8);
        zrrImage2D(0, 0, 4, 4, 2, 2, sbpp, src.data());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t expected = 0;
                if (x < 4 && y < 4) {
                    const int i = (y / 2) * 2 + x / 2;
                    expected = uint32_t(10 + 40 * i) | uint32_t(20 + 40 * i) << 8 | uint32_t(30 + 40 * i) << 16;
                }
                EXPECT_EQ(f.Pixel(x, y), expected) << sbpp << " at " << x << "," << y;
            }
        zrrSetColor(0xFF000000u);
        zrrClear();
        zrrImage2D(1, 1, 0, 0, 2, 2, sbpp, src.data());  // corners in either order
        EXPECT_EQ(Lit(f), (Pixels{{0, 0}}));
        EXPECT_EQ(f.Pixel(0, 0), 0x1E140Au);
    }
}

TEST(Images, LeftClipSkipsSourceColumnsByTheScale)
{
    // x1 = -2, source width 4, destination width 8: one column skipped, the
    // accumulator at 0, so column 0 shows source column 1 for two pixels.
    std::vector<uint8_t> src(16);
    for (int i = 0; i < 4; ++i)
        src[size_t(4 * i)] = uint8_t(i + 1);  // blue byte = column + 1
    Frame f = MakeFrame(24, 8, 1);
    zrrImage2D(-2, 0, 6, 1, 4, 1, 32, src.data());
    const int expected[] = {2, 2, 3, 3, 4, 4, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(f.Pixel(x, 0), uint32_t(expected[x])) << x;
    // Offsets far beyond 16 bits are exact too.
    zrrClear();
    zrrImage2D(INT32_MIN, 0, 8, 1, 4, 1, 32, src.data());
    EXPECT_EQ(f.Pixel(7, 0), 4u);
}

TEST(Images, PixelFormatsAndAlphaByteByCall)
{
    const uint8_t src32[4] = {0x08, 0x10, 0xF8, 0x42};
    const uint8_t src24[4] = {0x08, 0x10, 0xF8, 0x00};
    {
        Frame f = MakeFrame(16, 2, 1);
        zrrImage2D(0, 0, 1, 1, 1, 1, 32, src32);
        EXPECT_EQ(f.Pixel(0, 0), uint32_t((0xF8 >> 3) << 10 | (0x10 >> 3) << 5 | (0x08 >> 3)));
    }
    {
        Frame f = MakeFrame(32, 4, 1, 0x77000000u);
        zrrImage2D(0, 0, 1, 1, 1, 1, 32, src32);
        zrrImage2D(1, 0, 2, 1, 1, 1, 24, src24);
        zrrImage2D3(2, 0, 3, 1, 0.5f, 1, 1, 32, src32);
        zrrImage2D3(3, 0, 4, 1, 0.5f, 1, 1, 24, src24);
        EXPECT_EQ(f.Pixel(0, 0), 0x42F81008u);
        EXPECT_EQ(f.Pixel(1, 0), 0x77F81008u);  // 24-bit source keeps the old fourth byte
        EXPECT_EQ(f.Pixel(2, 0), 0x42F81008u);
        EXPECT_EQ(f.Pixel(3, 0), 0xFFF81008u);  // the depth call writes 255
        EXPECT_EQ(f.Depth(3, 0), 0.5f);
    }
}

TEST(Images, DepthImageAlwaysTestsAndDrawsNothingFarther)
{
    const uint8_t src[4] = {1, 2, 3, 4};
    Frame f = MakeFrame(24, 2, 1);
    zrrZTestEnable(0);  // the image call tests regardless
    zrrImage2D3(0, 0, 1, 1, 2.0f, 1, 1, 32, src);
    zrrImage2D3(1, 0, 2, 1, 1.0f, 1, 1, 32, src);
    EXPECT_EQ(f.Pixel(0, 0), 0u);
    EXPECT_EQ(f.Pixel(1, 0), 0x030201u);
}

TEST(Images, DepthImageWithoutZBufferDrawsUntested)
{
    const uint8_t src[4] = {1, 2, 3, 4};
    Frame f = MakeFrame(32, 2, 1, 0xFF000000u, false);
    zrrImage2D3(0, 0, 1, 1, 5.0f, 1, 1, 24, src);
    EXPECT_EQ(f.Pixel(0, 0), 0xFF030201u);
}

TEST(Images, NothingIsDrawnForEmptyOrUnsupportedImages)
{
    const uint8_t src[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    struct Case {
        int x1, y1, x2, y2, w, h, bpp;
    } cases[] = {{0, 0, 4, 4, 2, 2, 16}, {0, 0, 4, 4, 0, 2, 32}, {0, 0, 4, 4, 2, -1, 32}, {2, 0, 2, 4, 2, 2, 32},
                 {0, 3, 4, 3, 2, 2, 32}, {4, 0, 9, 4, 2, 2, 32}, {-5, 0, -1, 4, 2, 2, 32}, {0, -5, 4, -1, 2, 2, 32}};
    for (const Case& c : cases) {
        const Pixels p = DrawOn(4, 4, [&] { zrrImage2D(c.x1, c.y1, c.x2, c.y2, c.w, c.h, c.bpp, src); });
        EXPECT_TRUE(p.empty()) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " " << c.w << "x" << c.h;
    }
    // Nothing into an 8-bit frame buffer.
    Frame f = MakeFrame(8, 4, 4);
    zrrImage2D(0, 0, 4, 4, 2, 2, 32, src);
    EXPECT_EQ(f.Pixel(1, 1), 0u);
}

}  // namespace
