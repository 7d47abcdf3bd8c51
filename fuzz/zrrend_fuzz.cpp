// link: zrrend
// Drives the rasterizer with random call sequences: buffer sizes and depths
// (valid, empty, negative, too large, taller than 4096 rows), drawing before
// and after failed initialisation, coordinates of any size including NaN and
// infinities, textures and alpha maps, blits and reads of the buffers.
// Textures, images and masks always point into memory of the size they
// claim, as the library's callers must guarantee.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rasterizer/zrrend.h"

namespace {

// Turns the fuzz bytes into call arguments. Past the end each byte reads as 0, so a call that has
// begun can draw all its arguments, and the caller asks Empty() only between calls.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Empty() const { return p_ >= end_; }
    uint8_t U8() { return p_ < end_ ? *p_++ : 0; }
    uint16_t U16() { return uint16_t(U8() | U8() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }

    // The first byte picks the range: one value in eight takes any 32 bits, one is a multiple of
    // 4096 down to -134217728, and the rest lie between -699 and 699. The 16-bit factor keeps the
    // product within int32_t.
    int32_t Int()
    {
        switch (U8() & 7) {
        case 0: return int32_t(U32());  // anything
        case 1: return int32_t(int16_t(U16())) * 4096;
        default: return int32_t(int16_t(U16())) % 700;  // around the buffer
        }
    }

    float Float()
    {
        switch (U8() & 7) {
        case 0: {
            const uint32_t bits = U32();  // NaN, infinities, denormals too
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        // Reaches about 3.3e10 either way, beyond what an int32_t can hold.
        case 1: return float(int16_t(U16())) * 1e6f;
        // Half steps from -16384 to 16383.5, so that coordinates fall exactly between two pixels.
        case 2: return float(int16_t(U16())) * 0.5f;
        default: return float(int16_t(U16()) % 700) + float(U8()) / 256.0f;
        }
    }

    // Three in four values lie between 0 and 255 / 200 = 1.275, so some go a little past 1. The
    // rest are of any size.
    float Depth() { return (U8() & 3) == 0 ? Float() : float(U8()) / 200.0f; }
    // Three in four values lie between -4 and 3.97 in steps of 1/32, so textures are also sampled
    // outside the range 0 to 1.
    float UV() { return (U8() & 3) == 0 ? Float() : float(int8_t(U8())) / 32.0f; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// Backing memory for textures, alpha maps, images and masks.
uint8_t g_store[64 * 272 + 64];

// The blit callback handed to zrrRender. It adds its byte sum to the uint32_t behind the user
// pointer, which keeps the reads from being without effect, and reports all requested rows as
// done.
int32_t CountRows(void* sum, const ZrrFrame* frame, int32_t, int32_t, int32_t, int32_t height)
{
    // Reads every byte of every row, so that a wrong size or stride shows.
    uint32_t s = 0;
    for (int32_t y = 0; y < frame->height; ++y)
        for (int32_t i = 0; i < frame->width * frame->bitsPerPixel / 8; ++i)
            s += frame->bits[size_t(y) * frame->stride + i];
    // A colour table is read as 1024 bytes, which is 256 entries of four bytes.
    if (frame->colorTable)
        for (int i = 0; i < 1024; ++i)
            s += frame->colorTable[i];
    *static_cast<uint32_t*>(sum) += s;
    return height;
}

// Sets the texture (4 bytes a pixel) or the alpha map (1 byte a pixel) in one of three ways: a
// null pointer with random sizes, sizes that do not fit together, or a valid map inside g_store.
void SetMap(Input& in, bool texture)
{
    const int pixel = texture ? 4 : 1;
    switch (in.U8() & 3) {
    case 0:
        texture ? zrrSetTexture(nullptr, in.Int(), in.Int(), in.Int()) : zrrSetAlphaMap(nullptr, in.Int(), in.Int(), in.Int());
        return;
    case 1: {  // sizes that cannot describe their rows: refused
        const int32_t w = in.Int(), h = in.Int(), s = in.Int();
        // Skips each description whose stride could hold a row in either direction, since its rows
        // might lie outside g_store. For a texture 10 pixels wide, a stride of 40 or -40 is
        // skipped, while 39 goes on to the library.
        if (w > 0 && h > 0 && (int64_t(s) >= int64_t(w) * pixel || -int64_t(s) >= int64_t(w) * pixel))
            return;
        texture ? zrrSetTexture(g_store, w, h, s) : zrrSetAlphaMap(g_store, w, h, s);
        return;
    }
    default: {
        // The largest texture has 64 rows of 64 * 4 + 7 = 263 bytes, 16832 in all, which fits the
        // 17472 bytes of g_store. Raising these limits means enlarging the store.
        const int w = 1 + in.U8() % 64, h = 1 + in.U8() % 64;
        const int stride = w * pixel + in.U8() % 8;
        const bool upward = in.U8() & 1;  // last row first, negative stride
        // With a negative stride the pointer names the row that lies last in memory. For 3 rows of
        // 20 bytes it is g_store + 40, and the rows are then found at 40, 20 and 0.
        const uint8_t* data = upward ? g_store + size_t(h - 1) * stride : g_store;
        texture ? zrrSetTexture(data, w, h, upward ? -stride : stride)
                : zrrSetAlphaMap(data, w, h, upward ? -stride : stride);
        return;
    }
    }
}

void InitBuffer(Input& in)
{
    int32_t w, h;
    switch (in.U8() & 7) {
    case 0:
        w = in.Int();
        h = in.Int();
        // The product is taken in 64 bits because two large int32_t values would overflow. 600 x
        // 600 is 360000 pixels, above the limit of 262144, so the width goes in as -600.
        if (w > 0 && h > 0 && int64_t(w) * h > 1 << 18)
            w = -w;  // keep the memory small: such sizes are refused instead
        break;
    case 1:
        w = 1 + in.U8() % 4;
        // Heights run from 4000 to 5999, so both sides of 4096 are met. A width of at most 4 keeps
        // the buffer small.
        h = 4000 + in.U16() % 2000;  // taller than 4096 rows
        break;
    case 2:
        // Widths from 32768 to 33023 lie just above the largest signed 16-bit value.
        w = 32768 + in.U8();
        h = 1;
        break;
    default:
        w = 1 + in.U8() % 200;
        h = 1 + in.U8() % 150;
        break;
    }
    zrrInitBuffer(w, h);
}

// Draws every kind of operand for all three corners before it looks at the form, so the number of
// bytes used does not depend on which function is called.
void Triangle(Input& in)
{
    const int form = in.U8() % 24;
    int32_t x[3], y[3];
    float fx[3], fy[3], z[3], u[3], v[3];
    uint32_t c[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = in.Int();
        y[i] = in.Int();
        fx[i] = in.Float();
        fy[i] = in.Float();
        z[i] = in.Depth();
        c[i] = in.U32();
        u[i] = in.UV();
        v[i] = in.UV();
    }
    // The forms come in threes: integer coordinates, then the f and the fg function with the float
    // ones. Each group of three takes another mix of depth, colour and texture coordinates.
    switch (form) {
    case 0: zrrTriangle(x[0], y[0], x[1], y[1], x[2], y[2]); break;
    case 1: zrrTrianglef(fx[0], fy[0], fx[1], fy[1], fx[2], fy[2]); break;
    case 2: zrrTrianglefg(fx[0], fy[0], fx[1], fy[1], fx[2], fy[2]); break;
    case 3: zrrTriangle3(x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]); break;
    case 4: zrrTriangle3f(fx[0], fy[0], z[0], fx[1], fy[1], z[1], fx[2], fy[2], z[2]); break;
    case 5: zrrTriangle3fg(fx[0], fy[0], z[0], fx[1], fy[1], z[1], fx[2], fy[2], z[2]); break;
    case 6: zrrTrianglec(x[0], y[0], c[0], x[1], y[1], c[1], x[2], y[2], c[2]); break;
    case 7: zrrTrianglecf(fx[0], fy[0], c[0], fx[1], fy[1], c[1], fx[2], fy[2], c[2]); break;
    case 8: zrrTrianglecfg(fx[0], fy[0], c[0], fx[1], fy[1], c[1], fx[2], fy[2], c[2]); break;
    case 9: zrrTrianglet(x[0], y[0], u[0], v[0], x[1], y[1], u[1], v[1], x[2], y[2], u[2], v[2]); break;
    case 10: zrrTriangletf(fx[0], fy[0], u[0], v[0], fx[1], fy[1], u[1], v[1], fx[2], fy[2], u[2], v[2]); break;
    case 11: zrrTriangletfg(fx[0], fy[0], u[0], v[0], fx[1], fy[1], u[1], v[1], fx[2], fy[2], u[2], v[2]); break;
    case 12: zrrTrianglect(x[0], y[0], c[0], u[0], v[0], x[1], y[1], c[1], u[1], v[1], x[2], y[2], c[2], u[2], v[2]); break;
    case 13: zrrTrianglectf(fx[0], fy[0], c[0], u[0], v[0], fx[1], fy[1], c[1], u[1], v[1], fx[2], fy[2], c[2], u[2], v[2]); break;
    case 14: zrrTrianglectfg(fx[0], fy[0], c[0], u[0], v[0], fx[1], fy[1], c[1], u[1], v[1], fx[2], fy[2], c[2], u[2], v[2]); break;
    case 15: zrrTriangle3c(x[0], y[0], z[0], c[0], x[1], y[1], z[1], c[1], x[2], y[2], z[2], c[2]); break;
    case 16: zrrTriangle3cf(fx[0], fy[0], z[0], c[0], fx[1], fy[1], z[1], c[1], fx[2], fy[2], z[2], c[2]); break;
    case 17: zrrTriangle3cfg(fx[0], fy[0], z[0], c[0], fx[1], fy[1], z[1], c[1], fx[2], fy[2], z[2], c[2]); break;
    case 18: zrrTriangle3t(x[0], y[0], z[0], u[0], v[0], x[1], y[1], z[1], u[1], v[1], x[2], y[2], z[2], u[2], v[2]); break;
    case 19: zrrTriangle3tf(fx[0], fy[0], z[0], u[0], v[0], fx[1], fy[1], z[1], u[1], v[1], fx[2], fy[2], z[2], u[2], v[2]); break;
    case 20: zrrTriangle3tfg(fx[0], fy[0], z[0], u[0], v[0], fx[1], fy[1], z[1], u[1], v[1], fx[2], fy[2], z[2], u[2], v[2]); break;
    case 21: zrrTriangle3ct(x[0], y[0], z[0], c[0], u[0], v[0], x[1], y[1], z[1], c[1], u[1], v[1], x[2], y[2], z[2], c[2], u[2], v[2]); break;
    case 22: zrrTriangle3ctf(fx[0], fy[0], z[0], c[0], u[0], v[0], fx[1], fy[1], z[1], c[1], u[1], v[1], fx[2], fy[2], z[2], c[2], u[2], v[2]); break;
    default: zrrTriangle3ctfg(fx[0], fy[0], z[0], c[0], u[0], v[0], fx[1], fy[1], z[1], c[1], u[1], v[1], fx[2], fy[2], z[2], c[2], u[2], v[2]); break;
    }
}

// Like Triangle, draws the common operands first. Only the bitmap and image forms read further
// bytes for their sizes.
void Primitive(Input& in)
{
    const int form = in.U8() % 16;
    const int32_t x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
    const float f1 = in.Float(), g1 = in.Float(), f2 = in.Float(), g2 = in.Float();
    const float z1 = in.Depth(), z2 = in.Depth();
    switch (form) {
    case 0: zrrPut(x1, y1); break;
    case 1: {
        const int w = int(in.U8() % 64) - 2, h = int(in.U8() % 64) - 2;  // zero and negative too
        zrrBitmap1(x1, y1, w, h, g_store);
        break;
    }
    case 2: zrrBox(x1, y1, x2, y2); break;
    case 3: zrrBoxf(f1, g1, f2, g2); break;
    case 4: zrrBoxfg(f1, g1, f2, g2); break;
    case 5: zrrBox3(x1, y1, x2, y2, z1); break;
    case 6: zrrBox3f(f1, g1, f2, g2, z1); break;
    case 7: zrrBox3fg(f1, g1, f2, g2, z1); break;
    case 8: zrrLine(x1, y1, x2, y2); break;
    case 9: zrrLinef(f1, g1, f2, g2); break;
    case 10: zrrLinefg(f1, g1, f2, g2); break;
    case 11: zrrLine3(x1, y1, z1, x2, y2, z2); break;
    case 12: zrrLine3f(f1, g1, z1, f2, g2, z2); break;
    case 13: zrrLine3fg(f1, g1, z1, f2, g2, z2); break;
    default: {
        // Source sizes within the backing store; any depth value.
        const int w = int(in.U8() % 66) - 1, h = int(in.U8() % 66) - 1;
        // One time in four the depth is any integer. Otherwise it is 24 or 32, and the largest
        // source, 64 x 64 at 4 bytes, takes 16384 bytes of g_store.
        const int bpp = (in.U8() & 3) == 0 ? in.Int() : ((in.U8() & 1) ? 24 : 32);
        if (form == 14)
            zrrImage2D(x1, y1, x2, y2, w, h, bpp, g_store);
        else
            zrrImage2D3(x1, y1, x2, y2, z1, w, h, bpp, g_store);
        break;
    }
    }
}

// Looks at the buffers through the three ways out of the library: the blit callback, the bitmap
// pointers and the z buffer. Each may be asked before a buffer exists.
void ReadBack(Input& in)
{
    switch (in.U8() & 3) {
    case 0: {
        uint32_t sum = 0;
        const ZrrBlitTarget target{CountRows, &sum};
        zrrRender(&target, in.Int(), in.Int());
        zrrRender(nullptr, 0, 0);
        break;
    }
    case 1: {
        const ZrrBitmapInfoHeader* header = nullptr;
        uint8_t* bits = nullptr;
        if (zrrGetDib(&header, &bits) == 1) {
            // The sign of biHeight only tells the row order, so the row count is its absolute
            // value.
            const int rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
            // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31)
            // / 32 = 4 units, 16 bytes.
            const size_t stride = size_t(((header->biWidth * header->biBitCount + 31) / 32) * 4);
            // Writing the first and the last byte touches both ends of the block, so a memory
            // checker notices one that is shorter than its header says.
            bits[0] ^= 1;
            bits[stride * size_t(rows) - 1] ^= 1;
        }
        zrrGetDib(nullptr, nullptr);
        break;
    }
    default: {
        const ZrrBitmapInfoHeader* header = nullptr;
        uint8_t* bits = nullptr;
        float* z = zrrGetZBuffer();
        if (z && zrrGetDib(&header, &bits) == 1) {
            // There is one float for each pixel. Negating biHeight relies on the library reporting
            // a top-down image, whose height is negative.
            const size_t cells = size_t(header->biWidth) * size_t(-header->biHeight);
            z[0] = in.Depth();
            z[cells - 1] = in.Depth();
        }
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The library keeps one global state: start every input from the defaults.
    zrrDestroy();
    // These calls put back the modes, colour and maps that an earlier input may have changed, so
    // the call sequence starts from the same settings each time. They come after zrrDestroy and
    // before the first drawn call.
    zrrSetRenderBpp(24);
    zrrZBufferEnable(1);
    zrrZTestEnable(1);
    zrrAlphaEnable(0);
    zrrSetColor(0xFF000000u);
    zrrSetTexture(nullptr, 0, 0, 0);
    zrrSetAlphaMap(nullptr, 0, 0, 0);
    // Spreads the input over the store so that textures and masks vary with it. Longer inputs wrap
    // round: byte 17472 falls on cell 0 again.
    for (size_t i = 0; i < size; ++i)
        g_store[i % sizeof g_store] ^= data[i];

    Input in(data, size);
    // Each round uses at least one byte, so a short input ends the loop; the limit of 256 bounds
    // the time a long one takes.
    for (int calls = 0; calls < 256 && !in.Empty(); ++calls) {
        switch (in.U8() % 12) {
        case 0: {
            static const int32_t depths[] = {8, 16, 24, 32};
            const uint8_t b = in.U8();
            // Below 200 the low two bits choose a listed depth, so 6 gives 24. From 200 up the
            // byte itself is passed as the depth.
            zrrSetRenderBpp(b < 200 ? depths[b & 3] : int32_t(b));
            break;
        }
        case 1: InitBuffer(in); break;
        // One time in eight the buffers are destroyed, and the calls that follow run without any
        // until InitBuffer is chosen again.
        case 2: (in.U8() & 7) == 0 ? zrrDestroy() : zrrClear(); break;
        case 3: {
            const uint8_t k = in.U8() % 3;
            if (k == 0)
                zrrSetColor(in.U32());
            else if (k == 1)
                zrrSetColorf(in.Float(), in.Float(), in.Float());
            else
                zrrSetColor4f(in.Float(), in.Float(), in.Float(), in.Float());
            break;
        }
        case 4: {
            const uint8_t k = in.U8();
            // The switch is 0 or 8, or any 32-bit value, so that "on" is also tried with numbers
            // other than 1.
            const int32_t on = (k & 4) ? int32_t(in.U32()) : int32_t(k & 8);
            if (k % 3 == 0)
                zrrZBufferEnable(on);
            else if (k % 3 == 1)
                zrrZTestEnable(on);
            else
                zrrAlphaEnable(on);
            break;
        }
        case 5: SetMap(in, (in.U8() & 1) != 0); break;
        case 6: case 7: Primitive(in); break;
        case 8: ReadBack(in); break;
        // Takes the values 9, 10 and 11, so a quarter of the choices draw triangles.
        default: Triangle(in); break;
        }
    }
    zrrDestroy();
    return 0;
}
