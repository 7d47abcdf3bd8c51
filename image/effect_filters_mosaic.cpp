// Mosaic: cells of n x n pixels from the top-left corner, each filled with
// one value, in the image itself.
#include <algorithm>

#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

using effect::Source;

// One cell [x0, x1) x [y0, y1): palette indices and grey levels take the
// top-left pixel, colours the mean of each channel (cut).
void FillCell(const Source& image, int x0, int x1, int y0, int y1)
{
    const int bitCount = image.bitCount;
    // The mean of two palette indices could name an unrelated colour, so one existing value fills
    // the cell.
    if (bitCount <= 8) {
        const int value = image.Value(x0, y0);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                effect::PutValue(image.rows[y], x, bitCount, value);
        return;
    }
    int64_t sums[4] = {0, 0, 0, 0};
    // A 16-bit word is split into three 5-bit channels; the other depths have one per byte, so the
    // fourth byte of a 32-bit pixel is averaged too.
    const int channels = bitCount == 16 ? 3 : bitCount / 8;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = image.rows[y];
        for (int x = x0; x < x1; ++x) {
            if (bitCount == 16) {
                const int word = image.Value(x, y);
                sums[0] += (word >> 10) & 31;
                sums[1] += (word >> 5) & 31;
                sums[2] += word & 31;
            } else {
                for (int k = 0; k < channels; ++k)
                    sums[k] += row[size_t(x) * size_t(channels) + size_t(k)];
            }
        }
    }
    // The caller passes no empty cell, so the count is at least 1.
    const int64_t count = int64_t(x1 - x0) * int64_t(y1 - y0);
    int mean[4];
    for (int k = 0; k < channels; ++k)
        mean[k] = int(sums[k] / count);
    // Writing starts only after the whole cell has been summed, because source and target are the
    // same pixels.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            effect::PutChannels(image.rows[y], x, bitCount, mean);
}

} // namespace

bool MozaicFilter(EffectProgressFunc progress, void* user, DibStream* image, int cellSize)
{
    // A size of 0 or less would keep the loops below from advancing.
    if (cellSize <= 0)
        return false;
    if (cellSize == 1)
        return true;
    if (!effect::HasDepth(image, effect::kAllDepths))
        return false;
    // No work copy is needed: each cell reads only its own pixels, and cells do not overlap.
    const Source pixels(*image);
    const int width = pixels.width;
    const int height = pixels.height;
    // The 64-bit counters keep y0 + cellSize from overflowing for a huge cell. A width of 10 with
    // cells of 4 gives columns 0-3, 4-7 and a cut one, 8-9.
    for (int64_t y0 = 0; y0 < height; y0 += cellSize) {
        const int y1 = int(std::min<int64_t>(height, y0 + cellSize));
        for (int64_t x0 = 0; x0 < width; x0 += cellSize)
            FillCell(pixels, int(x0), int(std::min<int64_t>(width, x0 + cellSize)), int(y0), y1);
        // Progress is reported once per band of cells, with the band's first row.
        if (!effect::ReportRow(progress, user, int(y0), height))
            return false;
    }
    return true;
}

bool EffectMozaic(EffectProgressFunc progress, void* user, DibStream* image, const MozaicParams* params)
{
    return MozaicFilter(progress, user, image, params->cellSize);
}
