// The drawing calls as they act on a state: the exports run them on the
// library's own state, the bands of kept drawing each on a copy of it that
// writes only the band's rows.
#pragma once

#include <cstdint>

#include "rasterizer/edge_walk.h"
#include "rasterizer/raster_state.h"

namespace zrr {

// Integer calls walk their own coordinates; the plain and depth-only float
// calls clip in floating point; the other float calls round their vertices.
enum class Walk : uint8_t { Int, Float, FloatRounded };

// A triangle call's vertices with what it takes of them: depths, colours
// (as given), texture coordinates. The vertices are worked on.
void DrawTriangle(const RasterState& st, Vertex v[3], bool z, bool c, bool t, Walk walk);
// Lines with or without depth, from integer or float ends.
void DrawIntLine(const RasterState& st, int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2,
                 bool depth);
void DrawFloatLine(const RasterState& st, float x1, float y1, float z1, float x2, float y2, float z2, bool depth);
// Boxes of integer corners, the second at one depth.
void FillBox(const RasterState& st, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void FillBoxZ(const RasterState& st, int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z);
// zrrClear of the rows first..last.
void ClearRows(const RasterState& st, int32_t first, int32_t last);

}  // namespace zrr
