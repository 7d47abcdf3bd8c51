#pragma once
// One Catmull-Clark step, shared by the subdivision levels
// (subdiv_object.cpp) and the object's own subdivision (subdiv_freeze.cpp).
// A source gives faces of three or four corners (Corners is 0 for any other,
// which takes no part), their corner points and UVs, and the face across each
// edge; a sink takes the new points in order (face points, edge points,
// vertex points) and then one sub-quad per source corner, face by face.
// Border edges get their midpoint and border vertices keep their place.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/mvector.h"
#include "foundation/point.h"
#include "foundation/thread_pool.h"
#include "model/mesh_records.h"
#include "model/object.h"
#include "platform/memory.h"

struct SSVertex {
    float x, y, z;
    // Face point: the point's index. Vertex: the count of faces summed, -1
    // on the border, then the index of its vertex point.
    int32_t index;
};

// The edge points of a face's edges 0 to 3.
struct SSLineVertex {
    SSVertex edge[4];
};

// Sizes an array of a step to count zeroed slots. Fresh pages are mapped on
// the shared pool: the first touch of each, which clears it, would otherwise
// be much of a large step's time on one thread.
template <typename T>
bool AllocSubdivArray(MVector<T>& array, int count)
{
    if (!array.SetCount(count))
        return false;
    if (!array.IsVirtualMemory()) {
        std::memset(static_cast<void*>(array.GetItems()), 0, size_t(count) * sizeof(T));
        return true;
    }
    const uintptr_t page = uintptr_t(PageBytes());
    const uintptr_t begin = reinterpret_cast<uintptr_t>(array.GetItems());
    const uintptr_t end = (reinterpret_cast<uintptr_t>(array.GetItems() + count) + page - 1) & ~(page - 1);
    constexpr uintptr_t kStep = uintptr_t(2) << 20;
    RunOverRanges(int((end - begin + kStep - 1) / kStep), 1, [&](int from, int to) {
        const uintptr_t at = begin + uintptr_t(from) * kStep;
        // A kernel without this advice leaves the pages to the first touch.
        PrefaultPages(reinterpret_cast<void*>(at), std::min(end, begin + uintptr_t(to) * kStep) - at);
    });
    return true;
}

// The working arrays of one step, allocated through the object.
class MSubdivWork {
public:
    explicit MSubdivWork(MObject* owner) : points(owner), edgePoints(owner), subFaces(owner) {}

    bool Alloc(int faceCount, int vertexCount)
    {
        const int64_t pointTotal = int64_t(faceCount) + vertexCount;
        // Vertices no face reaches must read as count 0.
        if (pointTotal > INT32_MAX || int64_t(faceCount) * 4 > INT32_MAX ||
            !AllocSubdivArray(points, int(pointTotal)) || !AllocSubdivArray(edgePoints, faceCount) ||
            !AllocSubdivArray(subFaces, faceCount * 4))
            return false;
        faces = faceCount;
        return true;
    }

    // What Alloc takes for such a source.
    static uint64_t Bytes(int64_t faceCount, int64_t vertexCount)
    {
        return uint64_t(faceCount) * (sizeof(SSVertex) + sizeof(SSLineVertex) + 4 * sizeof(int32_t)) +
               uint64_t(vertexCount) * sizeof(SSVertex);
    }

    SSVertex* FacePoints() { return points.GetItems(); }
    SSVertex* VertexSums() { return points.GetItems() + faces; }
    SSLineVertex* EdgePoints() { return edgePoints.GetItems(); }
    // The sub-face made at corner j of face f is entry 4f + j.
    int32_t* SubFaces() { return subFaces.GetItems(); }

private:
    // The face points, then one sum per source vertex.
    MVector<SSVertex> points;
    MVector<SSLineVertex> edgePoints;
    MVector<int32_t> subFaces;
    int faces = 0;
};

// The object's triangles and quads. A face that names a slot outside the
// vertex array takes no part, and a link to a face that takes none counts
// as a border; the step then never reads outside the arrays.
class MObjectSubdivSource {
public:
    // The slots in use now: a step that appends to the object itself reads
    // only the faces it had.
    explicit MObjectSubdivSource(const MObject& object)
        : MObjectSubdivSource(object.faces.GetItems(), object.faceSlots, object.vertices.GetItems(),
                              object.vertexSlots)
    {
    }
    // Records the object has handed over, for a step that builds its
    // arrays anew.
    MObjectSubdivSource(const MFace* faces, int faceSlots, const MVertex* vertices, int vertexSlots)
        : faces(faces), vertices(vertices), faceSlots(faceSlots), vertexSlots(vertexSlots)
    {
    }

