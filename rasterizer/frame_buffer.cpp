// The frame buffer's life: depth, making and freeing it with its Z buffer,
// clearing, and handing it out (blit, bitmap, Z buffer).
#include <cstdlib>
#include <cstring>

#include "rasterizer/bands.h"
#include "rasterizer/large_block.h"
#include "rasterizer/raster_state.h"
#include "rasterizer/zrrend.h"

namespace zrr {
namespace {

// Owns the single frame the library draws into and keeps g_state in step with it. zrrInitBuffer
// drops the old buffers, gets the scan table, the bitmap and, if enabled, the Z buffer, and then
// publishes them in g_state for the drawing code. Drawing may be kept for later, so the calls that
// hand out pixels or depths run DrawKept first. g_frame owns the pixels while g_state holds bare
// pointers to them, so both must be set and cleared together.
DibStream g_frame;

void DropBuffers()
{
    DropKept();
    g_frame.Free();
    std::free(g_state.zBuffer);
    g_state.frameBuffer = nullptr;
    g_state.zBuffer = nullptr;
    g_state.bits = nullptr;
    g_state.zTestActive = 0;
    // A band from 0 to -1 holds no row, so band-limited drawing finds nothing to write.
    g_state.bandTop = 0;
    g_state.bandBottom = -1;
}

// The triangle calls walk edges into one row per frame-buffer row.
bool ReserveScanTable(int32_t rows)
{
    // The table only grows and outlives the frame: after 1080 rows, a frame of 600 reuses it.
    if (g_state.scanCapacity >= static_cast<size_t>(rows))
        return true;
    void* table = std::aligned_alloc(64, static_cast<size_t>(rows) * sizeof(ScanRow));
    if (!table)
        return false;
    // Freed only once the new table exists, so a failed allocation leaves the old table and its
    // capacity matching.
    std::free(g_state.scanTable);
    g_state.scanTable = static_cast<ScanRow*>(table);
    g_state.scanCapacity = static_cast<size_t>(rows);
    return true;
}

// Colour (r, g, b) lands at entry 36r + 6g + b, stored as blue, green, red, 0. For example (1, 2,
// 3) is entry 51 with bytes 129, 86, 43, 0. Entries from 216 on stay as Create left them.
void WriteColorCube(uint8_t* table)
{
    uint8_t* entry = table;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                entry[0] = static_cast<uint8_t>(43 * b);
                entry[1] = static_cast<uint8_t>(43 * g);
                entry[2] = static_cast<uint8_t>(43 * r);
                entry[3] = 0;
                entry += 4;
            }
}

}  // namespace

// Whole rows of the frame buffer and Z buffer; the words of a row's end
// padding are written as well at the depths filled by words.
void ClearRows(const RasterState& st, int32_t first, int32_t last)
{
    if (first > last)
        return;
    const size_t rows = static_cast<size_t>(last - first + 1);
    uint8_t* bits = st.bits + static_cast<size_t>(first) * st.stride;
    const size_t blockSize = static_cast<size_t>(st.stride) * rows;
    switch (st.frameBpp) {
    case 8:
        std::memset(bits, st.color8, blockSize);
        break;
    case 16: {
        auto* word = reinterpret_cast<uint16_t*>(bits);
        // The stride is a multiple of 4, so the division leaves no bytes over.
        for (size_t i = 0, n = blockSize / 2; i < n; ++i)
            word[i] = st.color16;
        break;
    }
    case 24: {
        const uint8_t b = st.color & 0xFF, g = (st.color >> 8) & 0xFF, r = (st.color >> 16) & 0xFF;
        for (size_t y = 0; y < rows; ++y) {
            uint8_t* p = bits + y * st.stride;
            for (int32_t x = 0; x < st.width; ++x, p += 3) {
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
        }
        break;
    }
    case 32: {
        auto* word = reinterpret_cast<uint32_t*>(bits);
        for (size_t i = 0, n = blockSize / 4; i < n; ++i)
            word[i] = st.color;
        break;
    }
    }
    if (st.zBufferEnabled && st.zBuffer) {
        // Z rows are packed without padding, so they are indexed by width, not by stride.
        float* z = st.zBuffer + static_cast<size_t>(first) * st.width;
        const size_t cells = static_cast<size_t>(st.width) * rows;
        for (size_t i = 0; i < cells; ++i)
            z[i] = st.zClearValue;
    }
}

}  // namespace zrr

