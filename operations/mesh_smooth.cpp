#include "operations/mesh_smooth.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/object.h"
#include "model/smooth_normals.h"
#include "operations/bezier_mesh.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

namespace {

// The new vertices along source edges, shared by every face that runs the
// edge: N - 1 per edge, in a block that runs from the vertex where the face
// that made it starts the edge. A face finds the block of its neighbour
// across each edge through the edge links, and, for an edge without a link
// (a border, or faces that run it the same way), through a table of the
// edges' two vertices.
class MSharedEdgePoints {
public:
    MSharedEdgePoints(MObject* object, int division, int faceCount, bool linked)
        : object(object), inner(division - 1), linked(linked)
    {
        if (inner > 0) {
            blocks.assign(size_t(faceCount) * 4, MBlock{});
            pool.reserve(size_t(faceCount) * 2 * size_t(inner));
        }
    }
    // Finds or makes the blocks of face f's edges.
    void Prepare(int f)
    {
        if (inner == 0)
            return;
        const MFace& face = object->faces[f];
        const int n = face.numVertex;
        for (int k = 0; k < n; ++k) {
            const int a = face.index[k], b = face.index[(k + 1) % n];
            MBlock& block = blocks[size_t(f) * 4 + size_t(k)];
            const MEdgeLink& link = face.edgeLink[k];
            if (linked && link.face >= 0) {
                if (link.face < f) {
                    block = blocks[size_t(link.face) * 4 + size_t(link.edge)];
                    continue;
                }
            } else {
                const uint64_t key = a <= b ? (uint64_t(uint32_t(a)) << 32 | uint32_t(b))
                                            : (uint64_t(uint32_t(b)) << 32 | uint32_t(a));
                auto [it, added] = unlinked.try_emplace(key, MBlock{pool.size(), a});
                if (!added) {
                    block = it->second;
                    continue;
                }
            }
            block = MBlock{pool.size(), a};
            pool.resize(pool.size() + size_t(inner), -1);
        }
    }
    // The slot of inner point k (1 .. N - 1, counted from corner j) on
    // edge j of face f.
    int* Slot(int f, int j, int k)
    {
        const MBlock& block = blocks[size_t(f) * 4 + size_t(j)];
        const bool forward = block.start == object->faces[f].index[j];
        return &pool[block.offset + size_t(forward ? k - 1 : inner - k)];
    }

private:
    struct MBlock {
        size_t offset = 0;
        int start = -1;
    };
    MObject* object;
    int inner;
    bool linked;
    std::vector<MBlock> blocks;
    std::unordered_map<uint64_t, MBlock> unlinked;
    std::vector<int> pool;
};

// One source face as read before anything is added.
struct MSourceFace {
    int n = 0;
    int index[4];
    MPoint pos[4];
    MCoordinate uv[4];
    int material = -1;
};

class MSmoothBuilder {
public:
    MSmoothBuilder(MObject* object, int division, int faceCount, bool linked)
        : object(object), N(division), h(1.0f / float(division)), edges(object, division, faceCount, linked),
          grid(size_t(division + 1) * size_t(division + 1), -1)
    {
    }

