// The library's one drawing state, the per-row edge table of the triangle
// calls and the small numeric helpers that every drawing call shares.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "rasterizer/dib_stream.h"

namespace zrr {

// Coordinates beyond this many pixels are refused or clipped before any
// integer product is formed, so that edge and line arithmetic stays inside
// 64 bits and spans inside 32.
constexpr int32_t kCoordLimit = 1 << 30;
constexpr float kCoordLimitF = 1073741824.0f;

// Limits of zrrInitBuffer: the edge table's x values are meaningful within
// +-32767, and Linux overcommits, so the budget is checked by size up front.
constexpr int32_t kMaxDimension = 32767;
constexpr int64_t kMaxPixels = int64_t(1) << 27;

// One row of the triangle calls' edge table: the span's end pixels and the
// values that belong to each end. Each side's values are written together
// with that side's x, so they always belong to the edge that produced it.
struct ScanRow {
    int32_t leftX;
    int32_t rightX;
    float leftZ;
    float rightZ;
    float leftC[4];  // B, G, R, A, 0..255
    float rightC[4];
    float leftU, leftV;
    float rightU, rightV;
};

constexpr int32_t kLeftReset = INT32_MAX;
constexpr int32_t kRightReset = INT32_MIN;

// Repeat wrapping of a texel index into 0..size-1 (the remainder taken
// non-negative) without a division: the index is moved by a multiple of the
// size to a non-negative 32-bit value and multiplied by 2^64 / size rounded
// up, which gives the remainder exactly for every 32-bit dividend and size.
// Texture repeats are common, and each texel that enters a new repeat needs
// one.
struct TexelWrap {
    uint32_t size;
    uint32_t offset;   // the least multiple of size >= 2^30
    uint64_t inverse;  // wraps to 0 for size 1, whose remainder is always 0

    static constexpr TexelWrap Of(int32_t s)
    {
        const uint32_t n = static_cast<uint32_t>(s);
        return {n, ((uint32_t(1) << 30) + n - 1) / n * n, ~uint64_t(0) / n + 1};
    }
    // For indices strictly within +-2^30.
    uint32_t operator()(int32_t i) const
    {
        const uint32_t a = static_cast<uint32_t>(i) + offset;
        return static_cast<uint32_t>(static_cast<unsigned __int128>(inverse * a) * size >> 64);
    }
};

struct RasterState {
    DibStream* frameBuffer;
    float* zBuffer;
    uint32_t color;
    uint16_t color16;
    uint8_t color8;
    int32_t zBufferEnabled;
    int32_t zTestEnabled;
    int32_t alphaEnabled;
    int32_t bitsPerPixel;  // depth of the next frame buffer
    float zClearValue;

    // The frame buffer as it exists; `bits` is null whenever there is none,
    // and every drawing call checks it first.
    int32_t frameBpp;
    int32_t width, height, maxX, maxY;
    float widthF, heightF, maxXF, maxYF, centerX, centerY;
    int32_t stride;
    uint8_t* bits;
    int32_t zTestActive;

    const uint8_t* texture;
    int32_t textureWidth, textureHeight, textureStride;
    const uint8_t* alphaMap;
    int32_t alphaMapWidth, alphaMapHeight, alphaMapStride;
    // The wraps of the sizes above, formed when they are set.
    TexelWrap textureWrapU, textureWrapV, alphaMapWrapU, alphaMapWrapV;

    // Sized from the frame buffer by zrrInitBuffer; only grows.
    ScanRow* scanTable;
    size_t scanCapacity;

    // The rows a drawing call may write: the whole frame, or one band of it
    // when the kept calls are drawn band by band. A call gives every row of
    // its band the same pixels and depths as drawn over the whole frame.
    int32_t bandTop, bandBottom;
};

extern RasterState g_state;
extern const uint8_t kDefaultTexel[4];

// Packs the current colour again (after the depth changed).
void RepackColor();

inline bool HasFrame() { return g_state.bits != nullptr; }

// Rounds to nearest, halves to even (the default rounding mode). Callers
// keep the value inside the int32 range.
inline int32_t RoundF(float v) { return static_cast<int32_t>(std::lrintf(v)); }

inline int32_t ClampByte(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Palette index of a colour in the 6x6x6 cube of the 8-bit colour table.
inline uint8_t CubeIndex(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint8_t>(36 * (r / 43) + 6 * (g / 43) + b / 43);
}

inline uint16_t Pack555(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// The colour and its packed forms at 8 and 16 bits, always set together.
inline void SetPackedColor(RasterState& st, uint32_t color)
{
    const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    st.color = color;
    st.color8 = CubeIndex(r, g, b);
    st.color16 = Pack555(r, g, b);
}

// The "fg" calls' centre transform, each sum in single precision.
inline float CentreX(float x) { return g_state.centerX + x; }
inline float CentreY(float y) { return g_state.centerY - y; }

// A float coordinate that may be rounded to an int32 without overflow.
inline bool InLimit(float v) { return std::fabs(v) <= kCoordLimitF; }

}  // namespace zrr
