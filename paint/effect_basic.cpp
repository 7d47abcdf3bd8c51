/*
 * Works directly on the pixel bytes of a DibStream to brighten it, mirror it or lay a procedural
 * cloud over it. The image functions check depth and shape before they write, so a refused image
 * stays as it was. Brightening and mirroring stand alone, while FractalCloud first has
 * MakeFractalCloud fill an n x n byte map and then uses that map as the per-pixel weight of one
 * colour. Nothing is kept between calls: the same seed, side and strength give the same cloud.
 */
#include "paint/effect_basic.h"

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "image/dib_stream.h"

namespace {

// Swaps pixels j and width - 1 - j of every row.
template <int Bytes>
void ReverseRows(DibStream& image)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.GetRowPtr(y);
        // The two indices meet in the middle, so the centre pixel of an odd width stays put. Whole
        // pixels are swapped, which keeps the channel order inside each.
        for (int a = 0, b = width - 1; a < b; ++a, --b)
            std::swap_ranges(row + a * Bytes, row + (a + 1) * Bytes, row + b * Bytes);
    }
}

}  // namespace

bool BrightenImage(DibStream* image, float factor)
{
    if (!image || !image->HasBits() || factor < 0.0f)
        return false;
    if (image->GetBitCount() != 8)
        return image->ApplyBrightness(factor);
    if (factor == 1.0f)
        return true;
    uint8_t* bits = image->GetBits();
    const size_t bytes = image->GetImageSize();
    // With factor 2 the lift is 0.5, so byte 100 rises by int(77.5) = 77 to 177 and 255 stays 255.
    // With factor 0.5 the lift is unused and byte 101 becomes int(50.5 + 0.5) = 51.
    const float lift = 1.0f - 1.0f / factor;
    for (size_t i = 0; i < bytes; ++i) {
        const int v = bits[i];
        bits[i] = factor > 1.0f ? uint8_t(v + int(lift * float(255 - v))) : uint8_t(int(factor * float(v) + 0.5f));
    }
    return true;
}

bool MirrorImage(DibStream* image, bool mirrorX, bool mirrorY)
{
    if (!image || !image->HasBits())
        return false;
    // The depth is settled here before the rows are turned, so a refusal changes nothing even when
    // mirrorY is also asked for.
    if (mirrorX) {
        switch (image->GetBitCount()) {
        case 8: ReverseRows<1>(*image); break;
        case 16: ReverseRows<2>(*image); break;
        case 24: ReverseRows<3>(*image); break;
        case 32: ReverseRows<4>(*image); break;
        default: return false;
        }
    }
    if (mirrorY) {
        const size_t stride = size_t(image->GetStride());
        const int height = image->GetHeight();
        // Stops at half the height, since going on would swap each pair back again.
        for (int i = 0; i < height / 2; ++i)
            std::swap_ranges(image->GetRowPtr(i), image->GetRowPtr(i) + stride, image->GetRowPtr(height - 1 - i));
    }
    return true;
}

void MakeFractalCloud(int n, float strength, uint32_t seed, uint8_t* cloud)
{
    // The wrap-round by AND holds for a power of two only: build there and
    // keep the top-left, so no cell is read before it is set.
    const int side = int(std::bit_ceil(unsigned(n)));
    const int wrap = side - 1;
    std::vector<uint8_t> cells(size_t(side) * size_t(side), 0);
    // The AND joins opposite edges: with side 8, column 8 reads column 0 and column -1 reads
    // column 7.
    auto at = [&](int u, int o) -> uint8_t& { return cells[size_t(o & wrap) * size_t(side) + size_t(u & wrap)]; };
    std::minstd_rand random(seed);
    auto jitter = [&](int sum, int f) {
        const int h = f / 2;
        // The offset added to the mean of four cells runs from -h to h - 1, for f = 8 from -4 to
        // 3, so the roughness shrinks with the step. The clamp must come before the narrowing to a
        // byte.
        const int r = int(random() & 0x7FFFFFFF);
        return uint8_t(std::clamp((sum >> 2) + r % f - h, 0, 255));
    };
    at(0, 0) = uint8_t(int(strength * 255.0f + 0.5f));
    for (int f = side; f > 1; f /= 2) {
        const int h = f / 2;
        // Centres of the whole grid come first, because the edge midpoints below read the centres
        // on both sides. In the first pass all four corners wrap to cell (0, 0).
        for (int o = 0; o < side; o += f)
            for (int u = 0; u < side; u += f)
                at(u + h, o + h) = jitter(at(u, o) + at(u + f, o) + at(u, o + f) + at(u + f, o + f), f);
        for (int o = 0; o < side; o += f)
            for (int u = 0; u < side; u += f) {
                at(u + h, o) = jitter(at(u, o) + at(u + f, o) + at(u + h, o + h) + at(u + h, o - h), f);
                at(u, o + h) = jitter(at(u, o) + at(u, o + f) + at(u + h, o + h) + at(u - h, o + h), f);
            }
    }
    for (int y = 0; y < n; ++y)
        std::copy_n(cells.data() + size_t(y) * size_t(side), n, cloud + size_t(y) * size_t(n));
}

bool FractalCloud(DibStream* image, float strength, uint32_t color, uint32_t seed)
{
    if (!image || !image->HasBits() || image->GetWidth() != image->GetHeight())
        return false;
    const int bitCount = image->GetBitCount();
    if (bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    const int n = image->GetWidth();
    std::vector<uint8_t> cloud(size_t(n) * size_t(n));
    MakeFractalCloud(n, strength, seed, cloud.data());
    const int red = int(color & 0xFF), green = int((color >> 8) & 0xFF), blue = int((color >> 16) & 0xFF);
    // The weights add up to 256, so white (255, 255, 255) gives exactly 255.
    const int grey = (red * 73 + green * 146 + blue * 37) >> 8;
    // The colour has red in its low byte, the pixels have blue first.
    const int bgr[3] = {blue, green, red};
    const int pixelBytes = bitCount / 8;
    for (int y = 0; y < n; ++y) {
        uint8_t* row = image->GetRowPtr(y);
        const uint8_t* c = cloud.data() + size_t(y) * size_t(n);
        for (int x = 0; x < n; ++x) {
            uint8_t* p = row + size_t(x) * size_t(pixelBytes);
            const int k = c[x];
            if (bitCount == 8) {
                // With k = 128, a byte of 200 and a grey of 100 the result is (127 * 200 + 128 *
                // 100) >> 8 = 149.
                p[0] = uint8_t(((255 - k) * p[0] + k * grey) >> 8);
                continue;
            }
            for (int b = 0; b < 3; ++b)
                p[b] = uint8_t(((255 - k) * p[b] + k * bgr[b]) >> 8);
        }
    }
    return true;
}
