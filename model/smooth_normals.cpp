#include "model/smooth_normals.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/mvector.h"
#include "foundation/thread_pool.h"
#include "model/object.h"
#include "model/subdiv_object.h"
#include "platform/memory.h"

namespace {

// One crease group at a vertex: the sum of the face normals that joined it.
struct MGouraudHash {
    // The group's entry in the distinct-normal table (indexed variant).
    int index;
    MPoint sum;
    int count;
    // The vertex's next group; 0 ends the chain (no head is ever linked to).
    int next;
};

float CosineLimit(const MObject* object, bool ignoreAngle)
{
    return ignoreAngle ? -1.0001f : std::cos(object->smoothAngle * 0.017453292f);
}

// The per-vertex grouping of face corners. The first nodes are the heads of
// the vertices' chains; further nodes are taken in order from one array
// sized for the worst case, so no corner allocates.
class GouraudGrouping {
public:
    GouraudGrouping(MMemoryAllocator* owner, float limit, bool zeroCosineJoins)
        : nodes(owner), limit(limit), zeroCosineJoins(zeroCosineJoins)
    {
    }

    // The heads, which are cleared, and room for as many further groups as
    // corners may open.
    bool Alloc(int heads, int64_t corners)
    {
        const int64_t n = corners + heads;
        if (n > INT_MAX || !nodes.SetCount(int(n)))
            return false;
        // Whole pages come zeroed; touching them would only fault them in.
        if (!nodes.IsVirtualMemory())
            std::memset(static_cast<void*>(nodes.GetItems()), 0, size_t(heads) * sizeof(MGouraudHash));
        used = heads;
        return true;
    }

    // The node that a corner under head v of a face with normal n (nn = |n|²)
    // joins: the first group whose running sum lies within the limit, else a
    // new one at the end of the chain.
    int Join(int v, const MPoint& n, float nn) { return Join(v, n, nn, used); }

    // The same with new groups taken from next on, for callers that group
    // apart the vertices of several ranges, each in a region of its own.
    int Join(int v, const MPoint& n, float nn, int& next)
    {
        MGouraudHash* h = nodes.GetItems();
        if (h[v].count == 0) {
            h[v].sum = n;
            h[v].count = 1;
            return v;
        }
        int i = v;
        for (;;) {
            MGouraudHash& node = h[i];
            const float ss = node.sum.LengthSquared();
            const bool joins = ss > 0.0f && nn > 0.0f ? node.sum.Dot(n) / std::sqrt(ss * nn) >= limit
                                                      : zeroCosineJoins;
            if (joins) {
                node.sum += n;
                ++node.count;
                return i;
            }
            if (node.next == 0)
                break;
            i = node.next;
        }
        h[next] = MGouraudHash{0, n, 1, 0};
        h[i].next = next;
        return next++;
    }

    // A single face's normal is kept as it is.
    void Normalise(int node)
    {
        MGouraudHash& h = nodes[node];
        if (h.count > 1)
            NormalizeVector3(h.sum);
    }

    MGouraudHash& operator[](int node) { return nodes[node]; }
    int Used() const { return used; }

private:
    MVector<MGouraudHash> nodes;
    int used = 0;
    float limit;
    bool zeroCosineJoins;
};

// Finds equal normals in one pass: keyed on the bits of the components, with
// -0 taken as 0 since the two compare equal. A normal with a NaN equals none.
class DistinctNormals {
public:
    DistinctNormals(MMemoryAllocator* owner, MPoint* normals, int capacity)
        : slots(owner), normals(normals), capacity(capacity)
    {
    }

    bool Alloc(int expected)
    {
        int64_t size = 16;
        while (size < 2 * int64_t(expected))
            size *= 2;
        if (size > (int64_t(1) << 30) || !slots.SetCount(int(size)))
            return false;
        std::memset(slots.GetItems(), 0xFF, size_t(size) * sizeof(int32_t));
        mask = uint32_t(size - 1);
        return true;
    }

    // The table entry equal to p, appended when new; -1 when the table is full.
    int Find(const MPoint& p)
    {
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z))
            return Append(p);
        int32_t* s = slots.GetItems();
        for (uint32_t i = Hash(p) & mask;; i = (i + 1) & mask) {
            if (s[i] < 0) {
                const int entry = Append(p);
                if (entry >= 0)
                    s[i] = entry;
                return entry;
            }
            if (normals[s[i]] == p)
                return s[i];
        }
    }

    int Count() const { return count; }

