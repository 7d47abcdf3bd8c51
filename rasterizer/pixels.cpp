// Single pixels, 1-bit masks and filled boxes in the current colour.
#include <algorithm>

#include "rasterizer/bands.h"
#include "rasterizer/pixel_write.h"
#include "rasterizer/zrrend.h"

namespace zrr {
namespace {

// Clips one axis of a box: false when both ends lie beyond the same edge.
bool ClipAxis(int32_t& a, int32_t& b, int32_t maxV)
{
    if (a < 0 && b < 0)
        return false;
    a = std::max(a, 0);
    b = std::max(b, 0);
    if (a > maxV && b > maxV)
        return false;
    a = std::min(a, maxV);
    b = std::min(b, maxV);
    if (a > b)
        std::swap(a, b);
    return true;
}

// Box corners beyond the coordinate limit lie outside any frame buffer, so
// clamping them before rounding changes no pixel.
bool RoundCorner(float v, int32_t& out)
{
    if (v != v)
        return false;
    out = RoundF(std::clamp(v, -kCoordLimitF, kCoordLimitF));
    return true;
}

bool RoundBox(float x1, float y1, float x2, float y2, int32_t out[4])
{
    return RoundCorner(x1, out[0]) && RoundCorner(y1, out[1]) && RoundCorner(x2, out[2]) && RoundCorner(y2, out[3]);
}

// The library's own boxes, drawn now or kept for the bands.
void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (Keeping())
        KeepBox(x1, y1, x2, y2);
    else
        FillBox(g_state, x1, y1, x2, y2);
}

void BoxZ(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z)
{
    if (Keeping())
        KeepBoxZ(x1, y1, x2, y2, z);
    else
        FillBoxZ(g_state, x1, y1, x2, y2, z);
}

}  // namespace

void FillBox(const RasterState& st, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!ClipAxis(x1, x2, st.maxX) || !ClipAxis(y1, y2, st.maxY))
        return;
    y1 = std::max(y1, st.bandTop);
    y2 = std::min(y2, st.bandBottom);
    const PackedColor c = PackedColor::Of(st);
    ByDepth(st.frameBpp, [&]<int Bpp>() {
        for (int32_t y = y1; y <= y2; ++y)
            FillRun<Bpp>(PixelAt(st, x1, y, Bpp / 8), int64_t(x2) - x1 + 1, c);
    });
}

void FillBoxZ(const RasterState& st, int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z)
{
    if (!st.zTestEnabled || !st.zBuffer) {
        FillBox(st, x1, y1, x2, y2);
        return;
    }
    if (!ClipAxis(x1, x2, st.maxX) || !ClipAxis(y1, y2, st.maxY))
        return;
    y1 = std::max(y1, st.bandTop);
    y2 = std::min(y2, st.bandBottom);
    const PackedColor c = PackedColor::Of(st);
    ByDepth(st.frameBpp, [&]<int Bpp>() {
        for (int32_t y = y1; y <= y2; ++y) {
            uint8_t* p = PixelAt(st, x1, y, Bpp / 8);
            float* zp = st.zBuffer + int64_t(y) * st.width + x1;
            for (int32_t x = x1; x <= x2; ++x, p += Bpp / 8, ++zp) {
                if (z <= *zp) {
                    PutPacked<Bpp>(p, c);
                    *zp = z;
                }
            }
        }
    });
}

}  // namespace zrr

using namespace zrr;

extern "C" {

ZRR_API void zrrPut(int32_t x, int32_t y)
{
    const RasterState& st = g_state;
    if (!HasFrame() || x < 0 || y < 0 || x >= st.width || y >= st.height)
        return;
    // Inside the frame, the one-pixel box is the pixel.
    if (Keeping()) {
        KeepBox(x, y, x, y);
        return;
    }
    const PackedColor c = PackedColor::Of(st);
    ByDepth(st.frameBpp, [&]<int Bpp>() { PutPacked<Bpp>(PixelAt(st, x, y, Bpp / 8), c); });
}

ZRR_API void zrrBitmap1(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* bits)
{
    const RasterState& st = g_state;
    if (!HasFrame() || !bits || width <= 0 || height <= 0)
        return;
    const int64_t rowBytes = (int64_t(width) + 7) / 8;
    // Only the rows and columns that land inside the frame buffer are read.
    const int64_t i0 = std::max<int64_t>(0, -int64_t(y)), i1 = std::min<int64_t>(height, int64_t(st.height) - y);
    const int64_t j0 = std::max<int64_t>(0, -int64_t(x)), j1 = std::min<int64_t>(width, int64_t(st.width) - x);
    if (i0 >= i1 || j0 >= j1)
        return;
    // The mask is the caller's only for this call: drawn now, after the
    // kept calls.
    DrawKept();
    const PackedColor c = PackedColor::Of(st);
    ByDepth(st.frameBpp, [&]<int Bpp>() {
        for (int64_t i = i0; i < i1; ++i) {
            const uint8_t* row = bits + i * rowBytes;
            uint8_t* p = PixelAt(st, x + j0, y + i, Bpp / 8);
            for (int64_t j = j0; j < j1; ++j, p += Bpp / 8)
                if (row[j >> 3] & (1u << (j & 7)))
                    PutPacked<Bpp>(p, c);
        }
    });
}

ZRR_API void zrrBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (HasFrame())
        Box(x1, y1, x2, y2);
}

ZRR_API void zrrBoxf(float x1, float y1, float x2, float y2)
{
    int32_t c[4];
    if (HasFrame() && RoundBox(x1, y1, x2, y2, c))
        Box(c[0], c[1], c[2], c[3]);
}

ZRR_API void zrrBoxfg(float x1, float y1, float x2, float y2)
{
    zrrBoxf(CentreX(x1), CentreY(y1), CentreX(x2), CentreY(y2));
}

ZRR_API void zrrBox3(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z)
{
    if (HasFrame())
        BoxZ(x1, y1, x2, y2, z);
}

ZRR_API void zrrBox3f(float x1, float y1, float x2, float y2, float z)
{
    int32_t c[4];
    if (HasFrame() && RoundBox(x1, y1, x2, y2, c))
        BoxZ(c[0], c[1], c[2], c[3], z);
}

ZRR_API void zrrBox3fg(float x1, float y1, float x2, float y2, float z)
{
    zrrBox3f(CentreX(x1), CentreY(y1), CentreX(x2), CentreY(y2), z);
}

}  // extern "C"
