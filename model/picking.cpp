#include "model/picking.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/geometry_queries.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/screen_index.h"
#include "model/scene.h"
#include "platform/debug_output.h"
#include "settings/settings_record.h"

namespace {

constexpr float kNoBest = 3.4e34f;
// View depths closer than this give no usable cut of an edge.
constexpr float kCutEpsilon = 0.00001f;

// The current geometry when it has the states the flags need; else the
// query's message goes to the debugger output and null is returned.
const MGeometry* CheckState(MObject* object, int flags, const wchar_t* noGeometry,
                            const wchar_t* noFront)
{
    const MGeometry* g = object->GetCurrentGeometry();
    if (!(g->state & MGEOM_ALLOC_GEOMETRY)) {
        OutputDebugStringW(noGeometry);
        return nullptr;
    }
    if ((flags & 1) && !(g->state & MGEOM_ALLOC_FRONT)) {
        OutputDebugStringW(noFront);
        return nullptr;
    }
    return g;
}

// Slot ranges the geometry actually holds: an object that grew since its
// projection must not send a query past the arrays.
int VertexRange(const MObject* object, const MGeometry* g)
{
    return std::min({object->vertexSlots, g->allocatedVertices, g->points.GetCount()});
}

int FaceRange(const MObject* object, const MGeometry* g)
{
    return std::min({object->faceSlots, g->allocatedFaces, g->faceFlags.GetCount()});
}

// The corners of a live face, checked against the projected vertices; false
// for a face that names a slot outside them.
bool CornersInRange(const MFace& face, int vertexCount)
{
    for (int c = 0; c < face.numVertex; ++c)
        if (face.index[c] < 0 || face.index[c] >= vertexCount)
            return false;
    return true;
}

// Which corners of the face are clipped, bit c for corner c.
int ClippedCorners(const MFace& face, const MGeomVertex* vflags)
{
    int mask = 0;
    for (int c = 0; c < face.numVertex; ++c)
        if (vflags[face.index[c]] & MGEOM_VERTEX_CLIPPED)
            mask |= 1 << c;
    return mask;
}

// Whether the filter flags 1, 2 and 4 (with 8) let the face take part.
bool FaceTakesPart(const MFace& face, MGeomFace faceFlag, int clipped, int flags)
{
    if ((flags & 2) && face.hidden)
        return false;
    if ((flags & 1) && !(faceFlag & MGEOM_FACE_FRONT))
        return false;
    if ((flags & 4) && clipped && !(flags & 8))
        return false;
    return true;
}

// The view depth at which a segment towards the clipped point c leaves the
// visible range: the near distance in perspective. Orthographic views clip
// by depth 0 and 1 (view z 0 and 30000), so the cut is made there; a cut at
// the near distance would land beyond the visible end when that end lies
// nearer than it.
float CutPlane(const MScene* scene, const MPoint& c)
{
    if (scene->ortho)
        return c.z < 0.0f ? 0.0f : MScene::kOrthoDepthRange;
    return scene->nearZ;
}

MPoint ViewPoint(const MScene* scene, const MObject* object, int vertex)
{
    MPoint v;
    scene->WorldToScreen(object->vertices[vertex].pos, &v, nullptr);
    return v;
}

// The projected cut of the edge from visible corner u to clipped corner c,
// with its fraction from u; false when their view depths are too close to
// cut.
bool CutEdge(const MScene* scene, const MObject* object, int u, int c, MPoint& screen, float& s)
{
    const MPoint vu = ViewPoint(scene, object, u);
    const MPoint vc = ViewPoint(scene, object, c);
    if (!(std::fabs(vu.z - vc.z) > kCutEpsilon))
        return false;
    const float plane = CutPlane(scene, vc);
    s = (plane - vu.z) / (vc.z - vu.z);
    MPoint cut = vu + (vc - vu) * s;
    // Exactly on the plane: a rounding just short of the near distance would
    // make the projection give up.
    cut.z = plane;
    scene->ViewToScreen(cut, &screen);
    return true;
}

} // namespace

