// Scan conversion of triangle edges into the per-row table: each edge is
// walked top to bottom, its x stepped in integers, and each row keeps the
// smallest x (left end) and the largest x - 1 (right end) of the edges that
// reached it, with the values that the mode interpolates.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "rasterizer/raster_state.h"

namespace zrr {

struct Vertex {
    float fx, fy;  // as given (float calls)
    int32_t x, y;  // as given, or rounded from fx, fy
    float z;
    float c[4];    // B, G, R, A, split from packed by the drawing
    float u, v;
    uint32_t packed;  // the colour as given
};

// A colour 0xAARRGGBB as the four channels B, G, R, A of a vertex. One
// store of all four, so that the edge walk's load of them is served from
// that store.
inline void SplitColour(uint32_t c, float out[4])
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), zero);
    _mm_storeu_ps(out, _mm_cvtepi32_ps(_mm_unpacklo_epi16(bytes, zero)));
}

// The values an edge carries, clipped along with its ends: the colour
// channels and u, v in the lanes of a register each. The walk is inlined
// into the triangle call, so whole registers pass from the vertices to the
// rows, never narrow stores read back wide (which stall store forwarding).
// Each lane computes the single-precision expression of its own channel.
template <bool Z, bool C, bool T>
struct EdgeValues {
    float z = 0;
    __m128 c = _mm_setzero_ps();   // B, G, R, A
    __m128 uv = _mm_setzero_ps();  // u, v, 0, 0

    EdgeValues() = default;
    explicit EdgeValues(const Vertex& p)
    {
        if constexpr (Z)
            z = p.z;
        if constexpr (C)
            c = _mm_loadu_ps(p.c);
        if constexpr (T)
            uv = _mm_setr_ps(p.u, p.v, 0.0f, 0.0f);
    }
    // Moves these values the fraction f of the way towards `other`.
    void MoveTowards(const EdgeValues& other, float f)
    {
        if constexpr (Z)
            z = z + (other.z - z) * f;
        if constexpr (C)
            c = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(other.c, c), _mm_set1_ps(f)));
        if constexpr (T)
            uv = _mm_add_ps(uv, _mm_mul_ps(_mm_sub_ps(other.uv, uv), _mm_set1_ps(f)));
    }
};

inline void ResetRows(const RasterState& st, int32_t first, int32_t last)
{
    ScanRow* rows = st.scanTable;
    for (int32_t y = first; y <= last; ++y) {
        rows[y].leftX = kLeftReset;
        rows[y].rightX = kRightReset;
    }
}

// Steps an edge whose ends lie on rows 0..height (yt < yb), writing the rows
// yt to yb - 1 that lie in the band. x moves by adx / (dy + 1) per row plus
// one pixel whenever the error term wraps, so it lags the exact line on
// shallow edges. Colour and u, v follow the row; depth follows x on shallow
// edges. Rows above the band are stepped through without writing, so that
// every row gets the values of the walk from the top.
template <bool Z, bool C, bool T>
__attribute__((always_inline)) inline void StepEdge(const RasterState& st, int64_t xt, int64_t yt, int64_t xb,
                                                    int64_t yb, EdgeValues<Z, C, T> top,
                                                    const EdgeValues<Z, C, T>& bottom)
{
    const int64_t dy = yb - yt;
    if (dy <= 0)
        return;
    // Clipped ends lie within +-2^30 and rows within the frame: a 32-bit
    // division gives the same quotient.
    const int64_t adx = xb >= xt ? xb - xt : xt - xb;
    const int64_t s = xb >= xt ? 1 : -1;
    const int64_t step = static_cast<uint32_t>(adx) / static_cast<uint32_t>(dy + 1);
    const int64_t rem = adx - (dy + 1) * step;
    const int64_t xStep = s * step;
    int64_t err = dy / 2;

    float dzdx = 0.0f, zRow = 0.0f;
    const float dyF = static_cast<float>(dy);
    const bool zFollowsX = adx > dy;
    if constexpr (Z) {
        if (zFollowsX) {
            dzdx = (bottom.z - top.z) / static_cast<float>(adx);
            zRow = static_cast<float>(step) * dzdx;
        } else {
            zRow = (bottom.z - top.z) / dyF;
        }
    }
    [[maybe_unused]] __m128 colourStep = _mm_setzero_ps(), uvStep = _mm_setzero_ps();
    if constexpr (C)
        colourStep = _mm_div_ps(_mm_sub_ps(bottom.c, top.c), _mm_set1_ps(dyF));
    if constexpr (T)
        uvStep = _mm_div_ps(_mm_sub_ps(bottom.uv, top.uv), _mm_set1_ps(dyF));

    int64_t x = xt;
    const auto next = [&]() __attribute__((always_inline)) {
        x += xStep;
        if constexpr (Z)
            top.z += zRow;
        err -= rem;
        if (err < 0) {
            err += dy;
            x += s;
            if constexpr (Z)
                if (zFollowsX)
                    top.z += dzdx;
        }
        if constexpr (C)
            top.c = _mm_add_ps(top.c, colourStep);
        if constexpr (T)
            top.uv = _mm_add_ps(top.uv, uvStep);
    };
    int64_t y = yt;
    for (; y < yb && y < st.bandTop; ++y)
        next();
    const int64_t end = yb < int64_t(st.bandBottom) + 1 ? yb : int64_t(st.bandBottom) + 1;
    for (ScanRow* row = st.scanTable + y; y < end; ++y, ++row) {
        const int32_t xi = static_cast<int32_t>(x);
        if (xi < row->leftX) {
            row->leftX = xi;
            if constexpr (Z)
                row->leftZ = top.z;
            if constexpr (C)
                _mm_storeu_ps(row->leftC, top.c);
            if constexpr (T)
                _mm_storel_pi(reinterpret_cast<__m64*>(&row->leftU), top.uv);
        }
        if (xi - 1 > row->rightX) {
            row->rightX = xi - 1;
            if constexpr (Z)
                row->rightZ = top.z;
            if constexpr (C)
                _mm_storeu_ps(row->rightC, top.c);
            if constexpr (T)
                _mm_storel_pi(reinterpret_cast<__m64*>(&row->rightU), top.uv);
        }
        next();
    }
}

