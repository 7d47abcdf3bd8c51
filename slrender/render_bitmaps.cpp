/*
 * Turns the float pixels of a rendering image into byte bitmaps for the screen and for files. Both
 * entry points get a bitmap from NewBitmap, fetch each source pixel through PixelAt and convert it
 * with the same helpers, so the RGB preview and a saved bmp agree. The preview cuts out a
 * client-sized part, while saving covers the whole image. The caller owns the returned bitmap and
 * releases it.
 */
#include "slrender/render_bitmaps.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "image/dib_stream.h"
#include "slrender/rendering_image.h"

namespace {

// The nearest whole number, halves up, within a byte.
uint8_t ToByte(float value)
{
    const float rounded = std::floor(value + 0.5f);
    // The clamp comes before the cast, because converting a float outside a byte's range is
    // undefined.
    return rounded <= 0.0f ? 0 : rounded >= 255.0f ? 255 : uint8_t(rounded);
}

uint8_t Darken(uint8_t value, uint8_t mask)
{
    // A mask of 51 leaves 204/255 of the value, so 200 becomes 160; 255 gives black.
    return mask ? uint8_t(value * (255 - mask) / 255) : value;
}

// Only a is lowered, so b must be given in lower case.
bool SameText(const std::wstring& a, const wchar_t* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::towlower(wint_t(a[i])) != wint_t(b[i]))
            return false;
    }
    return i == a.size() && !b[i];
}

struct Pixel {
    const float* bgra;
    const float* normal;
    float depth;
    uint8_t mask;
};

// Does no range check: x and y must lie inside the image. The strides count floats, not bytes, and
// depth and mask rows follow one another without padding.
Pixel PixelAt(const MSLRenderingImage& image, int x, int y)
{
    const size_t p = size_t(y) * size_t(image.width) + size_t(x);
    return {image.rgba + size_t(y) * size_t(image.rgbaStride) + 4 * size_t(x),
            image.normal + size_t(y) * size_t(image.normalStride) + 3 * size_t(x), image.depth[p], image.mask[p]};
}

// Blue, green, red over the background, darkened by the mask.
void OverBackground(const Pixel& p, uint32_t background, uint8_t out[3])
{
    const float a = p.bgra[3];
    for (int ch = 0; ch < 3; ++ch) {
        // bgra runs blue, green, red; the TColor red, green, blue upwards.
        const float g = float((background >> (8 * (2 - ch))) & 0xFF) / 255.0f;
        out[ch] = Darken(ToByte((p.bgra[ch] * a + (1.0f - a) * g) * 255.0f), p.mask);
    }
}

// A tenth of the depth becomes the grey level, so 1000 gives 100. The ends are settled before
// ToByte, whose clamp would turn them round: 2560 must give 0, not 255, and a negative depth 255.
uint8_t DepthLevel(float depth)
{
    const float d = depth * 0.1f;
    if (d > 255.0f)
        return 0;
    if (d < 0.0f)
        return 255;
    return ToByte(d);
}

DibStream* NewBitmap(int width, int height, int bitCount)
{
    auto* dib = new DibStream;
    if (!dib->Create(width, height, bitCount)) {
        dib->Release();
        return nullptr;
    }
    if (bitCount == 8)
        dib->SetGrayPalette();
    return dib;
}

// Writes the pixel of one tab into a 24- or 8-bit bitmap.
void PutPreviewPixel(uint8_t* out, const Pixel& p, int channel, uint32_t background)
{
    switch (channel) {
    case kChannelRGB:
        OverBackground(p, background, out);
        break;
    case kChannelAlpha:
        out[0] = ToByte(p.bgra[3] * 255.0f);
        break;
    case kChannelDepth:
        out[0] = DepthLevel(p.depth);
        break;
    default:
        out[0] = ToByte(std::fabs(p.normal[2]) * 255.0f);
        out[1] = ToByte(std::fabs(p.normal[1]) * 255.0f);
        out[2] = ToByte(std::fabs(p.normal[0]) * 255.0f);
        break;
    }
}

int PreviewBits(int channel)
{
    return channel == kChannelAlpha || channel == kChannelDepth ? 8 : 24;
}

} // namespace

DibStream* MakeRenderPreview(const MSLRenderingImage& image, int channel, uint32_t background, int sx, int sy,
                             int clientWidth, int clientHeight)
{
    if (clientWidth <= 0 || clientHeight <= 0)
        return nullptr;
    const int bits = PreviewBits(channel);
    DibStream* dib = NewBitmap(clientWidth, clientHeight, bits);
    if (!dib)
        return nullptr;
    const int bytes = bits / 8;
    // Either can be zero or less when the start lies past the image; then the loop below copies
    // nothing and the cleared rows stay black.
    const int vw = std::min(clientWidth, image.width - sx);
    const int vh = std::min(clientHeight, image.height - sy);
    for (int y = 0; y < clientHeight; ++y) {
        uint8_t* row = dib->GetRowPtr(y);
        std::fill(row, row + size_t(clientWidth) * size_t(bytes), uint8_t(0));
        for (int x = 0; y < vh && x < vw; ++x)
            PutPreviewPixel(row + size_t(x) * size_t(bytes), PixelAt(image, sx + x, sy + y), channel, background);
    }
    return dib;
}

DibStream* MakeRenderSaveBitmap(const MSLRenderingImage& image, int channel, uint32_t background,
                                const std::wstring& extension)
{
    if (channel != kChannelRGB && channel != kChannelAlpha)
        return nullptr;
    const bool opaque = channel == kChannelRGB && SameText(extension, L"bmp");
    // These formats store straight alpha: premultiplied colour would leave
    // dark fringes wherever the picture is part transparent.
    const bool straight = channel == kChannelRGB && (SameText(extension, L"png") || SameText(extension, L"tga"));
    const int bits = channel == kChannelAlpha ? 8 : opaque ? 24 : 32;
    DibStream* dib = NewBitmap(image.width, image.height, bits);
    if (!dib)
        return nullptr;
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = dib->GetRowPtr(y);
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = PixelAt(image, x, y);
            if (bits == 8) {
                row[x] = ToByte(p.bgra[3] * 255.0f);
            } else if (bits == 24) {
                OverBackground(p, background, row + 3 * size_t(x));
            } else {
                uint8_t* out = row + 4 * size_t(x);
                const float a = p.bgra[3];
                int alpha = ToByte(a * 255.0f);
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = Darken(ToByte(p.bgra[ch] * a * 255.0f), p.mask);
                // The outline is opaque ink: it adds mask/255 of the transparency left. Alpha 0
                // with mask 255 becomes 255, and 128 with 128 becomes 128 + 63 = 191. Without it,
                // outlines over empty background would vanish from the file.
                if (p.mask)
                    alpha += p.mask * (255 - alpha) / 255;
                if (straight) {
                    for (int ch = 0; ch < 3; ++ch) {
                        // Divides the alpha back out, rounded: colour 64 at alpha 128 gives 16384
                        // / 128 = 128. Alpha 0 must not divide, and the cap holds colours brighter
                        // than 1 within a byte.
                        const int value = alpha ? (out[ch] * 255 + alpha / 2) / alpha : 0;
                        out[ch] = uint8_t(value > 255 ? 255 : value);
                    }
                }
                out[3] = uint8_t(alpha);
            }
        }
    }
    return dib;
}