    bool Run(const MBezierMesh* patches, int faceCount)
    {
        corners.assign(size_t(object->vertexSlots), -1);
        for (int f = 0; f < faceCount; ++f) {
            if (!Read(f))
                continue;
            face = f;
            edges.Prepare(f);
            const bool ok = source.n == 3 ? AddTriangleGrid(patches[f]) : AddQuadGrid(patches[f]);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    bool Read(int f)
    {
        const MFace& face = object->faces[f];
        source.n = face.numVertex;
        if (source.n != 3 && source.n != 4)
            return false;
        for (int k = 0; k < source.n; ++k) {
            source.index[k] = face.index[k];
            source.pos[k] = object->vertices[face.index[k]].pos;
            source.uv[k] = face.uv[k];
        }
        source.material = face.material;
        return true;
    }

    // Grid point (r, c) whose vertex is shared with other faces: a corner or
    // a point of an edge; null for an inner point.
    int* SharedSlot(int r, int c)
    {
        const int* v = source.index;
        if (source.n == 3) {
            if (r == 0 && c == 0)
                return &corners[size_t(v[0])];
            if (r == N && c == 0)
                return &corners[size_t(v[1])];
            if (r == 0 && c == N)
                return &corners[size_t(v[2])];
            if (c == 0)
                return edges.Slot(face, 0, r);
            if (r + c == N)
                return edges.Slot(face, 1, c);
            if (r == 0)
                return edges.Slot(face, 2, N - c);
            return nullptr;
        }
        if ((r == 0 || r == N) && (c == 0 || c == N))
            return &corners[size_t(v[r == 0 ? (c == 0 ? 0 : 1) : (c == 0 ? 3 : 2)])];
        if (r == 0)
            return edges.Slot(face, 0, c);
        if (c == N)
            return edges.Slot(face, 1, r);
        if (r == N)
            return edges.Slot(face, 2, N - c);
        if (c == 0)
            return edges.Slot(face, 3, N - r);
        return nullptr;
    }

    bool AddGridVertex(int r, int c, const MPoint& p)
    {
        int* shared = SharedSlot(r, c);
        if (shared && *shared >= 0) {
            grid[size_t((N + 1) * r + c)] = *shared;
            return true;
        }
        const int i = object->AddVertex(p);
        if (i < 0)
            return false;
        grid[size_t((N + 1) * r + c)] = i;
        if (shared)
            *shared = i;
        return true;
    }

    int At(int r, int c) const { return grid[size_t((N + 1) * r + c)]; }
    float Param(int k) const { return float(k) * h; }

    bool AddFace(int n, const int* corner, const float (*param)[2])
    {
        const int f = object->AddFace4(n, corner[0], corner[1], corner[2], n == 4 ? corner[3] : -1);
        if (f < 0)
            return false;
        MFace& face = object->faces[f];
        face.material = source.material;
        for (int k = 0; k < n; ++k) {
            if (source.n == 3)
                InterpolateTriangle2D(face.uv[k], source.uv, param[k][0], param[k][1]);
            else
                InterpolateQuad2D(face.uv[k], source.uv, param[k][0], param[k][1]);
        }
        return true;
    }

    bool AddTriangleGrid(const MBezierMesh& patch)
    {
        for (int r = 0; r <= N; ++r)
            for (int c = 0; c <= N - r; ++c)
                if (!AddGridVertex(r, c, patch.GetTrianglePoint(Param(c), Param(r))))
                    return false;
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N - r; ++c) {
                const int lower[3] = {At(r, c), At(r + 1, c), At(r, c + 1)};
                const float lowerUV[3][2] = {
                    {Param(c), Param(r)}, {Param(c), Param(r + 1)}, {Param(c + 1), Param(r)}};
                if (!AddFace(3, lower, lowerUV))
                    return false;
                if (r + c < N - 1) {
                    const int upper[3] = {At(r + 1, c), At(r + 1, c + 1), At(r, c + 1)};
                    const float upperUV[3][2] = {
                        {Param(c), Param(r + 1)}, {Param(c + 1), Param(r + 1)}, {Param(c + 1), Param(r)}};
                    if (!AddFace(3, upper, upperUV))
                        return false;
                }
            }
        }
        return true;
    }

    bool AddQuadGrid(const MBezierMesh& patch)
    {
        for (int r = 0; r <= N; ++r)
            for (int c = 0; c <= N; ++c)
                if (!AddGridVertex(r, c, patch.GetQuadPoint(Param(c), Param(r))))
                    return false;
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                const int quad[4] = {At(r, c), At(r, c + 1), At(r + 1, c + 1), At(r + 1, c)};
                const float uv[4][2] = {{Param(c), Param(r)},
                                        {Param(c + 1), Param(r)},
                                        {Param(c + 1), Param(r + 1)},
                                        {Param(c), Param(r + 1)}};
                if (!AddFace(4, quad, uv))
                    return false;
            }
        }
        return true;
    }

    MObject* object;
    const int N;
    const float h;
    // The new vertex of each source vertex, once a face has made it.
    std::vector<int> corners;
    MSharedEdgePoints edges;
    std::vector<int> grid;
    MSourceFace source;
    int face = -1;
};

