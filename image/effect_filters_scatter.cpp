// The random effects: diffuse moves every pixel by a random offset, noise
// adds a random amount to it. Both draw from a generator of the run, so
// that a run repeats exactly.
#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

// A draw of 0 to m - 1: the bits of one value the filter has always used
// while the range fits them (so its results stay as they were), two values
// when it is wider, which one value would leave partly out of reach.
int DrawOffset(effect::Random& random, int64_t m, int shift)
{
    if (m <= (int64_t(32768) >> shift))
        return int((random.Next() >> shift) % m);
    return int(random.NextWide() % m);
}

} // namespace

bool DiffuseFilter(EffectProgressFunc progress, void* user, DibStream* image, int radius, int edgeFlags)
{
    if (radius < 0 || radius > kMaxEffectExtent)
        return false;
    if (radius == 0)
        return true;
    if (!effect::HasDepth(image, effect::kAllDepths))
        return false;
    effect::WorkCopy copy;
    if (!copy.Make(image))
        return false;
    const effect::Source source(copy.Image(), edgeFlags);
    const effect::Rows out(*image);
    const int width = source.width;
    const int height = source.height;
    const int64_t m = 2 * int64_t(radius) + 1;
    effect::Random random;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out[y];
        if (source.bitCount <= 4)
            effect::ClearIndexRow(row, width, source.bitCount);
        for (int x = 0; x < width; ++x) {
            const int sx = effect::PlaceCoordinate(int64_t(DrawOffset(random, m, 8)) + x - radius, width,
                                                   source.wrapX);
            const int sy = effect::PlaceCoordinate(int64_t(DrawOffset(random, m, 8)) + y - radius, height,
                                                   source.wrapY);
            effect::CopyPixel(source, sx, sy, row, x);
        }
        if (!effect::ReportRow(progress, user, y, height))
            return false;
    }
    return true;
}

bool NoiseFilter(EffectProgressFunc progress, void* user, DibStream* image, int power)
{
    if (power < 0 || power > kMaxEffectExtent)
        return false;
    if (!effect::HasDepth(image, effect::kByteDepths))
        return false;
    const effect::Rows rows(*image);
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int bytes = image->GetBitCount() / 8;
    const int channels = bytes == 1 ? 1 : 3;
    const int64_t m = 2 * int64_t(power) + 1;
    effect::Random random;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = rows[y];
        for (int x = 0; x < width; ++x, p += bytes) {
            const int e = DrawOffset(random, m, 4) - power;
            for (int k = 0; k < channels; ++k) {
                const int v = p[k] + e;
                p[k] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
        if (!effect::ReportRow(progress, user, y, height))
            return false;
    }
    return true;
}

bool EffectDiffuse(EffectProgressFunc progress, void* user, DibStream* image, const EffectRadiusParams* params)
{
    return DiffuseFilter(progress, user, image, params->radius, params->edgeFlags);
}

bool EffectNoise(EffectProgressFunc progress, void* user, DibStream* image, const NoiseParams* params)
{
    return NoiseFilter(progress, user, image, params->power);
}
