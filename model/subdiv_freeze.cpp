// MObject::SubdivideCCS: one Catmull-Clark step of the object's own
// triangles and quads, which the sub-quads replace; lines and their vertices
// stay. The result is written straight into fresh arrays in its compacted
// order (the records that stay, then the new points and sub-quads), as
// deleting the old faces and compacting would leave it, without moving a
// sub-quad twice. What can fail is taken before the old records change, so
// the object is either subdivided whole or left as it was.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/octree.h"
#include "foundation/thread_pool.h"
#include "model/object.h"
#include "model/subdiv_object.h"
#include "model/subdiv_step.h"
#include "platform/memory.h"

namespace {

// Writes the points and sub-quads into the object's fresh arrays after the
// records that stay; a sub-quad takes the material and the hidden and fixed
// marks of its source face, read from the old records.
class MObjectSink {
public:
    MObjectSink(MObject& object, const MFace* sources, int firstPoint, int firstFace)
        : o(object), sources(sources), nextPoint(firstPoint), nextFace(firstFace)
    {
    }

    int AddPoint(const MPoint& p)
    {
        o.InitVertexSlot(nextPoint, p, o.TakeVertexUIDs(1));
        return nextPoint++;
    }

    int AddFace(int f, const int32_t index[4], const MCoordinate uv[4])
    {
        const MFace& source = sources[f];
        o.InitFaceSlot(nextFace, 4, index, o.TakeFaceUIDs(1));
        MFace& face = o.faces[nextFace];
        face.material = source.material;
        face.hidden = source.hidden;
        face.fixed = source.fixed;
        for (int k = 0; k < 4; ++k)
            face.uv[k] = uv[k];
        return nextFace++;
    }

    int EndPoint() const { return nextPoint; }

private:
    MObject& o;
    const MFace* sources;
    int nextPoint;
    int nextFace;
};

// Fresh arrays of count zeroed slots. Fresh pages are mapped on the shared
// pool: the first touch of each, which clears it, would otherwise be most of
// the step's time on one thread.
template <typename T>
bool AllocZeroed(MVector<T>& array, int count)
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

} // namespace