private:
    static uint32_t Bits(float x) { return x == 0.0f ? 0u : std::bit_cast<uint32_t>(x); }

    static uint32_t Hash(const MPoint& p)
    {
        uint64_t h = Bits(p.x);
        h = h * 0x9E3779B97F4A7C15ull ^ Bits(p.y);
        h = h * 0x9E3779B97F4A7C15ull ^ Bits(p.z);
        h *= 0x9E3779B97F4A7C15ull;
        return uint32_t(h >> 32);
    }

    int Append(const MPoint& p)
    {
        if (count >= capacity)
            return -1;
        normals[count] = p;
        return count++;
    }

    MVector<int32_t> slots;
    MPoint* normals;
    int capacity;
    int count = 0;
    uint32_t mask = 0;
};

// Head numbers 0, 1, ... for vertices in the order they are first asked
// for, so that a pass over a few vertices of a large mesh needs scratch only
// for those.
class CompactHeads {
public:
    explicit CompactHeads(MMemoryAllocator* owner) : slots(owner) {}

    bool Alloc(int64_t expected)
    {
        int64_t size = 16;
        while (size < 2 * expected)
            size *= 2;
        if (size > (int64_t(1) << 30) || !slots.SetCount(int(size)))
            return false;
        std::memset(static_cast<void*>(slots.GetItems()), 0xFF, size_t(size) * sizeof(Slot));
        mask = uint32_t(size - 1);
        return true;
    }

    int Of(int vertex)
    {
        Slot* s = slots.GetItems();
        for (uint32_t i = Hash(vertex) & mask;; i = (i + 1) & mask) {
            if (s[i].vertex == vertex)
                return s[i].head;
            if (s[i].vertex < 0) {
                s[i] = Slot{vertex, count};
                return count++;
            }
        }
    }

private:
    struct Slot {
        int32_t vertex;
        int32_t head;
    };

    static uint32_t Hash(int vertex) { return uint32_t((uint64_t(uint32_t(vertex)) * 0x9E3779B97F4A7C15ull) >> 32); }

    MVector<Slot> slots;
    uint32_t mask = 0;
    int count = 0;
};

void Report(const wchar_t* format, int a, int b = 0)
{
    wchar_t text[96];
    std::swprintf(text, 96, format, a, b);
    DebugPrint(text, 1);
}

// The object's own face normals when asked for with null; null when they are
// not valid.
const MPoint* FaceNormalsOf(const MObject* object, const MPoint* faceNormals)
{
    if (faceNormals)
        return faceNormals;
    if (!object->faceNormalsValid || object->faceNormals.GetCount() < object->faceSlots)
        return nullptr;
    return object->faceNormals.GetItems();
}

// A corner to group: its vertex, which becomes the group it joined, and its
// place as 4 x face + corner.
struct GroupedCorner {
    int32_t vertex;
    int32_t corner;
};

// Faces per task of the passes over the faces; a mesh of fewer than two
// tasks' worth is grouped on the calling thread.
constexpr int kFacesPerTask = 1 << 15;
constexpr int kMaxTasks = 64;

