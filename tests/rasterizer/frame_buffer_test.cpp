// The frame buffer's life, colour packing, clearing and hand-out, and the
// calls made while no frame buffer exists.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "zrr_test_util.h"

namespace {

using zrrtest::Frame;
using zrrtest::MakeFrame;

// Drives the library through its C calls and reads the results back from the bitmap, the depth
// array and the getters. The library keeps one global state, so each test starts from ResetState
// or MakeFrame instead of relying on the test before it. The order of calls matters: a depth
// chosen with zrrSetRenderBpp takes effect at the next zrrInitBuffer, while colour and depth
// settings outlive the buffer. The tests go from the bitmap's layout and colour packing through
// clearing and depth testing to refused sizes, calls without a buffer, the blit callback and
// texture checks.
TEST(FrameBuffer, HeaderDescribesATopDownBitmapOfTheRequestedDepth)
{
    // Rows are padded to a multiple of four bytes: 5 pixels take 5, 10, 15 and 20 bytes at the
    // four depths, giving strides 8, 12, 16 and 20. Three 24-bit pixels take 9 bytes and pad to
    // 12. Only the 8-bit bitmap has a colour table.
    struct Case {
        int bpp, width, stride, clrUsed;
    } cases[] = {{8, 5, 8, 256}, {16, 5, 12, 0}, {24, 5, 16, 0}, {32, 5, 20, 0}, {24, 3, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        const Frame f = MakeFrame(c.bpp, c.width, 7);
        ASSERT_NE(f.header, nullptr);
        EXPECT_EQ(f.header->biSize, 40u);
        EXPECT_EQ(f.header->biWidth, c.width);
        // A negative height marks a top-down bitmap, with row 0 first in memory; biSizeImage still
        // counts the rows as positive.
        EXPECT_EQ(f.header->biHeight, -7);
        EXPECT_EQ(f.header->biPlanes, 1);
        EXPECT_EQ(f.header->biBitCount, c.bpp);
        EXPECT_EQ(f.header->biCompression, 0u);
        EXPECT_EQ(f.header->biSizeImage, uint32_t(7 * c.stride));
        EXPECT_EQ(f.header->biClrUsed, uint32_t(c.clrUsed));
        EXPECT_EQ(f.stride, c.stride);
    }
}

TEST(FrameBuffer, EightBitColourTableIsTheCubeThenGreys)
{
    MakeFrame(8, 4, 4);
    const Frame f = Frame::Get();
    // The colour table starts directly behind the header, with four bytes per entry in the order
    // blue, green, red, reserved.
    const uint8_t* table = reinterpret_cast<const uint8_t*>(f.header + 1);
    auto entry = [&](int i) { return std::vector<int>{table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]}; };
    EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(entry(5), (std::vector<int>{215, 0, 0, 0}));  // pure blue 215
    // Cube entries step by 43 per level, red weighing 36, green 6 and blue 1. Red 2, green 3 and
    // blue 4 give index 94 and the bytes 4 * 43 = 172, 3 * 43 = 129 and 2 * 43 = 86.
    EXPECT_EQ(entry(36 * 2 + 6 * 3 + 4), (std::vector<int>{172, 129, 86, 0}));
    EXPECT_EQ(entry(215), (std::vector<int>{215, 215, 215, 0}));
    // The cube ends at 36*5 + 6*5 + 5 = 215, so the greys take up at 216, where the grey value
    // equals the index.
    EXPECT_EQ(entry(216), (std::vector<int>{216, 216, 216, 0}));
    EXPECT_EQ(entry(255), (std::vector<int>{255, 255, 255, 0}));
}

TEST(FrameBuffer, SetRenderBppRefusesOtherDepthsAndKeepsTheOld)
{
    zrrtest::ResetState();
    EXPECT_EQ(zrrSetRenderBpp(16), 1);
    for (int bad : {0, 1, 4, 15, 17, 23, 31, 33, 64, -8})
        EXPECT_EQ(zrrSetRenderBpp(bad), 0) << bad;
    // The refused depths must not disturb the accepted 16, which only shows once a buffer is made
    // with it.
    ASSERT_EQ(zrrInitBuffer(4, 4), 1);
    EXPECT_EQ(Frame::Get().bpp, 16);
}

TEST(FrameBuffer, ColourIsPackedForEveryDepth)
{
    // 0x80FF8040: index 36*5 + 6*2 + 1 = 193, word 0x7E08, and at 32 bits
    // all four bytes with the alpha.
    const uint32_t colour = 0x80FF8040u;
    struct Case {
        int bpp;
        uint32_t pixel;
    } cases[] = {{8, 193}, {16, 0x7E08}, {24, 0xFF8040}, {32, 0x80FF8040u}};
    // The cube level is the byte divided by 43 and truncated: green 0x80 is 128 / 43 = 2.98, which
    // gives level 2, not 3. At 16 bits each channel keeps its top five bits: 31 << 10 | 16 << 5 |
    // 8 = 0x7E08.
    for (const Case& c : cases) {
        const Frame f = MakeFrame(c.bpp, 3, 2, colour);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(f.Pixel(x, y), c.pixel) << c.bpp << " bpp at " << x << "," << y;
    }
    const Frame f = MakeFrame(32, 1, 1, colour);
    // In memory a 32-bit pixel lies as blue, green, red, alpha, the little-endian order of the
    // colour word.
    EXPECT_EQ(std::vector<int>(f.bits, f.bits + 4), (std::vector<int>{0x40, 0x80, 0xFF, 0x80}));
}

TEST(FrameBuffer, ColourSetAtAnotherDepthIsPackedAgainByInitBuffer)
{
    zrrtest::ResetState();
    // The colour is set before the depth, so a pixel value packed at this point would be wrong for
    // the 8-bit buffer. The bytes 0x2B, 0x56 and 0xAC are 43, 86 and 172, exact cube levels, and
    // the expected index is 52.
    zrrSetColor(0xFF2B56ACu);  // levels 1, 2, 4 of the cube
    zrrSetRenderBpp(8);
    ASSERT_EQ(zrrInitBuffer(2, 2), 1);
    zrrClear();
    EXPECT_EQ(Frame::Get().Pixel(1, 1), uint32_t(36 * 1 + 6 * 2 + 4));
}

TEST(FrameBuffer, FloatColoursRoundHalvesToEvenAndClampOutOfRange)
{
    zrrtest::ResetState();
    // A negative alpha in the table selects the three-component call, which sets alpha to 255.
    // Elsewhere the alpha goes through the same rounding and clamping as the colours: 0.5 * 255 =
    // 127.5 rounds to the even 128, or 0x80.
    struct Case {
        float r, g, b, a;
        uint32_t expected;
    } cases[] = {
        {0.3f, 0.7f, 0.1f, -1, 0xFF4CB21Au},  // 76.5 -> 76, 178.5 -> 178, 25.5 -> 26
        {1.0f, 0.0f, 0.5f, -1, 0xFFFF0080u},
        // Out of range: each byte clamps instead of spilling into its neighbour.
        {1.5f, -0.5f, 2.0f, -1, 0xFFFF00FFu},
        {0.0f, 1.01f, 0.0f, 0.5f, 0x8000FF00u},
        {-3.0f, 0.0f, 0.0f, 7.0f, 0xFF000000u},
    };
    for (const Case& c : cases) {
        if (c.a < 0)
            zrrSetColorf(c.r, c.g, c.b);
        else
            zrrSetColor4f(c.r, c.g, c.b, c.a);
        EXPECT_EQ(zrrGetColor(), c.expected) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
    // NaN fails every ordinary comparison, so it could slip past a range check; the rule here is
    // that each NaN channel becomes 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    zrrSetColor4f(nan, nan, nan, nan);
    EXPECT_EQ(zrrGetColor(), 0u);
}

TEST(FrameBuffer, TwentyFourBitClearLeavesRowPaddingAlone)
{
    // Three 24-bit pixels fill bytes 0 to 8 of the 12-byte row. Bytes 9 to 11 are padding, marked
    // with 0xA5 so that a clear running over the whole stride would show.
    Frame f = MakeFrame(24, 3, 4, 0xFF000000u);
    ASSERT_EQ(f.stride, 12);
    for (int y = 0; y < 4; ++y)
        std::memset(f.bits + y * 12 + 9, 0xA5, 3);
    zrrSetColor(0xFF112233u);
    zrrClear();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(f.Pixel(x, y), 0x112233u);
        for (int i = 9; i < 12; ++i)
            EXPECT_EQ(f.bits[y * 12 + i], 0xA5);
    }
}

TEST(FrameBuffer, ClearResetsDepthsAndEqualDepthPasses)
{
    Frame f = MakeFrame(24, 4, 4);
    const float* z = zrrGetZBuffer();
    ASSERT_NE(z, nullptr);
    // A cleared depth is 1.0, the farthest value that still draws, since a pixel passes when its
    // depth is less than or equal to the stored one.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(z[i], 1.0f);
    zrrSetColor(0xFFFFFFFFu);
    zrrBox3(0, 0, 0, 0, 1.0f);     // equal passes
    zrrBox3(1, 0, 1, 0, 1.0001f);  // farther does not
    EXPECT_EQ(f.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(f.Pixel(1, 0), 0u);
}

TEST(FrameBuffer, WithoutZBufferDepthCallsDrawUntested)
{
    // The last argument leaves out the Z buffer. The depth 5.0 used below would fail against a
    // cleared 1.0, so lit pixels prove that the box, line and triangle calls skip the test instead
    // of reading a null array.
    Frame f = MakeFrame(24, 8, 8, 0xFF000000u, false);
    EXPECT_EQ(zrrGetZBuffer(), nullptr);
    zrrSetColor(0xFFFFFFFFu);
    zrrBox3(0, 0, 1, 1, 5.0f);
    zrrLine3(0, 3, 5.0f, 7, 3, 5.0f);
    zrrTriangle3(0, 5, 5.0f, 8, 5, 5.0f, 0, 8, 5.0f);
    EXPECT_EQ(f.Pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(f.Pixel(7, 3), 0xFFFFFFu);
    EXPECT_EQ(f.Pixel(0, 5), 0xFFFFFFu);
}

TEST(FrameBuffer, ZTestEnableFollowsTheZBuffer)
{
    Frame f = MakeFrame(24, 4, 1);
    zrrSetColor(0xFFFFFFFFu);
    zrrZTestEnable(0);
    // Depth 9.0 lies behind the cleared 1.0, so this box can appear only with testing off. The
    // same depth is rejected at the next pixel once testing is back on.
    zrrBox3(0, 0, 0, 0, 9.0f);  // untested and depth left alone
    EXPECT_EQ(f.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(f.Depth(0, 0), 1.0f);
    zrrZTestEnable(1);
    zrrBox3(1, 0, 1, 0, 9.0f);
    EXPECT_EQ(f.Pixel(1, 0), 0u);
}

TEST(FrameBuffer, InitBufferRefusesEmptyNegativeAndOversizedBuffers)
{
    // Each side must lie in 1 to 32767, and 20000 x 20000 shows that the total size is limited
    // too, as both its sides pass alone. The INT32_MIN pair covers two negative sides, whose
    // product must not pass for a valid size.
    for (auto size : std::vector<std::pair<int, int>>{{0, 100}, {100, 0}, {-1, 5}, {5, -1}, {32768, 1},
                                                        {1, 32768}, {20000, 20000}, {INT32_MIN, INT32_MIN}}) {
        zrrtest::ResetState();
        // A working buffer comes first, so the refusal is also shown to drop the old buffer rather
        // than keep it.
        ASSERT_EQ(zrrInitBuffer(8, 8), 1);
        EXPECT_EQ(zrrInitBuffer(size.first, size.second), 0) << size.first << "x" << size.second;
        // Both pointers start as non-null junk, so finding null afterwards proves that the failing
        // zrrGetDib writes its outputs.
        const ZrrBitmapInfoHeader* header = reinterpret_cast<const ZrrBitmapInfoHeader*>(1);
        uint8_t* bits = reinterpret_cast<uint8_t*>(1);
        EXPECT_EQ(zrrGetDib(&header, &bits), 0);
        EXPECT_EQ(header, nullptr);
        EXPECT_EQ(bits, nullptr);
        EXPECT_EQ(zrrGetZBuffer(), nullptr);
    }
}

// After a failed zrrInitBuffer (or zrrDestroy) the old size fields still
// describe the freed buffer; every call must see that there is none. Run
// under the address sanitizer, any write through them is caught.
TEST(FrameBuffer, CallsWithoutAFrameBufferTouchNothing)
{
    // The 16 bytes serve as 2 x 2 texels of four bytes, both as a texture with stride 8 and as a
    // 32-bit image. The mask holds 8 rows of one byte.
    static const uint8_t texel[16] = {};
    static const uint8_t mask[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The first pass loses the buffer through a refused zrrInitBuffer, the second through
    // zrrDestroy. Both must leave the same bufferless state.
    for (int how = 0; how < 2; ++how) {
        zrrtest::ResetState();
        ASSERT_EQ(zrrInitBuffer(64, 64), 1);
        if (how == 0)
            EXPECT_EQ(zrrInitBuffer(0, 64), 0);
        else
            zrrDestroy();
        // A texture is set so that the textured triangles below cannot return early for want of
        // one; the missing frame buffer has to stop them.
        zrrSetTexture(texel, 2, 2, 8);
        zrrClear();
        zrrPut(1, 1);
        zrrBitmap1(0, 0, 8, 8, mask);
        zrrBox(0, 0, 63, 63);
        zrrBoxf(0, 0, 63, 63);
        // The calls ending in fg take coordinates measured from the buffer's centre with y
        // upwards, so this range from -5 to 5 would lie inside a 64 x 64 buffer and not be clipped
        // away.
        zrrBoxfg(-5, -5, 5, 5);
        zrrBox3(0, 0, 63, 63, 0.5f);
        zrrBox3f(0, 0, 63, 63, 0.5f);
        zrrBox3fg(-5, -5, 5, 5, 0.5f);
        zrrLine(0, 0, 63, 63);
        zrrLinef(0, 0, 63, 63);
        zrrLinefg(-5, -5, 5, 5);
        zrrLine3(0, 0, 0.5f, 63, 63, 0.5f);
        zrrLine3f(0, 0, 0.5f, 63, 63, 0.5f);
        zrrLine3fg(-5, -5, 0.5f, 5, 5, 0.5f);
        zrrImage2D(0, 0, 64, 64, 2, 2, 32, texel);
        zrrImage2D3(0, 0, 64, 64, 0.5f, 2, 2, 32, texel);
        zrrTriangle(0, 0, 63, 0, 0, 63);
        zrrTrianglef(0, 0, 63, 0, 0, 63);
        zrrTrianglefg(-5, -5, 5, -5, 0, 5);
        zrrTriangle3(0, 0, 0.5f, 63, 0, 0.5f, 0, 63, 0.5f);
        zrrTriangle3f(0, 0, 0.5f, 63, 0, 0.5f, 0, 63, 0.5f);
        zrrTriangle3fg(-5, -5, 0.5f, 5, -5, 0.5f, 0, 5, 0.5f);
        zrrTrianglec(0, 0, ~0u, 63, 0, ~0u, 0, 63, ~0u);
        zrrTrianglecf(0, 0, ~0u, 63, 0, ~0u, 0, 63, ~0u);
        zrrTrianglecfg(-5, -5, ~0u, 5, -5, ~0u, 0, 5, ~0u);
        zrrTrianglet(0, 0, 0, 0, 63, 0, 1, 0, 0, 63, 0, 1);
        zrrTriangletf(0, 0, 0, 0, 63, 0, 1, 0, 0, 63, 0, 1);
        zrrTriangletfg(-5, -5, 0, 0, 5, -5, 1, 0, 0, 5, 0, 1);
        zrrTrianglect(0, 0, ~0u, 0, 0, 63, 0, ~0u, 1, 0, 0, 63, ~0u, 0, 1);
        zrrTrianglectf(0, 0, ~0u, 0, 0, 63, 0, ~0u, 1, 0, 0, 63, ~0u, 0, 1);
        zrrTrianglectfg(-5, -5, ~0u, 0, 0, 5, -5, ~0u, 1, 0, 0, 5, ~0u, 0, 1);
        zrrTriangle3c(0, 0, 0.5f, ~0u, 63, 0, 0.5f, ~0u, 0, 63, 0.5f, ~0u);
        zrrTriangle3cf(0, 0, 0.5f, ~0u, 63, 0, 0.5f, ~0u, 0, 63, 0.5f, ~0u);
        zrrTriangle3cfg(-5, -5, 0.5f, ~0u, 5, -5, 0.5f, ~0u, 0, 5, 0.5f, ~0u);
        zrrTriangle3t(0, 0, 0.5f, 0, 0, 63, 0, 0.5f, 1, 0, 0, 63, 0.5f, 0, 1);
        zrrTriangle3tf(0, 0, 0.5f, 0, 0, 63, 0, 0.5f, 1, 0, 0, 63, 0.5f, 0, 1);
        zrrTriangle3tfg(-5, -5, 0.5f, 0, 0, 5, -5, 0.5f, 1, 0, 0, 5, 0.5f, 0, 1);
        zrrTriangle3ct(0, 0, 0.5f, ~0u, 0, 0, 63, 0, 0.5f, ~0u, 1, 0, 0, 63, 0.5f, ~0u, 0, 1);
        zrrTriangle3ctf(0, 0, 0.5f, ~0u, 0, 0, 63, 0, 0.5f, ~0u, 1, 0, 0, 63, 0.5f, ~0u, 0, 1);
        zrrTriangle3ctfg(-5, -5, 0.5f, ~0u, 0, 0, 5, -5, 0.5f, ~0u, 1, 0, 0, 5, 0.5f, ~0u, 0, 1);
        int blits = 0;
        // The callback counts its calls through the context pointer, and has no captures because
        // it must convert to a plain function pointer. It would return 1, so the 0 expected from
        // zrrRender can only mean that it was not called.
        ZrrBlitTarget target{[](void* ctx, const ZrrFrame*, int32_t, int32_t, int32_t, int32_t) -> int32_t {
                                 ++*static_cast<int*>(ctx);
                                 return 1;
                             },
                             &blits};
        EXPECT_EQ(zrrRender(&target, 0, 0), 0);
        EXPECT_EQ(blits, 0);
        const ZrrBitmapInfoHeader* header;
        uint8_t* bits;
        EXPECT_EQ(zrrGetDib(&header, &bits), 0);
        EXPECT_EQ(zrrGetZBuffer(), nullptr);
    }
    // Drawing works again after a new buffer.
    ASSERT_EQ(zrrInitBuffer(4, 4), 1);
    zrrSetColor(0xFFFFFFFFu);
    zrrClear();
    EXPECT_EQ(Frame::Get().Pixel(3, 3), 0xFFFFFFu);
}

// The triangle calls' row table is sized from the frame buffer: buffers
// taller than 4096 rows draw their bottom rows like any others.
TEST(FrameBuffer, TrianglesReachTheRowsOfATallBuffer)
{
    const int height = 9000;
    // At 8 bits the tall buffer stays small, and each drawing call leaves its own index: white
    // gives 36*5 + 6*5 + 5 = 215, pure blue gives 5.
    Frame f = MakeFrame(8, 4, height, 0xFF000000u);
    zrrSetColor(0xFFFFFFFFu);  // index 215
    // Two halves of the quad x 0..3, rows 4000 to the bottom (clipped).
    zrrTriangle(0, 4000, 4, 4000, 4, height + 100);
    zrrTriangle(0, 4000, 4, height + 100, 0, height + 100);
    // The vertex-rounding calls, with and without depth, on the last rows.
    zrrTrianglecf(0, 8990, 0xFF0000FFu, 4, 8990, 0xFF0000FFu, 4, 9100, 0xFF0000FFu);  // blue: index 5
    zrrTriangle3cf(0, 8990, 0.5f, 0xFF0000FFu, 4, 9100, 0.5f, 0xFF0000FFu, 0, 9100, 0.5f, 0xFF0000FFu);
    // The check starts ten rows above the quad to catch drawing that begins too early. Vertices at
    // x = 4 fill only up to column 3, as the right edge is exclusive.
    for (int y = 3990; y < height; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t expected = y < 4000 ? 0u : y < 8990 ? 215u : 5u;
            // An assertion that stops at the first wrong pixel avoids thousands of messages if
            // whole rows are missing.
            ASSERT_EQ(f.Pixel(x, y), expected) << x << "," << y;
        }
}

TEST(FrameBuffer, RenderHandsTheFrameAndTargetRectangleToTheBlit)
{
    struct Seen {
        int calls = 0;
        ZrrFrame frame{};
        int x = 0, y = 0, w = 0, h = 0;
    } seen;
    const Frame f = MakeFrame(8, 5, 3, 0xFF00FF00u);
    ZrrBlitTarget target{[](void* ctx, const ZrrFrame* frame, int32_t x, int32_t y, int32_t w, int32_t h) -> int32_t {
                             auto* s = static_cast<Seen*>(ctx);
                             ++s->calls;
                             // The frame description is copied, so the test can look at it after
                             // zrrRender has returned without relying on the pointer's lifetime.
                             s->frame = *frame;
                             s->x = x;
                             s->y = y;
                             s->w = w;
                             s->h = h;
                             return h;
                         },
                         &seen};
    // The callback returns the height it was given, so 3 shows that zrrRender passes the
    // callback's result on to its caller.
    EXPECT_EQ(zrrRender(&target, 10, 20), 3);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.frame.header, f.header);
    EXPECT_EQ(seen.frame.bits, f.bits);
    EXPECT_EQ(seen.frame.colorTable, reinterpret_cast<const uint8_t*>(f.header + 1));
    EXPECT_EQ(seen.frame.width, 5);
    EXPECT_EQ(seen.frame.height, 3);
    EXPECT_EQ(seen.frame.stride, 8);
    EXPECT_EQ(seen.frame.bitsPerPixel, 8);
    EXPECT_EQ((std::vector<int>{seen.x, seen.y, seen.w, seen.h}), (std::vector<int>{10, 20, 5, 3}));

    MakeFrame(32, 2, 2);
    EXPECT_EQ(zrrRender(&target, 0, 0), 2);
    // Without a palette the colour table is null; a blit must not assume that one follows the
    // header.
    EXPECT_EQ(seen.frame.colorTable, nullptr);
    // A null target and a target without a function both make zrrRender return 0.
    EXPECT_EQ(zrrRender(nullptr, 0, 0), 0);
    ZrrBlitTarget empty{nullptr, nullptr};
    EXPECT_EQ(zrrRender(&empty, 0, 0), 0);
}

TEST(FrameBuffer, ADepthChangeWaitsForTheNextBuffer)
{
    // The existing buffer keeps its own pixel format: drawing after
    // zrrSetRenderBpp(8) still writes 24-bit pixels into it.
    Frame f = MakeFrame(24, 4, 2, 0xFF000000u);
    EXPECT_EQ(zrrSetRenderBpp(8), 1);
    // The colour is set after the depth change, so it must be packed for the 24-bit buffer in use
    // and not for the pending 8 bits.
    zrrSetColor(0xFF123456u);
    zrrBox(0, 0, 3, 1);
    EXPECT_EQ(f.Pixel(3, 1), 0x123456u);
    ASSERT_EQ(zrrInitBuffer(4, 2), 1);
    EXPECT_EQ(Frame::Get().bpp, 8);
}

TEST(FrameBuffer, TexturesThatCannotDescribeTheirRowsAreRefused)
{
    // A refused texture leaves the one set before: here a red 1 x 1 texel.
    static const uint8_t red[4] = {0, 0, 255, 255};
    static const uint8_t other[64] = {};
    struct Case {
        // A texel takes four bytes, so a row of 4 needs a stride of at least 16 in absolute value;
        // 15, -15 and 0 fall short. The first three cases fail on the size alone.
        int width, height, stride;
    } bad[] = {{0, 4, 16}, {4, 0, 16}, {-4, 4, 16}, {4, 4, 15}, {4, 4, -15}, {4, 4, 0}};
    for (const Case& c : bad) {
        const Frame f = MakeFrame(24, 4, 4);
        zrrSetColor(0xFFFFFFFFu);
        // The red texture is set again in each round. The refused one holds only zeros, so it
        // could not produce the red pixel expected below.
        zrrSetTexture(red, 1, 1, 4);
        zrrSetTexture(other, c.width, c.height, c.stride);
        zrrSetAlphaMap(other, c.width, c.height, c.stride < 0 ? -1 : 0);  // refused too: alpha map stays absent
        zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
        EXPECT_EQ(f.Pixel(0, 0), 0xFF0000u) << c.width << "x" << c.height << " stride " << c.stride;
    }
    // A negative stride whose length covers the row is a bottom-up texture.
    const uint8_t twoRows[8] = {0, 255, 0, 255, 255, 0, 0, 255};  // row 0 green, row 1 blue
    const Frame f = MakeFrame(24, 4, 4);
    zrrSetColor(0xFFFFFFFFu);
    // The pointer names row 0, which is the last row in memory; adding the stride of -4 reaches
    // row 1 at the start of the array. All texture coordinates are 0, so the triangle samples row
    // 0.
    zrrSetTexture(twoRows + 4, 1, 2, -4);  // row 0 is the blue one
    zrrTrianglet(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
    EXPECT_EQ(f.Pixel(0, 0), 0x0000FFu);
}

TEST(FrameBuffer, SettingsSurviveInitAndDestroy)
{
    zrrtest::ResetState();
    zrrSetColor(0x12345678u);
    zrrSetRenderBpp(32);
    ASSERT_EQ(zrrInitBuffer(2, 2), 1);
    zrrDestroy();
    zrrDestroy();  // harmless twice
    // The getter returns the full 32-bit colour as it was set, not a value packed for some depth.
    EXPECT_EQ(zrrGetColor(), 0x12345678u);
    ASSERT_EQ(zrrInitBuffer(2, 2), 1);
    EXPECT_EQ(Frame::Get().bpp, 32);
}

}  // namespace
