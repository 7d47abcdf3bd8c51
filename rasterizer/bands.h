// Drawing on several threads. While the caller has handed the library a
// runner, the drawing calls of triangles, lines, boxes and clears are kept
// in order with the state changes between them, each filed under the bands
// of rows it can touch. At the next call that needs the pixels (or when the
// kept calls fill their store) every band draws its own calls in their
// order into its own rows, all bands at once. A call writes a row the same
// way whichever band draws it, and the bands share no row, so the frame is
// the one that drawing the calls one by one gives.
#pragma once

#include <cstdint>

#include "rasterizer/drawing.h"
#include "rasterizer/zrrend.h"

namespace zrr {

extern ZrrRunFunc g_run;

// True while calls are kept rather than drawn (a runner is set; the callers
// check for a frame buffer first).
inline bool Keeping() { return g_run != nullptr; }

// Each keeps the call, or, when no memory is left for it, draws what is kept
// and then the call itself.
void KeepTriangle(const Vertex v[3], bool z, bool c, bool t, Walk walk);
void KeepIntLine(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2, bool depth);
void KeepFloatLine(float x1, float y1, float z1, float x2, float y2, float z2, bool depth);
// Box corners already rounded; the depth box draws untested when Z testing
// is off, as FillBoxZ does.
void KeepBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void KeepBoxZ(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float z);
void KeepClear();

// A drawing state the kept calls read has changed (enables, texture, alpha
// map); the calls kept after this one see the new state.
void KeptStateChanged();

// Draws every kept call; nothing when none is kept.
void DrawKept();
// Forgets the kept calls (their frame buffer is going).
void DropKept();

}  // namespace zrr
