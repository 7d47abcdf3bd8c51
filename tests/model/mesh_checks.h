#pragma once
// Checks on built meshes shared by the shape, metaball and editing tests:
// whether a mesh is closed and consistently wound, whether every face faces
// away from the shape's inside by the system's face normal rule, and whether
// an object's reference counts and face lists agree with its faces, whether
// a mesh is sound (no face twice, no edge crowded, nothing out of range or
// not finite), and a fingerprint of an object's whole state that pins a
// result bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Each edge of the faces of three or four corners with the number of those
// faces that run along it, either way; lines are not counted.
inline std::map<std::pair<int, int>, int> PolygonsPerEdge(const MObject& o)
{
    std::map<std::pair<int, int>, int> uses;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        if (face.numVertex < 3 || face.numVertex > 4)
            continue;
        for (int c = 0; c < face.numVertex; ++c)
            ++uses[std::minmax(face.index[c], face.index[(c + 1) % face.numVertex])];
    }
    return uses;
}

// Whether an edge has more than two faces.
inline bool HasCrowdedEdge(const MObject& o)
{
    for (const auto& [edge, count] : PolygonsPerEdge(o))
        if (count > 2)
            return true;
    return false;
}

// What IsSound lets through beside a sound mesh: edges of more than two
// faces (where the input had one, or an edit makes them on purpose), faces
// on the same corners (a face's reversed twin).
enum Allowance { kSoundOnly = 0, kCrowdedEdges = 1, kTwinFaces = 2 };

// A sound mesh: every live face has two to four corners naming live
// vertices in range, none twice; no two faces have the same corners in any
// rotation or direction (back-to-back pairs included); no edge has more
// than two faces; every position and UV is finite. The allowance lets
// crowded edges or twin faces through.
inline ::testing::AssertionResult IsSound(const MObject& o, int allowance = kSoundOnly)
{
    std::map<std::vector<int>, int> faceOf;
    for (int f = 0; f < o.faceSlots; ++f) {
        const MFace& face = o.faces[f];
        if (face.numVertex == 0)
            continue;
        if (face.numVertex < 2 || face.numVertex > 4)
            return ::testing::AssertionFailure() << "face " << f << " has " << face.numVertex << " corners";
        std::vector<int> corners(face.index, face.index + face.numVertex);
        for (int c = 0; c < face.numVertex; ++c) {
            const int v = face.index[c];
            if (v < 0 || v >= o.vertexSlots || o.vertices[v].refCount <= 0)
                return ::testing::AssertionFailure() << "face " << f << " corner " << c << " names vertex " << v;
            if (!std::isfinite(face.uv[c].u) || !std::isfinite(face.uv[c].v))
                return ::testing::AssertionFailure() << "face " << f << " corner " << c << " has UV ("
                                                     << face.uv[c].u << ", " << face.uv[c].v << ")";
        }
        std::sort(corners.begin(), corners.end());
        if (std::adjacent_find(corners.begin(), corners.end()) != corners.end())
            return ::testing::AssertionFailure() << "face " << f << " names a vertex twice";
        const auto [it, added] = faceOf.emplace(corners, f);
        if (!added && !(allowance & kTwinFaces))
            return ::testing::AssertionFailure() << "faces " << it->second << " and " << f << " have the same corners";
    }
    for (int v = 0; v < o.vertexSlots; ++v) {
        const MPoint& p = o.vertices[v].pos;
        if (o.vertices[v].refCount > 0 && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
            return ::testing::AssertionFailure() << "vertex " << v << " is at (" << p.x << ", " << p.y << ", " << p.z
                                                 << ")";
    }
    if (!(allowance & kCrowdedEdges))
        for (const auto& [edge, count] : PolygonsPerEdge(o))
            if (count > 2)
                return ::testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second << " has " << count
                                                     << " faces";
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
