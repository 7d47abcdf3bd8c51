#include "render/pixel_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// How far a pixel centre must stay from a triangle: the window positions'
// rounding (bounded below to half of it) and the rasterizer's snapping of
// vertices to a sub-pixel grid of 8 bits (an eighth of it) fit inside.
constexpr float kMargin = 1.0f / 64.0f;
constexpr float kWindowError = 1.0f / 128.0f;
// Float's unit round-off, times the roundings of two four-term dot products,
// the pixel shift and some to spare, for the vertex stage and again for the
// same sums here, which are no finer.
constexpr float kRoundOff = 32.0f / 16777216.0f;

} // namespace

PixelWindowTransform::PixelWindowTransform(const float worldView[16], const float projection[16],
                                           const float shift[2], int width, int height)
    : halfWidth_(static_cast<float>(width) * 0.5f), halfHeight_(static_cast<float>(height) * 0.5f)
{
    // Clip x, y and w of row vectors: column c of worldView x projection,
    // with the shift the vertex stage adds (x += sx w, y -= sy w).
    for (int r = 0; r < 4; ++r) {
        double clip[4], magnitude[4];
        for (int c = 0; c < 4; ++c) {
            clip[c] = 0.0, magnitude[c] = 0.0;
            for (int k = 0; k < 4; ++k) {
                clip[c] += double(worldView[r * 4 + k]) * projection[k * 4 + c];
                magnitude[c] += std::fabs(double(worldView[r * 4 + k])) * std::fabs(double(projection[k * 4 + c]));
            }
        }
        m_[r][0] = static_cast<float>(clip[0] + shift[0] * clip[3]);
        m_[r][1] = static_cast<float>(clip[1] - shift[1] * clip[3]);
        m_[r][2] = static_cast<float>(clip[3]);
        const float bound[3] = {static_cast<float>(magnitude[0] + std::fabs(shift[0]) * magnitude[3]),
                                static_cast<float>(magnitude[1] + std::fabs(shift[1]) * magnitude[3]),
                                static_cast<float>(magnitude[3])};
        // Rows 0 to 2 take the position's coordinates, whose magnitudes
        // together times the greatest of the rows bound their terms.
        for (int c = 0; c < 3; ++c)
            bound_[r == 3 ? 3 : 0][c] = r == 0 || r == 3 ? bound[c] : std::max(bound_[0][c], bound[c]);
    }
}

inline bool PixelWindowTransform::Project(const float position[3], float out[2]) const
{
    const float x = position[0], y = position[1], z = position[2];
    // The magnitudes bound each clip coordinate's terms.
    const float size = std::fabs(x) + std::fabs(y) + std::fabs(z);
    const float w = x * m_[0][2] + y * m_[1][2] + z * m_[2][2] + m_[3][2];
    const float bw = size * bound_[0][2] + bound_[3][2];
    // Behind the eye or too near it to tell; not a number fails here too.
    if (!(w > 4.0f * kRoundOff * bw && w > 1e-30f))
        return false;
    // With w at least four times its error, 1 / (w - error) < 4 / 3w.
    const float inverse = 1.0f / w;
    bool known = true;
    for (int c = 0; c < 2; ++c) {
        const float half = c ? halfHeight_ : halfWidth_;
        const float clip = x * m_[0][c] + y * m_[1][c] + z * m_[2][c] + m_[3][c];
        const float bound = size * bound_[0][c] + bound_[3][c];
        const float ndc = clip * inverse, magnitude = std::fabs(ndc);
        const float error = half * kRoundOff * ((4.0f / 3.0f) * (bound + magnitude * bw) * inverse + magnitude + 1.0f);
        const float window = (ndc + 1.0f) * half;
        // Beyond 2^15 the float's own rounding nears the margin.
        known = known && error <= kWindowError && std::fabs(window) < 32768.0f;
        out[c] = window;
    }
    return known;
}

bool PixelWindowTransform::ToWindow(const float position[3], float out[2]) const
{
    return Project(position, out);
}

