// The filters of the four direct neighbours: weak blur, weak sharpen and
// edge extraction, per byte of every channel.
#include <cmath>

#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

// out = f(C, L, U, R, D) for every byte of every pixel, the neighbours read
// in the copy; at an edge a clamping axis uses the pixel itself, a wrapping
// one the pixel on the opposite side.
template <class Combine>
bool NeighbourFilter(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags,
                     const Combine& combine)
{
    if (!effect::HasDepth(image, effect::kByteDepths))
        return false;
    effect::WorkCopy copy;
    if (!copy.Make(image))
        return false;
    const effect::Source source(copy.Image(), edgeFlags);
    const effect::Rows out(*image);
    const int width = source.width;
    const int height = source.height;
    const size_t bytes = size_t(source.bitCount / 8);
    // Byte offsets of the left and right neighbours of every column.
    effect::Buffer<size_t> left, right;
    if (!left.Allocate(size_t(width)) || !right.Allocate(size_t(width)))
        return false;
    for (int x = 0; x < width; ++x) {
        left[size_t(x)] = size_t(WrapCoordinateX(x - 1, width, edgeFlags)) * bytes;
        right[size_t(x)] = size_t(WrapCoordinateX(x + 1, width, edgeFlags)) * bytes;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* centre = source.rows[y];
        const uint8_t* up = source.rows[WrapCoordinateY(y - 1, height, edgeFlags)];
        const uint8_t* down = source.rows[WrapCoordinateY(y + 1, height, edgeFlags)];
        uint8_t* row = out[y];
        for (int x = 0; x < width; ++x) {
            const size_t here = size_t(x) * bytes;
            const uint8_t* l = centre + left[size_t(x)];
            const uint8_t* r = centre + right[size_t(x)];
            for (size_t k = 0; k < bytes; ++k)
                row[here + k] = uint8_t(combine(centre[here + k], l[k], up[here + k], r[k], down[here + k]));
        }
        if (!effect::ReportRow(progress, user, y, height))
            return false;
    }
    return true;
}

} // namespace

bool WeakBlurFilter(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags)
{
    return NeighbourFilter(progress, user, image, edgeFlags, [](int, int l, int u, int r, int d) {
        return (l + u + r + d) >> 2;
    });
}

bool WeakSharpenFilter(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags)
{
    return NeighbourFilter(progress, user, image, edgeFlags, [](int c, int l, int u, int r, int d) {
        const int v = 5 * c - l - u - r - d;
        return v < 0 ? 0 : v > 255 ? 255 : v;
    });
}

bool EdgeFilter(EffectProgressFunc progress, void* user, DibStream* image, int edgeFlags)
{
    return NeighbourFilter(progress, user, image, edgeFlags, [](int, int l, int u, int r, int d) {
        const int v = int(std::sqrt(double((l - r) * (l - r) + (u - d) * (u - d))));
        return v > 255 ? 255 : v;
    });
}

bool EffectWeakBlur(EffectProgressFunc progress, void* user, DibStream* image, const EffectFlagsParams* params)
{
    return WeakBlurFilter(progress, user, image, params->edgeFlags);
}

bool EffectWeakSharpen(EffectProgressFunc progress, void* user, DibStream* image, const EffectFlagsParams* params)
{
    return WeakSharpenFilter(progress, user, image, params->edgeFlags);
}

bool EffectEdge(EffectProgressFunc progress, void* user, DibStream* image, const EffectFlagsParams* params)
{
    return EdgeFilter(progress, user, image, params->edgeFlags);
}
