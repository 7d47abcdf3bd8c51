// MObject::SubdivideCCS: one Catmull-Clark step of the object's own
// triangles and quads, which the sub-quads replace; lines and their vertices
// stay. The result is written straight into fresh arrays in its compacted
// order (the records that stay, then the new points and sub-quads), as
// deleting the old faces and compacting would leave it, without moving a
// sub-quad twice. What can fail is taken before the old records change, so
// the object is either subdivided whole or left as it was.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/octree.h"
#include "foundation/thread_pool.h"
#include "model/object.h"
#include "model/subdiv_object.h"
#include "model/subdiv_step.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// body(from, to, base) over [0, count) in ranges on the shared pool, base
// being the sum of what tally(from, to) gave for the ranges before; the
// total. So each range numbers its share of a pass as one walk would.
template <typename Tally, typename Body>
int64_t NumberOverRanges(int count, const Tally& tally, const Body& body)
{
    FThreadPool& pool = SharedThreadPool();
    const int ranges = std::max(1, std::min(count / (1 << 12), pool.ThreadCount() * 4));
    std::vector<int64_t> bases(size_t(ranges) + 1, 0);
    const auto bound = [&](int r) { return int(int64_t(count) * r / ranges); };
    pool.Run(ranges, [&](int r) { bases[size_t(r) + 1] = tally(bound(r), bound(r + 1)); });
    for (int r = 0; r < ranges; ++r)
        bases[size_t(r) + 1] += bases[size_t(r)];
    pool.Run(ranges, [&](int r) { body(bound(r), bound(r + 1), bases[size_t(r)]); });
    return bases[size_t(ranges)];
}

// The sum of item(i) over [0, count), on the shared pool.
template <typename Item>
int64_t SumOverRanges(int count, const Item& item)
{
    return NumberOverRanges(
        count,
        [&](int from, int to) {
            int64_t sum = 0;
            for (int i = from; i < to; ++i)
                sum += item(i);
            return sum;
        },
        [](int, int, int64_t) {});
}

// RunSubdivPoints over the object's own faces on the shared pool, giving the
// same points in the same order from first on: the face and edge points are
// numbered through the counts of the ranges before, an edge met from a lower
// face takes that face's point once all are made, and a vertex sums its
// corners in face order, found through its face list. border is zeroed, a
// mark per vertex; place(index, p) keeps a point.
template <typename Place>
void RunObjectSubdivPoints(const MObjectSubdivSource& source, const MRelateFaceForVertex* lists, MSubdivWork& work,
                           uint8_t* border, int first, const Place& place)
{
    using namespace subdiv_step;
    using namespace subdiv_rules;
    SSVertex* fp = work.FacePoints();
    SSVertex* vs = work.VertexSums();
    SSLineVertex* ep = work.EdgePoints();
    const int faceCount = source.FaceCount();
    const int64_t facePoints = NumberOverRanges(
        faceCount,
        [&](int from, int to) {
            int64_t n = 0;
            for (int f = from; f < to; ++f)
                n += source.Corners(f) > 0;
            return n;
        },
        [&](int from, int to, int64_t base) {
            int index = first + int(base);
            for (int f = from; f < to; ++f) {
                const int n = source.Corners(f);
                if (n == 0)
                    continue;
                const MPoint p = FacePoint(source, f, n);
                place(index, p);
                fp[f] = Make(p, index++);
            }
        });
    const int64_t edgePoints = NumberOverRanges(
        faceCount,
        [&](int from, int to) {
            int64_t made = 0;
            for (int f = from; f < to; ++f)
                for (int j = 0; j < source.Corners(f); ++j)
                    made += MakesEdgePoint(f, source.Neighbour(f, j));
            return made;
        },
        [&](int from, int to, int64_t base) {
            int index = first + int(facePoints + base);
            for (int f = from; f < to; ++f) {
                const int n = source.Corners(f);
                for (int j = 0; j < n; ++j) {
                    const MEdgeLink link = source.Neighbour(f, j);
                    if (!MakesEdgePoint(f, link))
                        continue;
                    if (link.face < 0) {
                        std::atomic_ref<uint8_t>(border[source.Vertex(f, j)]).store(1, std::memory_order_relaxed);
                        std::atomic_ref<uint8_t>(border[source.Vertex(f, j + 1 == n ? 0 : j + 1)])
                            .store(1, std::memory_order_relaxed);
                    }
                    const MPoint p = EdgePoint(source, fp, f, n, j, link);
                    place(index, p);
                    ep[f].edge[j] = Make(p, index++);
                }
            }
        });
    // The one walk takes the point of the face below as that face left it,
    // itself taken from one further below when its link was not returned.
    RunOverRanges(faceCount, 1 << 12, [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            for (int j = 0; j < source.Corners(f); ++j) {
                MEdgeLink link = source.Neighbour(f, j);
                if (MakesEdgePoint(f, link))
                    continue;
                for (MEdgeLink next; !MakesEdgePoint(link.face, next = source.Neighbour(link.face, link.edge));)
                    link = next;
                ep[f].edge[j] = ep[link.face].edge[link.edge];
            }
        }
    });
    NumberOverRanges(
        source.VertexCount(),
        [&](int from, int to) {
            std::vector<int32_t> around;
            int64_t made = 0;
            for (int v = from; v < to; ++v) {
                SSVertex& sum = vs[v];
                if (border[v]) {
                    sum = Make(source.Position(v), -1);
                    ++made;
                    continue;
                }
                const MRelateFaceForVertex& list = lists[v];
                around.assign(list.faces(), list.faces() + list.count);
                std::sort(around.begin(), around.end());
                around.erase(std::unique(around.begin(), around.end()), around.end());
                for (const int f : around) {
                    const int n = source.Corners(f);
                    for (int j = 0; j < n; ++j)
                        if (source.Vertex(f, j) == v)
                            AddCorner(source, fp, f, n, j, sum);
                }
                made += sum.index != 0;
            }
            return made;
        },
        [&](int from, int to, int64_t base) {
            int index = first + int(facePoints + edgePoints + base);
            for (int v = from; v < to; ++v) {
                SSVertex& sum = vs[v];
                if (sum.index == 0)
                    continue;
                place(index, VertexPoint(source.Position(v), sum));
                sum.index = index++;
            }
        });
}

} // namespace

