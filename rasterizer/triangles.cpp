// The 24 triangle calls. Each orders its vertices by y, resets the rows it
// can touch, walks its three edges into the edge table and fills the rows
// with the span writer of its mode.
#include <emmintrin.h>

#include <algorithm>
#include <utility>

#include "rasterizer/bands.h"
#include "rasterizer/drawing.h"
#include "rasterizer/span_fill.h"
#include "rasterizer/zrrend.h"

namespace zrr {
namespace {

// The integer exports set only x and y, the float ones only fx and fy, so the test must look at
// the pair the walk names; the other pair holds no set value. The integer limits are inclusive at
// both ends.
bool VertexInLimit(const Vertex& p, bool isFloat)
{
    if (isFloat)
        return InLimit(p.fx) && InLimit(p.fy);
    return p.x >= -kCoordLimit && p.x <= kCoordLimit && p.y >= -kCoordLimit && p.y <= kCoordLimit;
}

// The rows a triangle will fill are mostly not in the cache (a view draws
// faces wherever they lie): asking for the first and last lines that its
// writer reads (pixels, depths) now lets the loads overlap with the edge
// walks instead of stalling the spans. Always inlined: the compiler takes a
// function that only prefetches for one without effect and drops its calls.
__attribute__((always_inline)) inline void PrefetchRows(const RasterState& st, const Vertex v[3], bool isFloat,
                                                        int32_t first, int32_t last, bool colour, bool depth)
{
    // A plain opaque fill without depth only stores, so there is no load to start early.
    if (!colour && !depth)
        return;
    // The columns come from the whole triangle's box and are the same for each row. On a slanted
    // edge a hint can miss the row's real span, which costs a wasted load but never changes a
    // pixel.
    float lo = isFloat ? std::min({v[0].fx, v[1].fx, v[2].fx}) : float(std::min({v[0].x, v[1].x, v[2].x}));
    float hi = isFloat ? std::max({v[0].fx, v[1].fx, v[2].fx}) : float(std::max({v[0].x, v[1].x, v[2].x}));
    // Clamping keeps both columns inside the row: with maxXF at 639, corners at x -20, 50 and 700
    // give x0 = 0 and x1 = 639.
    const int64_t x0 = int64_t(std::clamp(lo, 0.0f, st.maxXF)), x1 = int64_t(std::clamp(hi, 0.0f, st.maxXF));
    // At 24 bits per pixel this is 3, so column 100 lies 300 bytes into its row.
    const int bytes = st.frameBpp / 8;
    // The 64-bit y makes the row offsets below 64-bit products too, so a large frame cannot
    // overflow them.
    for (int64_t y = first; y <= last; ++y) {
        if (colour) {
            const uint8_t* row = st.bits + y * st.stride;
            // The 1 asks for the line for writing, since a blend stores its result back to the
            // pixel it has read.
            __builtin_prefetch(row + x0 * bytes, 1);
            __builtin_prefetch(row + x1 * bytes, 1);
        }
        if (depth) {
            // Depth rows are counted in floats by width, unlike the pixel rows, which are counted
            // in bytes by stride.
            const float* zRow = st.zBuffer + y * st.width;
            __builtin_prefetch(zRow + x0, 1);
            __builtin_prefetch(zRow + x1, 1);
        }
    }
}

// Alpha is the top byte: 0x40FF0000 gives 64 and blends, while 0xFFFF0000 gives 255 and is written
// as an opaque colour, which spares the reads of the frame buffer.
bool BlendsFlat(const RasterState& st) { return st.alphaEnabled && (st.color >> 24) < 255; }

// The span writer of a call, known before the walk so that the prefetch
// asks only for what it reads.
template <bool Z, bool C, bool T>
SpanMode ModeOf(const RasterState& st, const Vertex v[3])
{
    // Z, C and T are the flags left after the hand-overs in DrawTriangle, not those of the export
    // that was called. With C set and T clear, the split colours in v[i].c must already be filled
    // in.
    SpanMode mode;
    mode.depth = Z;
    if constexpr (T) {
        mode.source = C ? ColourSource::TextureGouraud : ColourSource::Texture;
        // A texture or alpha map can bring its own transparency, which is not looked at here, so
        // blending depends on the switch alone.
        mode.blend = st.alphaEnabled != 0;
    } else if constexpr (C) {
        mode.source = ColourSource::Gouraud;
        // One translucent corner is enough, because the values between the corners mix them:
        // alphas 255, 255 and 128 blend, three times 255 does not.
        mode.blend = st.alphaEnabled && (v[0].c[3] < 255.0f || v[1].c[3] < 255.0f || v[2].c[3] < 255.0f);
    } else {
        mode.source = ColourSource::Flat;
        mode.blend = BlendsFlat(st);
    }
    return mode;
}

// All the refusals come before ResetRows, so a triangle that is not drawn leaves the edge table as
// it was. The vertices are not const because the rounded walk writes its integer coordinates into
// them.
template <bool Z, bool C, bool T>
void Rasterize(const RasterState& st, Vertex v[3], Walk walk)
{
    // Float and FloatRounded both arrive with fx and fy; up to the walk they are treated alike, so
    // sorting and clipping use the unrounded values.
    const bool isFloat = walk != Walk::Int;
    // Beyond the limit the edge products and span widths would overflow;
    // such triangles are refused whole.
    for (int i = 0; i < 3; ++i)
        if (!VertexInLimit(v[i], isFloat))
            return;

    // Ordered by y through pointers: equal y keeps the argument order.
    const Vertex* p0 = &v[0];
    const Vertex* p1 = &v[1];
    const Vertex* p2 = &v[2];
    // The comparison has to be strict: with >= two vertices on the same y would change places and
    // the argument order would be lost.
    auto above = [isFloat](const Vertex* a, const Vertex* b) { return isFloat ? a->fy > b->fy : a->y > b->y; };
    if (above(p0, p1))
        std::swap(p0, p1);
    if (above(p1, p2))
        std::swap(p1, p2);
    // The third comparison is needed because the second can bring a small y into the middle: 30,
    // 20, 10 becomes 20, 30, 10, then 20, 10, 30, and only now 10, 20, 30.
    if (above(p0, p1))
        std::swap(p0, p1);

    // Both first and last are rows to fill, so one row has first == last. The two flags tell
    // whether the edges that meet at the middle vertex can reach the frame at all.
    int32_t first, last;
    bool walkTop, walkBottom;
    if (isFloat) {
        // These tests see y before rounding. A top vertex between maxYF and heightF passes, and if
        // it rounds to the row below the frame, first exceeds last and the call ends further down.
        if (p2->fy < 0.0f || p0->fy >= st.heightF)
            return;
        // Clamping comes before rounding, so a vertex far outside the frame does not decide the
        // row.
        first = RoundF(std::max(p0->fy, 0.0f));
        last = RoundF(std::min(p2->fy, st.maxYF));
        // The upper edge ends at p1, so a p1 above row 0 puts all of it out of sight; the lower
        // edge starts there, so a p1 past the last row does the same for it.
        walkTop = p1->fy >= 0.0f;
        walkBottom = p1->fy <= st.maxYF;
    } else {
        // With a height of 600, corners at y -50, 200 and 900 pass, give rows 0 to 599 and have
        // both short edges walked.
        if (p2->y < 0 || p0->y >= st.height)
            return;
        first = std::max(p0->y, 0);
        last = std::min(p2->y, st.maxY);
        walkTop = p1->y >= 0;
        walkBottom = p1->y <= st.maxY;
    }
    // The rows of the band; no edge can reach a row outside the triangle's.
    first = std::max(first, st.bandTop);
    // A band from 200 to 299 cuts rows 0 to 599 down to 200 to 299. The edge flags were set
    // against the frame, not the band, so an edge outside the band is still handed to the walk.
    last = std::min(last, st.bandBottom);
    // A triangle that misses the band ends here, before any row of the table is touched.
    if (first > last)
        return;
    // This must come before the walks, or the ends left in these rows by an earlier triangle would
    // mix with the new ones.
    ResetRows(st, first, last);
    const SpanMode mode = ModeOf<Z, C, T>(st, v);
    // For rows 100 to 400 this asks for 100 to 107. The span writers look eight rows ahead, so
    // filling row 100 asks for row 108 and no row is left out between the two.
    PrefetchRows(st, v, isFloat, first, std::min(last, first + kPrefetchRows - 1),
                 ReadsPixels(mode.blend, st.frameBpp), Z);

    // Float is only for triangles without colours and texture, the case in which DrawTriangle
    // chooses it. With either of them this branch would walk no edge, so the pairing must be kept.
    if (walk == Walk::Float) {
        if constexpr (!C && !T) {
            if (walkTop)
                WalkEdgeFloat<Z>(st, *p0, *p1);
            if (walkBottom)
                WalkEdgeFloat<Z>(st, *p1, *p2);
            // The long edge needs no flag: it runs from p0 to p2, and the tests above have ended
            // the call if that range misses the frame.
            WalkEdgeFloat<Z>(st, *p0, *p2);
        }
    } else {
        if (walk == Walk::FloatRounded)
            for (int i = 0; i < 3; ++i) {
                // The pointers p0 to p2 point into v, so the rounded values reach the walks
                // through them; rounding a copy would not. The order by fy still holds, since
                // rounding can make two values equal but not reverse them.
                v[i].x = RoundF(v[i].fx);
                v[i].y = RoundF(v[i].fy);
            }
        // The edges in their order, top, bottom, long; one loop keeps a
        // single copy of the inlined walk.
        const Vertex* const ends[3][2] = {{p0, p1}, {p1, p2}, {p0, p2}};
        const bool walks[3] = {walkTop, walkBottom, true};
        for (int e = 0; e < 3; ++e)
            if (walks[e])
                WalkEdge<Z, C, T>(st, *ends[e][0], *ends[e][1]);
    }

    // The fill has to wait for all the edges, because a row's left and right ends are settled only
    // when the last of them has been walked.
    FillSpans(st, mode, first, last);
}

// The library's own calls, drawn now or kept for the bands.
template <bool Z, bool C, bool T, Walk W>
void Draw(Vertex v[3])
{
    // Either way the flags are those of the export and the colours are still packed; hand-overs
    // and colour splitting belong to DrawTriangle. It takes the state as an argument, so it can
    // draw with another than g_state.
    if (Keeping())
        KeepTriangle<Z, C, T, W>(v);
    else
        DrawTriangle(g_state, v, Z, C, T, W);
}

}  // namespace

// The hand-overs: a depth call without Z testing in force drops its depths,
// a textured call with the default texture and no alpha map drops u and v;
// a call left with neither colours nor texture walks its float vertices.
void DrawTriangle(const RasterState& st, Vertex v[3], bool z, bool c, bool t, Walk walk)
{
    // This has to precede Rasterize, where ModeOf reads the split alpha. Without c the export has
    // not set packed, so there is nothing to split.
    if (c)
        for (int i = 0; i < 3; ++i)
            SplitColour(v[i].packed, v[i].c);
    if (z && !st.zTestActive)
        z = false;
    // Both conditions are needed: an alpha map is looked up with u and v even over the default
    // texture.
    if (t && st.texture == kDefaultTexel && st.alphaMap == kDefaultTexel)
        t = false;
    // This test must follow the one on the texture, since a textured call that has just lost its
    // texture becomes a flat one and then takes the float walk too. Integer calls keep their walk.
    if (!c && !t && walk == Walk::FloatRounded)
        walk = Walk::Float;
    // Depth counts 4, colours 2 and texture 1. A call with all three is 7; without Z testing it
    // drops to 3, and with the texture gone as well to 2. The eight cases cover every value, so no
    // default is needed.
    const int kind = (z ? 4 : 0) | (c ? 2 : 0) | (t ? 1 : 0);
    switch (kind) {
    case 0: Rasterize<false, false, false>(st, v, walk); break;
    case 1: Rasterize<false, false, true>(st, v, walk); break;
    case 2: Rasterize<false, true, false>(st, v, walk); break;
    case 3: Rasterize<false, true, true>(st, v, walk); break;
    case 4: Rasterize<true, false, false>(st, v, walk); break;
    case 5: Rasterize<true, false, true>(st, v, walk); break;
    case 6: Rasterize<true, true, false>(st, v, walk); break;
    case 7: Rasterize<true, true, true>(st, v, walk); break;
    }
}

namespace {

// Vertex builders for the exports; each field is written once, so that the
// walk reads back exactly what was stored.
inline void Int(Vertex& p, int32_t x, int32_t y)
{
    // Only the integer pair is set, so these vertices must be drawn with Walk::Int.
    p.x = x;
    p.y = y;
}
inline void Flt(Vertex& p, float x, float y)
{
    // Only the float pair is set; Rasterize fills in x and y itself when the walk is the rounded
    // one.
    p.fx = x;
    p.fy = y;
}
// The conversion happens before Draw, so a kept triangle already holds converted coordinates, and
// from here on the fg calls run exactly like the f calls.
inline void Centred(Vertex& p, float x, float y)
{
    p.fx = CentreX(x);
    p.fy = CentreY(y);
}
// The word stays packed until DrawTriangle splits it into v[i].c.
inline void Colour(Vertex& p, uint32_t c) { p.packed = c; }
inline void UV(Vertex& p, float u, float v)
{
    p.u = u;
    p.v = v;
}

}  // namespace
}  // namespace zrr

