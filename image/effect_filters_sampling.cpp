// The samplers of the effect filters, for callers outside the filters. Each
// reads only an image of its own depth and gives 0 for any other.
#include "image/effect_filters.h"
#include "image/effect_filters_support.h"

namespace {

// HasDepth takes the depth as a one-bit mask, so callers pass a kDepth constant here, not a bit
// count. It also turns away a null image and one without bits or header. A result of 0 can be a
// pixel's own value too, so it does not prove a failure.
int SampleNearest(const DibStream* source, unsigned depth, float x, float y, int edgeFlags)
{
    if (!effect::HasDepth(source, depth))
        return 0;
    return effect::Source(*source, edgeFlags).Nearest(x, y);
}

} // namespace

int SampleBit(const DibStream* source, float x, float y, int edgeFlags)
{
    return SampleNearest(source, effect::kDepth1, x, y, edgeFlags);
}

int SampleNibble(const DibStream* source, float x, float y, int edgeFlags)
{
    return SampleNearest(source, effect::kDepth4, x, y, edgeFlags);
}

int SampleByte(const DibStream* source, float x, float y, int edgeFlags)
{
    return SampleNearest(source, effect::kDepth8, x, y, edgeFlags);
}

int SampleWord(const DibStream* source, float x, float y, int edgeFlags)
{
    return SampleNearest(source, effect::kDepth16, x, y, edgeFlags);
}

uint32_t SampleBgr24(const DibStream* source, float x, float y, int edgeFlags)
{
    if (!effect::HasDepth(source, effect::kDepth24))
        return 0;
    int c[3];
    // Bilinear uses the channel count as the byte size of a pixel as well, so it must match both
    // the depth tested above and the length of c.
    effect::Source(*source, edgeFlags).Bilinear(x, y, 3, c);
    return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
}

uint32_t SampleBgra32(const DibStream* source, float x, float y, int edgeFlags)
{
    if (!effect::HasDepth(source, effect::kDepth32))
        return 0;
    int c[4];
    effect::Source(*source, edgeFlags).Bilinear(x, y, 4, c);
    // The casts come before the shifts because 255 << 24 does not fit an int. Channels 1, 2, 3, 4
    // give 0x04030201.
    return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
}