void UpdateFront(MObject* object)
{
    MGeometry* g = object->GetCurrentGeometry();
    if (!(g->state & MGEOM_ALLOC_GEOMETRY)) {
        OutputDebugStringW(L"UpdateFront() MGEOM_ALLOC_GEOMETRY Error\r\n");
        return;
    }
    object->AddGeometryState(MGEOM_ALLOC_FRONT);
    MGeomVertex* vflags = g->vertexFlags.GetItems();
    for (int i = 0; i < g->vertexFlags.GetCount(); ++i)
        vflags[i] &= MGeomVertex(~MGEOM_VERTEX_FRONT);
    const int vertexCount = VertexRange(object, g);
    const int faceCount = FaceRange(object, g);
    const MPoint* pt = g->points.GetItems();
    MGeomFace* fflags = g->faceFlags.GetItems();
    const MFace* faces = object->faces.GetItems();
    for (int f = 0; f < faceCount; ++f) {
        fflags[f] &= MGeomFace(~MGEOM_FACE_FRONT);
        const MFace& face = faces[f];
        const int n = face.numVertex;
        if (n <= 0 || n > 4 || face.hidden || !CornersInRange(face, vertexCount))
            continue;
        if (ClippedCorners(face, vflags))
            continue;
        bool front = n < 3;
        if (!front) {
            const MPoint& p0 = pt[face.index[0]];
            const MPoint& p1 = pt[face.index[1]];
            const MPoint& p2 = pt[face.index[2]];
            front = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x) < 0.0f;
            if (!front && n == 4) {
                const MPoint& p3 = pt[face.index[3]];
                front = (p2.x - p0.x) * (p3.y - p2.y) - (p2.y - p0.y) * (p3.x - p2.x) < 0.0f;
            }
        }
        if (!front)
            continue;
        fflags[f] |= MGEOM_FACE_FRONT;
        for (int c = 0; c < n; ++c)
            vflags[face.index[c]] |= MGEOM_VERTEX_FRONT;
    }
}

namespace {

// The screen index of the geometry, made from its points when the last
// projection has none yet; null when it cannot be made.
const MScreenIndex* IndexOf(MObject* object, const MGeometry* g)
{
    MGeometry* geometry = object->GetCurrentGeometry();
    if (g->state & MGEOM_ALLOC_INDEX)
        return geometry->screenIndex.get();
    if (!geometry->screenIndex)
        geometry->screenIndex = std::make_unique<MScreenIndex>();
    if (!geometry->screenIndex->Build(object, g)) {
        geometry->screenIndex.reset();
        return nullptr;
    }
    geometry->state |= MGEOM_ALLOC_INDEX;
    return geometry->screenIndex.get();
}

} // namespace

const MScreenIndex* GetScreenIndex(MObject* object)
{
    const MGeometry* g = object->GetCurrentGeometry();
    return (g->state & MGEOM_ALLOC_GEOMETRY) ? IndexOf(object, g) : nullptr;
}

