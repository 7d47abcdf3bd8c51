/*
 * Builds a cubic Bézier net from corner positions and normals, then evaluates it at given
 * parameters. A setter writes the corners first, then the edge points, and last the inner points,
 * which are sums of the earlier ones. The samplers read only the net, so a setter has to run
 * before them.
 */
#include "operations/bezier_mesh.h"

#include <cmath>

#include "foundation/geometry_queries.h"

MPoint GetBezierEdgePoint(const MPoint& S, const MPoint& T, const MPoint& N)
{
    // The flattening is exact only for a unit N. With S at the origin, T = (3, 0, 4) and N = (0,
    // 0, 1), s is 4 and t becomes (3, 0, 0).
    const float s = (T - S).Dot(N);
    MPoint t = (T - N * s) - S;
    const float len = std::sqrt(t.Dot(t));
    if (len > 0.0f && IsVectorAngleAboveZero(t, N)) {
        t = t * (1.0f / len);
        // The length comes from the full chord, not the flattened one: 5 / 3 for a chord of (3, 0,
        // 4).
        const float d = (T - S).Length() * (1.0f / 3.0f);
        const MPoint out = S + t * d;
        if (!std::isnan(out.x) && !std::isnan(out.y) && !std::isnan(out.z))
            return out;
    }
    return S;
}

void MBezierMesh::SetTriangle(const MPoint V[3], const MPoint N[3])
{
    P[0] = V[0];
    P[12] = V[1];
    P[3] = V[2];
    P[4] = GetBezierEdgePoint(V[0], V[1], N[0]);
    P[8] = GetBezierEdgePoint(V[1], V[0], N[1]);
    P[9] = GetBezierEdgePoint(V[1], V[2], N[1]);
    P[6] = GetBezierEdgePoint(V[2], V[1], N[2]);
    P[2] = GetBezierEdgePoint(V[2], V[0], N[2]);
    P[1] = GetBezierEdgePoint(V[0], V[2], N[0]);
    // Averages the parallelogram points of the three corners; on a flat triangle with
    // perpendicular normals each of them is the centroid.
    P[5] = ((P[1] + P[4] - P[0]) + (P[8] + P[9] - P[12]) + (P[2] + P[6] - P[3])) * float(1.0 / 3.0);
}

void MBezierMesh::SetQuad(const MPoint V[4], const MPoint N[4])
{
    P[0] = V[0];
    P[3] = V[1];
    P[15] = V[2];
    P[12] = V[3];
    P[1] = GetBezierEdgePoint(V[0], V[1], N[0]);
    P[2] = GetBezierEdgePoint(V[1], V[0], N[1]);
    P[7] = GetBezierEdgePoint(V[1], V[2], N[1]);
    P[11] = GetBezierEdgePoint(V[2], V[1], N[2]);
    P[14] = GetBezierEdgePoint(V[2], V[3], N[2]);
    P[13] = GetBezierEdgePoint(V[3], V[2], N[3]);
    P[8] = GetBezierEdgePoint(V[3], V[0], N[3]);
    P[4] = GetBezierEdgePoint(V[0], V[3], N[0]);
    P[5] = P[1] + P[4] - P[0];
    P[6] = P[2] + P[7] - P[3];
    P[10] = P[14] + P[11] - P[15];
    P[9] = P[13] + P[8] - P[12];
}

MPoint MBezierMesh::GetTrianglePoint(float u, float v) const
{
    // The ten weights expand (u + v + w) cubed, so they sum to 1.
    const float w = (1.0f - u) - v;
    MPoint out = P[0] * (w * w * w);
    out += P[1] * (3.0f * u * w * w);
    out += P[2] * (3.0f * u * u * w);
    out += P[3] * (u * u * u);
    out += P[4] * (3.0f * v * w * w);
    out += P[5] * (6.0f * u * v * w);
    out += P[6] * (3.0f * u * u * v);
    out += P[8] * (3.0f * v * v * w);
    out += P[9] * (3.0f * u * v * v);
    out += P[12] * (v * v * v);
    return out;
}

namespace {

void Bernstein(float x, float b[4])
{
    const float y = 1.0f - x;
    b[0] = y * y * y;
    b[1] = 3.0f * x * y * y;
    b[2] = 3.0f * x * x * y;
    b[3] = x * x * x;
}

} // namespace

MPoint MBezierMesh::GetQuadPoint(float u, float v) const
{
    float bu[4], bv[4];
    Bernstein(u, bu);
    Bernstein(v, bv);
    MPoint out;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            out += P[4 * j + k] * (bu[k] * bv[j]);
    return out;
}
