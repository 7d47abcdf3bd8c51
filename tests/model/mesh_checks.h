#pragma once
// Checks on built meshes shared by the shape, metaball and editing tests:
// whether a mesh is closed and consistently wound, whether every face faces
// away from the shape's inside by the system's face normal rule, and whether
// an object's reference counts and face lists agree with its faces, and a
// fingerprint of an object's whole state that pins a result bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The object's bookkeeping agrees with its records: live faces have one to
// four corners naming live vertices, every live vertex has refCount 1 + the
// corners naming it and a face list holding exactly those faces (a deleted
// one none), the live counts are right and spare slots are empty.
inline ::testing::AssertionResult IsConsistent(const MObject& o)
{
    std::vector<std::vector<int>> uses(size_t(std::max(o.vertexSlots, 0)));
    int liveFaces = 0;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        if (face.numVertex <= 0)
            continue;
        ++liveFaces;
        if (face.numVertex > 4)
            return ::testing::AssertionFailure() << "face " << f << " has " << face.numVertex << " corners";
        for (int c = 0; c < face.numVertex; ++c) {
            const int v = face.index[c];
            if (v < 0 || v >= o.vertexSlots || o.vertices[v].refCount <= 0)
                return ::testing::AssertionFailure() << "face " << f << " corner " << c << " names vertex " << v;
            uses[v].push_back(f);
        }
    }
    int liveVertices = 0;
    for (int v = 0; v < o.vertexSlots; ++v) {
        const MRelateFaceForVertex& list = o.faceLists[v];
        std::vector<int> listed(list.faces(), list.faces() + list.count);
        std::sort(listed.begin(), listed.end());
        if (listed != uses[v])
            return ::testing::AssertionFailure() << "vertex " << v << " lists " << listed.size() << " faces, "
                                                 << uses[v].size() << " corners name it";
        if (o.vertices[v].refCount <= 0)
            continue;
        ++liveVertices;
        if (o.vertices[v].refCount != 1 + int(uses[v].size()))
            return ::testing::AssertionFailure() << "vertex " << v << " refCount " << o.vertices[v].refCount
                                                 << " for " << uses[v].size() << " corners";
    }
    if (liveVertices != o.liveVertexCount || liveFaces != o.liveFaceCount)
        return ::testing::AssertionFailure() << "live counts " << o.liveVertexCount << "/" << o.liveFaceCount
                                             << ", records " << liveVertices << "/" << liveFaces;
    for (int v = o.vertexSlots; v < o.GetVertexCapacity(); ++v)
        if (o.vertices[v].refCount != 0 || o.faceLists[v].count != 0)
            return ::testing::AssertionFailure() << "spare vertex slot " << v << " is in use";
    for (int f = o.faceSlots; f < o.GetFaceCapacity(); ++f)
        if (o.faces[f].numVertex != 0)
            return ::testing::AssertionFailure() << "spare face slot " << f << " is in use";
    return ::testing::AssertionSuccess();
}

// FNV-1a over every vertex and face record in use, byte for byte, each
// vertex's face list in its order, the slot and live counts and the next
// uids: any change in a result, its order or its bookkeeping changes it.
inline uint64_t StateHash(const MObject& o)
{
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    const int32_t counts[4] = {o.vertexSlots, o.faceSlots, o.liveVertexCount, o.liveFaceCount};
    const uint32_t uids[2] = {o.nextVertexUID, o.nextFaceUID};
    mix(counts, sizeof counts);
    mix(uids, sizeof uids);
    mix(o.vertices.GetItems(), size_t(o.vertexSlots) * sizeof(MVertex));
    mix(o.faces.GetItems(), size_t(o.faceSlots) * sizeof(MFace));
    for (int v = 0; v < o.vertexSlots; ++v) {
        const MRelateFaceForVertex& list = o.faceLists[v];
        mix(&list.count, sizeof list.count);
        mix(list.faces(), size_t(list.count) * sizeof(int32_t));
    }
    return h;
}

} // namespace mesh_checks