// The corners of the object's surfaces grouped at their vertices, all of
// them or only those at normalDirty vertices, into out. Each vertex's groups
// take its faces in slot order. The vertices fall into ranges grouped apart
// on the shared pool, each range's corners in face order and its new groups
// in a region of its own, so every sum is added in the order of one pass
// over the faces. When few vertices are treated they are numbered in the
// order they are met, and one range holds them all; otherwise a vertex's
// number is its slot.
bool GroupCorners(MObject* object, const MPoint* faceNormals, MFaceNormal* out, float limit, bool dirtyOnly)
{
    const int faceCount = object->faceSlots;
    const int vertexCount = object->vertexSlots;
    const MVertex* v = object->vertices.GetItems();
    const MFace* faces = object->faces.GetItems();
    if (int64_t(faceCount) * 4 > INT_MAX) {
        Report(L"GetGouraudNormal() : not enough memory. (f=%d)\n", faceCount);
        return false;
    }
    const int tasks = std::clamp(faceCount / kFacesPerTask, 1, kMaxTasks);
    auto runTasks = [](int count, const auto& task) {
        if (count == 1)
            task(0);
        else
            SharedThreadPool().Run(count, task);
    };
    auto facesOf = [&](int task) {
        return std::pair{int(int64_t(faceCount) * task / tasks), int(int64_t(faceCount) * (task + 1) / tasks)};
    };
    auto rangeOf = [&](int vertex, int ranges) { return int(int64_t(vertex) * ranges / vertexCount); };
    auto treated = [&](int vertex) { return !dirtyOnly || v[vertex].normalDirty; };

    // The corners of each task by range; the first bad corner of each task.
    int ranges = tasks;
    std::vector<int64_t> counts(size_t(tasks) * ranges, 0);
    // Any int may be the illegal index: a flag tells whether one was met.
    std::vector<std::pair<bool, int>> bad(size_t(tasks), {false, 0});
    runTasks(tasks, [&](int task) {
        const auto [from, to] = facesOf(task);
        int64_t* count = &counts[size_t(task) * ranges];
        for (int f = from; f < to; ++f) {
            const int n = std::min(faces[f].numVertex, 4);
            for (int k = 0; k < n && n >= 3; ++k) {
                const int vertex = faces[f].index[k];
                if (unsigned(vertex) >= unsigned(vertexCount)) {
                    bad[size_t(task)] = {true, vertex};
                    return;
                }
                if (treated(vertex))
                    ++count[rangeOf(vertex, ranges)];
            }
        }
    });
    for (const auto& [found, vertex] : bad) {
        if (found) {
            Report(L"GetGouraudNormal() : Illegal index of vertex(%d).\n", vertex);
            return false;
        }
    }
    int64_t total = 0;
    for (int64_t c : counts)
        total += c;
    if (total == 0)
        return true;
    const bool compact = dirtyOnly && total < vertexCount / 16;
    if (compact) {
        // One range: the numbering follows the order the vertices are met.
        for (int task = 0; task < tasks; ++task) {
            int64_t sum = 0;
            for (int r = 0; r < ranges; ++r)
                sum += counts[size_t(task) * ranges + r];
            counts[size_t(task)] = sum;
        }
        counts.resize(size_t(tasks));
        ranges = 1;
    }

    MVector<GroupedCorner> corners(object);
    if (!corners.SetCount(int(total))) {
        Report(L"GetGouraudNormal() : not enough memory. (f=%d)\n", faceCount);
        return false;
    }
    // Where each task puts the corners of each range: the ranges one after
    // the other, in a range the tasks in face order.
    std::vector<int64_t> rangeStart(size_t(ranges) + 1, 0);
    std::vector<int64_t> place(counts.size());
    int64_t at = 0;
    for (int r = 0; r < ranges; ++r) {
        rangeStart[size_t(r)] = at;
        for (int task = 0; task < tasks; ++task) {
            place[size_t(task) * ranges + r] = at;
            at += counts[size_t(task) * ranges + r];
        }
    }
    rangeStart[size_t(ranges)] = at;
    GroupedCorner* list = corners.GetItems();
    runTasks(tasks, [&](int task) {
        const auto [from, to] = facesOf(task);
        int64_t* next = &place[size_t(task) * ranges];
        for (int f = from; f < to; ++f) {
            const int n = std::min(faces[f].numVertex, 4);
            for (int k = 0; k < n && n >= 3; ++k) {
                const int vertex = faces[f].index[k];
                if (treated(vertex))
                    list[next[ranges == 1 ? 0 : rangeOf(vertex, ranges)]++] = GroupedCorner{vertex, 4 * f + k};
            }
        }
    });

    CompactHeads heads(object);
    if (compact && !heads.Alloc(total)) {
        Report(L"GetGouraudNormal() : not enough memory. (f=%d)\n", faceCount);
        return false;
    }
    const int headCount = compact ? int(total) : vertexCount;
    GouraudGrouping grouping(object, limit, false);
    if (!grouping.Alloc(headCount, total)) {
        Report(L"GetGouraudNormal() : not enough memory. (v=%d f=%d)\n", vertexCount, faceCount);
        return false;
    }
    runTasks(ranges, [&](int r) {
        const int64_t first = rangeStart[size_t(r)], last = rangeStart[size_t(r) + 1];
        int next = int(headCount + first);
        for (int64_t i = first; i < last; ++i) {
            GroupedCorner& c = list[i];
            const MPoint& normal = faceNormals[c.corner / 4];
            c.vertex = grouping.Join(compact ? heads.Of(c.vertex) : c.vertex, normal, normal.LengthSquared(), next);
        }
        // Heads of untreated vertices were never joined; reading them would
        // only fault their pages in.
        if (compact) {
            for (int h = 0; h < headCount; ++h)
                grouping.Normalise(h);
        } else {
            const int from = int((int64_t(vertexCount) * r + ranges - 1) / ranges);
            const int to = int((int64_t(vertexCount) * (r + 1) + ranges - 1) / ranges);
            for (int h = from; h < to; ++h) {
                if (treated(h))
                    grouping.Normalise(h);
            }
        }
        for (int node = int(headCount + first); node < next; ++node)
            grouping.Normalise(node);
        for (int64_t i = first; i < last; ++i)
            out[list[i].corner / 4].normal[list[i].corner % 4] = grouping[list[i].vertex].sum;
    });
    return true;
}

} // namespace

