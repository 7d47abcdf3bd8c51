// The span writers: fill the rows of the edge table from leftX to rightX in
// the frame buffer's format, with the colour source, depth test and blending
// of the triangle call's mode.
#pragma once

#include <cstdint>

namespace zrr {

enum class ColourSource { Flat, Gouraud, Texture, TextureGouraud };

struct SpanMode {
    ColourSource source;
    bool depth;
    bool blend;
};

// Fills the rows first..last (all reset by the triangle call).
void FillSpans(SpanMode mode, int32_t first, int32_t last);

}  // namespace zrr
