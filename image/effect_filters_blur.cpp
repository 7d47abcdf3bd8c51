// Box blur: the mean of the (2r + 1)^2 window around each pixel, its edges
// wrapped or clamped. The window sums slide down the rows and along each
// row, so the time does not grow with the radius.
#include <algorithm>

#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

int ChannelCount(int bitCount)
{
    return bitCount == 8 ? 1 : bitCount == 32 ? 4 : 3;
}

// The channels of row y of the copy: bytes, or red, green and blue of the
// 5-5-5 words.
void AddRow(const effect::Source& source, int y, int64_t times, int32_t* sums)
{
    const uint8_t* row = source.rows[y];
    const int width = source.width;
    if (source.bitCount == 16) {
        for (int x = 0; x < width; ++x) {
            const int word = row[2 * x] | row[2 * x + 1] << 8;
            sums[3 * x] += int32_t(times * ((word >> 10) & 31));
            sums[3 * x + 1] += int32_t(times * ((word >> 5) & 31));
            sums[3 * x + 2] += int32_t(times * (word & 31));
        }
        return;
    }
    const size_t n = size_t(width) * size_t(source.bitCount / 8);
    for (size_t i = 0; i < n; ++i)
        sums[i] += int32_t(times * row[i]);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// How often row k lies in the window [-r, r] of row 0 after wrap or clamp.
int64_t RowCount(int k, int size, int64_t r, bool wrap)
{
    if (wrap)
        return FloorDiv(r - k, size) - FloorDiv(-r - 1 - k, size);
    if (size == 1)
        return 2 * r + 1;
    if (k == 0)
        return r + 1;
    if (k == size - 1)
        return std::max<int64_t>(0, r - k + 1);
    return k <= r ? 1 : 0;
}

// The window of one column along a row: firstTimes copies of the first
// value, lastTimes of the last, rounds whole rows, and the running sum
// from `from` to `to` (pixel indices of the prefix sums).
struct Span {
    int64_t firstTimes, lastTimes, rounds;
    size_t from, to;
};

void BuildSpans(int width, int64_t r, bool wrap, Span* spans)
{
    const int64_t n = 2 * r + 1;
    // Wrapped, the window of x runs from t1 = start + x to t2 = t1 + n along
    // the row repeated, each kept as whole rows and a rest.
    int64_t q1 = 0, r1 = effect::PlaceCoordinate(-r, width, true);
    int64_t q2 = (r1 + n) / width, r2 = (r1 + n) % width;
    for (int x = 0; x < width; ++x) {
        Span& span = spans[x];
        if (wrap) {
            span = Span{0, 0, q2 - q1, size_t(r1), size_t(r2)};
            if (++r1 == width)
                r1 = 0, ++q1;
            if (++r2 == width)
                r2 = 0, ++q2;
        } else {
            span = Span{std::max<int64_t>(0, r - x), std::max<int64_t>(0, x + r - (width - 1)), 0,
                        size_t(std::max<int64_t>(0, x - r)), size_t(std::min<int64_t>(width - 1, x + r) + 1)};
        }
    }
}

// Division by the window's area as a multiplication: exact for every sum
// below 2^50, which 255 x (2 kMaxEffectExtent + 1)^2 stays under.
class AreaDivider {
public:
    explicit AreaDivider(uint64_t area)
    {
        int bits = 0;
        while ((uint64_t(1) << bits) < area)
            ++bits;
        shift_ = 50 + bits;
        factor_ = uint64_t(((unsigned __int128)1 << shift_) / area + 1);
    }
    int operator()(int64_t sum) const { return int(((unsigned __int128)uint64_t(sum) * factor_) >> shift_); }

private:
    uint64_t factor_;
    int shift_;
};

} // namespace

bool BlurFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags)
{
    if (radius < 0 || radius > kMaxEffectExtent)
        return false;
    if (radius == 0)
        return true;
    if (!effect::HasDepth(image, effect::kChannelDepths))
        return false;
    effect::WorkCopy copy;
    if (!copy.Make(image))
        return false;
    const effect::Source source(copy.Image(), edgeFlags);
    const int width = source.width;
    const int height = source.height;
    const int channels = ChannelCount(source.bitCount);
    const size_t values = size_t(width) * size_t(channels);
    // column: each value summed over the window's rows; prefix: the running
    // sums of column along the row.
    effect::Buffer<int32_t> column;
    effect::Buffer<int64_t> prefix;
    effect::Buffer<Span> spans;
    if (!column.Allocate(values) || !prefix.Allocate(values + size_t(channels)) || !spans.Allocate(size_t(width)))
        return false;
    std::fill(column.Data(), column.Data() + values, 0);
    const int64_t r = radius;
    const AreaDivider divide(uint64_t((2 * r + 1) * (2 * r + 1)));
    BuildSpans(width, r, source.wrapX, spans.Data());
    for (int k = 0; k < height; ++k) {
        const int64_t times = RowCount(k, height, r, source.wrapY);
        if (times > 0)
            AddRow(source, k, times, column.Data());
    }

    const effect::Rows out(*image);
    const int32_t* last = column.Data() + values - size_t(channels);
    int window[4];
    for (int y = 0; y < height; ++y) {
        if (y > 0) {
            const int leaving = effect::PlaceCoordinate(y - 1 - r, height, source.wrapY);
            const int entering = effect::PlaceCoordinate(y + r, height, source.wrapY);
            if (leaving != entering) {
                AddRow(source, leaving, -1, column.Data());
                AddRow(source, entering, 1, column.Data());
            }
        }
        for (int c = 0; c < channels; ++c)
            prefix[size_t(c)] = 0;
        for (size_t i = 0; i < values; ++i)
            prefix[i + size_t(channels)] = prefix[i] + column[i];
        const int64_t* total = prefix.Data() + values;
        uint8_t* row = out[y];
        for (int x = 0; x < width; ++x) {
            const Span& span = spans[size_t(x)];
            const int64_t* to = prefix.Data() + span.to * size_t(channels);
            const int64_t* from = prefix.Data() + span.from * size_t(channels);
            for (int c = 0; c < channels; ++c)
                window[c] = divide(span.firstTimes * column[size_t(c)] + span.lastTimes * last[c] +
                                   span.rounds * total[c] + to[c] - from[c]);
            effect::PutChannels(row, x, source.bitCount, window);
        }
        if (!effect::ReportRow(progress, user, y, height))
            return false;
    }
    return true;
}

bool EffectBlur(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params)
{
    return BlurFilter(progress, user, image, params->radius, params->edgeFlags);
}
