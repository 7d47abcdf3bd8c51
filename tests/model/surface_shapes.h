#pragma once
// Shapes and comparisons for the mirror, lathe and freeze tests: an open box
// beside the X = 0 plane, lathe profiles, and a slot-by-slot comparison of
// two objects' records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/object.h"
#include "normal_meshes.h"

namespace surface_shapes {

// The box [x0, 1] x [-1, 1] x [-1, 1], its quads facing out, without the
// sides named in omit (bit 0 the side at x0, bit 1 the side at x = 1).
// lowX[k] is the x of low corner k (y, z = (-1,-1), (1,-1), (-1,1), (1,1)),
// so the open side may touch the plane in some corners only. Vertex i has
// the high x for bit 0, y = 1 for bit 1, z = 1 for bit 2.
inline void BuildHalfBox(MObject& o, const float lowX[4], int omit)
{
    for (int i = 0; i < 8; ++i)
        o.AddVertex({i & 1 ? 1.0f : lowX[i >> 1], i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    using normal_meshes::AddQuadFacing;
    AddQuadFacing(o, 4, 5, 7, 6, {0, 0, 1});
    AddQuadFacing(o, 0, 1, 3, 2, {0, 0, -1});
    if (!(omit & 2))
        AddQuadFacing(o, 1, 3, 7, 5, {1, 0, 0});
    if (!(omit & 1))
        AddQuadFacing(o, 0, 2, 6, 4, {-1, 0, 0});
    AddQuadFacing(o, 2, 3, 7, 6, {0, 1, 0});
    AddQuadFacing(o, 0, 1, 5, 4, {0, -1, 0});
}

inline void BuildHalfBox(MObject& o, float lowX, int omit)
{
    const float x[4] = {lowX, lowX, lowX, lowX};
    BuildHalfBox(o, x, omit);
}

// Lines through the profile points in order, closed back to the first when
// closed is set.
inline void BuildProfile(MObject& o, const std::vector<MPoint>& points, bool closed)
{
    const int first = o.vertexSlots;
    for (const MPoint& p : points)
        o.AddVertex(p);
    const int n = int(points.size());
    for (int i = 0; i + 1 < n; ++i)
        o.AddFace4(2, first + i, first + i + 1, -1, -1);
    if (closed)
        o.AddFace4(2, first + n - 1, first, -1, -1);
}

// Both objects hold the same records slot by slot: vertex positions,
// counts and flags, face corners, UVs, colours, material and flags.
inline ::testing::AssertionResult SameSurface(const MObject& a, const MObject& b)
{
    if (a.vertexSlots != b.vertexSlots || a.faceSlots != b.faceSlots || a.liveVertexCount != b.liveVertexCount ||
        a.liveFaceCount != b.liveFaceCount)
        return ::testing::AssertionFailure() << "slots " << a.vertexSlots << "/" << a.faceSlots << " live "
                                             << a.liveVertexCount << "/" << a.liveFaceCount << " against "
                                             << b.vertexSlots << "/" << b.faceSlots << " live " << b.liveVertexCount
                                             << "/" << b.liveFaceCount;
    for (int i = 0; i < a.vertexSlots; ++i) {
        const MVertex& u = a.vertices[i];
        const MVertex& v = b.vertices[i];
        if (u.refCount != v.refCount || u.pos != v.pos || u.weight != v.weight || u.hidden != v.hidden ||
            u.fixed != v.fixed)
            return ::testing::AssertionFailure() << "vertex " << i << " (" << u.pos.x << ", " << u.pos.y << ", "
                                                 << u.pos.z << ") refCount " << u.refCount << " against ("
                                                 << v.pos.x << ", " << v.pos.y << ", " << v.pos.z << ") refCount "
                                                 << v.refCount;
    }
    for (int f = 0; f < a.faceSlots; ++f) {
        const MFace& g = a.faces[f];
        const MFace& h = b.faces[f];
        bool same = g.numVertex == h.numVertex && g.material == h.material && g.hidden == h.hidden &&
                    g.fixed == h.fixed;
        for (int c = 0; same && c < g.numVertex; ++c)
            same = g.index[c] == h.index[c] && g.uv[c] == h.uv[c] && g.color[c] == h.color[c];
        if (!same)
            return ::testing::AssertionFailure() << "face " << f << " differs";
    }
    return ::testing::AssertionSuccess();
}

inline bool Near(const MPoint& a, const MPoint& b, float tolerance = 1e-5f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

} // namespace surface_shapes
