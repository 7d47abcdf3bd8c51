/*
 * Computes distances, crossings, angles, normals and interpolated values from the arguments alone,
 * with no state kept between calls. The segment distances project a point onto the segment's line
 * and clamp the result to its ends, in three dimensions or in x and y. The two triangle queries
 * rest on one helper that shoots a ray from corner a through the point to the opposite edge; its
 * two parameters yield either the depth or the weights. The range tests of the crossing queries
 * are written so that a NaN parameter is rejected.
 */
#include "foundation/geometry_queries.h"

#include <cmath>

float GetSegmentDistanceSq(const MPoint& p, const MPoint& a, const MPoint& b, MPoint* closest,
                           float* t)
{
    const MPoint d = b - a;
    const float L = d.x * d.x + d.y * d.y + d.z * d.z;
    MPoint q = a;
    float tq = 0.0f;
    // A zero-length segment skips the projection, which would divide by zero, and answers with a
    // and t = 0. Otherwise u is the unclamped position along ab: for a = (0,0,0), b = (10,0,0), p
    // = (4,3,0) it is 40 / 100 = 0.4, so the closest point is (4,0,0) and the result is 9.
    if (L > 0.0f) {
        const MPoint pa = p - a;
        const float u = (d.x * pa.x + d.y * pa.y + d.z * pa.z) / L;
        if (u > 0.0f && u < 1.0f) {
            q = MPoint{a.x + d.x * u, a.y + d.y * u, a.z + d.z * u};
            tq = u;
        } else if (!(u <= 0.0f)) {
            q = b;
            tq = 1.0f;
        }
    }
    if (closest)
        *closest = q;
    if (t)
        *t = tq;
    const MPoint e = q - p;
    return e.x * e.x + e.y * e.y + e.z * e.z;
}

float GetSegmentDistance(const MPoint& p, const MPoint& a, const MPoint& b, MPoint* closest,
                         float* t)
{
    return std::sqrt(GetSegmentDistanceSq(p, a, b, closest, t));
}

float GetSegmentDistanceSq2D(const MPoint& p, const MPoint& a, const MPoint& b, MPoint* closest,
                             float* t)
{
    const MPoint d = b - a;
    const float L = d.x * d.x + d.y * d.y;
    MPoint q = a;
    float tq = 0.0f;
    // L leaves out z, so a segment that runs only in depth counts as zero-length and answers with
    // a, including a's depth.
    if (L > 0.0f) {
        const float dx = p.x - a.x;
        const float dy = p.y - a.y;
        const float u = (dx * d.x + dy * d.y) / L;
        if (u > 0.0f && u < 1.0f) {
            q = MPoint{a.x + d.x * u, a.y + d.y * u, a.z + d.z * u};
            tq = u;
        } else if (!(u <= 0.0f)) {
            q = b;
            tq = 1.0f;
        }
    }
    if (closest)
        *closest = q;
    if (t)
        *t = tq;
    const float ex = q.x - p.x;
    const float ey = q.y - p.y;
    return ex * ex + ey * ey;
}

bool IntersectSegments2D(const MPoint& a0, const MPoint& a1, const MPoint& b0, const MPoint& b1,
                         float* ta, float* tb)
{
    const float dax = a1.x - a0.x;
    const float day = a1.y - a0.y;
    const float dbx = b1.x - b0.x;
    const float dby = b1.y - b0.y;
    const float den = dax * dby - day * dbx;
    // Zero means parallel directions or a segment without length in x and y, so overlapping
    // collinear segments also count as not crossing.
    if (den == 0.0f)
        return false;
    const float wx = a0.x - b0.x;
    const float wy = a0.y - b0.y;
    const float sb = (wy * dax - wx * day) / den;
    if (!(sb >= 0.0f && sb < 1.0f))
        return false;
    // For a from (0,0) to (4,0) and b from (1,-1) to (1,3), den is 16 and both parameters are 4 /
    // 16 = 0.25: the crossing is at (1,0).
    const float sa = (wy * dbx - wx * dby) / den;
    if (!(sa >= 0.0f && sa < 1.0f))
        return false;
    if (ta)
        *ta = sa;
    if (tb)
        *tb = sb;
    return true;
}

namespace {

// The cosine of the angle between u and v; false when either is zero.
bool VectorCosine(const MPoint& u, const MPoint& v, float* c)
{
    const float uu = u.x * u.x + u.y * u.y + u.z * u.z;
    const float vv = v.x * v.x + v.y * v.y + v.z * v.z;
    if (uu == 0.0f || vv == 0.0f)
        return false;
    const float uv = u.x * v.x + u.y * v.y + u.z * v.z;
    // Only the cosine is rounded to a float; the product of the squared
    // lengths is formed wider so long vectors do not overflow it.
    *c = float(double(uv) / std::sqrt(double(uu) * double(vv)));
    return true;
}

} // namespace

float GetVectorAngle(const MPoint& u, const MPoint& v)
{
    float c = 0.0f;
    // Rounding can bring the cosine to 1 or past it; returning here, and at -1 below, keeps the
    // value under the square root from going negative.
    if (!VectorCosine(u, v, &c) || c >= 1.0f)
        return 0.0f;
    if (c <= -1.0f)
        return 3.1415927f;
    const double cd = c;
    return float(std::atan2(std::sqrt(1.0 - cd * cd), cd));
}

