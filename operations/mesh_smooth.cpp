#include "operations/mesh_smooth.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/geometry_queries.h"
#include "model/document.h"
#include "model/object.h"
#include "model/smooth_normals.h"
#include "operations/bezier_mesh.h"
#include "operations/operation_support.h"
#include "platform/page_allocator.h"
#include "platform/ui_services.h"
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
    // The points made for the edges of the faces prepared so far.
    size_t PointCount() const { return pool.size(); }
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
    std::vector<MBlock, PageAllocator<MBlock>> blocks;
    std::unordered_map<uint64_t, MBlock> unlinked;
    std::vector<int, PageAllocator<int>> pool;
};

// One source face as read before anything is added.
struct MSourceFace {
    int n = 0;
    int index[4];
    MPoint pos[4];
    MCoordinate uv[4];
    int material = -1;
};

// Reads the faces of object and adds their grids to target.
class MSmoothBuilder {
public:
    MSmoothBuilder(MObject* object, MObject* target, int division, int faceCount, bool linked)
        : object(object), target(target), N(division), h(1.0f / float(division)),
          edges(object, division, faceCount, linked), grid(size_t(division + 1) * size_t(division + 1), -1)
    {
    }

    // Shares out the edge points of every face, then makes room in target
    // for the grids at once, so the arrays are neither copied as they grow
    // nor shrunk at the end: the faces and the vertices exactly.
    bool Reserve(int faceCount)
    {
        corners.assign(size_t(object->vertexSlots), -1);
        int64_t vertices = 0, faces = 0;
        for (int f = 0; f < faceCount; ++f) {
            if (!Read(f))
                continue;
            edges.Prepare(f);
            for (int k = 0; k < source.n; ++k) {
                int& corner = corners[size_t(source.index[k])];
                vertices += corner < 0;
                corner = 0;
            }
            faces += int64_t(N) * N;
            vertices += source.n == 4 ? int64_t(N - 1) * (N - 1) : int64_t(N - 1) * (N - 2) / 2;
        }
        std::fill(corners.begin(), corners.end(), -1);
        vertices += int64_t(edges.PointCount());
        if (vertices > INT_MAX / 2 || faces > INT_MAX / 2)
            return false;
        return target->ResizeVertexBuffer(int(std::max<int64_t>(vertices, 1)), true) &&
               target->ResizeFaceBuffer(int(std::max<int64_t>(faces, 1)), true);
    }

    bool Run(const MBezierMesh* patches, int faceCount)
    {
        for (int f = 0; f < faceCount; ++f) {
            if (!Read(f))
                continue;
            face = f;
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
        const int i = target->AddVertex(p);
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
        const int f = target->AddFace4(n, corner[0], corner[1], corner[2], n == 4 ? corner[3] : -1);
        if (f < 0)
            return false;
        MFace& face = target->faces[f];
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
    MObject* target;
    const int N;
    const float h;
    // The new vertex of each source vertex, once a face has made it.
    std::vector<int, PageAllocator<int>> corners;
    MSharedEdgePoints edges;
    std::vector<int> grid;
    MSourceFace source;
    int face = -1;
};

// The grids take the place of object's mesh, which target gets (and frees
// with itself).
void TakeMesh(MObject* object, MObject& target)
{
    std::swap(object->vertices, target.vertices);
    std::swap(object->faces, target.faces);
    std::swap(object->faceLists, target.faceLists);
    for (MObject* o : {object, &target}) {
        o->vertices.SetAllocator(o);
        o->faces.SetAllocator(o);
        o->faceLists.SetAllocator(o);
    }
    std::swap(object->vertexSlots, target.vertexSlots);
    std::swap(object->faceSlots, target.faceSlots);
    std::swap(object->liveVertexCount, target.liveVertexCount);
    std::swap(object->liveFaceCount, target.liveFaceCount);
    object->nextVertexUID = target.nextVertexUID;
    object->nextFaceUID = target.nextFaceUID;
    object->vertexUIDMap.Clear();
    object->faceUIDMap.Clear();
    object->vertexUIDMapDirty = object->faceUIDMapDirty = 1;
    object->relationValid = object->faceNormalsValid = object->smoothNormalsValid = 0;
}

// Arrays of one record per face slot. In whole pages when large: each is
// filled once, and in small pages the first touch of each page cost more
// than filling it.
template <typename T>
using MFaceArray = std::vector<T, PageAllocator<T>>;

// Sizes array to count records; a shortage asks object to release memory
// and tries again, false when nothing more can be released.
template <typename T>
bool SetFaceCount(MObject* object, MFaceArray<T>& array, int count)
{
    for (;;) {
        try {
            array.resize(size_t(count));
            return true;
        } catch (const std::bad_alloc&) {
            if (!object->ReleaseMemory())
                return false;
        }
    }
}

// The patch of every triangle and quad from its corners and its smooth
// corner normals; false when memory is short.
// linked tells whether the edge links are up to date.
bool BuildPatches(MObject* object, MFaceArray<MBezierMesh>& patches, bool* linked)
{
    const int F = object->faceSlots;
    MFaceArray<MFaceNormal> cornerNormals;
    {
        MFaceArray<MPoint> faceNormals;
        if (!SetFaceCount(object, faceNormals, F) || !SetFaceCount(object, cornerNormals, F) ||
            !SetFaceCount(object, patches, F))
            return false;
        *linked = object->UpdateRelation(false);
        object->UpdateFaceNormal(faceNormals.data());
        if (!GetGouraudNormal(object, faceNormals.data(), cornerNormals.data(), true))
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
            patches[size_t(f)].SetTriangle(V, cornerNormals[size_t(f)].normal);
        else
            patches[size_t(f)].SetQuad(V, cornerNormals[size_t(f)].normal);
    }
    return true;
}

} // namespace

bool SmoothObjectMesh(MObject* object, int division)
{
    assert(division >= 1);
    const int F = object->faceSlots;
    MFaceArray<MBezierMesh> patches;
    bool linked = false;
    if (!BuildPatches(object, patches, &linked))
        return false;
    // The grids are built apart and then take the mesh's place: no slot of
    // the source is left to be compacted away, and a shortage leaves the
    // object as it was.
    MObject grids(object->document);
    grids.nextVertexUID = object->nextVertexUID;
    grids.nextFaceUID = object->nextFaceUID;
    try {
        MSmoothBuilder builder(object, &grids, division, F, linked);
        if (!builder.Reserve(F) || !builder.Run(patches.data(), F))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool octree = object->octree != nullptr;
    object->FreeOctree();
    TakeMesh(object, grids);
    object->OptimizeVertex(0.0001f, nullptr);
    object->Compact(false);
    if (octree)
        object->CreateOctree();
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
    bool smoothed = false;
    {
        const MBusyCursor busy;
        smoothed = SmoothObjectMesh(object, division);
    }
    if (!smoothed) {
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