int GetNearVertex2D(MObject* object, const MPoint& p, float* tolerance, int flags,
                    const unsigned char* filter)
{
    const MGeometry* g = CheckState(object, flags, L"GetNearVertex2D() MGEOM_ALLOC_GEOMETRY Error\r\n",
                                    L"GetNearVertex2D() MGEOM_ALLOC_FRONT Error\r\n");
    if (!g)
        return -1;
    const float tol = tolerance ? *tolerance : gIniInfo.SelectVertexDistance;
    const int count = VertexRange(object, g);
    const MVertex* v = object->vertices.GetItems();
    const MPoint* pt = g->points.GetItems();
    const MGeomVertex* vflags = g->vertexFlags.GetItems();
    float best = kNoBest;
    int found = -1;
    // Of equal distances the lower slot, in whatever order they are met.
    const auto test = [&](int i) {
        if (i >= count || v[i].refCount == 0 || (filter && !filter[i]))
            return;
        if ((flags & 1) && !(vflags[i] & MGEOM_VERTEX_FRONT))
            return;
        if ((flags & 2) && v[i].hidden)
            return;
        if ((flags & 4) && (vflags[i] & MGEOM_VERTEX_CLIPPED))
            return;
        if ((flags & 8) && pt[i].z > p.z)
            return;
        const float dx = std::fabs(pt[i].x - p.x);
        const float dy = std::fabs(pt[i].y - p.y);
        if (dx > tol || dy > tol)
            return;
        const float d = dx + dy;
        if (d < best || (d == best && i < found)) {
            best = d;
            found = i;
        }
    };
    if (const MScreenIndex* index = IndexOf(object, g)) {
        const int x0 = index->CellX(p.x - tol), x1 = index->CellX(p.x + tol);
        const int y0 = index->CellY(p.y - tol), y1 = index->CellY(p.y + tol);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t c = size_t(index->Cell(x, y));
                for (int k = index->vertexStart[c]; k < index->vertexStart[c + 1]; ++k)
                    test(index->vertexEntries[size_t(k)]);
            }
    } else {
        for (int i = 0; i < count; ++i)
            test(i);
    }
    if (found >= 0 && tolerance)
        *tolerance = best;
    return found;
}

namespace {

// The nearest edge, face by face in any order: of equal distances the
// lowest face and corner win, as a scan in face order would have it.
struct LineSearch {
    MObject* object;
    MScene* scene;
    const MPoint& p;
    int flags;
    const MGeometry* g;
    int vertexCount;
    MLineHit& h;
    float best = kNoBest;

