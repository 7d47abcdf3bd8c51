#pragma once
// Checks on the meshes the modelling tools make: live counts, the shape of
// the surface (each edge once in each direction), finding faces by their
// corner positions, and a unit cube to start from.
#include <map>
#include <utility>
#include <vector>

#include "model/object.h"
#include "model/primitive_shapes.h"

inline int LiveFaces(const MObject* object)
{
    int n = 0;
    for (int f = 0; f < object->faceSlots; ++f)
        n += object->faces[f].numVertex != 0;
    return n;
}

inline int LiveVertices(const MObject* object)
{
    int n = 0;
    for (int v = 0; v < object->vertexSlots; ++v)
        n += object->vertices[v].refCount != 0;
    return n;
}

// Every edge of the surfaces once in each direction: closed and
// consistently oriented.
inline bool IsClosedAndOriented(const MObject* object)
{
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        if (face.numVertex < 3)
            continue;
        for (int i = 0; i < face.numVertex; ++i)
            ++edges[{face.index[i], face.index[(i + 1) % face.numVertex]}];
    }
    for (const auto& [edge, count] : edges) {
        const auto twin = edges.find({edge.second, edge.first});
        if (count != 1 || twin == edges.end() || twin->second != 1)
            return false;
    }
    return !edges.empty();
}

// The live faces whose corner positions all satisfy test.
template <typename Test>
std::vector<int> FacesWhere(const MObject* object, Test test)
{
    std::vector<int> out;
    for (int f = 0; f < object->faceSlots; ++f) {
        const MFace& face = object->faces[f];
        if (face.numVertex == 0)
            continue;
        bool all = true;
        for (int i = 0; i < face.numVertex; ++i)
            all = all && test(object->vertices[face.index[i]].pos);
        if (all)
            out.push_back(f);
    }
    return out;
}

// A cube from (0, 0, 0) to (size, size, size) with UVs, into object.
inline void BuildCube(MObject* object, float size)
{
    BuildSegmentedBox(object, MPoint{0, 0, 0}, MPoint{size, size, size}, 1, 1, 1, true);
}

// The face of object whose normal is closest to direction.
inline int FaceFacing(const MObject* object, const MPoint& direction)
{
    int best = -1;
    float bestDot = -2.0f;
    for (int f = 0; f < object->faceSlots; ++f) {
        if (object->faces[f].numVertex < 3)
            continue;
        MPoint n;
        object->GetFaceNormal(&n, f);
        if (n.Dot(direction) > bestDot) {
            bestDot = n.Dot(direction);
            best = f;
        }
    }
    return best;
}