using namespace zrr;

extern "C" {

// The exports share one pattern: leave without a frame, fill the vertices, and call Draw with
// flags that match the fields filled. A flag set for a field that was not filled would make the
// walk read an unset value.
ZRR_API void zrrTriangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    Int(v[1], x1, y1);
    Int(v[2], x2, y2);
    Draw<false, false, false, Walk::Int>(v);
}

// FloatRounded is what the call asks for, but with neither colours nor texture DrawTriangle always
// turns it into Float, so these vertices are never rounded to whole pixels before the walk.
ZRR_API void zrrTrianglef(float x0, float y0, float x1, float y1, float x2, float y2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    Flt(v[1], x1, y1);
    Flt(v[2], x2, y2);
    Draw<false, false, false, Walk::FloatRounded>(v);
}

ZRR_API void zrrTrianglefg(float x0, float y0, float x1, float y1, float x2, float y2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    Centred(v[1], x1, y1);
    Centred(v[2], x2, y2);
    Draw<false, false, false, Walk::FloatRounded>(v);
}

// The depths count only while Z testing is in force; otherwise this draws the same as zrrTriangle.
ZRR_API void zrrTriangle3(int32_t x0, int32_t y0, float z0, int32_t x1, int32_t y1, float z1, int32_t x2,
                          int32_t y2, float z2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    v[0].z = z0;
    Int(v[1], x1, y1);
    v[1].z = z1;
    Int(v[2], x2, y2);
    v[2].z = z2;
    Draw<true, false, false, Walk::Int>(v);
}

