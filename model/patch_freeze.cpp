// MObject::FreezePatch: the displayed surface becomes the object's own
// polygons. A B-spline surface is built into fresh arrays while the old ones
// wait aside, so a shortage puts them back untouched. Faces without a surface
// (lines, triangles not surrounded by quads) and vertices no face uses are
// carried over as they are. A Catmull-Clark surface is subdivided in place.
#include <algorithm>
#include <climits>
#include <initializer_list>

#include "foundation/debug_print.h"
#include "foundation/geometry_queries.h"
#include "model/object.h"
#include "model/patch_holder.h"
#include "model/patch_surface.h"

namespace {

// The float 9.9999997e-05: welds only points that are meant to coincide.
constexpr float kWeldDistance = 0.0001f;

void ReportShortage()
{
    DebugPrint(L"MObject::FreezePatch() : Not enough memory.", 1);
}

// Builds the polygons of an evaluated patch into the object's emptied
// arrays. Points that neighbouring blocks share (corners at one vertex,
// welded edges) become one vertex, in the order of their first use.
class PatchFreezer {
public:
    PatchFreezer(MObject& object, const MPatch& evaluated)
        : o(object),
          patch(evaluated),
          n(evaluated.segment),
          seams(n > 1 ? n - 1 : 0),
          surfaceAt(&object),
          carriedAt(&object),
          edgePoints(&object),
          pointVertex(&object),
          pointUV(&object),
          steps(&object)
    {
    }

    // Working arrays and the room the new arrays need, from the object as
    // it is; false on a shortage.
    bool Prepare()
    {
        const int64_t points = PatchBlockPoints(n);
        const int64_t edges = int64_t(o.faceSlots) * 4 * seams;
        if (edges > INT_MAX || !surfaceAt.SetCount(o.vertexSlots) || !carriedAt.SetCount(o.vertexSlots) ||
            !edgePoints.SetCount(int(edges)) || !pointVertex.SetCount(int(points)) ||
            !pointUV.SetCount(int(points)) || !steps.SetCount(n + 1))
            return false;
        // Count what Build will add, with the two vertex maps as marks.
        std::fill(surfaceAt.begin(), surfaceAt.end(), -1);
        std::fill(carriedAt.begin(), carriedAt.end(), -1);
        int64_t v = 0;
        int64_t f = 0;
        const MFace* faces = o.faces.GetItems();
        for (int i = 0; i < o.faceSlots; ++i) {
            const MFace& face = faces[i];
            if (!patch.blocks[i]) {
                f += face.numVertex > 0;
                for (int c = 0; c < std::min(face.numVertex, 4); ++c)
                    v += Mark(carriedAt[face.index[c]]);
                continue;
            }
            const bool quad = face.numVertex == 4;
            for (int k = 0; k < (quad ? 4 : 3); ++k) {
                v += Mark(surfaceAt[face.index[k]]);
                int e;
                v += SharedEdge(faces, i, k, e) < 0 ? seams : 0;
            }
            v += quad ? int64_t(seams) * seams : int64_t(seams) * (seams - 1) / 2;
            f += int64_t(n) * n;
        }
        for (int i = 0; i < o.vertexSlots; ++i)
            v += o.vertices[i].refCount == 1;
        if (v > INT_MAX || f > INT_MAX)
            return false;
        vertexRoom = int(v);
        faceRoom = int(f);
        std::fill(surfaceAt.begin(), surfaceAt.end(), -1);
        std::fill(carriedAt.begin(), carriedAt.end(), -1);
        std::fill(edgePoints.begin(), edgePoints.end(), -1);
        // c/n and r/n as the UVs take them: accumulated steps of 1/n.
        const float step = 1.0f / float(n);
        steps[0] = 0.0f;
        for (int i = 1; i <= n; ++i)
            steps[i] = steps[i - 1] + step;
        return true;
    }

    int VertexRoom() const { return vertexRoom; }
    int FaceRoom() const { return faceRoom; }

    // False when a vertex or face can't be added.
    bool Build(const MVector<MVertex>& vertices, const MVector<MFace>& faces, int vertexSlots, int faceSlots)
    {
        oldVertices = vertices.GetItems();
        oldFaces = faces.GetItems();
        for (int f = 0; f < faceSlots; ++f) {
            if (patch.blocks[f] ? !AddSurface(f) : oldFaces[f].numVertex > 0 && !CarryFace(oldFaces[f]))
                return false;
        }
        for (int v = 0; v < vertexSlots; ++v)
            if (oldVertices[v].refCount == 1 && CarryVertex(v) < 0)
                return false;
        return true;
    }

private:
    static int Mark(int32_t& mark)
    {
        const bool first = mark < 0;
        mark = 0;
        return first;
    }