    void TestFace(int f)
    {
        static constexpr int kEdges[5][4][2] = {
            {},
            {},
            {{0, 1}},
            {{0, 1}, {1, 2}, {2, 0}},
            {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
        };
        const MFace& face = object->faces[f];
        const int n = face.numVertex;
        if (n < 2 || n > 4 || !CornersInRange(face, vertexCount))
            return;
        if (n == 2 && (flags & 0x20))
            return;
        const MPoint* pt = g->points.GetItems();
        const int clipped = ClippedCorners(face, g->vertexFlags.GetItems());
        if (!FaceTakesPart(face, g->faceFlags[f], clipped, flags))
            return;
        const int edges = n == 2 ? 1 : n;
        for (int e = 0; e < edges; ++e) {
            const int a = kEdges[n][e][0];
            const int b = kEdges[n][e][1];
            const int va = face.index[a];
            const int vb = face.index[b];
            const bool clipA = clipped & (1 << a);
            const bool clipB = clipped & (1 << b);
            MPoint closest;
            float t;
            float d;
            if (!clipA && !clipB) {
                d = GetSegmentDistanceSq2D(p, pt[va], pt[vb], &closest, &t);
            } else if (clipA != clipB && (flags & 8)) {
                const int u = clipA ? vb : va;
                const int c = clipA ? va : vb;
                MPoint cut;
                float s;
                if (!CutEdge(scene, object, u, c, cut, s))
                    continue;
                d = GetSegmentDistanceSq2D(p, pt[u], cut, &closest, &t);
                t *= s;
                if (clipA)
                    t = 1.0f - t;
            } else {
                continue;
            }
            const bool earlier = h.face < 0 || f < h.face || (f == h.face && a < h.corner);
            if (!(d < best || (d == best && earlier)))
                continue;
            if ((flags & 0x10) && closest.z > p.z)
                continue;
            best = d;
            h.face = f;
            h.corner = a;
            h.t = t;
        }
    }
};

// The faces of the index in rings of cells round p, nearest first, until
// no face of a cell left can come as near as the best so far.
template <typename Search>
void SearchRings(const MScreenIndex& index, const MPoint& p, Search& search)
{
    for (int k = 0; k < index.alwaysCount; ++k)
        search.TestFace(index.always[size_t(k)]);
    const int cx = index.CellX(p.x), cy = index.CellY(p.y);
    const int rings = std::max(index.columns, index.rows);
    for (int r = 0; r <= rings; ++r) {
        const int x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
        for (int y = std::max(0, y0); y <= std::min(index.rows - 1, y1); ++y) {
            const bool edgeRow = y == y0 || y == y1;
            for (int x = std::max(0, x0); x <= std::min(index.columns - 1, x1); ++x) {
                if (!edgeRow && x != x0 && x != x1)
                    continue;
                const int c = index.Cell(x, y);
                for (int k = index.faceStart[size_t(c)]; k < index.faceStart[size_t(c) + 1]; ++k)
                    search.TestFace(index.faceEntries[size_t(k)]);
            }
        }
        // The nearest any face of the cells outside this square can be.
        float bound = kNoBest;
        bool outside = false;
        if (x1 < index.columns - 1) {
            bound = std::min(bound, index.minX + float(x1 + 1) * index.cellSize - index.maxHalfX - p.x);
            outside = true;
        }
        if (x0 > 0) {
            bound = std::min(bound, p.x - (index.minX + float(x0) * index.cellSize + index.maxHalfX));
            outside = true;
        }
        if (y1 < index.rows - 1) {
            bound = std::min(bound, index.minY + float(y1 + 1) * index.cellSize - index.maxHalfY - p.y);
            outside = true;
        }
        if (y0 > 0) {
            bound = std::min(bound, p.y - (index.minY + float(y0) * index.cellSize + index.maxHalfY));
            outside = true;
        }
        if (!outside)
            return;
        // A margin for the rounding of the distances against the bound.
        if (bound > 0.0f && double(bound) * bound > double(search.best) * 1.0001 + 1e-6)
            return;
    }
}

} // namespace

float GetNearLine2D(MObject* object, MScene* scene, const MPoint& p, MLineHit* hit, int flags)
{
    // Reset before the state checks, so a caller never reads a stale edge.
    MLineHit local;
    MLineHit& h = hit ? *hit : local;
    h = MLineHit();
    const MGeometry* g = CheckState(object, flags, L"GetNearLine2D() MGEOM_ALLOC_GEOMETRY Error\r\n",
                                    L"GetNearLine2D() MGEOM_ALLOC_FRONT Error\r\n");
    if (!g)
        return kNoLineDistance;
    LineSearch search{object, scene, p, flags, g, VertexRange(object, g), h};
    if (const MScreenIndex* index = IndexOf(object, g)) {
        SearchRings(*index, p, search);
    } else {
        const int faceCount = FaceRange(object, g);
        for (int f = 0; f < faceCount; ++f)
            search.TestFace(f);
    }
    return std::sqrt(search.best);
}

namespace {

// The cut of the edge from visible corner a to clipped corner c, or c's own
// projected point when the edge is too flat in depth to cut.
MPoint CutOrOwn(const MScene* scene, const MObject* object, const MPoint* pt, int a, int c)
{
    MPoint cut;
    float s;
    return CutEdge(scene, object, a, c, cut, s) ? cut : pt[c];
}

struct FaceDepthSearch {
    const MPoint& p;
    float best = kNoBest;
    int face = -1;

    void Test(int f, const MPoint& a, const MPoint& b, const MPoint& c)
    {
        MPoint out;
        if (GetTriangleDepth2D(p, out, a, b, c) && (out.z < best || (out.z == best && face >= 0 && f < face))) {
            best = out.z;
            face = f;
        }
    }
};

} // namespace

namespace {

// The front-most face under p, face by face in any order: of equal depths
// the lowest face wins, as a scan in face order would have it.
struct FrontSearch {
    MObject* object;
    MScene* scene;
    int flags;
    const MGeometry* g;
    int vertexCount;
    FaceDepthSearch depth;