bool GetGouraudNormal(MObject* object, const MPoint* faceNormals, MFaceNormal* out, bool ignoreAngle)
{
    if (!object)
        return false;
    if (object->faceSlots == 0)
        return true;
    faceNormals = FaceNormalsOf(object, faceNormals);
    if (!out || !faceNormals)
        return false;
    // Only the groups at vertices whose faces were recomputed can differ
    // from what the object's own corner normals already hold.
    const bool incremental = faceNormals == object->faceNormals.GetItems() &&
                             out == object->cornerNormals.GetItems() && !object->smoothNormalsReset;
    return GroupCorners(object, faceNormals, out, CosineLimit(object, ignoreAngle), incremental);
}

bool GetSubdivGouraudNormal(MObject* object, MSubdivObject* level, const MPoint* faceNormals, MFaceNormal* out,
                            bool ignoreAngle)
{
    if (!object || !level || !faceNormals || !out)
        return false;
    const int faceCount = level->faceCount;
    const int pointCount = level->pointCount;
    MVector<int32_t> joined(object);
    if (int64_t(faceCount) * 4 > INT_MAX || !joined.SetCount(faceCount * 4))
        return false;
    GouraudGrouping grouping(object, CosineLimit(object, ignoreAngle), false);
    if (!grouping.Alloc(pointCount, 4 * int64_t(faceCount)))
        return false;
    const MSubdivFace* faces = level->faces.GetItems();
    int32_t* node = joined.GetItems();
    for (int f = 0; f < faceCount; ++f) {
        const MPoint& normal = faceNormals[f];
        const float nn = normal.LengthSquared();
        for (int k = 0; k < 4; ++k) {
            // A level names only its own points; this only keeps a damaged
            // one from reading outside the nodes.
            const int point = faces[f].index[k];
            if (unsigned(point) >= unsigned(pointCount))
                return false;
            node[4 * f + k] = grouping.Join(point, normal, nn);
        }
    }
    for (int i = 0; i < grouping.Used(); ++i)
        grouping.Normalise(i);
    for (int f = 0; f < faceCount; ++f) {
        for (int k = 0; k < 4; ++k)
            out[f].normal[k] = grouping[node[4 * f + k]].sum;
    }
    return true;
}