    // The earlier face with a block across edge k of face f, whose edge e
    // runs back along it; -1 when there is none.
    int SharedEdge(const MFace* faces, int f, int k, int& e) const
    {
        const MEdgeLink& link = faces[f].edgeLink[k];
        const int g = link.face;
        e = link.edge & 3;
        if (g < 0 || g >= f || !patch.blocks[g] || faces[g].edgeLink[e].face != f || faces[g].edgeLink[e].edge != k)
            return -1;
        return g;
    }

    int EdgeIndex(bool quad, int edge, int i) const
    {
        return quad ? PatchQuadEdgeIndex(n, edge, i) : PatchTriangleEdgeIndex(n, edge, i);
    }

    int32_t* EdgePointsOf(int face, int edge) { return edgePoints.GetItems() + (int64_t(face) * 4 + edge) * seams; }

    // Takes over the vertex v stands for when it lies exactly at p.
    void Share(int at, int v, const MPoint& p)
    {
        if (v >= 0 && o.vertices[v].pos == p)
            pointVertex[at] = v;
    }

    bool AddSurface(int f)
    {
        const MFace& face = oldFaces[f];
        const MPoint* block = patch.blocks[f];
        const bool quad = face.numVertex == 4;
        const int corners = quad ? 4 : 3;
        std::fill(pointVertex.begin(), pointVertex.end(), -1);
        for (int k = 0; k < corners; ++k) {
            const int at = EdgeIndex(quad, k, 0);
            Share(at, surfaceAt[face.index[k]], block[at]);
        }
        for (int k = 0; k < corners && seams > 0; ++k) {
            int e;
            const int g = SharedEdge(oldFaces, f, k, e);
            if (g < 0)
                continue;
            const int32_t* shared = EdgePointsOf(g, e);
            for (int i = 1; i < n; ++i) {
                const int at = EdgeIndex(quad, k, i);
                Share(at, shared[n - i - 1], block[at]);
            }
        }
        for (int r = 0; r <= n; ++r) {
            for (int c = 0; c <= (quad ? n : n - r); ++c) {
                const int at = PatchPointIndex(n, r, c);
                if (quad)
                    InterpolateQuad2D(pointUV[at], face.uv, steps[c], steps[r]);
                else
                    InterpolateTriangle2D(pointUV[at], face.uv, steps[c], steps[r]);
                if (pointVertex[at] < 0 && (pointVertex[at] = o.AddVertex(block[at])) < 0)
                    return false;
            }
        }
        for (int k = 0; k < corners; ++k) {
            int32_t& v = surfaceAt[face.index[k]];
            if (v < 0)
                v = pointVertex[EdgeIndex(quad, k, 0)];
            int32_t* own = EdgePointsOf(f, k);
            for (int i = 1; i < n; ++i)
                own[i - 1] = pointVertex[EdgeIndex(quad, k, i)];
        }
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < (quad ? n : n - r); ++c) {
                if (quad) {
                    if (!AddPolygon(face, {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}}))
                        return false;
                    continue;
                }
                if (!AddPolygon(face, {{r, c}, {r + 1, c}, {r, c + 1}}))
                    return false;
                if (c < n - r - 1 && !AddPolygon(face, {{r + 1, c}, {r + 1, c + 1}, {r, c + 1}}))
                    return false;
            }
        }
        return true;
    }

    struct GridPoint {
        int r, c;
    };

    bool AddPolygon(const MFace& from, std::initializer_list<GridPoint> corners)
    {
        int v[4];
        int k = 0;
        for (const GridPoint& p : corners)
            v[k++] = pointVertex[PatchPointIndex(n, p.r, p.c)];
        const int f = o.AddFace(k, v);
        if (f < 0)
            return false;
        MFace& face = o.faces[f];
        face.material = from.material;
        k = 0;
        for (const GridPoint& p : corners)
            face.uv[k++] = pointUV[PatchPointIndex(n, p.r, p.c)];
        return true;
    }

    int CarryVertex(int v)
    {
        if (carriedAt[v] >= 0)
            return carriedAt[v];
        const MVertex& from = oldVertices[v];
        const int i = o.AddVertex(from.pos);
        if (i < 0)
            return -1;
        MVertex& to = o.vertices[i];
        to.uid = from.uid;
        to.weight = from.weight;
        to.hidden = from.hidden;
        to.fixed = from.fixed;
        to.select = from.select;
        return carriedAt[v] = i;
    }

    bool CarryFace(const MFace& from)
    {
        int v[4];
        const int corners = std::min(from.numVertex, 4);
        for (int c = 0; c < corners; ++c)
            if ((v[c] = CarryVertex(from.index[c])) < 0)
                return false;
        const int f = o.AddFace(corners, v);
        if (f < 0)
            return false;
        MFace& to = o.faces[f];
        to.uid = from.uid;
        std::copy(from.uv, from.uv + 4, to.uv);
        std::copy(from.color, from.color + 4, to.color);
        to.material = from.material;
        to.hidden = from.hidden;
        to.fixed = from.fixed;
        to.uvSelect = from.uvSelect;
        to.select = from.select;
        std::copy(from.edgeSelect, from.edgeSelect + 4, to.edgeSelect);
        return true;
    }

    MObject& o;
    const MPatch& patch;
    const int n;
    // Interior points per edge.
    const int seams;
    const MVertex* oldVertices = nullptr;
    const MFace* oldFaces = nullptr;
    int vertexRoom = 0;
    int faceRoom = 0;
    // Per old vertex: the new vertex of the surface corner there, and the
    // carried copy of the vertex itself.
    MVector<int32_t> surfaceAt;
    MVector<int32_t> carriedAt;
    // Per face and edge: the new vertices of the edge's interior points.
    MVector<int32_t> edgePoints;
    // Per point of the block being added.
    MVector<int32_t> pointVertex;
    MVector<MCoordinate> pointUV;
    MVector<float> steps;
};

} // namespace