    void TestFace(int f)
    {
        const MFace& face = object->faces[f];
        const int n = face.numVertex;
        if (n < 3 || n > 4 || !CornersInRange(face, vertexCount))
            return;
        const MPoint* pt = g->points.GetItems();
        const MGeomVertex* vflags = g->vertexFlags.GetItems();
        const int clippedCorners = ClippedCorners(face, vflags);
        if (!FaceTakesPart(face, g->faceFlags[f], clippedCorners, flags))
            return;
        static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int k = 0; k < n - 2; ++k) {
            int v[3];
            int clipped = 0;
            for (int c = 0; c < 3; ++c) {
                v[c] = face.index[kTriangles[k][c]];
                if (vflags[v[c]] & MGEOM_VERTEX_CLIPPED)
                    clipped |= 1 << c;
            }
            if (!clipped) {
                depth.Test(f, pt[v[0]], pt[v[1]], pt[v[2]]);
                continue;
            }
            if (!(flags & 8) || clipped == 7)
                continue;
            const int count = __builtin_popcount(unsigned(clipped));
            if (count == 2) {
                // A the visible corner, B and C the clipped ones after it.
                const int ia = __builtin_ctz(unsigned(~clipped & 7));
                const int a = v[ia], b = v[(ia + 1) % 3], c = v[(ia + 2) % 3];
                depth.Test(f, pt[a], CutOrOwn(scene, object, pt, a, b), CutOrOwn(scene, object, pt, a, c));
            } else {
                // C the clipped corner, A and B the others in cyclic order.
                const int ic = __builtin_ctz(unsigned(clipped));
                const int a = v[(ic + 1) % 3], b = v[(ic + 2) % 3], c = v[ic];
                const MPoint i = CutOrOwn(scene, object, pt, b, c);
                const MPoint j = CutOrOwn(scene, object, pt, a, c);
                depth.Test(f, pt[a], pt[b], i);
                depth.Test(f, pt[a], i, j);
            }
        }
    }
};

} // namespace

int GetFrontFace(MObject* object, MScene* scene, const MPoint& p, MPoint* hit, int flags)
{
    const MGeometry* g = CheckState(object, flags, L"GetFrontFace() MGEOM_ALLOC_GEOMETRY Error\r\n",
                                    L"GetFrontFace() MGEOM_ALLOC_FRONT Error\r\n");
    if (!g)
        return -1;
    FrontSearch search{object, scene, flags, g, VertexRange(object, g), FaceDepthSearch{p}};
    if (const MScreenIndex* index = IndexOf(object, g)) {
        for (int k = 0; k < index->alwaysCount; ++k)
            search.TestFace(index->always[size_t(k)]);
        // Only a face whose centre lies within its half size of p can hold
        // it; a cell more on each side for the rounding of the containment.
        const int x0 = std::max(0, index->CellX(p.x - index->maxHalfX) - 1);
        const int x1 = std::min(index->columns - 1, index->CellX(p.x + index->maxHalfX) + 1);
        const int y0 = std::max(0, index->CellY(p.y - index->maxHalfY) - 1);
        const int y1 = std::min(index->rows - 1, index->CellY(p.y + index->maxHalfY) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int c = index->Cell(x, y);
                for (int k = index->faceStart[size_t(c)]; k < index->faceStart[size_t(c) + 1]; ++k)
                    search.TestFace(index->faceEntries[size_t(k)]);
            }
    } else {
        const int faceCount = FaceRange(object, g);
        for (int f = 0; f < faceCount; ++f)
            search.TestFace(f);
    }
    if (search.depth.face >= 0 && hit)
        *hit = {p.x, p.y, search.depth.best};
    return search.depth.face;
}

bool EnsureObjectProjection(MObject* object, MScene* scene, int flags)
{
    if (!(flags & (MGEOM_ALLOC_GEOMETRY | MGEOM_ALLOC_FRONT)))
        return true;
    if (!(object->GetCurrentGeometry()->state & MGEOM_ALLOC_GEOMETRY) && !scene->ProjectObject(object))
        return false;
    if ((flags & MGEOM_ALLOC_FRONT) && !(object->GetCurrentGeometry()->state & MGEOM_ALLOC_FRONT))
        UpdateFront(object);
    return true;
}