// Depth has no say in the choice of walk, so this takes the float walk just as zrrTrianglef does.
ZRR_API void zrrTriangle3f(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                           float z2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    v[0].z = z0;
    Flt(v[1], x1, y1);
    v[1].z = z1;
    Flt(v[2], x2, y2);
    v[2].z = z2;
    Draw<true, false, false, Walk::FloatRounded>(v);
}

ZRR_API void zrrTriangle3fg(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                            float z2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    v[0].z = z0;
    Centred(v[1], x1, y1);
    v[1].z = z1;
    Centred(v[2], x2, y2);
    v[2].z = z2;
    Draw<true, false, false, Walk::FloatRounded>(v);
}

// The vertex colours replace the current colour, and their alphas decide whether the triangle
// blends.
ZRR_API void zrrTrianglec(int32_t x0, int32_t y0, uint32_t c0, int32_t x1, int32_t y1, uint32_t c1, int32_t x2,
                          int32_t y2, uint32_t c2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    Colour(v[0], c0);
    Int(v[1], x1, y1);
    Colour(v[1], c1);
    Int(v[2], x2, y2);
    Colour(v[2], c2);
    Draw<false, true, false, Walk::Int>(v);
}

// Having colours, this call keeps the rounded walk, so its corners move to whole pixels, unlike
// those of zrrTrianglef.
ZRR_API void zrrTrianglecf(float x0, float y0, uint32_t c0, float x1, float y1, uint32_t c1, float x2, float y2,
                           uint32_t c2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    Colour(v[0], c0);
    Flt(v[1], x1, y1);
    Colour(v[1], c1);
    Flt(v[2], x2, y2);
    Colour(v[2], c2);
    Draw<false, true, false, Walk::FloatRounded>(v);
}

