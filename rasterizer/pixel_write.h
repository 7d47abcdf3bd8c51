// Writing the current colour into frame-buffer pixels, one or a run, in the
// frame buffer's format. Shared by pixels, boxes, lines and flat spans.
#pragma once

#include <cstdint>
#include <cstring>

#include "rasterizer/raster_state.h"

namespace zrr {

// The current colour as stored at each depth: the palette index at 8, the
// 5-5-5 word at 16, B, G, R at 24 and all four bytes at 32.
struct PackedColor {
    uint8_t index;
    uint16_t word;
    uint8_t b, g, r;
    uint32_t full;

    static PackedColor Of(const RasterState& st)
    {
        return {st.color8, st.color16, static_cast<uint8_t>(st.color), static_cast<uint8_t>(st.color >> 8),
                static_cast<uint8_t>(st.color >> 16), st.color};
    }
};

template <int Bpp>
inline void PutPacked(uint8_t* p, const PackedColor& c)
{
    if constexpr (Bpp == 8) {
        *p = c.index;
    } else if constexpr (Bpp == 16) {
        std::memcpy(p, &c.word, 2);
    } else if constexpr (Bpp == 24) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    } else {
        std::memcpy(p, &c.full, 4);
    }
}

// n pixels from p to the right; whole words where the format allows.
template <int Bpp>
inline void FillRun(uint8_t* p, int64_t n, const PackedColor& c)
{
    if constexpr (Bpp == 8) {
        std::memset(p, c.index, static_cast<size_t>(n));
    } else if constexpr (Bpp == 16) {
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(p + 2 * i, &c.word, 2);
    } else if constexpr (Bpp == 24) {
        // Four pixels are three aligned words of one repeating pattern.
        uint8_t pattern[12];
        for (int i = 0; i < 4; ++i) {
            pattern[3 * i] = c.b;
            pattern[3 * i + 1] = c.g;
            pattern[3 * i + 2] = c.r;
        }
        int64_t i = 0;
        for (; i + 4 <= n; i += 4)
            std::memcpy(p + 3 * i, pattern, 12);
        for (; i < n; ++i)
            std::memcpy(p + 3 * i, pattern, 3);
    } else {
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(p + 4 * i, &c.full, 4);
    }
}

inline uint8_t* PixelAt(const RasterState& st, int64_t x, int64_t y, int bytesPerPixel)
{
    return st.bits + y * st.stride + x * bytesPerPixel;
}

// Runs a functor templated on the frame buffer's depth.
template <class F>
inline void ByDepth(int bpp, F&& f)
{
    switch (bpp) {
    case 8: f.template operator()<8>(); break;
    case 16: f.template operator()<16>(); break;
    case 24: f.template operator()<24>(); break;
    case 32: f.template operator()<32>(); break;
    default: break;
    }
}

}  // namespace zrr