// The integer walk: clips the ends to rows 0 and height, then steps.
template <bool Z, bool C, bool T>
__attribute__((always_inline)) inline void WalkEdgeEnds(const RasterState& st, int64_t xa, int64_t ya,
                                                        const EdgeValues<Z, C, T>& va, int64_t xb_, int64_t yb_,
                                                        const EdgeValues<Z, C, T>& vb_)
{
    if (ya == yb_)
        return;
    const bool aTop = ya < yb_;
    int64_t xt = aTop ? xa : xb_, yt = aTop ? ya : yb_, xb = aTop ? xb_ : xa, yb = aTop ? yb_ : ya;
    if (yb < 0 || yt > st.maxY)
        return;
    EdgeValues<Z, C, T> top = aTop ? va : vb_, bottom = aTop ? vb_ : va;
    if (yt < 0) {
        top.MoveTowards(bottom, static_cast<float>(-yt) / static_cast<float>(yb - yt));
        xt = xt - ((xb - xt) * yt) / (yb - yt);
        yt = 0;
    }
    if (yb > st.height) {
        const int64_t h = st.height;
        bottom.MoveTowards(top, static_cast<float>(h - yb) / static_cast<float>(yt - yb));
        xb = xb + ((h - yb) * (xt - xb)) / (yt - yb);
        yb = h;
    }
    StepEdge<Z, C, T>(st, xt, yt, xb, yb, top, bottom);
}

template <bool Z, bool C, bool T>
__attribute__((always_inline)) inline void WalkEdge(const RasterState& st, const Vertex& a, const Vertex& b)
{
    WalkEdgeEnds<Z, C, T>(st, a.x, a.y, EdgeValues<Z, C, T>(a), b.x, b.y, EdgeValues<Z, C, T>(b));
}

// The float walk of the flat and depth-only calls: clips in floating point
// at rows 0.0 and heightF, rounds the ends, then steps as the integer walk.
template <bool Z>
void WalkEdgeFloat(const RasterState& st, const Vertex& a, const Vertex& b)
{
    const bool bTop = b.fy < a.fy;
    const Vertex& topV = bTop ? b : a;
    const Vertex& botV = bTop ? a : b;
    float xt = topV.fx, yt = topV.fy, zt = Z ? topV.z : 0.0f;
    float xb = botV.fx, yb = botV.fy, zb = Z ? botV.z : 0.0f;
    if (yb < 0.0f)
        return;
    if constexpr (Z) {
        if (yt > st.maxYF)
            return;
    } else if (yt >= st.heightF) {
        return;  // would round below the last row; the integer walk refuses it too
    }
    if (yt < 0.0f) {
        const float f = yt / (yb - yt);
        xt = xt + (xt - xb) * f;
        zt = zt + (zt - zb) * f;
        yt = 0.0f;
    }
    if (yb > st.heightF) {
        const float f = (st.heightF - yb) / (yt - yb);
        xb = xb + (xt - xb) * f;
        zb = zb + (zt - zb) * f;
        yb = st.heightF;
    }
    const int64_t ixt = RoundF(xt), iyt = RoundF(yt), ixb = RoundF(xb), iyb = RoundF(yb);
    EdgeValues<Z, false, false> top, bottom;
    top.z = zt;
    bottom.z = zb;
    if constexpr (Z) {
        if (iyt == iyb)
            return;
        StepEdge<true, false, false>(st, ixt, iyt, ixb, iyb, top, bottom);
    } else {
        WalkEdgeEnds<false, false, false>(st, ixt, iyt, top, ixb, iyb, bottom);
    }
}

}  // namespace zrr