bool MObject::CommitFacesOfFreshVertices(int count, int firstFresh)
{
    // The range walk of CommitFaceSlots would read every face once per task
    // here: a run of sub-quads names face, edge and vertex points, which lie
    // in three ranges apart. The corners are counted, each list is given its
    // room, filled in any order and then sorted into face order.
    MFace* added = faces.GetItems() + faceSlots;
    MVertex* v = vertices.GetItems();
    MRelateFaceForVertex* lists = faceLists.GetItems();
    const int first = faceSlots;
    const int fresh = vertexSlots - firstFresh;
    RunOverRanges(count, 1 << 14, [&](int from, int to) {
        for (int f = from; f < to; ++f)
            for (int c = 0; c < added[f].numVertex; ++c)
                std::atomic_ref<int32_t>(lists[added[f].index[c]].count).fetch_add(1, std::memory_order_relaxed);
    });
    // The counts move to the references, and the lists get their room. A
    // list that cannot grow on a worker is tried again here, where the
    // object may give memory back first.
    std::atomic<bool> tight{false};
    RunOverRanges(fresh, 1 << 14, [&](int from, int to) {
        for (int i = firstFresh + from; i < firstFresh + to; ++i) {
            v[i].refCount = 1 + lists[i].count;
            v[i].changed = 1;
            lists[i].count = 0;
            if (!GrowListBlock(lists[i], v[i].refCount - 1, nullptr))
                tight.store(true, std::memory_order_relaxed);
        }
    });
    bool shortage = false;
    for (int i = firstFresh; i < vertexSlots && tight.load() && !shortage; ++i)
        shortage = !ReserveFaceList(lists[i], v[i].refCount - 1);
    if (shortage) {
        for (int i = firstFresh; i < vertexSlots; ++i) {
            FreeFaceList(lists[i]);
            v[i].refCount = 1;
        }
        OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
        return false;
    }
    RunOverRanges(count, 1 << 14, [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            for (int c = 0; c < added[f].numVertex; ++c) {
                MRelateFaceForVertex& list = lists[added[f].index[c]];
                const int at = std::atomic_ref<int32_t>(list.count).fetch_add(1, std::memory_order_relaxed);
                list.faces()[at] = first + f;
            }
        }
    });
    RunOverRanges(fresh, 1 << 14, [&](int from, int to) {
        for (int i = firstFresh + from; i < firstFresh + to; ++i)
            std::sort(lists[i].faces(), lists[i].faces() + lists[i].count);
    });
    liveFaceCount += count;
    faceSlots += count;
    if (count > 0) {
        faceUIDMapDirty = 1;
        SetModified();
    }
    return true;
}

