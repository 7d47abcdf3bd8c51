// The filters that sample along a line through each pixel: motion blur
// (a weighted mean of the samples behind the pixel) and emboss (the
// difference of the samples in front of and behind it).
#include <cmath>

#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

// The offsets k (cos a, sin a) for k = 0 to n.
bool LineOffsets(int n, float angle, effect::Buffer<float>& dx, effect::Buffer<float>& dy)
{
    // The loop below includes k = n, hence n + 1 entries. Entry 0 is the pixel itself, with no
    // offset.
    if (!dx.Allocate(size_t(n) + 1) || !dy.Allocate(size_t(n) + 1))
        return false;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int k = 0; k <= n; ++k) {
        dx[size_t(k)] = float(k) * c;
        dy[size_t(k)] = float(k) * s;
    }
    return true;
}

} // namespace

bool MotionBlurFilter(EffectProgressFunc progress, void* user, DibStream* image, int length, float angle,
                      int edgeFlags)
{
    // The length bounds the work for each pixel and the size of the offset tables. A length of 1
    // would average the pixel with nothing else, so it succeeds at once.
    if (length < 1 || length > kMaxEffectExtent)
        return false;
    if (length == 1)
        return true;
    if (!effect::HasDepth(image, effect::kChannelDepths))
        return false;
    effect::Buffer<float> dx, dy;
    effect::WorkCopy copy;
    if (!LineOffsets(length, angle, dx, dy) || !copy.Make(image))
        return false;
    const effect::Source source(copy.Image(), edgeFlags);
    const effect::Rows out(*image);
    // The pixel itself weighs n, the farthest sample 1.
    const int64_t weights = int64_t(length) * (length + 1) / 2;
    int sample[4], mean[4];
    for (int y = 0; y < source.height; ++y) {
        uint8_t* row = out[y];
        for (int x = 0; x < source.width; ++x) {
            // The sums are 64 bits wide because the weights grow with the length, and their total
            // with its square.
            int64_t sums[4] = {0, 0, 0, 0};
            int channels = 0;
            // Only offsets 0 to length - 1 are used. For length 3 the weights are 3, 2 and 1, in
            // total 6, so samples of 60, 30 and 0 give (180 + 60 + 0) / 6 = 40.
            for (int k = 0; k < length; ++k) {
                channels = source.Channels(float(x) + dx[size_t(k)], float(y) + dy[size_t(k)], sample);
                for (int c = 0; c < channels; ++c)
                    sums[c] += int64_t(length - k) * sample[c];
            }
            // A weighted mean cannot exceed the largest sample, so no limiting is needed. The
            // division drops the fraction.
            for (int c = 0; c < channels; ++c)
                mean[c] = int(sums[c] / weights);
            effect::PutChannels(row, x, source.bitCount, mean);
        }
        // Returning false here keeps the rows already blurred; the work copy is not written back.
        if (!effect::ReportRow(progress, user, y, source.height))
            return false;
    }
    return true;
}

bool EmbossFilter(EffectProgressFunc progress, void* user, DibStream* image, float power, int height,
                  float lightAngle, int edgeFlags)
{
    // A height of at least 1 also keeps the division for the gain valid. Unlike motion blur there
    // is no early success: even a power of 0 changes the image, to plain grey.
    if (height < 1 || height > kMaxEffectExtent)
        return false;
    if (!effect::HasDepth(image, effect::kChannelDepths))
        return false;
    effect::Buffer<float> dx, dy;
    effect::WorkCopy copy;
    if (!LineOffsets(height, lightAngle, dx, dy) || !copy.Make(image))
        return false;
    const effect::Source source(copy.Image(), edgeFlags);
    const effect::Rows out(*image);
    // Dividing by the height makes the result depend on the mean difference, so a longer line does
    // not by itself strengthen the relief.
    const float gain = power / float(height);
    // Grey is the middle of the channel's range: 127.5 of 8 bits, 15.5 of 5.
    const bool words = source.bitCount == 16;
    const float middle = words ? 15.5f : 127.5f;
    const float top = words ? 31.0f : 255.0f;
    int front[4], back[4], value[4];
    for (int y = 0; y < source.height; ++y) {
        uint8_t* row = out[y];
        for (int x = 0; x < source.width; ++x) {
            int64_t sums[4] = {0, 0, 0, 0};
            int channels = 0;
            // The count starts at 1 because at offset 0 front and back are the same pixel and
            // cancel out.
            for (int k = 1; k <= height; ++k) {
                channels = source.Channels(float(x) + dx[size_t(k)], float(y) + dy[size_t(k)], front);
                // The back sample comes from the same source and so has the channel count already
                // taken from the front one.
                source.Channels(float(x) - dx[size_t(k)], float(y) - dy[size_t(k)], back);
                for (int c = 0; c < channels; ++c)
                    sums[c] += front[c] - back[c];
            }
            for (int c = 0; c < channels; ++c) {
                // With power 1 and height 2, differences of 10 and 30 give 0.5 * 40 + 127.5 =
                // 147.5, stored as 147. A flat area gives 127, or 15 at 16 bits.
                const float v = gain * float(sums[c]) + middle;
                // The negated test also sends a NaN to 0, since converting one to int is
                // undefined. Limiting comes before the conversion, so the value fits its channel.
                value[c] = !(v > 0.0f) ? 0 : v > top ? int(top) : int(v);
            }
            effect::PutChannels(row, x, source.bitCount, value);
        }
        if (!effect::ReportRow(progress, user, y, source.height))
            return false;
    }
    return true;
}

bool EffectMotionBlur(EffectProgressFunc progress, void* user, DibStream* image, const MotionBlurParams* params)
{
    return MotionBlurFilter(progress, user, image, params->length, params->angle, params->edgeFlags);
}

bool EffectEmboss(EffectProgressFunc progress, void* user, DibStream* image, const EmbossParams* params)
{
    return EmbossFilter(progress, user, image, params->power, params->height, params->lightAngle,
                        params->edgeFlags);
}