ZRR_API void zrrTrianglecfg(float x0, float y0, uint32_t c0, float x1, float y1, uint32_t c1, float x2, float y2,
                            uint32_t c2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    Colour(v[0], c0);
    Centred(v[1], x1, y1);
    Colour(v[1], c1);
    Centred(v[2], x2, y2);
    Colour(v[2], c2);
    Draw<false, true, false, Walk::FloatRounded>(v);
}

// With the default texture and no alpha map, u and v are dropped and the triangle is filled flat
// in the current colour.
ZRR_API void zrrTrianglet(int32_t x0, int32_t y0, float u0, float v0, int32_t x1, int32_t y1, float u1, float v1,
                          int32_t x2, int32_t y2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    UV(v[0], u0, v0);
    Int(v[1], x1, y1);
    UV(v[1], u1, v1);
    Int(v[2], x2, y2);
    UV(v[2], u2, v2);
    Draw<false, false, true, Walk::Int>(v);
}

// The walk depends on the texture in force: rounded while there is a texture or alpha map to look
// up, float once the call has been reduced to a flat one.
ZRR_API void zrrTriangletf(float x0, float y0, float u0, float v0, float x1, float y1, float u1, float v1,
                           float x2, float y2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    UV(v[0], u0, v0);
    Flt(v[1], x1, y1);
    UV(v[1], u1, v1);
    Flt(v[2], x2, y2);
    UV(v[2], u2, v2);
    Draw<false, false, true, Walk::FloatRounded>(v);
}

