// Brightness maximum and minimum: each pixel takes the brightest or darkest
// pixel of the (2r + 1)^2 box around it, the first found in reading order
// among equals. The box is taken apart into a pass along every row and one
// down every column, each a sliding window, so the time does not grow with
// the radius.
#include <algorithm>

#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

using effect::Source;

// Luminance of the 8-bit channels of a colour.
int Luminance(int red, int green, int blue)
{
    return 73 * red + 146 * green + 37 * blue;
}

// The pixel as one number: index, word, or the bytes of a 24- or 32-bit
// pixel, blue lowest.
uint32_t PixelAt(const Source& source, int x, int y)
{
    if (source.bitCount <= 16)
        return uint32_t(source.Value(x, y));
    const uint8_t* p = source.rows[y] + size_t(x) * size_t(source.bitCount / 8);
    uint32_t value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    if (source.bitCount == 32)
        value |= uint32_t(p[3]) << 24;
    return value;
}

void PutPixel(uint8_t* row, int x, int bitCount, uint32_t value)
{
    if (bitCount <= 16) {
        effect::PutValue(row, x, bitCount, int(value));
        return;
    }
    uint8_t* p = row + size_t(x) * size_t(bitCount / 8);
    for (int k = 0; k < bitCount / 8; ++k)
        p[k] = uint8_t(value >> (8 * k));
}

// The comparison key of a pixel: the larger key wins. The minimum negates
// the luminance; at 1 bit the index breaks a tie of the two palette colours
// (index 1 for the maximum, 0 for the minimum).
class Keys {
public:
    Keys(const DibStream& image, bool maximum) : bitCount_(image.GetBitCount()), sign_(maximum ? 1 : -1)
    {
        if (bitCount_ > 8)
            return;
        const RGBQUAD* table = image.GetColorTable();
        const int colours = image.GetColorCount();
        for (int i = 0; i < (1 << bitCount_); ++i) {
            // An index past the stored colours counts as black.
            const int lum = i < colours ? Luminance(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) : 0;
            indexKeys_[i] = sign_ * (bitCount_ == 1 ? 2 * lum + i : lum);
        }
    }
    int32_t operator()(uint32_t value) const
    {
        if (bitCount_ <= 8)
            return indexKeys_[value & 255];
        if (bitCount_ == 16)
            return sign_ * Luminance(int(value >> 10) & 31, int(value >> 5) & 31, int(value) & 31);
        return sign_ * Luminance(int(value >> 16) & 255, int(value >> 8) & 255, int(value) & 255);
    }

private:
    int bitCount_;
    int sign_;
    int32_t indexKeys_[256] = {};
};

// One axis of the box. Its window positions are numbered e = 0, 1, ...
// from the first one any window reads: e itself when the axis is clamped,
// e - r wrapped round when it wraps. A wrapping window that is longer than
// the axis is cut to one round, since later rounds only repeat what was
// found first.
class Axis {
public:
    Axis(int size, int radius, bool wrap)
        : size_(size), radius_(radius), wrap_(wrap),
          length_(int(std::min<int64_t>(2 * int64_t(radius) + 1, size))),
          start_(effect::PlaceCoordinate(-int64_t(radius), size, true))
    {
    }
    int Size() const { return size_; }
    int First(int p) const { return wrap_ ? p : std::max(0, p - radius_); }
    int Last(int p) const
    {
        return wrap_ ? p + length_ - 1 : int(std::min<int64_t>(size_ - 1, int64_t(p) + radius_));
    }
    // Below 2 x size for every window position.
    int Pixel(int e) const
    {
        if (!wrap_)
            return e;
        int k = start_ + e;
        while (k >= size_)
            k -= size_;
        return k;
    }

private:
    int size_;
    int radius_;
    bool wrap_;
    int length_;
    int start_;
};

// Scratch of WindowWinners: room for every window position of an axis.
struct Deque {
    bool Allocate(int size) { return positions.Allocate(2 * size_t(size)) && keys.Allocate(2 * size_t(size)); }
    effect::Buffer<int32_t> positions;
    effect::Buffer<int32_t> keys;
};