// Takes away every vertex and face from the given slots on.
void RemoveAddedElements(MObject* object, int vertexSlots, int faceSlots)
{
    for (int f = object->faceSlots - 1; f >= faceSlots; --f)
        if (object->faces[f].numVertex > 0)
            object->DeleteFace(f, false);
    for (int i = object->vertexSlots - 1; i >= vertexSlots; --i)
        if (object->vertices[i].refCount > 0)
            object->DeleteVertex(i, true);
}

// The patch of every triangle and quad from its corners and its smooth
// corner normals; false when memory is short.
// linked tells whether the edge links are up to date.
bool BuildPatches(MObject* object, MVector<MBezierMesh>& patches, bool* linked)
{
    const int F = object->faceSlots;
    MVector<MFaceNormal> cornerNormals(object);
    {
        MVector<MPoint> faceNormals(object);
        if (!faceNormals.SetCount(F) || !cornerNormals.SetCount(F) || !patches.SetCount(F))
            return false;
        *linked = object->UpdateRelation(false);
        object->UpdateFaceNormal(faceNormals.GetItems());
        if (!GetGouraudNormal(object, faceNormals.GetItems(), cornerNormals.GetItems(), true))
            return false;
    }
    for (int f = 0; f < F; ++f) {
        const MFace& face = object->faces[f];
        if (face.numVertex < 3)
            continue;
        MPoint V[4];
        for (int k = 0; k < face.numVertex; ++k)
            V[k] = object->vertices[face.index[k]].pos;
        if (face.numVertex == 3)
            patches[f].SetTriangle(V, cornerNormals[f].normal);
        else
            patches[f].SetQuad(V, cornerNormals[f].normal);
    }
    return true;
}

// Room for every grid at once, so the arrays are not copied as they grow:
// the faces exactly, the vertices as if no edge were shared.
bool ReserveGrids(MObject* object, int N)
{
    int64_t vertices = object->vertexSlots, faces = object->faceSlots;
    for (int f = 0; f < object->faceSlots; ++f) {
        const int n = object->faces[f].numVertex;
        if (n != 3 && n != 4)
            continue;
        faces += int64_t(N) * N;
        vertices += int64_t(n) * (N - 1) + (n == 4 ? int64_t(N - 1) * (N - 1) : int64_t(N - 1) * (N - 2) / 2);
    }
    if (vertices > INT_MAX / 2 || faces > INT_MAX / 2)
        return false;
    return object->ResizeVertexBuffer(int(vertices), true) && object->ResizeFaceBuffer(int(faces), true);
}

} // namespace

bool SmoothObjectMesh(MObject* object, int division)
{
    assert(division >= 1);
    const int F = object->faceSlots;
    const int V = object->vertexSlots;
    MVector<MBezierMesh> patches(object);
    bool linked = false;
    if (!BuildPatches(object, patches, &linked) || !ReserveGrids(object, division))
        return false;
    try {
        MSmoothBuilder builder(object, division, F, linked);
        if (!builder.Run(patches.GetItems(), F)) {
            RemoveAddedElements(object, V, F);
            return false;
        }
    } catch (const std::bad_alloc&) {
        RemoveAddedElements(object, V, F);
        return false;
    }
    for (int f = 0; f < F; ++f)
        if (object->faces[f].numVertex > 0)
            object->DeleteFace(f, true);
    for (int i = 0; i < V; ++i)
        if (object->vertices[i].refCount > 0)
            object->DeleteVertex(i, true);
    object->OptimizeVertex(0.0001f, nullptr);
    object->Compact(false);
    object->SetModified();
    return true;
}

void ProcessMeshSmooth::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    if (!object)
        return;
    int division = 0;
    if (!dialog || !dialog->Ask(&division))
        return;
    if (object->liveFaceCount == 0)
        return;
    doc->UpdateCurrentUndo(true);
    if (!SmoothObjectMesh(object, division)) {
        info->errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ProcessMeshSmooth* GetProcessMeshSmooth()
{
    static ProcessMeshSmooth instance;
    return &instance;
}
