// Lines: clipping against the frame buffer in integers or floats, then
// integer stepping from the left end, with an optional linear depth.
#include <algorithm>
#include <cmath>
#include <utility>

#include "rasterizer/bands.h"
#include "rasterizer/drawing.h"
#include "rasterizer/pixel_write.h"
#include "rasterizer/zrrend.h"

namespace zrr {
namespace {

template <class T>
struct Segment {
    T x1, y1;
    float z1;
    T x2, y2;
    float z2;
};

// One clipping step against the edge "coordinate a beyond bound": the end
// beyond it moves onto it along the line. `beyond` tells which side is out;
// `a` is the coordinate across the edge and `b` the one along it. The
// product is formed first and the division truncates (integers) as the
// stepping rules require.
template <class T, class Beyond>
bool ClipEdge(T& a1, T& b1, float& z1, T& a2, T& b2, float& z2, T bound, Beyond beyond)
{
    const bool out1 = beyond(a1), out2 = beyond(a2);
    if (out1 && out2)
        return false;
    if (out1) {
        z1 = z1 + (static_cast<float>(bound - a1) * (z2 - z1)) / static_cast<float>(a2 - a1);
        b1 = b1 + ((bound - a1) * (b2 - b1)) / (a2 - a1);
        a1 = bound;
    } else if (out2) {
        z2 = z2 + (static_cast<float>(bound - a2) * (z1 - z2)) / static_cast<float>(a1 - a2);
        b2 = b2 + ((bound - a2) * (b1 - b2)) / (a1 - a2);
        a2 = bound;
    }
    return true;
}

// Left, right, top, bottom, in that order; bounds 0..maxX by 0..maxY.
template <class T>
bool ClipSegment(Segment<T>& s, T maxX, T maxY)
{
    const T zero = 0;
    return ClipEdge(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, zero, [](T v) { return v < 0; }) &&
           ClipEdge(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, maxX, [maxX](T v) { return v > maxX; }) &&
           ClipEdge(s.y1, s.x1, s.z1, s.y2, s.x2, s.z2, zero, [](T v) { return v < 0; }) &&
           ClipEdge(s.y1, s.x1, s.z1, s.y2, s.x2, s.z2, maxY, [maxY](T v) { return v > maxY; });
}

// Steps a clipped line (both ends inside the frame buffer) from its left end;
// with InBand, only its pixels on the band's rows are drawn.
template <int Bpp, bool WithDepth, bool InBand>
void StepLine(const RasterState& st, int64_t x1, int64_t y1, float z1, int64_t x2, int64_t y2, float z2)
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(z1, z2);
    }
    const int64_t dx = x2 - x1, dy = y2 >= y1 ? y2 - y1 : y1 - y2;
    const int64_t rowStep = y2 >= y1 ? st.stride : -int64_t(st.stride);
    const int64_t zRowStep = y2 >= y1 ? st.width : -int64_t(st.width);
    const PackedColor c = PackedColor::Of(st);
    uint8_t* p = PixelAt(st, x1, y1, Bpp / 8);
    float* zp = WithDepth ? st.zBuffer + y1 * st.width + x1 : nullptr;
    const bool shallow = dx >= dy;
    const int64_t major = shallow ? dx : dy, minor = shallow ? dy : dx;
    const int64_t majorStep = shallow ? Bpp / 8 : rowStep, minorStep = shallow ? rowStep : Bpp / 8;
    const int64_t zMajorStep = shallow ? 1 : zRowStep, zMinorStep = shallow ? zRowStep : 1;
    const float dz = major != 0 ? (z2 - z1) / static_cast<float>(major) : 0.0f;
    const int64_t rowMajor = shallow ? 0 : (y2 >= y1 ? 1 : -1), rowMinor = shallow ? (y2 >= y1 ? 1 : -1) : 0;
    int64_t y = y1;
    float z = z1;
    int64_t err = major / 2;
    for (int64_t i = 0;; ++i) {
        if (!InBand || (y >= st.bandTop && y <= st.bandBottom)) {
            if constexpr (WithDepth) {
                if (z <= *zp) {
                    PutPacked<Bpp>(p, c);
                    *zp = z;
                }
            } else {
                PutPacked<Bpp>(p, c);
            }
        }
        if (i == major)
            break;
        err -= minor;
        if (err < 0) {
            err += major;
            p += minorStep;
            if constexpr (InBand)
                y += rowMinor;
            if constexpr (WithDepth)
                zp += zMinorStep;
        }
        if constexpr (InBand)
            y += rowMajor;
        p += majorStep;
        if constexpr (WithDepth) {
            zp += zMajorStep;
            z += dz;
        }
    }
}

void DrawSegment(const RasterState& st, Segment<int64_t> s, bool depth)
{
    if (!ClipSegment<int64_t>(s, st.maxX, st.maxY))
        return;
    const int64_t top = std::min(s.y1, s.y2), bottom = std::max(s.y1, s.y2);
    if (bottom < st.bandTop || top > st.bandBottom)
        return;
    const bool inBand = top < st.bandTop || bottom > st.bandBottom;
    const bool withDepth = depth && st.zTestActive && st.zBuffer;
    ByDepth(st.frameBpp, [&]<int Bpp>() {
        if (withDepth)
            inBand ? StepLine<Bpp, true, true>(st, s.x1, s.y1, s.z1, s.x2, s.y2, s.z2)
                   : StepLine<Bpp, true, false>(st, s.x1, s.y1, s.z1, s.x2, s.y2, s.z2);
        else
            inBand ? StepLine<Bpp, false, true>(st, s.x1, s.y1, s.z1, s.x2, s.y2, s.z2)
                   : StepLine<Bpp, false, false>(st, s.x1, s.y1, s.z1, s.x2, s.y2, s.z2);
    });
}

