#include "foundation/color.h"

#include <cmath>

namespace {

// The product is rounded to a float first, then to the nearest integer with
// ties to even (0.5 gives 128). Unsigned arithmetic keeps out-of-range input
// defined, though its bits then spill into the neighbouring channel.
uint32_t Channel(float c)
{
    const float scaled = c * 255.0f;
    return uint32_t(std::lrint(scaled));
}

} // namespace

uint32_t ColorToRGB32(const float rgb[3])
{
    return Channel(rgb[0]) | (Channel(rgb[1]) << 8) | (Channel(rgb[2]) << 16);
}

uint32_t ColorToRGBA32(const float rgb[3]) { return ColorToRGB32(rgb) | 0xFF000000u; }

void RGB32ToColor(uint32_t color, float rgb[3])
{
    rgb[0] = float(color & 0xff) / 255.0f;
    rgb[1] = float((color >> 8) & 0xff) / 255.0f;
    rgb[2] = float((color >> 16) & 0xff) / 255.0f;
}

uint32_t ColorToBGRA32(const float rgb[3])
{
    return Channel(rgb[2]) | (Channel(rgb[1]) << 8) | (Channel(rgb[0]) << 16) | 0xFF000000u;
}