bool MObject::FreezePatch()
{
    if (patchType == 0 || liveFaceCount == 0)
        return true;
    if (patchType == 3) {
        for (int i = 0; i < patchSegment; ++i)
            if (!SubdivideCCS())
                return false;
        patchType = 0;
        return true;
    }
    // Without segments there is no surface to freeze.
    if (patchSegment < 1)
        return false;
    MPatch patch(this);
    if (!UpdateRelation(true) || !SetPatch(&patch)) {
        ReportShortage();
        return false;
    }
    PatchFreezer freezer(*this, patch);
    if (!freezer.Prepare()) {
        ReportShortage();
        return false;
    }

    MVector<MVertex> oldVertices = std::move(vertices);
    MVector<MFace> oldFaces = std::move(faces);
    MVector<MRelateFaceForVertex> oldLists = std::move(faceLists);
    const int oldVertexSlots = vertexSlots, oldFaceSlots = faceSlots;
    const int oldLiveVertices = liveVertexCount, oldLiveFaces = liveFaceCount;
    const uint32_t oldNextVertexUID = nextVertexUID, oldNextFaceUID = nextFaceUID;
    const uint8_t oldVertexMapDirty = vertexUIDMapDirty, oldFaceMapDirty = faceUIDMapDirty;
    const uint8_t oldModified = modified;
    // The octree names old slots; it must not see the new vertices.
    MOctree* oldOctree = octree;
    octree = nullptr;
    vertexSlots = faceSlots = liveVertexCount = liveFaceCount = 0;

    const bool built = ResizeVertexBuffer(freezer.VertexRoom(), true) && ResizeFaceBuffer(freezer.FaceRoom(), true) &&
                       freezer.Build(oldVertices, oldFaces, oldVertexSlots, oldFaceSlots);
    if (!built) {
        for (int i = 0; i < vertexSlots; ++i)
            FreeFaceList(faceLists[i]);
        vertices = std::move(oldVertices);
        faces = std::move(oldFaces);
        faceLists = std::move(oldLists);
        vertexSlots = oldVertexSlots;
        faceSlots = oldFaceSlots;
        liveVertexCount = oldLiveVertices;
        liveFaceCount = oldLiveFaces;
        nextVertexUID = oldNextVertexUID;
        nextFaceUID = oldNextFaceUID;
        vertexUIDMapDirty = oldVertexMapDirty;
        faceUIDMapDirty = oldFaceMapDirty;
        modified = oldModified;
        octree = oldOctree;
        return false;
    }

    for (int i = 0; i < oldVertexSlots; ++i)
        FreeFaceList(oldLists[i]);
    vertexUIDMap.Clear();
    faceUIDMap.Clear();
    vertexUIDMapDirty = faceUIDMapDirty = 1;
    relationValid = faceNormalsValid = smoothNormalsValid = 0;
    // The shared points are one vertex already; this welds what coincides
    // by chance, as a weld of all points would.
    OptimizeVertex(kWeldDistance, nullptr);
    Compact(false);
    octree = oldOctree;
    if (octree) {
        FreeOctree();
        CreateOctree();
    }
    patchType = 0;
    SetModified();
    return true;
}