// Ends far beyond the coordinate limit are first brought onto the limit
// square along the line (in double precision), so that the float clipping
// products cannot overflow; lines within the limit are untouched. Each end
// beyond a side is moved onto that side exactly and only its other
// coordinate and depth are interpolated.
bool PreClip(Segment<float>& s)
{
    const float v[4] = {s.x1, s.y1, s.x2, s.y2};
    for (float c : v)
        if (!std::isfinite(c))
            return false;
    if (InLimit(s.x1) && InLimit(s.y1) && InLimit(s.x2) && InLimit(s.y2))
        return true;
    const double lim = kCoordLimit;
    double x1 = s.x1, y1 = s.y1, z1 = s.z1, x2 = s.x2, y2 = s.y2, z2 = s.z2;
    // a: the coordinate across the side, b: along it; side = +-lim.
    auto clip = [](double& a1, double& b1, double& c1, double& a2, double& b2, double& c2, double side, bool below) {
        const bool out1 = below ? a1 < side : a1 > side, out2 = below ? a2 < side : a2 > side;
        if (out1 && out2)
            return false;
        if (out1) {
            const double f = (side - a1) / (a2 - a1);
            b1 += (b2 - b1) * f;
            c1 += (c2 - c1) * f;
            a1 = side;
        } else if (out2) {
            const double f = (side - a2) / (a1 - a2);
            b2 += (b1 - b2) * f;
            c2 += (c1 - c2) * f;
            a2 = side;
        }
        return true;
    };
    if (!clip(x1, y1, z1, x2, y2, z2, -lim, true) || !clip(x1, y1, z1, x2, y2, z2, lim, false) ||
        !clip(y1, x1, z1, y2, x2, z2, -lim, true) || !clip(y1, x1, z1, y2, x2, z2, lim, false))
        return false;
    s = {static_cast<float>(std::clamp(x1, -lim, lim)), static_cast<float>(std::clamp(y1, -lim, lim)),
         static_cast<float>(z1), static_cast<float>(std::clamp(x2, -lim, lim)),
         static_cast<float>(std::clamp(y2, -lim, lim)), static_cast<float>(z2)};
    return true;
}

// The library's own calls, drawn now or kept for the bands.
void IntLine(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2, bool depth)
{
    if (Keeping())
        KeepIntLine(x1, y1, z1, x2, y2, z2, depth);
    else
        DrawIntLine(g_state, x1, y1, z1, x2, y2, z2, depth);
}

void FloatLine(float x1, float y1, float z1, float x2, float y2, float z2, bool depth)
{
    if (Keeping())
        KeepFloatLine(x1, y1, z1, x2, y2, z2, depth);
    else
        DrawFloatLine(g_state, x1, y1, z1, x2, y2, z2, depth);
}

}  // namespace

void DrawIntLine(const RasterState& st, int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2,
                 bool depth)
{
    DrawSegment(st, {x1, y1, z1, x2, y2, z2}, depth);
}

void DrawFloatLine(const RasterState& st, float x1, float y1, float z1, float x2, float y2, float z2, bool depth)
{
    Segment<float> s{x1, y1, z1, x2, y2, z2};
    if (!PreClip(s) || !ClipSegment<float>(s, st.maxXF, st.maxYF))
        return;
    DrawSegment(st, {RoundF(s.x1), RoundF(s.y1), s.z1, RoundF(s.x2), RoundF(s.y2), s.z2}, depth);
}

}  // namespace zrr

using namespace zrr;

extern "C" {

ZRR_API void zrrLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (HasFrame())
        IntLine(x1, y1, 0.0f, x2, y2, 0.0f, false);
}

ZRR_API void zrrLinef(float x1, float y1, float x2, float y2)
{
    if (HasFrame())
        FloatLine(x1, y1, 0.0f, x2, y2, 0.0f, false);
}

ZRR_API void zrrLinefg(float x1, float y1, float x2, float y2)
{
    if (HasFrame())
        FloatLine(CentreX(x1), CentreY(y1), 0.0f, CentreX(x2), CentreY(y2), 0.0f, false);
}

ZRR_API void zrrLine3(int32_t x1, int32_t y1, float z1, int32_t x2, int32_t y2, float z2)
{
    if (HasFrame())
        IntLine(x1, y1, z1, x2, y2, z2, true);
}

ZRR_API void zrrLine3f(float x1, float y1, float z1, float x2, float y2, float z2)
{
    if (HasFrame())
        FloatLine(x1, y1, z1, x2, y2, z2, true);
}

ZRR_API void zrrLine3fg(float x1, float y1, float z1, float x2, float y2, float z2)
{
    if (HasFrame())
        FloatLine(CentreX(x1), CentreY(y1), z1, CentreX(x2), CentreY(y2), z2, true);
}

}  // extern "C"