bool IsVectorAngleAboveZero(const MPoint& u, const MPoint& v)
{
    // Below 1 the sine is at least about 3e-4, so the arc tangent is
    // positive; a NaN cosine gives a NaN angle, which is not.
    float c = 0.0f;
    return VectorCosine(u, v, &c) && c < 1.0f;
}

void GetTriangleNormal(MPoint& out, const MPoint& a, const MPoint& b, const MPoint& c)
{
    MPoint n;
    // With a = (0,0,0), b = (1,0,0) and c = (0,1,0) the result is (0,0,-1); swapping two corners
    // flips it.
    n.x = (b.y - c.y) * (a.z - b.z) - (b.z - c.z) * (a.y - b.y);
    n.y = (b.z - c.z) * (a.x - b.x) - (b.x - c.x) * (a.z - b.z);
    n.z = (b.x - c.x) * (a.y - b.y) - (b.y - c.y) * (a.x - b.x);
    const float s = n.x * n.x + n.y * n.y + n.z * n.z;
    if (s > 0.0f) {
        const float r = 1.0f / std::sqrt(s);
        n.x *= r;
        n.y *= r;
        n.z *= r;
    }
    // Stored last, so out may be the same object as a, b or c.
    out = n;
}

namespace {

float Bilinear(float p0, float p1, float p2, float p3, float s, float t)
{
    // The corners run around the quad, so the far edge goes from p3 to p2. Values 0, 4, 8, 0 at s
    // = 0.5, t = 0.25 give lo = 2, hi = 4 and a result of 2.5.
    const float lo = (1.0f - s) * p0 + s * p1;
    const float hi = (1.0f - s) * p3 + s * p2;
    return (1.0f - t) * lo + t * hi;
}

float Barycentric(float p0, float p1, float p2, float s, float t)
{
    const float w0 = 1.0f - s - t;
    return w0 * p0 + t * p1 + s * p2;
}

// The ray from a through p meets the line bc at a + l (p - a) = b + s (c - b).
bool RayMeetsEdge(const MPoint& p, const MPoint& a, const MPoint& b, const MPoint& c, float& l,
                  float& s)
{
    const float ex = c.x - b.x;
    const float ey = c.y - b.y;
    const float dpx = p.x - a.x;
    const float dpy = p.y - a.y;
    const float den = dpx * ey - dpy * ex;
    // Zero covers a ray parallel to bc and also p equal to a, where the ray has no direction.
    if (den == 0.0f)
        return false;
    const float wx = a.x - b.x;
    const float wy = a.y - b.y;
    l = (ex * wy - ey * wx) / den;
    // The edge must lie at or beyond p. A value from 0 to 1 puts p past bc, and a negative one
    // puts the edge behind a.
    if (!(l >= 1.0f))
        return false;
    s = (dpx * wy - dpy * wx) / den;
    return s >= 0.0f && s <= 1.0f;
}

} // namespace

void InterpolateQuad2D(MCoordinate& out, const MCoordinate p[4], float s, float t)
{
    const float u = Bilinear(p[0].u, p[1].u, p[2].u, p[3].u, s, t);
    const float v = Bilinear(p[0].v, p[1].v, p[2].v, p[3].v, s, t);
    // Both parts are computed before the store, so out may be an element of p.
    out = {u, v};
}

void InterpolateQuad2D(MPoint2& out, const MPoint2 p[4], float s, float t)
{
    const float x = Bilinear(p[0].x, p[1].x, p[2].x, p[3].x, s, t);
    const float y = Bilinear(p[0].y, p[1].y, p[2].y, p[3].y, s, t);
    out = {x, y};
}

void InterpolateTriangle2D(MCoordinate& out, const MCoordinate p[3], float s, float t)
{
    const float u = Barycentric(p[0].u, p[1].u, p[2].u, s, t);
    const float v = Barycentric(p[0].v, p[1].v, p[2].v, s, t);
    out = {u, v};
}

void InterpolateTriangle2D(MPoint2& out, const MPoint2 p[3], float s, float t)
{
    const float x = Barycentric(p[0].x, p[1].x, p[2].x, s, t);
    const float y = Barycentric(p[0].y, p[1].y, p[2].y, s, t);
    out = {x, y};
}

bool GetTriangleDepth2D(const MPoint& p, MPoint& out, const MPoint& a, const MPoint& b,
                        const MPoint& c)
{
    float l;
    float s;
    if (!RayMeetsEdge(p, a, b, c, l, s))
        return false;
    const MPoint q{b.x + s * (c.x - b.x), b.y + s * (c.y - b.y), b.z + s * (c.z - b.z)};
    // l is at least 1 here, so the division is defined and k walks back from the edge point q to
    // p.
    const float k = 1.0f / l;
    out = MPoint{a.x + k * (q.x - a.x), a.y + k * (q.y - a.y), a.z + k * (q.z - a.z)};
    return true;
}

bool GetBarycentric2D(const MPoint& p, MPoint& out, const MPoint& a, const MPoint& b,
                      const MPoint& c)
{
    float l;
    float s;
    if (!RayMeetsEdge(p, a, b, c, l, s))
        return false;
    const float k = 1.0f / l;
    // For a = (0,0), b = (4,0), c = (0,4) and p = (1,1), l is 2 and s is 0.5, which gives the
    // weights 0.5, 0.25 and 0.25.
    out = MPoint{1.0f - k, k * (1.0f - s), k * s};
    return true;
}