void PixelWindowTransform::ToWindow(const uint8_t* positions, size_t stride, size_t count, float* out) const
{
    for (size_t i = 0; i < count; ++i, positions += stride, out += 2) {
        float position[3];
        std::memcpy(position, positions, sizeof position);
        if (!Project(position, out))
            out[0] = out[1] = std::numeric_limits<float>::quiet_NaN();
    }
}

namespace {

// The greatest whole number not above v, for |v| < 2^31.
int Floor(float v)
{
    const int t = static_cast<int>(v);
    return t - (static_cast<float>(t) > v);
}

bool MayCover(const float a[2], const float b[2], const float c[2])
{
    // A corner that cannot be told keeps the triangle: std::min and std::max
    // pass a NaN on only from the first place.
    if (std::isnan(a[0] + a[1] + b[0] + b[1] + c[0] + c[1]))
        return true;
    const float x0 = std::min({a[0], b[0], c[0]}), x1 = std::max({a[0], b[0], c[0]});
    const float y0 = std::min({a[1], b[1], c[1]}), y1 = std::max({a[1], b[1], c[1]});
    if (!(x1 - x0 <= 2.0f && y1 - y0 <= 2.0f))
        return true;
    // The centres i + 0.5 that the box, widened by the margin, holds: the
    // last one in each direction, then up to two before it.
    const float left = x0 - kMargin, bottom = y0 - kMargin;
    const int i1 = Floor(x1 - 0.5f + kMargin), j1 = Floor(y1 - 0.5f + kMargin);
    const float ci = static_cast<float>(i1), cj = static_cast<float>(j1);
    if ((ci + 0.5f < left) | (cj + 0.5f < bottom))
        return false;
    const int i0 = i1 - (ci - 0.5f >= left) - (ci - 1.5f >= left);
    const int j0 = j1 - (cj - 0.5f >= bottom) - (cj - 1.5f >= bottom);
    // Relative to the first corner, where the floats are finest.
    const float e[3][2] = {{b[0] - a[0], b[1] - a[1]}, {c[0] - b[0], c[1] - b[1]}, {a[0] - c[0], a[1] - c[1]}};
    const float from[3][2] = {{0.0f, 0.0f}, {e[0][0], e[0][1]}, {-e[2][0], -e[2][1]}};
    float squared[3];
    for (int k = 0; k < 3; ++k)
        squared[k] = e[k][0] * e[k][0] + e[k][1] * e[k][1];
    // A sliver whose winding the roundings could turn is kept: twice its
    // area within twice the margin times its perimeter, which is at most
    // the root of three times the sum of the squared sides.
    const float area2 = e[0][0] * -e[2][1] - e[0][1] * -e[2][0];
    const float m2 = kMargin * kMargin;
    if (!(area2 * area2 > 12.0f * m2 * (squared[0] + squared[1] + squared[2])))
        return true;
    const float winding = area2 > 0.0f ? 1.0f : -1.0f;
    // Beyond a side's line by more than the margin.
    const auto outside = [&](int i, int j) {
        const float s[2] = {static_cast<float>(i) + 0.5f - a[0], static_cast<float>(j) + 0.5f - a[1]};
        bool beyond = false;
        for (int k = 0; k < 3; ++k) {
            const float cross = winding * (e[k][0] * (s[1] - from[k][1]) - e[k][1] * (s[0] - from[k][0]));
            beyond |= (cross < 0.0f) & (cross * cross > m2 * squared[k]);
        }
        return beyond;
    };
    // Under a pixel, one centre at most.
    if ((i0 == i1) & (j0 == j1))
        return !outside(i0, j0);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            if (!outside(i, j))
                return true;
    return false;
}

} // namespace

bool MayCoverPixelCentre(const float a[2], const float b[2], const float c[2])
{
    return MayCover(a, b, c);
}

size_t KeepCoveringTriangles(const float* window, uint32_t* indices, size_t count)
{
    size_t kept = 0;
    for (size_t t = 0; t + 3 <= count; t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Written in any case and kept by the count, which a guess of the
        // outcome would miss half the time.
        indices[kept] = a, indices[kept + 1] = b, indices[kept + 2] = c;
        kept += 3 * size_t(MayCover(window + size_t(a) * 2, window + size_t(b) * 2, window + size_t(c) * 2));
    }
    return kept;
}
