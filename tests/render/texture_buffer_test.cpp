/*
 * Checks the size, byte order and contents of the texel buffers made from a colour image, an alpha
 * map or both. MakeImage fills a source with values computed from the pixel's position, so a wrong
 * row, column or channel shows as a wrong number. The tests own the buffers they get back and free
 * them with HeapFreeBytes.
 */
#include "render/texture_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "image/dib_stream.h"
#include "platform/memory.h"
#include "settings/settings_record.h"

namespace {

class TextureBufferTest : public ::testing::Test {
protected:
    void SetUp() override { gIniInfo.SetDefaults(); }
    void TearDown() override
    {
        StopFailingAllocations();
        // The sink one test installs refers to a vector local to that test, so it has to go before
        // anything prints again.
        SetDebugPrintSink({});
    }
};

// A top-down image whose pixel (x, y) holds x, y, x + y and 200 (B, G, R,
// A) at 32 bits, or x + 3y at 8 bits.
void MakeImage(DibStream& image, int width, int height, int bitCount)
{
    // The negative height makes row 0 the top one, so y counts downwards as in the texel buffers.
    ASSERT_TRUE(image.Create(width, -height, bitCount));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.GetBits() + size_t(y) * image.GetStride();
        for (int x = 0; x < width; ++x) {
            if (bitCount == 32) {
                row[x * 4 + 0] = uint8_t(x);
                row[x * 4 + 1] = uint8_t(y);
                row[x * 4 + 2] = uint8_t(x + y);
                row[x * 4 + 3] = 200;
            } else {
                row[x] = uint8_t(x + 3 * y);
            }
        }
    }
}

TEST_F(TextureBufferTest, SizesFollowTheDeviceRules)
{
    EXPECT_EQ(NextTextureSize(100, 64), 128);
    EXPECT_EQ(NextTextureSize(10, 64), 64);
    EXPECT_EQ(NextTextureSize(9000, 64), 4096);
    struct Case {
        int width, height;
        bool npot;
        int w, h;
    };
    // Without npot a side goes up to a power of two: 100 becomes 128, 300 becomes 512. With npot
    // 100 stays, but 40 still becomes 64, the least side. 5000 ends at 1024 although the limit
    // passed is 8192.
    const Case cases[] = {
        {100, 100, false, 128, 128},
        {100, 100, true, 100, 100},
        {40, 40, false, 64, 64},
        {40, 40, true, 64, 64},
        {5000, 300, false, 1024, 512},
    };
    for (const Case& c : cases) {
        DibStream image;
        MakeImage(image, c.width, c.height, 32);
        int w = 0, h = 0;
        uint8_t* texels = CreateRGBATextureBuffer(&image, nullptr, w, h, 8192, c.npot);
        ASSERT_NE(texels, nullptr);
        EXPECT_EQ(w, c.w) << c.width << "x" << c.height << " npot " << c.npot;
        EXPECT_EQ(h, c.h) << c.width << "x" << c.height << " npot " << c.npot;
        HeapFreeBytes(texels);
    }
    DibStream image;
    MakeImage(image, 300, 300, 32);
    int w = 0, h = 0;
    // 300 would round up to 512; the limit of 256 wins.
    uint8_t* texels = CreateBGRATextureBuffer(&image, nullptr, w, h, 256, false);
    EXPECT_EQ(w, 256) << "the device limit";
    HeapFreeBytes(texels);
    EXPECT_EQ(CreateRGBATextureBuffer(nullptr, nullptr, w, h, 1024, false), nullptr);
}

TEST_F(TextureBufferTest, NearestNeighbourStretchAndByteOrders)
{
    DibStream color, alpha;
    MakeImage(color, 100, 7, 32);
    MakeImage(alpha, 9, 5, 8);
    int w = 0, h = 0;
    uint8_t* rgba = CreateRGBATextureBuffer(&color, &alpha, w, h, 4096, false);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 64);
    uint8_t* bgra = CreateBGRATextureBuffer(&color, nullptr, w, h, 4096, false);
    ASSERT_NE(bgra, nullptr);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            // Integer division rounds down to a source pixel: j = 127 gives 12700 / 128 = 99, the
            // last column, and i = 63 gives 441 / 64 = 6, the last row.
            const int x = j * 100 / w, y = i * 7 / h;
            const uint8_t* t = rgba + (size_t(i) * w + j) * 4;
            ASSERT_EQ(t[0], uint8_t(x + y)) << j << "," << i;
            ASSERT_EQ(t[1], uint8_t(y));
            ASSERT_EQ(t[2], uint8_t(x));
            // The map is stretched from its own 9 by 5 grid and replaces the 200 of the colour
            // image: the last texel reads 8 + 3 * 4 = 20.
            ASSERT_EQ(t[3], uint8_t(j * 9 / w + 3 * (i * 5 / h))) << "alpha from its own image";
            const uint8_t* b = bgra + (size_t(i) * w + j) * 4;
            ASSERT_EQ(b[0], uint8_t(x));
            ASSERT_EQ(b[2], uint8_t(x + y));
            ASSERT_EQ(b[3], 200);
        }
    HeapFreeBytes(rgba);
    HeapFreeBytes(bgra);
}

TEST_F(TextureBufferTest, AnAlphaMapAloneGivesWhiteTexelsAndShortageIsReported)
{
    DibStream alpha;
    MakeImage(alpha, 64, 64, 8);
    int w = 0, h = 0;
    uint8_t* texels = CreateRGBATextureBuffer(nullptr, &alpha, w, h, 1024, false);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(texels[0], 255);
    EXPECT_EQ(texels[2], 255);
    // A 64 by 64 map is not stretched, so texel (5, 2) is pixel (5, 2), which holds 5 + 3 * 2 =
    // 11.
    EXPECT_EQ(texels[(64 * 2 + 5) * 4 + 3], 5 + 6);
    HeapFreeBytes(texels);

    std::vector<std::pair<std::wstring, int>> log;
    SetDebugPrintSink([&](const wchar_t* text, int quiet) { log.emplace_back(text, quiet); });
    FailAllocationsAfter(0, 1);
    EXPECT_EQ(CreateBGRATextureBuffer(nullptr, &alpha, w, h, 1024, false), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], std::make_pair(std::wstring(L"MMapping::CreateBGRATextureBuffer() : not enough memory."), 1));
}

} // namespace