ZRR_API void zrrTriangletfg(float x0, float y0, float u0, float v0, float x1, float y1, float u1, float v1,
                            float x2, float y2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    UV(v[0], u0, v0);
    Centred(v[1], x1, y1);
    UV(v[1], u1, v1);
    Centred(v[2], x2, y2);
    UV(v[2], u2, v2);
    Draw<false, false, true, Walk::FloatRounded>(v);
}

// If the texture is dropped the colours remain, so this falls back to a Gouraud fill and not to a
// flat one.
ZRR_API void zrrTrianglect(int32_t x0, int32_t y0, uint32_t c0, float u0, float v0, int32_t x1, int32_t y1,
                           uint32_t c1, float u1, float v1, int32_t x2, int32_t y2, uint32_t c2, float u2,
                           float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    Colour(v[0], c0);
    UV(v[0], u0, v0);
    Int(v[1], x1, y1);
    Colour(v[1], c1);
    UV(v[1], u1, v1);
    Int(v[2], x2, y2);
    Colour(v[2], c2);
    UV(v[2], u2, v2);
    Draw<false, true, true, Walk::Int>(v);
}

// The colours alone keep this on the rounded walk, whether or not the texture is dropped.
ZRR_API void zrrTrianglectf(float x0, float y0, uint32_t c0, float u0, float v0, float x1, float y1, uint32_t c1,
                            float u1, float v1, float x2, float y2, uint32_t c2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    Colour(v[0], c0);
    UV(v[0], u0, v0);
    Flt(v[1], x1, y1);
    Colour(v[1], c1);
    UV(v[1], u1, v1);
    Flt(v[2], x2, y2);
    Colour(v[2], c2);
    UV(v[2], u2, v2);
    Draw<false, true, true, Walk::FloatRounded>(v);
}

ZRR_API void zrrTrianglectfg(float x0, float y0, uint32_t c0, float u0, float v0, float x1, float y1, uint32_t c1,
                             float u1, float v1, float x2, float y2, uint32_t c2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    Colour(v[0], c0);
    UV(v[0], u0, v0);
    Centred(v[1], x1, y1);
    Colour(v[1], c1);
    UV(v[1], u1, v1);
    Centred(v[2], x2, y2);
    Colour(v[2], c2);
    UV(v[2], u2, v2);
    Draw<false, true, true, Walk::FloatRounded>(v);
}

// Without Z testing in force this draws the same as zrrTrianglec.
ZRR_API void zrrTriangle3c(int32_t x0, int32_t y0, float z0, uint32_t c0, int32_t x1, int32_t y1, float z1,
                           uint32_t c1, int32_t x2, int32_t y2, float z2, uint32_t c2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    v[0].z = z0;
    Colour(v[0], c0);
    Int(v[1], x1, y1);
    v[1].z = z1;
    Colour(v[1], c1);
    Int(v[2], x2, y2);
    v[2].z = z2;
    Colour(v[2], c2);
    Draw<true, true, false, Walk::Int>(v);
}

ZRR_API void zrrTriangle3cf(float x0, float y0, float z0, uint32_t c0, float x1, float y1, float z1, uint32_t c1,
                            float x2, float y2, float z2, uint32_t c2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    v[0].z = z0;
    Colour(v[0], c0);
    Flt(v[1], x1, y1);
    v[1].z = z1;
    Colour(v[1], c1);
    Flt(v[2], x2, y2);
    v[2].z = z2;
    Colour(v[2], c2);
    Draw<true, true, false, Walk::FloatRounded>(v);
}

ZRR_API void zrrTriangle3cfg(float x0, float y0, float z0, uint32_t c0, float x1, float y1, float z1, uint32_t c1,
                             float x2, float y2, float z2, uint32_t c2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    v[0].z = z0;
    Colour(v[0], c0);
    Centred(v[1], x1, y1);
    v[1].z = z1;
    Colour(v[1], c1);
    Centred(v[2], x2, y2);
    v[2].z = z2;
    Colour(v[2], c2);
    Draw<true, true, false, Walk::FloatRounded>(v);
}

