#pragma once
// One Catmull-Clark step, shared by the subdivision levels
// (subdiv_object.cpp) and the object's own subdivision (subdiv_freeze.cpp).
// A source gives faces of three or four corners (Corners is 0 for any other,
// which takes no part), their corner points and UVs, and the face across each
// edge; a sink takes the new points in order (face points, edge points,
// vertex points) and then one sub-quad per source corner, face by face.
// Border edges get their midpoint and border vertices keep their place.
#include <cstdint>
#include <cstring>

#include "foundation/mvector.h"
#include "foundation/point.h"
#include "model/mesh_records.h"
#include "model/object.h"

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

// The working arrays of one step, allocated through the object.
class MSubdivWork {
public:
    explicit MSubdivWork(MObject* owner) : points(owner), edgePoints(owner), subFaces(owner) {}

    bool Alloc(int faceCount, int vertexCount)
    {
        const int64_t pointTotal = int64_t(faceCount) + vertexCount;
        if (pointTotal > INT32_MAX || int64_t(faceCount) * 4 > INT32_MAX || !points.SetCount(int(pointTotal)) ||
            !edgePoints.SetCount(faceCount) || !subFaces.SetCount(faceCount * 4))
            return false;
        faces = faceCount;
        // Vertices no face reaches must read as count 0.
        std::memset(static_cast<void*>(VertexSums()), 0, size_t(vertexCount) * sizeof(SSVertex));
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

// Runs the step; false as soon as the sink refuses a point or a face (it
// reports why). sink.AddPoint(p) and sink.AddFace(f, index, uv) return the
// new entry or -1.
template <class Source, class Sink>
bool RunSubdivStep(const Source& source, Sink& sink, MSubdivWork& work)
{
    using namespace subdiv_step;
    const int faceCount = source.FaceCount();
    const int vertexCount = source.VertexCount();
    SSVertex* fp = work.FacePoints();
    SSVertex* vs = work.VertexSums();
    SSLineVertex* ep = work.EdgePoints();
    int32_t* table = work.SubFaces();

    for (int f = 0; f < faceCount; ++f) {
        const int n = source.Corners(f);
        if (n == 0)
            continue;
        MPoint sum = source.Position(source.Vertex(f, 0));
        for (int k = 1; k < n; ++k)
            sum += source.Position(source.Vertex(f, k));
        sum *= n == 3 ? 0.33333334f : 0.25f;
        const int index = sink.AddPoint(sum);
        if (index < 0)
            return false;
        fp[f] = Make(sum, index);
    }

    for (int f = 0; f < faceCount; ++f) {
        const int n = source.Corners(f);
        for (int j = 0; j < n; ++j) {
            const int v = source.Vertex(f, j);
            const int w = source.Vertex(f, j + 1 == n ? 0 : j + 1);
            const MPoint& pv = source.Position(v);
            const MPoint& pw = source.Position(w);
            const MEdgeLink link = source.Neighbour(f, j);
            if (link.face >= 0 && link.face < f) {
                ep[f].edge[j] = ep[link.face].edge[link.edge];
                continue;
            }
            MPoint p;
            if (link.face < 0) {
                vs[v] = Make(pv, -1);
                vs[w] = Make(pw, -1);
                p = (pv + pw) * 0.5f;
            } else {
                p = (pv + pw + At(fp[f]) + At(fp[link.face])) * 0.25f;
            }
            const int index = sink.AddPoint(p);
            if (index < 0)
                return false;
            ep[f].edge[j] = Make(p, index);
        }
    }

    // Each interior edge adds its far end to both its vertices once, from
    // the lower of its two faces.
    for (int f = 0; f < faceCount; ++f) {
        const int n = source.Corners(f);
        for (int j = 0; j < n; ++j) {
            SSVertex& sum = vs[source.Vertex(f, j)];
            if (sum.index < 0)
                continue;
            Add(sum, At(fp[f]));
            ++sum.index;
            const int next = j + 1 == n ? 0 : j + 1;
            const int previous = j == 0 ? n - 1 : j - 1;
            if (source.Neighbour(f, j).face > f)
                Add(sum, source.Position(source.Vertex(f, next)));
            if (source.Neighbour(f, previous).face > f)
                Add(sum, source.Position(source.Vertex(f, previous)));
        }
    }

    for (int v = 0; v < vertexCount; ++v) {
        SSVertex& sum = vs[v];
        const int count = sum.index;
        if (count == 0)
            continue;
        const MPoint& pv = source.Position(v);
        MPoint p = pv;
        if (count > 0) {
            // (F + 2R + (n - 3) v) / n with F the mean face point and R the
            // mean edge midpoint.
            const float r = 1.0f / float(count);
            p = (pv * float(count - 2) + At(sum) * r) * r;
        }
        const int index = sink.AddPoint(p);
        if (index < 0)
            return false;
        sum.index = index;
    }

    for (int f = 0; f < faceCount; ++f) {
        const int n = source.Corners(f);
        if (n == 0)
            continue;
        MCoordinate mean = source.UV(f, 0);
        for (int k = 1; k < n; ++k) {
            mean.u += source.UV(f, k).u;
            mean.v += source.UV(f, k).v;
        }
        const float share = n == 3 ? 0.33333334f : 0.25f;
        mean = {mean.u * share, mean.v * share};
        for (int j = 0; j < n; ++j) {
            const int next = j + 1 == n ? 0 : j + 1;
            const int previous = j == 0 ? n - 1 : j - 1;
            const int32_t index[4] = {vs[source.Vertex(f, j)].index, ep[f].edge[j].index, fp[f].index,
                                      ep[f].edge[previous].index};
            const MCoordinate& uv = source.UV(f, j);
            const MCoordinate uvs[4] = {uv, Midpoint(uv, source.UV(f, next)), mean,
                                        Midpoint(uv, source.UV(f, previous))};
            const int q = sink.AddFace(f, index, uvs);
            if (q < 0)
                return false;
            table[4 * f + j] = q;
        }
    }
    return true;
}