// For each position p of the axis, the pixel of the largest key in p's
// window, the first one among equals.
void WindowWinners(const int32_t* keys, const Axis& axis, Deque& deque, int32_t* winners)
{
    int head = 0, tail = 0, next = 0;
    for (int p = 0; p < axis.Size(); ++p) {
        for (const int last = axis.Last(p); next <= last; ++next) {
            const int32_t key = keys[axis.Pixel(next)];
            // An earlier equal key stays in front of the later one.
            while (tail > head && deque.keys[size_t(tail - 1)] < key)
                --tail;
            deque.positions[size_t(tail)] = next;
            deque.keys[size_t(tail)] = key;
            ++tail;
        }
        while (deque.positions[size_t(head)] < axis.First(p))
            ++head;
        winners[p] = axis.Pixel(deque.positions[size_t(head)]);
    }
}

// Columns of the second pass taken together, so that the rows are read in
// runs.
constexpr int kColumnBlock = 16;

bool BrightExtremeFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags,
                         bool maximum)
{
    if (radius < 0 || radius > kMaxEffectExtent)
        return false;
    if (radius == 0)
        return true;
    if (!effect::HasDepth(image, effect::kAllDepths))
        return false;
    const Source source(*image, edgeFlags);
    const int width = source.width;
    const int height = source.height;
    const Axis across(width, radius, source.wrapX);
    const Axis down(height, radius, source.wrapY);
    const Keys keyOf(*image, maximum);
    const int longest = std::max(width, height);

    // found: the winner of each pixel's row window, then of its box; the
    // columns pass through line, keys and results a block at a time.
    effect::Buffer<uint32_t> found, line, results;
    effect::Buffer<int32_t> keys, winners;
    Deque deque;
    if (!found.Allocate(size_t(width) * size_t(height)) || !line.Allocate(size_t(longest) * kColumnBlock) ||
        !results.Allocate(size_t(longest) * kColumnBlock) || !keys.Allocate(size_t(longest) * kColumnBlock) ||
        !winners.Allocate(size_t(longest)) || !deque.Allocate(longest))
        return false;

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            line[size_t(x)] = PixelAt(source, x, y);
            keys[size_t(x)] = keyOf(line[size_t(x)]);
        }
        WindowWinners(keys.Data(), across, deque, winners.Data());
        uint32_t* row = found.Data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            row[x] = line[size_t(winners[size_t(x)])];
    }

    for (int x0 = 0; x0 < width; x0 += kColumnBlock) {
        const int columns = std::min(kColumnBlock, width - x0);
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = found.Data() + size_t(y) * size_t(width) + size_t(x0);
            for (int c = 0; c < columns; ++c) {
                line[size_t(c) * size_t(height) + size_t(y)] = row[c];
                keys[size_t(c) * size_t(height) + size_t(y)] = keyOf(row[c]);
            }
        }
        for (int c = 0; c < columns; ++c) {
            const uint32_t* column = line.Data() + size_t(c) * size_t(height);
            WindowWinners(keys.Data() + size_t(c) * size_t(height), down, deque, winners.Data());
            uint32_t* result = results.Data() + size_t(c) * size_t(height);
            for (int y = 0; y < height; ++y)
                result[y] = column[winners[size_t(y)]];
        }
        for (int y = 0; y < height; ++y) {
            uint32_t* row = found.Data() + size_t(y) * size_t(width) + size_t(x0);
            for (int c = 0; c < columns; ++c)
                row[c] = results[size_t(c) * size_t(height) + size_t(y)];
        }
    }

    const effect::Rows out(*image);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out[y];
        if (source.bitCount <= 4)
            effect::ClearIndexRow(row, width, source.bitCount);
        const uint32_t* values = found.Data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            PutPixel(row, x, source.bitCount, values[x]);
        if (!effect::ReportRow(progress, user, y, height))
            return false;
    }
    return true;
}

} // namespace

bool BrightMaxFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags)
{
    return BrightExtremeFilter(progress, user, image, radius, edgeFlags, true);
}

bool BrightMinFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags)
{
    return BrightExtremeFilter(progress, user, image, radius, edgeFlags, false);
}

bool EffectBrightMax(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params)
{
    return BrightMaxFilter(progress, user, image, params->radius, params->edgeFlags);
}

bool EffectBrightMin(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params)
{
    return BrightMinFilter(progress, user, image, params->radius, params->edgeFlags);
}
