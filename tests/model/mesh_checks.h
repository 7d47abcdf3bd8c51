#pragma once
// Checks on built meshes shared by the shape and metaball tests: whether a
// mesh is closed and consistently wound, and whether every face faces away
// from the shape's inside by the system's face normal rule.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "foundation/geometry_queries.h"
#include "model/object.h"

namespace mesh_checks {

// Closed and consistently wound: every edge a -> b of a face is run once,
// and b -> a once by another face.
inline ::testing::AssertionResult IsClosed(const MObject& o)
{
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        for (int c = 0; c < face.numVertex; ++c)
            ++edges[{face.index[c], face.index[(c + 1) % face.numVertex]}];
    }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) {
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << " -> " << edge.second << " is run " << count
                   << " times, back " << (back == edges.end() ? 0 : back->second) << " times";
        }
    }
    return ::testing::AssertionSuccess();
}

// The point of the shape's inside (its centre, or the nearest point of a
// ring's centre line) that a face at p must face away from.
using InsideOf = std::function<MPoint(const MPoint& p)>;

inline InsideOf Centre(MPoint c)
{
    return [c](const MPoint&) { return c; };
}

// The circle of radius m about the Y axis through c.
inline InsideOf Ring(MPoint c, float m)
{
    return [c, m](const MPoint& p) {
        MPoint d{p.x - c.x, 0.0f, p.z - c.z};
        NormalizeVector3(d);
        return MPoint{c.x + d.x * m, c.y, c.z + d.z * m};
    };
}

// Every triangle of every face (a quad's two halves on the 0-2 diagonal)
// has a non-zero GetTriangleNormal pointing away from the inside.
inline ::testing::AssertionResult FacesOutwards(const MObject& o, const InsideOf& inside)
{
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        if (face.numVertex < 3)
            continue;
        MPoint centroid;
        for (int c = 0; c < face.numVertex; ++c)
            centroid += o.vertices[face.index[c]].pos;
        centroid /= float(face.numVertex);
        const MPoint away = centroid - inside(centroid);
        for (int t = 0; t + 2 < face.numVertex; ++t) {
            MPoint n;
            GetTriangleNormal(n, o.vertices[face.index[0]].pos, o.vertices[face.index[t + 1]].pos,
                              o.vertices[face.index[t + 2]].pos);
            if (!(n.Dot(away) > 0.0f)) {
                return ::testing::AssertionFailure()
                       << "face " << f << " triangle " << t << " normal (" << n.x << ", " << n.y
                       << ", " << n.z << ") does not face away from the inside";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace mesh_checks
