// The state record and the calls that only set or read it: colour, the
// three enables, texture and alpha map.
#include "rasterizer/raster_state.h"

#include "rasterizer/bands.h"
#include "rasterizer/zrrend.h"

namespace zrr {

alignas(4) const uint8_t kDefaultTexel[4] = {0xFF, 0xFF, 0xFF, 0xFF};

constinit RasterState g_state = {
    .frameBuffer = nullptr,
    .zBuffer = nullptr,
    .color = 0xFF000000u,
    .color16 = 0,
    .color8 = 0,
    .zBufferEnabled = 1,
    .zTestEnabled = 1,
    .alphaEnabled = 0,
    .bitsPerPixel = 24,
    .zClearValue = 1.0f,
    .frameBpp = 0,
    .width = 0, .height = 0, .maxX = -1, .maxY = -1,
    .widthF = 0, .heightF = 0, .maxXF = -1, .maxYF = -1, .centerX = 0, .centerY = 0,
    .stride = 0,
    .bits = nullptr,
    .zTestActive = 1,
    .texture = kDefaultTexel,
    .textureWidth = 1, .textureHeight = 1, .textureStride = 4,
    .alphaMap = kDefaultTexel,
    .alphaMapWidth = 1, .alphaMapHeight = 1, .alphaMapStride = 1,
    .textureWrapU = TexelWrap::Of(1), .textureWrapV = TexelWrap::Of(1),
    .alphaMapWrapU = TexelWrap::Of(1), .alphaMapWrapV = TexelWrap::Of(1),
    .scanTable = nullptr,
    .scanCapacity = 0,
    .bandTop = 0,
    .bandBottom = -1,
};

namespace {

// Both packed forms are kept current whatever the depth, so that a depth
// change can never leave a stale index or word behind.
void PackColor(uint32_t color) { SetPackedColor(g_state, color); }

// Out-of-range components would spill into the neighbouring channels when
// OR-ed together, so each byte is clamped; in range this is round(c x 255).
uint32_t ComponentByte(float c)
{
    const float v = c * 255.0f;
    if (!(v > 0.0f))
        return 0;  // also NaN
    if (v >= 255.0f)
        return 255;
    return static_cast<uint32_t>(RoundF(v));
}

}  // namespace

void RepackColor() { PackColor(g_state.color); }

}  // namespace zrr

using namespace zrr;

extern "C" {

ZRR_API void zrrSetColor(uint32_t color) { PackColor(color); }

ZRR_API void zrrSetColorf(float r, float g, float b)
{
    PackColor(0xFF000000u | (ComponentByte(r) << 16) | (ComponentByte(g) << 8) | ComponentByte(b));
}

ZRR_API void zrrSetColor4f(float r, float g, float b, float a)
{
    PackColor((ComponentByte(a) << 24) | (ComponentByte(r) << 16) | (ComponentByte(g) << 8) | ComponentByte(b));
}

ZRR_API uint32_t zrrGetColor(void) { return g_state.color; }

ZRR_API void zrrZBufferEnable(int32_t on)
{
    g_state.zBufferEnabled = on != 0;
    KeptStateChanged();
}

ZRR_API void zrrZTestEnable(int32_t on)
{
    g_state.zTestEnabled = on != 0;
    if (g_state.zBuffer)
        g_state.zTestActive = g_state.zTestEnabled;
    KeptStateChanged();
}

ZRR_API void zrrAlphaEnable(int32_t on)
{
    g_state.alphaEnabled = on != 0;
    KeptStateChanged();
}

// A texture or alpha map whose size or stride cannot describe its rows would
// make the span writers divide by zero or read outside it: such a call
// changes nothing.
ZRR_API void zrrSetTexture(const void* data, int32_t width, int32_t height, int32_t stride)
{
    if (!data) {
        data = kDefaultTexel;
        width = height = 1;
        stride = 4;
    }
    const int64_t absStride = stride < 0 ? -int64_t(stride) : int64_t(stride);
    if (width <= 0 || height <= 0 || absStride < int64_t(width) * 4)
        return;
    g_state.texture = static_cast<const uint8_t*>(data);
    g_state.textureWidth = width;
    g_state.textureHeight = height;
    g_state.textureStride = stride;
    g_state.textureWrapU = TexelWrap::Of(width);
    g_state.textureWrapV = TexelWrap::Of(height);
    KeptStateChanged();
}

ZRR_API void zrrSetAlphaMap(const void* data, int32_t width, int32_t height, int32_t stride)
{
    if (!data) {
        data = kDefaultTexel;
        width = height = stride = 1;
    }
    const int64_t absStride = stride < 0 ? -int64_t(stride) : int64_t(stride);
    if (width <= 0 || height <= 0 || absStride < int64_t(width))
        return;
    g_state.alphaMap = static_cast<const uint8_t*>(data);
    g_state.alphaMapWidth = width;
    g_state.alphaMapHeight = height;
    g_state.alphaMapStride = stride;
    g_state.alphaMapWrapU = TexelWrap::Of(width);
    g_state.alphaMapWrapV = TexelWrap::Of(height);
    KeptStateChanged();
}

}  // extern "C"