using namespace zrr;

extern "C" {

ZRR_API int32_t zrrSetRenderBpp(int32_t bitsPerPixel)
{
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    // An existing frame buffer keeps its own depth (`frameBpp`) until the next
    // zrrInitBuffer, so drawing never writes a format the buffer lacks.
    g_state.bitsPerPixel = bitsPerPixel;
    return 1;
}

ZRR_API int32_t zrrInitBuffer(int32_t width, int32_t height)
{
    DropBuffers();
    // The product is taken in 64 bits so that it cannot overflow before the comparison.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        int64_t(width) * height > kMaxPixels)
        return 0;
    if (!ReserveScanTable(height))
        return 0;
    // The negative height stores row 0 first, which lets row y be found at bits + y * stride.
    if (!g_frame.Create(width, -height, g_state.bitsPerPixel))
        return 0;

    RasterState& st = g_state;
    st.frameBpp = st.bitsPerPixel;
    st.width = width;
    st.height = height;
    st.maxX = width - 1;
    st.maxY = height - 1;
    st.stride = g_frame.GetStride();
    st.widthF = static_cast<float>(width);
    st.heightF = static_cast<float>(height);
    st.maxXF = static_cast<float>(st.maxX);
    st.maxYF = static_cast<float>(st.maxY);
    st.centerX = st.widthF * 0.5f;
    st.centerY = st.heightF * 0.5f;
    st.bandTop = 0;
    st.bandBottom = st.maxY;
    if (st.frameBpp == 8)
        WriteColorCube(g_frame.ColorTable());

    if (st.zBufferEnabled) {
        st.zBuffer = static_cast<float*>(AllocateBlock(static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(float)));
        // frameBuffer and bits are still null here, so freeing the bitmap leaves no dangling
        // pointer.
        if (!st.zBuffer) {
            g_frame.Free();
            return 0;
        }
        st.zTestActive = st.zTestEnabled;
    } else {
        st.zTestActive = 0;
    }
    st.frameBuffer = &g_frame;
    st.bits = g_frame.Bits();
    RepackColor();
    return 1;
}

ZRR_API void zrrDestroy(void) { DropBuffers(); }

ZRR_API void zrrClear(void)
{
    if (!HasFrame())
        return;
    if (Keeping())
        KeepClear();
    else
        ClearRows(g_state, 0, g_state.maxY);
}

ZRR_API int32_t zrrRender(const ZrrBlitTarget* target, int32_t x, int32_t y)
{
    if (!HasFrame())
        return 0;
    DrawKept();
    return g_frame.Draw(target, x, y);
}

// The pointers stay the library's property and end with the next zrrInitBuffer or zrrDestroy.
// Without a frame both outputs are nulled.
ZRR_API int32_t zrrGetDib(const ZrrBitmapInfoHeader** header, uint8_t** bits)
{
    if (!header || !bits)
        return 0;
    if (!HasFrame()) {
        *header = nullptr;
        *bits = nullptr;
        return 0;
    }
    DrawKept();
    *header = g_frame.Header();
    *bits = g_frame.Bits();
    return 1;
}

// Null when there is no frame or when Z buffering was off at zrrInitBuffer.
ZRR_API float* zrrGetZBuffer(void)
{
    if (HasFrame())
        DrawKept();
    return g_state.zBuffer;
}

}  // extern "C"