bool MObject::SubdivideCCS()
{
    const int oldVertices = vertexSlots;
    const int oldFaces = faceSlots;
    // A face point per face, at most one edge point per corner and a vertex
    // point per vertex; a sub-quad per corner.
    int64_t stepFaces = 0, corners = 0;
    {
        const MObjectSubdivSource source(*this);
        for (int f = 0; f < oldFaces; ++f) {
            const int n = source.Corners(f);
            stepFaces += n > 0;
            corners += n;
        }
    }
    const int64_t pointBound = stepFaces + corners + oldVertices;
    const int64_t vertexTarget = oldVertices + pointBound;
    const int64_t faceTarget = oldFaces + corners;
    const uint64_t bytes = uint64_t(vertexTarget) * (sizeof(MVertex) + sizeof(MRelateFaceForVertex) + sizeof(int32_t)) +
                           uint64_t(faceTarget) * (sizeof(MFace) + sizeof(int32_t)) +
                           MSubdivWork::Bytes(oldFaces, oldVertices);
    if (vertexTarget > INT_MAX || !SubdivStepFits(faceTarget, bytes))
        return false;
    if (!UpdateRelation(true))
        return false;

    // The faces of three or four corners go, and with them the vertices they
    // leave unused, as deleting them one by one would: refs ends as each
    // vertex's count then, 0 for one deleted; touched marks their corners;
    // removals lists the deleted ones in the order they went, for the octree.
    MVector<int32_t> refs(this), vertexMap(this), faceMap(this), removals(this), octreeMap(this);
    MVector<uint8_t> touched(this);
    if (!refs.SetCount(oldVertices) || !vertexMap.SetCount(oldVertices) || !faceMap.SetCount(oldFaces) ||
        !AllocZeroed(touched, oldVertices) ||
        (octree && (!removals.SetCount(oldVertices) || !octreeMap.SetCount(int(oldVertices + pointBound)))))
        return false;
    int removed = 0;
    // The points the step makes: a face point per face, an edge point per
    // edge not met from a lower face, a vertex point per corner's vertex.
    int64_t points = stepFaces;
    {
        const MObjectSubdivSource source(*this);
        for (int f = 0; f < oldFaces; ++f) {
            const int n = source.Corners(f);
            for (int j = 0; j < n; ++j) {
                const MEdgeLink link = source.Neighbour(f, j);
                points += link.face < 0 || link.face > f;
                const int v = source.Vertex(f, j);
                points += !touched[v];
                touched[v] = 1;
            }
        }
        std::memset(touched.GetItems(), 0, size_t(oldVertices));
    }
    for (int i = 0; i < oldVertices; ++i)
        refs[i] = vertices[i].refCount;
    int keptFaces = 0;
    for (int f = 0; f < oldFaces; ++f) {
        const MFace& face = faces[f];
        faceMap[f] = face.numVertex > 0 && face.numVertex != 3 && face.numVertex != 4 ? keptFaces++ : -1;
        if (face.numVertex != 3 && face.numVertex != 4)
            continue;
        for (int c = 0; c < face.numVertex; ++c) {
            const int i = face.index[c];
            if (i < 0 || i >= oldVertices)
                continue;
            touched[i] = 1;
            if (refs[i] > 0 && --refs[i] <= 1) {
                refs[i] = 0;
                if (octree)
                    removals[removed++] = i;
            }
        }
    }
    int keptVertices = 0;
    for (int i = 0; i < oldVertices; ++i)
        vertexMap[i] = refs[i] > 0 ? keptVertices++ : -1;

    MSubdivWork work(this);
    MVector<MVertex> newVertices(this);
    MVector<MRelateFaceForVertex> newLists(this);
    MVector<MFace> newFaces(this);
    if (!work.Alloc(oldFaces, oldVertices) || !AllocZeroed(newVertices, int(keptVertices + points)) ||
        !AllocZeroed(newLists, int(keptVertices + points)) ||
        !AllocZeroed(newFaces, int(keptFaces + corners)))
        return false;

    // The old records are read from here on while the new ones are written.
    MVector<MVertex> oldVertexArray = std::exchange(vertices, std::move(newVertices));
    MVector<MRelateFaceForVertex> oldLists = std::exchange(faceLists, std::move(newLists));
    MVector<MFace> oldFaceArray = std::exchange(faces, std::move(newFaces));
    const uint32_t vertexUID = nextVertexUID, faceUID = nextFaceUID;
    const int liveVertices = liveVertexCount, liveFaces = liveFaceCount;
    const uint8_t wasModified = modified, vertexMapDirty = vertexUIDMapDirty, faceMapDirty = faceUIDMapDirty;
    const MFace* sources = oldFaceArray.GetItems();
    MObjectSink sink(*this, sources, keptVertices, keptFaces);
    const MObjectSubdivSource source(sources, oldFaces, oldVertexArray.GetItems(), oldVertices);
    // The arrays hold exactly what the step makes: the sink cannot refuse.
    [[maybe_unused]] const bool stepped = RunSubdivStep(source, sink, work);
    assert(stepped && sink.EndPoint() == keptVertices + points);
    vertexSlots = int(keptVertices + points);
    faceSlots = keptFaces;
    // Only the new faces' corners are counted and listed here; the new
    // points are all theirs.
    if (CommitFaceSlots(int(corners)) != int(corners)) {
        for (int i = keptVertices; i < vertexSlots; ++i)
            FreeFaceList(faceLists[i]);
        vertices = std::move(oldVertexArray);
        faceLists = std::move(oldLists);
        faces = std::move(oldFaceArray);
        vertexSlots = oldVertices;
        faceSlots = oldFaces;
        liveVertexCount = liveVertices;
        liveFaceCount = liveFaces;
        nextVertexUID = vertexUID;
        nextFaceUID = faceUID;
        modified = wasModified;
        vertexUIDMapDirty = vertexMapDirty;
        faceUIDMapDirty = faceMapDirty;
        return false;
    }

    // The octree meets the new points and the deletions in the order single
    // adds and deletes would bring them, then the compacted numbers.
    if (octree) {
        for (int k = 0; k < int(points); ++k)
            octree->InsertItem(vertices[keptVertices + k].pos, oldVertices + k);
        for (int k = 0; k < removed; ++k)
            octree->RemoveItem(oldVertexArray[removals[k]].pos, removals[k]);
        for (int i = 0; i < oldVertices; ++i)
            octreeMap[i] = vertexMap[i];
        for (int k = 0; k < int(points); ++k)
            octreeMap[oldVertices + k] = keptVertices + k;
        RenumberOctreeItems(octreeMap.GetItems(), int(oldVertices + points));
    }

    bool vertexMoved = points > 0;
    for (int i = 0; i < oldVertices; ++i) {
        const int n = vertexMap[i];
        if (n < 0) {
            FreeFaceList(oldLists[i]);
            if (oldVertexArray[i].refCount > 0) {
                --liveVertexCount;
                vertexMoved = true;
            }
            continue;
        }
        MVertex& v = vertices[n];
        v = oldVertexArray[i];
        v.refCount = refs[i];
        if (touched[i])
            v.changed = 1;
        faceLists[n] = oldLists[i];
        RenumberFaceList(faceLists[n], faceMap.GetItems(), oldFaces);
        vertexMoved |= n != i;
    }
    const int normalCount = std::min(faceNormals.GetCount(), oldFaces);
    const int cornerCount = std::min(cornerNormals.GetCount(), oldFaces);
    bool faceMoved = corners > 0;
    for (int f = 0; f < oldFaces; ++f) {
        const int m = faceMap[f];
        if (m < 0) {
            if (sources[f].numVertex > 0) {
                --liveFaceCount;
                faceMoved = true;
            }
            continue;
        }
        MFace& face = faces[m];
        face = sources[f];
        for (int c = 0; c < std::min(face.numVertex, 4); ++c) {
            const int i = face.index[c];
            face.index[c] = i >= 0 && i < oldVertices ? vertexMap[i] : -1;
        }
        if (f < normalCount)
            faceNormals[m] = faceNormals[f];
        if (f < cornerCount)
            cornerNormals[m] = cornerNormals[f];
        faceMoved |= m != f;
    }
    liveVertexCount += int(points);
    vertexUIDMapDirty |= vertexMoved;
    faceUIDMapDirty |= faceMoved;
    ReleaseSpareSlots(0, 0);
    return true;
}
