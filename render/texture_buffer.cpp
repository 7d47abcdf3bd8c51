/*
 * Merges a 32-bit colour image and an 8-bit alpha image into one newly allocated buffer of
 * four-byte texels. Both public functions run the same routine and differ in channel order and in
 * the message logged when allocation fails. That routine drops images of the wrong depth, settles
 * one common size, fills the texels from the colour image or with 255, and then lets the alpha
 * image overwrite the fourth byte. The colour pass has to come first, since it writes that byte as
 * well.
 */
#include "render/texture_buffer.h"

#include <algorithm>
#include <cstring>

#include "foundation/debug_print.h"
#include "image/dib_stream.h"
#include "platform/memory.h"
#include "settings/settings_record.h"

// Doubles from start, which must be positive: 0 would stay 0 and the loop would not end. From 64,
// a size of 100 gives 128, while 5000 stops at 4096, below the size asked for.
int NextTextureSize(int size, int start)
{
    int value = start;
    while (value < 4096 && value < size)
        value *= 2;
    return value;
}

namespace {

int WidthOf(const DibStream* image)
{
    return image && image->header && image->HasBits() ? std::max(image->GetWidth(), 0) : 0;
}

int HeightOf(const DibStream* image)
{
    return image && image->header && image->HasBits() ? image->GetHeight() : 0;
}

// Calls put(texel, source pixel) for every texel of a w x h buffer over an
// image of width x height: source column floor(j width / w) and row
// floor(i height / h), stepped by quotient and remainder so that the loops
// neither multiply nor divide.
template <typename Put>
void Resample(const uint8_t* bits, int stride, int pixelBytes, int width, int height, uint8_t* texels, int w,
              int h, Put put)
{
    // Width 5 onto w 3 gives step 1 and rest 2, so the loop visits source columns 0, 1 and 3.
    const int rowStep = height / h, rowRest = height % h;
    const int columnStep = width / w, columnRest = width % w;
    int rowAcc = 0;
    const uint8_t* source = bits;
    uint8_t* out = texels;
    for (int i = 0; i < h; ++i) {
        const uint8_t* pixel = source;
        int columnAcc = 0;
        for (int j = 0; j < w; ++j) {
            put(out, pixel);
            out += 4;
            pixel += columnStep * pixelBytes;
            columnAcc += columnRest;
            // Both the accumulator and the rest are below w before the addition, so their sum is
            // below 2w and one correction is enough.
            if (columnAcc >= w) {
                columnAcc -= w;
                pixel += pixelBytes;
            }
        }
        source += static_cast<ptrdiff_t>(rowStep) * stride;
        rowAcc += rowRest;
        if (rowAcc >= h) {
            rowAcc -= h;
            source += stride;
        }
    }
}

uint8_t* CreateTextureBuffer(const DibStream* color, const DibStream* alpha, int& outW, int& outH, int maxSize,
                             bool nonPowerOfTwo, bool rgba, const wchar_t* failure)
{
    // An image of the wrong depth counts as missing, so the other one can still make a texture.
    if (color && (!color->header || color->GetBitCount() != 32))
        color = nullptr;
    if (alpha && (!alpha->header || alpha->GetBitCount() != 8))
        alpha = nullptr;
    // Each direction takes the larger image: 100 x 50 with 64 x 200 starts from 100 x 200, and
    // each image is stretched to the result on its own.
    int w = std::max(WidthOf(color), WidthOf(alpha));
    int h = std::max(HeightOf(color), HeightOf(alpha));
    if (w == 0 || h == 0)
        return nullptr;
    if (nonPowerOfTwo) {
        w = std::max(w, 64);
        h = std::max(h, 64);
    } else {
        w = NextTextureSize(w, 64);
        h = NextTextureSize(h, 64);
    }
    // The caps come after the minimum of 64 and the rounding, so they have the last word: a cap of
    // 32 gives 32.
    const int limit = gIniInfo.OpenGLMaxTextureSize;
    if (limit > 0) {
        w = std::min(w, limit);
        h = std::min(h, limit);
    }
    if (maxSize > 0) {
        w = std::min(w, maxSize);
        h = std::min(h, maxSize);
    }
    auto* texels = static_cast<uint8_t*>(HeapAllocBytes(size_t(w) * size_t(h) * 4));
    if (!texels) {
        DebugPrint(failure, 1);
        return nullptr;
    }
    if (color) {
        Resample(color->GetBits(), color->GetStride(), 4, color->GetWidth(), color->GetHeight(), texels, w, h,
                 [rgba](uint8_t* out, const uint8_t* in) {
                     out[0] = rgba ? in[2] : in[0];
                     out[1] = in[1];
                     out[2] = rgba ? in[0] : in[2];
                     out[3] = in[3];
                 });
    } else {
        std::memset(texels, 255, size_t(w) * size_t(h) * 4);
    }
    if (alpha)
        Resample(alpha->GetBits(), alpha->GetStride(), 1, alpha->GetWidth(), alpha->GetHeight(), texels, w, h,
                 [](uint8_t* out, const uint8_t* in) { out[3] = in[0]; });
    outW = w;
    outH = h;
    return texels;
}

} // namespace

uint8_t* CreateRGBATextureBuffer(const DibStream* color, const DibStream* alpha, int& w, int& h, int maxSize,
                                 bool nonPowerOfTwo)
{
    return CreateTextureBuffer(color, alpha, w, h, maxSize, nonPowerOfTwo, true,
                               L"MMapping::CreateRGBATextureBuffer() : not enough memory.");
}

uint8_t* CreateBGRATextureBuffer(const DibStream* color, const DibStream* alpha, int& w, int& h, int maxSize,
                                 bool nonPowerOfTwo)
{
    return CreateTextureBuffer(color, alpha, w, h, maxSize, nonPowerOfTwo, false,
                               L"MMapping::CreateBGRATextureBuffer() : not enough memory.");
}
