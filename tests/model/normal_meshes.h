#pragma once
// Small meshes for the normal and relation tests: a cube and a height grid,
// their faces turned to face the given side by the system's normal rule.
#include <cstring>
#include <functional>

#include "foundation/geometry_queries.h"
#include "model/object.h"

namespace normal_meshes {

// The quad a, b, c, d, or d, c, b, a when that one faces out.
inline int AddQuadFacing(MObject& o, int a, int b, int c, int d, const MPoint& out)
{
    MPoint n;
    GetTriangleNormal(n, o.vertices[a].pos, o.vertices[b].pos, o.vertices[c].pos);
    return n.Dot(out) > 0.0f ? o.AddFace4(4, a, b, c, d) : o.AddFace4(4, d, c, b, a);
}

// Side 2 about the origin; vertex i has x > 0 for bit 0, y for bit 1, z for
// bit 2.
inline void BuildCube(MObject& o)
{
    for (int i = 0; i < 8; ++i)
        o.AddVertex({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    AddQuadFacing(o, 4, 5, 7, 6, {0, 0, 1});
    AddQuadFacing(o, 0, 1, 3, 2, {0, 0, -1});
    AddQuadFacing(o, 1, 3, 7, 5, {1, 0, 0});
    AddQuadFacing(o, 0, 2, 6, 4, {-1, 0, 0});
    AddQuadFacing(o, 2, 3, 7, 6, {0, 1, 0});
    AddQuadFacing(o, 0, 1, 5, 4, {0, -1, 0});
}

// nx by ny unit quads in the XY plane at height z(i, j), facing +Z; vertex
// (i, j) is slot j * (nx + 1) + i and quad (i, j) face j * nx + i.
inline void BuildGrid(MObject& o, int nx, int ny, const std::function<float(int, int)>& z)
{
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i)
            o.AddVertex({float(i), float(j), z(i, j)});
    }
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const int v = j * (nx + 1) + i;
            o.AddFace4(4, v, v + nx + 1, v + nx + 2, v + 1);
        }
    }
}

inline bool SameBits(const MPoint& a, const MPoint& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace normal_meshes
