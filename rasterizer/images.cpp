// 24- and 32-bit images stretched into a box by nearest-neighbour sampling,
// right and bottom edges exclusive, with an optional single depth.
#include <algorithm>

#include "rasterizer/bands.h"
#include "rasterizer/pixel_write.h"
#include "rasterizer/zrrend.h"

namespace zrr {
namespace {

// Start of the walk along one axis after clipping the near side to 0: the
// source index of the first visible destination pixel and the accumulator.
// Exact in 64 bits for any int32 box, where 32-bit products would overflow.
void ClipStart(int64_t& d1, int64_t size, int64_t dSize, int64_t& first, int64_t& acc)
{
    first = 0;
    acc = 0;
    if (d1 < 0) {
        const int64_t offset = -d1 * size;
        first = offset / dSize;
        acc = offset % dSize;
        d1 = 0;
    }
}

template <int Bpp, bool WithDepth, bool AlphaFromDepthCall>
void Blit(int64_t x1, int64_t y1, int64_t x2, int64_t y2, float z, int64_t width, int64_t height, int srcBpp,
          const uint8_t* data)
{
    const RasterState& st = g_state;
    const int64_t dw = x2 - x1, dh = y2 - y1;
    const int64_t srcRow = srcBpp == 24 ? (3 * width + 3) & ~int64_t(3) : 4 * width;
    const int srcPixel = srcBpp / 8;
    int64_t col0, colAcc0, row, rowAcc;
    ClipStart(x1, width, dw, col0, colAcc0);
    ClipStart(y1, height, dh, row, rowAcc);
    x2 = std::min<int64_t>(x2, st.width);
    y2 = std::min<int64_t>(y2, st.height);
    for (int64_t y = y1; y < y2; ++y) {
        const uint8_t* srcLine = data + row * srcRow;
        uint8_t* p = PixelAt(st, x1, y, Bpp / 8);
        float* zp = WithDepth ? st.zBuffer + y * st.width + x1 : nullptr;
        int64_t col = col0, acc = colAcc0;
        for (int64_t x = x1; x < x2; ++x, p += Bpp / 8) {
            const uint8_t* s = srcLine + col * srcPixel;
            bool draw = true;
            if constexpr (WithDepth) {
                draw = z <= *zp;
                if (draw)
                    *zp = z;
                ++zp;
            }
            if (draw) {
                if constexpr (Bpp == 16) {
                    const uint16_t w = Pack555(s[2], s[1], s[0]);
                    std::memcpy(p, &w, 2);
                } else {
                    p[0] = s[0];
                    p[1] = s[1];
                    p[2] = s[2];
                    if constexpr (Bpp == 32) {
                        if (srcBpp == 32)
                            p[3] = s[3];
                        else if (AlphaFromDepthCall)
                            p[3] = 255;
                    }
                }
            }
            acc += width;
            if (acc >= dw) {
                col += acc / dw;
                acc %= dw;
            }
        }
        rowAcc += height;
        if (rowAcc >= dh) {
            row += rowAcc / dh;
            rowAcc %= dh;
        }
    }
}

void DrawImage(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, const float* z, int32_t width, int32_t height,
               int32_t bitsPerPixel, const void* data)
{
    const RasterState& st = g_state;
    if (!HasFrame() || !data || width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return;
    int64_t x1 = std::min(ax1, ax2), x2 = std::max(ax1, ax2);
    int64_t y1 = std::min(ay1, ay2), y2 = std::max(ay1, ay2);
    if (x1 == x2 || y1 == y2 || x1 >= st.width || x2 < 0 || y1 >= st.height || y2 < 0)
        return;
    // The image is the caller's only for this call: drawn now, after the
    // kept calls.
    DrawKept();
    const auto* src = static_cast<const uint8_t*>(data);
    // Without a Z buffer the depth call draws untested (the other depth-taking
    // calls do the same).
    const bool depth = z && st.zBuffer;
    const float zv = z ? *z : 0.0f;
    ByDepth(st.frameBpp, [&]<int Bpp>() {
        if constexpr (Bpp != 8) {
            if (depth)
                Blit<Bpp, true, true>(x1, y1, x2, y2, zv, width, height, bitsPerPixel, src);
            else if (z)
                Blit<Bpp, false, true>(x1, y1, x2, y2, zv, width, height, bitsPerPixel, src);
            else
                Blit<Bpp, false, false>(x1, y1, x2, y2, zv, width, height, bitsPerPixel, src);
        }
    });
}

}  // namespace
}  // namespace zrr

using namespace zrr;

extern "C" {

ZRR_API void zrrImage2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t height,
                        int32_t bitsPerPixel, const void* data)
{
    DrawImage(x1, y1, x2, y2, nullptr, width, height, bitsPerPixel, data);
}

ZRR_API void zrrImage2D3(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z, int32_t width, int32_t height,
                         int32_t bitsPerPixel, const void* data)
{
    DrawImage(x1, y1, x2, y2, &z, width, height, bitsPerPixel, data);
}

}  // extern "C"
