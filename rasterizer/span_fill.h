// The span writers: fill the rows of the edge table from leftX to rightX in
// the frame buffer's format, with the colour source, depth test and blending
// of the triangle call's mode.
#pragma once

#include <cstdint>

#include "rasterizer/raster_state.h"

namespace zrr {

enum class ColourSource { Flat, Gouraud, Texture, TextureGouraud };

struct SpanMode {
    ColourSource source;
    bool depth;
    bool blend;
};

// The triangle calls ask for the first kPrefetchRows rows of a triangle before
// walking its edges, whose work hides the misses; the span writers ask for
// each row below kPrefetchRows rows ahead of the one they fill, so that the
// rows of a tall triangle arrive as they are needed rather than all at once.
constexpr int32_t kPrefetchRows = 8;

// Whether a writer reads the pixels it fills: the blends, except at 8 bits
// per pixel, where they write the palette index over them. Only lines that
// are read are worth asking for ahead; stores wait for theirs without
// holding up the work.
constexpr bool ReadsPixels(bool blend, int bpp) { return blend && bpp != 8; }

// Fills the rows first..last (all reset by the triangle call) with the
// state of st.
void FillSpans(const RasterState& st, SpanMode mode, int32_t first, int32_t last);

}  // namespace zrr