    int FaceCount() const { return faceSlots; }
    int VertexCount() const { return vertexSlots; }
    int Corners(int f) const
    {
        const MFace& face = faces[f];
        const int n = face.numVertex;
        if (n != 3 && n != 4)
            return 0;
        for (int k = 0; k < n; ++k) {
            if (unsigned(face.index[k]) >= unsigned(vertexSlots))
                return 0;
        }
        return n;
    }
    int Vertex(int f, int k) const { return faces[f].index[k]; }
    const MPoint& Position(int v) const { return vertices[v].pos; }
    const MCoordinate& UV(int f, int k) const { return faces[f].uv[k]; }
    MEdgeLink Neighbour(int f, int k) const
    {
        const MEdgeLink link = faces[f].edgeLink[k];
        if (link.face == f || unsigned(link.face) >= unsigned(faceSlots) ||
            unsigned(link.edge) >= unsigned(Corners(link.face)))
            return {-1, 0};
        return link;
    }

private:
    const MFace* faces;
    const MVertex* vertices;
    int faceSlots;
    int vertexSlots;
};

namespace subdiv_step {

inline MPoint At(const SSVertex& s)
{
    return {s.x, s.y, s.z};
}

inline SSVertex Make(const MPoint& p, int32_t index)
{
    return {p.x, p.y, p.z, index};
}

inline void Add(SSVertex& s, const MPoint& p)
{
    s.x += p.x;
    s.y += p.y;
    s.z += p.z;
}

inline MCoordinate Midpoint(const MCoordinate& a, const MCoordinate& b)
{
    return {(a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

} // namespace subdiv_step

// The rules of the step, one point or one corner at a time, shared by the
// step below and the object's own step, which runs them on the shared pool.
namespace subdiv_rules {

// The face point of face f of n corners.
template <class Source>
MPoint FacePoint(const Source& source, int f, int n)
{
    MPoint sum = source.Position(source.Vertex(f, 0));
    for (int k = 1; k < n; ++k)
        sum += source.Position(source.Vertex(f, k));
    sum *= n == 3 ? 0.33333334f : 0.25f;
    return sum;
}

// Whether edge j of face f makes its edge point: a border edge, or the
// lower of the two faces of an inner one. link is the face across it.
inline bool MakesEdgePoint(int f, const MEdgeLink& link)
{
    return link.face < 0 || link.face > f;
}

// The edge point of edge j of face f, n corners, which makes it; fp the face
// points.
template <class Source>
MPoint EdgePoint(const Source& source, const SSVertex* fp, int f, int n, int j, const MEdgeLink& link)
{
    using namespace subdiv_step;
    const MPoint& pv = source.Position(source.Vertex(f, j));
    const MPoint& pw = source.Position(source.Vertex(f, j + 1 == n ? 0 : j + 1));
    if (link.face < 0)
        return (pv + pw) * 0.5f;
    return (pv + pw + At(fp[f]) + At(fp[link.face])) * 0.25f;
}

// Adds corner j of face f (n corners) to the sum of its inner vertex: the
// face point, and the far end of each edge there whose other face lies
// above f, so that every inner edge adds its far end once.
template <class Source>
void AddCorner(const Source& source, const SSVertex* fp, int f, int n, int j, SSVertex& sum)
{
    using namespace subdiv_step;
    Add(sum, At(fp[f]));
    ++sum.index;
    const int next = j + 1 == n ? 0 : j + 1;
    const int previous = j == 0 ? n - 1 : j - 1;
    if (source.Neighbour(f, j).face > f)
        Add(sum, source.Position(source.Vertex(f, next)));
    if (source.Neighbour(f, previous).face > f)
        Add(sum, source.Position(source.Vertex(f, previous)));
}

// The vertex point of a vertex at pv from its sum: count -1 on the border,
// else the number of corners summed (above 0).
inline MPoint VertexPoint(const MPoint& pv, const SSVertex& sum)
{
    const int count = sum.index;
    if (count < 0)
        return pv;
    // (F + 2R + (n - 3) v) / n with F the mean face point and R the mean
    // edge midpoint.
    const float r = 1.0f / float(count);
    return (pv * float(count - 2) + subdiv_step::At(sum) * r) * r;
}

} // namespace subdiv_rules

// The step's points in their order; false as soon as the sink refuses one
// (it reports why). sink.AddPoint(p) returns the new entry or -1.
template <class Source, class Sink>
bool RunSubdivPoints(const Source& source, Sink& sink, MSubdivWork& work)
{
    using namespace subdiv_step;
    using namespace subdiv_rules;
    const int faceCount = source.FaceCount();
    const int vertexCount = source.VertexCount();
    SSVertex* fp = work.FacePoints();
    SSVertex* vs = work.VertexSums();
    SSLineVertex* ep = work.EdgePoints();

    for (int f = 0; f < faceCount; ++f) {
        const int n = source.Corners(f);
        if (n == 0)
            continue;
        const MPoint p = FacePoint(source, f, n);
        const int index = sink.AddPoint(p);
        if (index < 0)
            return false;
        fp[f] = Make(p, index);
    }

    for (int f = 0; f < faceCount; ++f) {
        const int n = source.Corners(f);
        for (int j = 0; j < n; ++j) {
            const MEdgeLink link = source.Neighbour(f, j);
            if (!MakesEdgePoint(f, link)) {
                ep[f].edge[j] = ep[link.face].edge[link.edge];
                continue;
            }
            if (link.face < 0) {
                const int v = source.Vertex(f, j);
                const int w = source.Vertex(f, j + 1 == n ? 0 : j + 1);
                vs[v] = Make(source.Position(v), -1);
                vs[w] = Make(source.Position(w), -1);
            }
            const MPoint p = EdgePoint(source, fp, f, n, j, link);
            const int index = sink.AddPoint(p);
            if (index < 0)
                return false;
            ep[f].edge[j] = Make(p, index);
        }
    }

    for (int f = 0; f < faceCount; ++f) {
        const int n = source.Corners(f);
        for (int j = 0; j < n; ++j) {
            SSVertex& sum = vs[source.Vertex(f, j)];
            if (sum.index >= 0)
                AddCorner(source, fp, f, n, j, sum);
        }
    }

    for (int v = 0; v < vertexCount; ++v) {
        SSVertex& sum = vs[v];
        if (sum.index == 0)
            continue;
        const int index = sink.AddPoint(VertexPoint(source.Position(v), sum));
        if (index < 0)
            return false;
        sum.index = index;
    }
    return true;
}

// The mean UV of face f of n corners.
template <class Source>
MCoordinate SubdivMeanUV(const Source& source, int f, int n)
{
    MCoordinate mean = source.UV(f, 0);
    for (int k = 1; k < n; ++k) {
        mean.u += source.UV(f, k).u;
        mean.v += source.UV(f, k).v;
    }
    const float share = n == 3 ? 0.33333334f : 0.25f;
    return {mean.u * share, mean.v * share};
}

// The sub-quad at corner j of face f of n corners, once the points are made:
// its point indices and UVs; mean is the face's mean UV.
template <class Source>
void SubdivSubFace(const Source& source, MSubdivWork& work, int f, int n, int j, const MCoordinate& mean,
                   int32_t index[4], MCoordinate uv[4])
{
    using namespace subdiv_step;
    const SSLineVertex& edges = work.EdgePoints()[f];
    const int next = j + 1 == n ? 0 : j + 1;
    const int previous = j == 0 ? n - 1 : j - 1;
    index[0] = work.VertexSums()[source.Vertex(f, j)].index;
    index[1] = edges.edge[j].index;
    index[2] = work.FacePoints()[f].index;
    index[3] = edges.edge[previous].index;
    const MCoordinate& here = source.UV(f, j);
    uv[0] = here;
    uv[1] = Midpoint(here, source.UV(f, next));
    uv[2] = mean;
    uv[3] = Midpoint(here, source.UV(f, previous));
}

// Runs the step; false as soon as the sink refuses a point or a face (it
// reports why). sink.AddPoint(p) and sink.AddFace(f, index, uv) return the
// new entry or -1.
template <class Source, class Sink>
bool RunSubdivStep(const Source& source, Sink& sink, MSubdivWork& work)
{
    if (!RunSubdivPoints(source, sink, work))
        return false;
    int32_t* table = work.SubFaces();
    for (int f = 0; f < source.FaceCount(); ++f) {
        const int n = source.Corners(f);
        if (n == 0)
            continue;
        const MCoordinate mean = SubdivMeanUV(source, f, n);
        for (int j = 0; j < n; ++j) {
            int32_t index[4];
            MCoordinate uv[4];
            SubdivSubFace(source, work, f, n, j, mean, index, uv);
            const int q = sink.AddFace(f, index, uv);
            if (q < 0)
                return false;
            table[4 * f + j] = q;
        }
    }
    return true;
}
