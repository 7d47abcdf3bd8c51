// Helpers shared by the rasterizer tests: a known library state, and reading
// pixels and depths back through zrrGetDib and zrrGetZBuffer.
#pragma once

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "rasterizer/zrrend.h"

namespace zrrtest {

// The library keeps one global state for the process: every test starts
// from the defaults that loading gives.
inline void ResetState()
{
    zrrDestroy();
    zrrSetColor(0xFF000000u);
    zrrZBufferEnable(1);
    zrrZTestEnable(1);
    zrrAlphaEnable(0);
    zrrSetRenderBpp(24);
    zrrSetTexture(nullptr, 0, 0, 0);
    zrrSetAlphaMap(nullptr, 0, 0, 0);
}

struct Frame {
    const ZrrBitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    int width = 0, height = 0, stride = 0, bpp = 0;

    static Frame Get()
    {
        Frame f;
        if (zrrGetDib(&f.header, &f.bits) != 1)
            return f;
        f.width = f.header->biWidth;
        f.height = -f.header->biHeight;
        f.bpp = f.header->biBitCount;
        f.stride = ((f.width * f.bpp + 31) / 32) * 4;
        return f;
    }
    uint8_t* At(int x, int y) const { return bits + size_t(y) * stride + size_t(x) * (bpp / 8); }
    // The pixel as an integer: the index, the 16-bit word, B | G << 8 | R << 16
    // (| A << 24 at 32 bits).
    uint32_t Pixel(int x, int y) const
    {
        uint32_t v = 0;
        std::memcpy(&v, At(x, y), size_t(bpp / 8));
        return v;
    }
    float Depth(int x, int y) const { return zrrGetZBuffer()[size_t(y) * width + x]; }
};

// A cleared frame buffer of the given depth, size and background.
inline Frame MakeFrame(int bpp, int width, int height, uint32_t background = 0xFF000000u, bool zBuffer = true)
{
    ResetState();
    zrrZBufferEnable(zBuffer ? 1 : 0);
    EXPECT_EQ(zrrSetRenderBpp(bpp), 1);
    EXPECT_EQ(zrrInitBuffer(width, height), 1);
    zrrSetColor(background);
    zrrClear();
    return Frame::Get();
}

}  // namespace zrrtest