// Depth and texture are dropped independently, so this can end as any of the kinds 5, 4, 1 and 0.
ZRR_API void zrrTriangle3t(int32_t x0, int32_t y0, float z0, float u0, float v0, int32_t x1, int32_t y1, float z1,
                           float u1, float v1, int32_t x2, int32_t y2, float z2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    v[0].z = z0;
    UV(v[0], u0, v0);
    Int(v[1], x1, y1);
    v[1].z = z1;
    UV(v[1], u1, v1);
    Int(v[2], x2, y2);
    v[2].z = z2;
    UV(v[2], u2, v2);
    Draw<true, false, true, Walk::Int>(v);
}

// As with zrrTriangletf, losing the texture moves this call to the float walk, with or without its
// depths.
ZRR_API void zrrTriangle3tf(float x0, float y0, float z0, float u0, float v0, float x1, float y1, float z1,
                            float u1, float v1, float x2, float y2, float z2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    v[0].z = z0;
    UV(v[0], u0, v0);
    Flt(v[1], x1, y1);
    v[1].z = z1;
    UV(v[1], u1, v1);
    Flt(v[2], x2, y2);
    v[2].z = z2;
    UV(v[2], u2, v2);
    Draw<true, false, true, Walk::FloatRounded>(v);
}

ZRR_API void zrrTriangle3tfg(float x0, float y0, float z0, float u0, float v0, float x1, float y1, float z1,
                             float u1, float v1, float x2, float y2, float z2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    v[0].z = z0;
    UV(v[0], u0, v0);
    Centred(v[1], x1, y1);
    v[1].z = z1;
    UV(v[1], u1, v1);
    Centred(v[2], x2, y2);
    v[2].z = z2;
    UV(v[2], u2, v2);
    Draw<true, false, true, Walk::FloatRounded>(v);
}

// Only the colours are certain to stay, so this can end as kind 7, 6, 3 or 2.
ZRR_API void zrrTriangle3ct(int32_t x0, int32_t y0, float z0, uint32_t c0, float u0, float v0, int32_t x1,
                            int32_t y1, float z1, uint32_t c1, float u1, float v1, int32_t x2, int32_t y2,
                            float z2, uint32_t c2, float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Int(v[0], x0, y0);
    v[0].z = z0;
    Colour(v[0], c0);
    UV(v[0], u0, v0);
    Int(v[1], x1, y1);
    v[1].z = z1;
    Colour(v[1], c1);
    UV(v[1], u1, v1);
    Int(v[2], x2, y2);
    v[2].z = z2;
    Colour(v[2], c2);
    UV(v[2], u2, v2);
    Draw<true, true, true, Walk::Int>(v);
}

ZRR_API void zrrTriangle3ctf(float x0, float y0, float z0, uint32_t c0, float u0, float v0, float x1, float y1,
                             float z1, uint32_t c1, float u1, float v1, float x2, float y2, float z2, uint32_t c2,
                             float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Flt(v[0], x0, y0);
    v[0].z = z0;
    Colour(v[0], c0);
    UV(v[0], u0, v0);
    Flt(v[1], x1, y1);
    v[1].z = z1;
    Colour(v[1], c1);
    UV(v[1], u1, v1);
    Flt(v[2], x2, y2);
    v[2].z = z2;
    Colour(v[2], c2);
    UV(v[2], u2, v2);
    Draw<true, true, true, Walk::FloatRounded>(v);
}

// All the vertex fields are in use here, so each builder and the depth must be set for all three
// corners before Draw.
ZRR_API void zrrTriangle3ctfg(float x0, float y0, float z0, uint32_t c0, float u0, float v0, float x1, float y1,
                              float z1, uint32_t c1, float u1, float v1, float x2, float y2, float z2, uint32_t c2,
                              float u2, float v2)
{
    if (!HasFrame())
        return;
    Vertex v[3];
    Centred(v[0], x0, y0);
    v[0].z = z0;
    Colour(v[0], c0);
    UV(v[0], u0, v0);
    Centred(v[1], x1, y1);
    v[1].z = z1;
    Colour(v[1], c1);
    UV(v[1], u1, v1);
    Centred(v[2], x2, y2);
    v[2].z = z2;
    Colour(v[2], c2);
    UV(v[2], u2, v2);
    Draw<true, true, true, Walk::FloatRounded>(v);
}

}  // extern "C"