bool MObject::SubdivideCCS()
{
    const int oldVertices = vertexSlots;
    const int oldFaces = faceSlots;
    const MObjectSubdivSource current(*this);
    // A face point per face, at most one edge point per corner and a vertex
    // point per vertex; a sub-quad per corner.
    const int64_t stepFaces = SumOverRanges(oldFaces, [&](int f) { return current.Corners(f) > 0; });
    const int64_t corners = SumOverRanges(oldFaces, [&](int f) { return current.Corners(f); });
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
    // leave unused, as deleting them one by one would: uses counts each
    // vertex's corners among them; removals lists the vertices that go in the
    // order they would go, for the octree. marks are the step's border marks,
    // first used for the corners' vertices.
    MVector<int32_t> uses(this), vertexMap(this), faceMap(this), removals(this), octreeMap(this);
    MVector<uint8_t> marks(this);
    if (!AllocSubdivArray(uses, oldVertices) || !vertexMap.SetCount(oldVertices) || !faceMap.SetCount(oldFaces) ||
        !AllocSubdivArray(marks, oldVertices) ||
        (octree && (!removals.SetCount(oldVertices) || !octreeMap.SetCount(int(oldVertices + pointBound)))))
        return false;
    // The points the step makes: a face point per face, an edge point per
    // edge not met from a lower face, a vertex point per corner's vertex.
    const int64_t edgePoints = SumOverRanges(oldFaces, [&](int f) {
        int made = 0;
        for (int j = 0; j < current.Corners(f); ++j) {
            made += subdiv_rules::MakesEdgePoint(f, current.Neighbour(f, j));
            std::atomic_ref<uint8_t>(marks[current.Vertex(f, j)]).store(1, std::memory_order_relaxed);
        }
        return made;
    });
    const int64_t points = stepFaces + edgePoints + SumOverRanges(oldVertices, [&](int v) { return marks[v]; });
    std::memset(marks.GetItems(), 0, size_t(oldVertices));
    RunOverRanges(oldFaces, 1 << 12, [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            const MFace& face = faces[f];
            if (face.numVertex != 3 && face.numVertex != 4)
                continue;
            for (int c = 0; c < face.numVertex; ++c)
                if (face.index[c] >= 0 && face.index[c] < oldVertices)
                    std::atomic_ref<int32_t>(uses[face.index[c]]).fetch_add(1, std::memory_order_relaxed);
        }
    });
    // The count vertex i, of count refs now, is left with; 0 when it goes.
    const auto refsLeft = [&uses](int refs, int i) {
        return refs <= 0 || uses[i] == 0 ? refs : refs - uses[i] >= 2 ? refs - uses[i] : 0;
    };
    int removed = 0;
    if (octree) {
        // The vertices in the order single deletes would take them out.
        MVector<int32_t>& left = octreeMap;
        for (int i = 0; i < oldVertices; ++i)
            left[i] = vertices[i].refCount;
        for (int f = 0; f < oldFaces; ++f) {
            const MFace& face = faces[f];
            if (face.numVertex != 3 && face.numVertex != 4)
                continue;
            for (int c = 0; c < face.numVertex; ++c) {
                const int i = face.index[c];
                if (i >= 0 && i < oldVertices && left[i] > 0 && --left[i] <= 1) {
                    left[i] = 0;
                    removals[removed++] = i;
                }
            }
        }
    }
    const int keptFaces = int(NumberOverRanges(
        oldFaces,
        [&](int from, int to) {
            int64_t kept = 0;
            for (int f = from; f < to; ++f)
                kept += faces[f].numVertex > 0 && faces[f].numVertex != 3 && faces[f].numVertex != 4;
            return kept;
        },
        [&](int from, int to, int64_t base) {
            for (int f = from; f < to; ++f) {
                const int n = faces[f].numVertex;
                faceMap[f] = n > 0 && n != 3 && n != 4 ? int(base++) : -1;
            }
        }));
    const int keptVertices = int(NumberOverRanges(
        oldVertices,
        [&](int from, int to) {
            int64_t kept = 0;
            for (int i = from; i < to; ++i)
                kept += refsLeft(vertices[i].refCount, i) > 0;
            return kept;
        },
        [&](int from, int to, int64_t base) {
            for (int i = from; i < to; ++i)
                vertexMap[i] = refsLeft(vertices[i].refCount, i) > 0 ? int(base++) : -1;
        }));

    MSubdivWork work(this);
    MVector<MVertex> newVertices(this);
    MVector<MRelateFaceForVertex> newLists(this);
    MVector<MFace> newFaces(this);
    if (!work.Alloc(oldFaces, oldVertices) || !AllocSubdivArray(newVertices, int(keptVertices + points)) ||
        !AllocSubdivArray(newLists, int(keptVertices + points)) ||
        !AllocSubdivArray(newFaces, int(keptFaces + corners)))
        return false;

    // The old records are read from here on while the new ones are written.
    MVector<MVertex> oldVertexArray = std::exchange(vertices, std::move(newVertices));
    MVector<MRelateFaceForVertex> oldLists = std::exchange(faceLists, std::move(newLists));
    MVector<MFace> oldFaceArray = std::exchange(faces, std::move(newFaces));
    const uint32_t vertexUID = nextVertexUID, faceUID = nextFaceUID;
    const int liveVertices = liveVertexCount, liveFaces = liveFaceCount;
    const uint8_t wasModified = modified, vertexMapDirty = vertexUIDMapDirty, faceMapDirty = faceUIDMapDirty;
    const MFace* sources = oldFaceArray.GetItems();
    const MObjectSubdivSource source(sources, oldFaces, oldVertexArray.GetItems(), oldVertices);
    RunObjectSubdivPoints(source, oldLists.GetItems(), work, marks.GetItems(), keptVertices,
                          [this](int i, const MPoint& p) { vertices[i].pos = p; });
    vertexSlots = int(keptVertices + points);
    faceSlots = keptFaces;
    const uint32_t firstVertexUID = TakeVertexUIDs(int(points));
    RunOverRanges(int(points), 1 << 14, [&](int from, int to) {
        for (int k = from; k < to; ++k)
            InitVertexSlot(keptVertices + k, vertices[keptVertices + k].pos, firstVertexUID + uint32_t(k));
    });
    // The sub-quads in the order of their source corners, numbered as the
    // step's own pass numbers them (the table's first entry of a face holds
    // its first one's); a sub-quad takes the material and the hidden and
    // fixed marks of its source face.
    int32_t* table = work.SubFaces();
    for (int f = 0, q = keptFaces; f < oldFaces; ++f) {
        table[4 * f] = q;
        q += source.Corners(f);
    }
    const uint32_t firstFaceUID = TakeFaceUIDs(int(corners));
    RunOverRanges(oldFaces, 1 << 12, [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            const int n = source.Corners(f);
            if (n == 0)
                continue;
            const MCoordinate mean = SubdivMeanUV(source, f, n);
            const int first = table[4 * f];
            for (int j = 0; j < n; ++j) {
                int32_t index[4];
                MCoordinate uv[4];
                SubdivSubFace(source, work, f, n, j, mean, index, uv);
                const int q = first + j;
                InitFaceSlot(q, 4, index, firstFaceUID + uint32_t(q - keptFaces));
                MFace& face = faces[q];
                face.material = sources[f].material;
                face.hidden = sources[f].hidden;
                face.fixed = sources[f].fixed;
                for (int k = 0; k < 4; ++k)
                    face.uv[k] = uv[k];
            }
        }
    });
    // The new points are the sub-quads' alone.
    if (!CommitFacesOfFreshVertices(int(corners), keptVertices)) {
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
        v.refCount = refsLeft(v.refCount, i);
        if (uses[i] > 0)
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