bool GetIndexedGouraudNormal(int* outCount, MObject* object, const MPoint* faceNormals, int indices[][4],
                             MPoint* normals, int capacity, bool ignoreAngle)
{
    if (!object || !outCount)
        return false;
    const int faceCount = object->faceSlots;
    const int vertexCount = object->vertexSlots;
    if (faceCount == 0) {
        *outCount = 0;
        return true;
    }
    faceNormals = FaceNormalsOf(object, faceNormals);
    if (!faceNormals || !indices || !normals)
        return false;
    // Flat shading: no two faces ever share a group.
    float limit = object->shading == 0 ? 1.01f : CosineLimit(object, false);
    if (ignoreAngle)
        limit = -1.0001f;
    // A zero normal's cosine counts as 0.
    GouraudGrouping grouping(object, limit, 0.0f >= limit);
    if (!grouping.Alloc(vertexCount, 4 * int64_t(faceCount)))
        return false;

    // indices holds the joined node of each corner until the table is made.
    const MFace* faces = object->faces.GetItems();
    for (int f = 0; f < faceCount; ++f) {
        const int n = std::min(faces[f].numVertex, 4);
        const MPoint& normal = faceNormals[f];
        const float nn = normal.LengthSquared();
        for (int k = 0; k < n; ++k) {
            const int vertex = faces[f].index[k];
            if (unsigned(vertex) >= unsigned(vertexCount))
                return false;
            indices[f][k] = grouping.Join(vertex, normal, nn);
        }
    }
    for (int i = 0; i < grouping.Used(); ++i)
        grouping.Normalise(i);

    // Every node in array order, the zero heads of unused vertices included,
    // so the table's order is that of first use.
    DistinctNormals table(object, normals, capacity);
    if (!table.Alloc(std::min(grouping.Used(), capacity)))
        return false;
    for (int i = 0; i < grouping.Used(); ++i) {
        const int entry = table.Find(grouping[i].sum);
        if (entry < 0)
            return false;
        grouping[i].index = entry;
    }
    for (int f = 0; f < faceCount; ++f) {
        const int n = std::min(faces[f].numVertex, 4);
        for (int k = 0; k < n; ++k)
            indices[f][k] = grouping[indices[f][k]].index;
    }
    *outCount = table.Count();
    return true;
}

// --- holders -------------------------------------------------------------------
// Their arrays come from the object's allocator, whose blocks are heap blocks.

void MNormalInfo::Clear()
{
    HeapFreeBytes(normals);
    normals = nullptr;
}

bool MNormalInfo::Build(MObject* object)
{
    Clear();
    if (!object)
        return false;
    const int faceCount = object->faceSlots;
    if (faceCount == 0)
        return true;
    auto* faceNormals = static_cast<MPoint*>(object->Alloc(size_t(faceCount) * sizeof(MPoint)));
    auto* corners = static_cast<MFaceNormal*>(object->Alloc(size_t(faceCount) * sizeof(MFaceNormal)));
    // Lines and deleted faces get no corner normals written.
    if (corners)
        std::memset(static_cast<void*>(corners), 0, size_t(faceCount) * sizeof(MFaceNormal));
    const bool built = faceNormals && corners && object->UpdateFaceNormal(faceNormals) &&
                       GetGouraudNormal(object, faceNormals, corners, false);
    HeapFreeBytes(faceNormals);
    if (!built) {
        HeapFreeBytes(corners);
        return false;
    }
    normals = corners;
    return true;
}

void MIndexedNormalInfo::Clear()
{
    HeapFreeBytes(indices);
    HeapFreeBytes(normals);
    indices = nullptr;
    normals = nullptr;
    count = 0;
}

bool MIndexedNormalInfo::Build(MObject* object)
{
    Clear();
    if (!object)
        return false;
    const int faceCount = object->faceSlots;
    if (faceCount == 0)
        return true;
    if (int64_t(faceCount) * 4 > INT_MAX)
        return false;
    const int capacity = faceCount * 4;
    auto* faceNormals = static_cast<MPoint*>(object->Alloc(size_t(faceCount) * sizeof(MPoint)));
    auto* table = static_cast<MPoint*>(object->Alloc(size_t(capacity) * sizeof(MPoint)));
    auto* rows = static_cast<int(*)[4]>(object->Alloc(size_t(faceCount) * sizeof(int[4])));
    // Corners beyond a face's count are not written.
    if (rows)
        std::memset(static_cast<void*>(rows), 0, size_t(faceCount) * sizeof(int[4]));
    int distinct = 0;
    const bool built = faceNormals && table && rows && object->UpdateFaceNormal(faceNormals) &&
                       GetIndexedGouraudNormal(&distinct, object, faceNormals, rows, table, capacity, false);
    HeapFreeBytes(faceNormals);
    if (!built) {
        HeapFreeBytes(table);
        HeapFreeBytes(rows);
        return false;
    }
    if (distinct < capacity) {
        // A failed shrink keeps the larger block, which is as good.
        if (void* shrunk = object->Realloc(table, size_t(std::max(distinct, 1)) * sizeof(MPoint)))
            table = static_cast<MPoint*>(shrunk);
    }
    indices = rows;
    normals = table;
    count = distinct;
    return true;
}
