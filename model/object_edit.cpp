// Whole-object edits of MObject: appending another object, compacting the
// slot arrays, recounting references and moving one face corner.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/octree.h"
#include "foundation/thread_pool.h"
#include "model/geometry.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Formats into a fixed buffer of 128 characters, terminator included, so a message and its printed
// numbers together have to stay within 127.
template <typename... Args>
void DebugOutputF(const wchar_t* format, Args... args)
{
    wchar_t text[128];
    std::swprintf(text, sizeof text / sizeof text[0], format, args...);
    OutputDebugStringW(text);
}

void DebugPrintF(const wchar_t* format, int value)
{
    wchar_t text[96];
    std::swprintf(text, sizeof text / sizeof text[0], format, value);
    DebugPrint(text, 1);
}

// A heap block for the face list of an appended vertex that more faces use
// than fit inline, taken before anything changes.
struct ListBlock {
    // Slot in the source object. The slot here is known only after the vertex is appended, so the
    // block is matched to its list through sourceMap.
    int32_t vertex;
    // The number of corners naming the vertex, so appending its faces never has to grow the block.
    int32_t capacity;
    // Owned by this entry until a face list takes it over; destroying the array of entries frees
    // nothing.
    int32_t* faces;
};

} // namespace

// Filters in place: kept never passes k, so no entry is overwritten before it is read. With
// faceMap taking 2 to 1, 5 to -1 and 7 to 4, the list 2, 5, 7 becomes 1, 4. faceSlots is the count
// before compaction, since the entries are still old slots.
void MObject::RenumberFaceList(MRelateFaceForVertex& list, const int32_t* faceMap, int faceSlots)
{
    int32_t* items = list.faces();
    int kept = 0;
    for (int k = 0; k < list.count; ++k) {
        const int f = items[k];
        if (f >= 0 && f < faceSlots && faceMap[f] >= 0)
            items[kept++] = faceMap[f];
    }
    list.count = kept;
}

// Items are old slots until this has run, so it may run only once per compaction, with slots the
// count from before it. Vertices keep their positions, so items stay in their nodes and only their
// numbers change.
void MObject::RenumberOctreeItems(const int32_t* vertexMap, int slots)
{
    if (!octree)
        return;
    std::vector<MOctree*> nodes;
    octree->CollectNodes(nodes);
    for (MOctree* node : nodes) {
        MVector<int>& items = node->Items();
        int kept = 0;
        for (int k = 0; k < items.GetCount(); ++k) {
            const int item = items[k];
            if (item >= 0 && item < slots && vertexMap[item] >= 0)
                items[kept++] = vertexMap[item];
        }
        items.SetCount(kept);
    }
}

// vertexMap needs vertexSlots entries and faceMap faceSlots; each gets the record's new slot, or
// -1 when it goes. Vertices come first because corners are renumbered through vertexMap, and face
// lists last because they need the finished faceMap.
void MObject::CompactSlots(bool removeUnused, int32_t* vertexMap, int32_t* faceMap, int keepVertices,
                           int keepFaces)
{
    MVertex* v = vertices.GetItems();
    MRelateFaceForVertex* lists = faceLists.GetItems();
    // The next slot to fill. It never passes i, so records only move down. Reference counts 3, 0,
    // 2, 4 give the map 0, -1, 1, 2 and leave n at 3.
    int n = 0;
    for (int i = 0; i < vertexSlots; ++i) {
        vertexMap[i] = -1;
        if (v[i].refCount <= 0) {
            FreeFaceList(lists[i]);
            continue;
        }
        // A live vertex counts one for itself and one for each corner naming it, so 1 means that
        // no face uses it. It leaves the octree here, while the items there are still old slots;
        // its map entry stays -1.
        if (removeUnused && v[i].refCount == 1) {
            FreeFaceList(lists[i]);
            RemoveLiveVertex(i);
            continue;
        }
        if (i != n) {
            // The slot written to is free: its list was freed or moved on
            // when it was passed.
            v[n] = v[i];
            // Copying the record hands over a heap block as well. The old slot is reset at once,
            // so that two lists never own the same block.
            lists[n] = lists[i];
            lists[i] = MRelateFaceForVertex{};
            // The map stores slots, so one moved record is enough to make it stale.
            vertexUIDMapDirty = 1;
        }
        vertexMap[i] = n++;
    }
    // Slots past the new count are spare again. An object without vertices
    // has no array to clear.
    if (n < vertexSlots)
        std::memset(static_cast<void*>(v + n), 0, size_t(vertexSlots - n) * sizeof(MVertex));

    // Needs the old slot count, so it comes before vertexSlots is lowered.
    RenumberOctreeItems(vertexMap, vertexSlots);

    MFace* f = faces.GetItems();
    // The normal arrays may be empty or shorter than the faces. Since m is never above k, testing
    // k alone keeps both the read and the write inside them.
    const int normalCount = faceNormals.GetCount();
    const int cornerCount = cornerNormals.GetCount();
    int m = 0;
    for (int k = 0; k < faceSlots; ++k) {
        faceMap[k] = -1;
        if (f[k].numVertex <= 0)
            continue;
        if (k != m) {
            f[m] = f[k];
            if (k < normalCount)
                faceNormals[m] = faceNormals[k];
            if (k < cornerCount)
                cornerNormals[m] = cornerNormals[k];
            faceUIDMapDirty = 1;
        }
        // The record already stands in its new slot, so its corners are rewritten there. A corner
        // naming a removed vertex gets -1 from the map, the same as one outside the slots.
        MFace& face = f[m];
        const int corners = std::min(face.numVertex, 4);
        for (int c = 0; c < corners; ++c) {
            const int i = face.index[c];
            face.index[c] = i >= 0 && i < vertexSlots ? vertexMap[i] : -1;
        }
        faceMap[k] = m++;
    }
    // Zeroed records have numVertex 0 and therefore read as deleted faces.
    if (m < faceSlots)
        std::memset(static_cast<void*>(f + m), 0, size_t(faceSlots - m) * sizeof(MFace));

    // The lists still name old face slots, so this waits until faceMap is complete and uses the
    // old faceSlots as its bound.
    for (int i = 0; i < n; ++i)
        RenumberFaceList(lists[i], faceMap, faceSlots);

    vertexSlots = n;
    faceSlots = m;
    // A difference is only reported; the slots in use follow the records actually found, not the
    // counter.
    if (liveVertexCount != n)
        DebugOutputF(L"MObject::Compact() : Vertex Count Error (%d:%d)\r\n", n, liveVertexCount);
    if (liveFaceCount != m)
        DebugOutputF(L"MObject::Compact() : Face Count Error (%d:%d)\r\n", m, liveFaceCount);
    ReleaseSpareSlots(keepVertices, keepFaces);
}

// With both counts 0 the arrays shrink to the slots in use. A merge passes its final totals, so
// the room it reserved survives: 100 slots in use with keepVertices 150 leave a capacity of 164 at
// 150, not 100.
void MObject::ReleaseSpareSlots(int keepVertices, int keepFaces)
{
    if (vertexUIDMapDirty)
        vertexUIDMap.Clear();
    if (faceUIDMapDirty)
        faceUIDMap.Clear();
    // A shrink that fails only leaves spare slots.
    const int vertexTarget = std::max(vertexSlots, keepVertices);
    if (vertexTarget < vertices.GetCount())
        vertices.SetCount(vertexTarget);
    // Face lists run parallel to the vertices and so take the same target.
    if (vertexTarget < faceLists.GetCount())
        faceLists.SetCount(vertexTarget);
    const int faceTarget = std::max(faceSlots, keepFaces);
    if (faceTarget < faces.GetCount())
        faces.SetCount(faceTarget);
    // Normals are cut to the slots in use, without the room kept for faces still to come.
    if (faceNormals.GetCount() > faceSlots)
        faceNormals.SetCount(faceSlots);
    if (cornerNormals.GetCount() > faceSlots)
        cornerNormals.SetCount(faceSlots);
    if (geometryUsed) {
        for (MGeometry* g : geometry)
            if (g)
                g->Clear();
        geometryUsed = 0;
    }
    SetModified();
}

// Both maps are allocated before any record moves, so a false return leaves the records and their
// numbering as they were.
bool MObject::Compact(bool removeUnused)
{
    // Nothing to renumber when every slot holds a record that stays, as in a
    // document just read: only the spare room goes.
    bool allStay = liveVertexCount == vertexSlots && liveFaceCount == faceSlots;
    if (allStay) {
        const MVertex* v = vertices.GetItems();
        // An unused live vertex has refCount 1 and one with a single corner has 2. The live counts
        // cannot tell them apart, so with removeUnused each vertex is looked at.
        const int least = removeUnused ? 2 : 1;
        allStay = !JoinOverRanges(vertexSlots, 1 << 16, [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                if (v[i].refCount < least)
                    return 1;
            }
            return 0;
        });
    }
    if (allStay) {
        ReleaseSpareSlots(0, 0);
        return true;
    }
    MVector<int32_t> vertexMap(this), faceMap(this);
    if (!vertexMap.SetCount(vertexSlots)) {
        DebugPrintF(L"MObject::Compact() : Not enough memory. (v=%d)", vertexSlots);
        return false;
    }
    if (!faceMap.SetCount(faceSlots)) {
        DebugPrintF(L"MObject::Compact() : Not enough memory. (f=%d)", faceSlots);
        return false;
    }
    CompactSlots(removeUnused, vertexMap.GetItems(), faceMap.GetItems(), 0, 0);
    return true;
}

// Works in three stages: check every source face, take all memory, then append. A failure in the
// first two may leave this object with more capacity, but its records are untouched.
bool MObject::MergeObject(MObject* other)
{
    if (!other)
        return false;
    // Appending an object to itself reads a copy, so the source does not
    // grow while it is read.
    std::unique_ptr<MObject> copy;
    if (other == this) {
        // A clone comes without face lists, which is enough here: only its vertex and face records
        // are read.
        copy.reset(Clone());
        if (!copy)
            return false;
        other = copy.get();
    }
    const MObject& source = *other;
    // These pointers stay good while this object's arrays grow, because the source is a separate
    // object by now.
    const MVertex* sv = source.vertices.GetItems();
    const MFace* sf = source.faces.GetItems();

    // Every face of the source is checked before anything changes, so a
    // bad one leaves both objects as they were.
    int64_t sourceVertices = 0, sourceFaces = 0;
    for (int i = 0; i < source.vertexSlots; ++i)
        sourceVertices += sv[i].refCount > 0;
    for (int k = 0; k < source.faceSlots; ++k) {
        const MFace& face = sf[k];
        if (face.numVertex <= 0)
            continue;
        bool bad = false;
        // Tested before the corners are read: a count above 4 sets bad, and the loop below then
        // never indexes past the fourth corner.
        if (face.numVertex > 4) {
            DebugOutputF(L"MObject::AddFace() : Invalid vertex count (%d)\r\n", face.numVertex);
            bad = true;
        }
        for (int c = 0; c < face.numVertex && !bad; ++c) {
            const int i = face.index[c];
            if (i < 0 || i >= source.vertexSlots) {
                DebugOutputF(L"MObject::AddFace() : Invalid vertex index (%d)\r\n", i);
                bad = true;
            } else if (sv[i].refCount <= 0) {
                DebugOutputF(L"MObject::AddFace() : Vertex(%d) already deleted.\r\n", i);
                bad = true;
            }
        }
        if (bad) {
            OutputDebugStringW(L"MObject::MergeObject() : Failed to add a face.\r\n");
            return false;
        }
        ++sourceFaces;
    }

    // Everything that can fail is taken first: the room for the result (this
    // object's live records are what compaction keeps), the index maps and
    // the heap face lists of crowded new vertices.
    // An object without dead slots (as each merge leaves it) is neither
    // counted nor compacted, and its arrays grow by half at least: merging
    // many objects into one one by one stays linear.
    const bool compact = liveVertexCount == vertexSlots && liveFaceCount == faceSlots;
    int64_t hereVertices = vertexSlots, hereFaces = faceSlots;
    // Here compact means already free of dead slots. Otherwise the records are counted by the same
    // tests CompactSlots keeps them by.
    if (!compact) {
        hereVertices = hereFaces = 0;
        for (int i = 0; i < vertexSlots; ++i)
            hereVertices += vertices[i].refCount > 0;
        for (int k = 0; k < faceSlots; ++k)
            hereFaces += faces[k].numVertex > 0;
    }
    const int64_t needVertices = hereVertices + sourceVertices;
    const int64_t needFaces = hereFaces + sourceFaces;
    // A dense object with capacity 100 that needs 101 slots asks for 100 + 50 + 64 = 214; needing
    // 90, it asks for just 90. The cap at INT_MAX keeps the cast to int valid, and callers have
    // already refused a larger need.
    auto room = [compact](int64_t need, int capacity) {
        if (!compact || need <= capacity)
            return need;
        return std::min<int64_t>(INT_MAX, std::max<int64_t>(need, int64_t(capacity) + capacity / 2 + 64));
    };
    if (needVertices > INT_MAX ||
        (needVertices > 0 && !ResizeVertexBuffer(int(room(needVertices, GetVertexCapacity())), true))) {
        DebugPrint(L"MObject::MergeObject() : not enough memory for vertices.", 1);
        return false;
    }
    if (needFaces > INT_MAX || (needFaces > 0 && !ResizeFaceBuffer(int(room(needFaces, GetFaceCapacity())), true))) {
        DebugPrint(L"MObject::MergeObject() : not enough memory for faces.", 1);
        return false;
    }
    MVector<int32_t> vertexMap(this), faceMap(this), sourceMap(this);
    MVector<ListBlock> blocks(this);
    // For the failure path only. After success the blocks belong to face lists and must not be
    // freed here.
    auto freeBlocks = [&] {
        for (const ListBlock& b : blocks)
            HeapFreeBytes(b.faces);
        blocks.SetCount(0);
    };
    // The two maps of this object serve compaction alone, so a dense object goes without them.
    bool ready = (compact || (vertexMap.SetCount(vertexSlots) && faceMap.SetCount(faceSlots))) &&
                 sourceMap.SetCount(source.vertexSlots);
    if (ready) {
        // sourceMap counts the corners naming each vertex until it maps.
        int32_t* uses = sourceMap.GetItems();
        std::fill(uses, uses + source.vertexSlots, 0);
        // Corners index without tests because every live face was checked above. A vertex named
        // twice by one face counts twice, just as it is appended twice later.
        for (int k = 0; k < source.faceSlots; ++k)
            for (int c = 0; c < sf[k].numVertex; ++c)
                ++uses[sf[k].index[c]];
        for (int i = 0; i < source.vertexSlots && ready; ++i) {
            if (uses[i] <= MRelateFaceForVertex::kInlineFaces)
                continue;
            const size_t bytes = size_t(uses[i]) * sizeof(int32_t);
            void* block = HeapAllocBytes(bytes);
            // These blocks come straight from the heap, not through Alloc, so releasing undo
            // levels and trying again is done here, until nothing more can be released.
            while (!block && ReleaseMemory())
                block = HeapAllocBytes(bytes);
            ready = block && blocks.Add({i, uses[i], static_cast<int32_t*>(block)});
            // A block that could not be recorded is unknown to freeBlocks and has to be freed on
            // its own.
            if (block && !ready)
                HeapFreeBytes(block);
        }
    }
    if (!ready) {
        freeBlocks();
        DebugPrint(L"MObject::MergeObject() : not enough memory.", 1);
        return false;
    }

    // Nothing below can fail.
    if (!compact)
        CompactSlots(false, vertexMap.GetItems(), faceMap.GetItems(), int(needVertices), int(needFaces));
    // From here each entry changes from a corner count to the vertex's new slot, or -1 for a
    // deleted one. The counts still needed are kept in the blocks.
    int32_t* map = sourceMap.GetItems();
    for (int i = 0; i < source.vertexSlots; ++i) {
        map[i] = -1;
        if (sv[i].refCount <= 0)
            continue;
        // The room is already reserved, so the returned slot is used without a test. AddVertex
        // gives a new uid; weight, hidden and fixed are carried over by hand.
        const int n = AddVertex(sv[i].pos);
        MVertex& added = vertices[n];
        added.weight = sv[i].weight;
        added.hidden = sv[i].hidden;
        added.fixed = sv[i].fixed;
        map[i] = n;
    }
    // Done before any face is appended, so that crowded vertices have their full capacity when the
    // first entry arrives. The list owns the block from here on.
    for (const ListBlock& b : blocks) {
        MRelateFaceForVertex& list = faceLists[map[b.vertex]];
        list.heapFaces = b.faces;
        list.capacity = b.capacity;
        list.onHeap = 1;
        list.front = 0;
    }
    for (int k = 0; k < source.faceSlots; ++k) {
        if (sf[k].numVertex <= 0)
            continue;
        const int f = faceSlots;
        MFace& face = faces[f];
        // The whole record is copied to keep the face's other attributes; what belongs to the
        // source, such as corners, edge links, selection and uid, is replaced below.
        face = sf[k];
        for (int c = 0; c < face.numVertex; ++c) {
            // Never -1, since the check above refused faces with deleted corners.
            const int i = map[face.index[c]];
            face.index[c] = i;
            ++vertices[i].refCount;
            vertices[i].changed = 1;
            // Needs no test: the list either fits inline or was given a block sized for all its
            // corners.
            AppendFaceToList(faceLists[i], f);
        }
        // The copied links name face slots of the source, which mean other faces here.
        for (MEdgeLink& link : face.edgeLink)
            link.face = -1;
        face.uvSelect = 0;
        face.select = 0;
        std::memset(face.edgeSelect, 0, sizeof face.edgeSelect);
        face.changed = 1;
        std::memset(face.reserved, 0, sizeof face.reserved);
        face.uid = nextFaceUID++;
        if (nextFaceUID == 0)
            OutputDebugStringW(L"MObject::MergeObject() : Overflow faceID\r\n");
        faceUIDMapDirty = 1;
        ++faceSlots;
        ++liveFaceCount;
    }
    SetModified();
    return true;
}

// Each vertex starts at 1 and gains one per corner, so a vertex with four quads round it ends at
// 5, and one still at 1 drops to 0. Face lists are not touched.
void MObject::RecountVertexReference()
{
    RaiseChangeCount();
    constexpr int kPieceRecords = 1 << 16;
    // Above 131072 vertices and faces together, the work goes to the pool.
    if (vertexSlots + faceSlots > 2 * kPieceRecords) {
        RecountVertexReferenceInPieces(kPieceRecords);
        return;
    }
    liveVertexCount = 0;
    liveFaceCount = 0;
    MVertex* v = vertices.GetItems();
    // Deleted slots start at 1 too, so a vertex is live afterwards exactly when some live face
    // names it.
    for (int i = 0; i < vertexSlots; ++i)
        v[i].refCount = 1;
    const MFace* f = faces.GetItems();
    for (int k = 0; k < faceSlots; ++k) {
        if (f[k].numVertex <= 0)
            continue;
        ++liveFaceCount;
        const int corners = std::min(f[k].numVertex, 4);
        for (int c = 0; c < corners; ++c) {
            const int i = f[k].index[c];
            if (i >= 0 && i < vertexSlots)
                ++v[i].refCount;
        }
    }
    for (int i = 0; i < vertexSlots; ++i) {
        if (v[i].refCount < 2) {
            v[i].refCount = 0;
            vertexUIDMapDirty = 1;
        } else {
            ++liveVertexCount;
        }
    }
}

void MObject::RecountVertexReferenceInPieces(int pieceRecords)
{
    // A document just read runs the recount over every face before its first
    // undo level is taken: the same passes in pieces on the shared pool. When
    // only neighbouring pieces of faces share vertices, as in a mesh read in
    // order, the even pieces and then the odd ones count on their own;
    // otherwise the corner counts are added atomically.
    MVertex* v = vertices.GetItems();
    const MFace* f = faces.GetItems();
    const int vertexCount = vertexSlots;
    const int faceCount = faceSlots;
    // Rounded up so that the last, partial piece counts: 150000 vertices in pieces of 65536 make
    // 3.
    const int vertexPieces = (vertexCount + pieceRecords - 1) / pieceRecords;
    const int facePieces = (faceCount + pieceRecords - 1) / pieceRecords;
    FThreadPool& pool = SharedThreadPool();
    // All counts must stand at 1 before the first corner is added, so this is a pass of its own
    // and relies on Run returning only when every piece is done.
    pool.Run(vertexPieces, [&](int p) {
        const int end = std::min(vertexCount, (p + 1) * pieceRecords);
        for (int i = p * pieceRecords; i < end; ++i)
            v[i].refCount = 1;
    });
    // Per piece: its live faces and the lowest and highest vertex they name.
    std::vector<int> liveFaces(size_t(facePieces), 0);
    // A piece without a usable corner keeps INT_MAX and -1, values that can never make the test
    // below fail.
    std::vector<int> lowest(size_t(facePieces), INT_MAX);
    std::vector<int> highest(size_t(facePieces), -1);
    pool.Run(facePieces, [&](int p) {
        const int end = std::min(faceCount, (p + 1) * pieceRecords);
        int live = 0;
        int low = INT_MAX;
        int high = -1;
        for (int k = p * pieceRecords; k < end; ++k) {
            if (f[k].numVertex <= 0)
                continue;
            ++live;
            const int corners = std::min(f[k].numVertex, 4);
            for (int c = 0; c < corners; ++c) {
                const int i = f[k].index[c];
                if (i >= 0 && i < vertexCount) {
                    low = std::min(low, i);
                    high = std::max(high, i);
                }
            }
        }
        liveFaces[size_t(p)] = live;
        lowest[size_t(p)] = low;
        highest[size_t(p)] = high;
    });
    // Each piece below every vertex of the pieces from two on.
    bool apart = true;
    // Walking back, laterLowest is the lowest vertex of all pieces from p + 2 on. Ranges 0-10,
    // 8-20, 15-30 and 25-40 pass: 20 is below 25, then 10 below 15. Pieces of equal parity then
    // share no vertex. With one or two pieces the loop does not run, as each parity has at most
    // one.
    int laterLowest = INT_MAX;
    for (int p = facePieces - 3; p >= 0 && apart; --p) {
        laterLowest = std::min(laterLowest, lowest[size_t(p + 2)]);
        apart = highest[size_t(p)] < laterLowest;
    }
    const auto count = [&](int p, bool atomic) {
        const int end = std::min(faceCount, (p + 1) * pieceRecords);
        for (int k = p * pieceRecords; k < end; ++k) {
            if (f[k].numVertex <= 0)
                continue;
            const int corners = std::min(f[k].numVertex, 4);
            for (int c = 0; c < corners; ++c) {
                const int i = f[k].index[c];
                if (i < 0 || i >= vertexCount)
                    continue;
                // Relaxed order is enough, because only the final sums matter and they are read
                // after the pass has ended.
                if (atomic)
                    std::atomic_ref<int32_t>(v[i].refCount).fetch_add(1, std::memory_order_relaxed);
                else
                    ++v[i].refCount;
            }
        }
    };
    if (apart) {
        // Five pieces give 0, 2, 4 in the first round and 1, 3 in the second. The rounds must not
        // overlap, since neighbouring pieces may share vertices.
        for (int parity = 0; parity < 2; ++parity)
            pool.Run((facePieces - parity + 1) / 2, [&](int q) { count(2 * q + parity, false); });
    } else {
        pool.Run(facePieces, [&](int p) { count(p, true); });
    }
    std::vector<int> liveVertices(size_t(vertexPieces), 0);
    // Each piece writes only its own vertices and its own entry of liveVertices; the totals are
    // added up afterwards on the calling thread.
    pool.Run(vertexPieces, [&](int p) {
        const int end = std::min(vertexCount, (p + 1) * pieceRecords);
        int live = 0;
        for (int i = p * pieceRecords; i < end; ++i) {
            if (v[i].refCount < 2)
                v[i].refCount = 0;
            else
                ++live;
        }
        liveVertices[size_t(p)] = live;
    });
    liveFaceCount = 0;
    for (int live : liveFaces)
        liveFaceCount += live;
    liveVertexCount = 0;
    for (int live : liveVertices)
        liveVertexCount += live;
    // Set once after the passes, not by the pieces. Fewer live vertices than slots means at least
    // one slot ended deleted, the same condition as in the single pass.
    if (liveVertexCount < vertexCount)
        vertexUIDMapDirty = 1;
}

// Every refusal comes before the first write, so false leaves the face and both vertices as they
// were. Naming the vertex already at that corner succeeds and only marks the changes.
bool MObject::ReplaceFaceVertex(int f, int corner, int vertex, bool deleteUnused)
{
    // The unsigned comparison rejects negative indices along with those past the end.
    if (unsigned(f) >= unsigned(faceSlots) || unsigned(vertex) >= unsigned(vertexSlots) ||
        vertices[vertex].refCount <= 0)
        return false;
    MFace& face = faces[f];
    if (face.numVertex <= 0 || corner < 0 || corner >= std::min(face.numVertex, 4))
        return false;
    const int old = face.index[corner];
    // Room in the new vertex's list first, so a shortage changes nothing.
    if (old != vertex && !ReserveFaceList(faceLists[vertex], faceLists[vertex].count + 1))
        return false;
    // Moving one corner alters the face's normal and so the shading at all its corners. This runs
    // before the corner is replaced, so the old vertex is marked too.
    for (int c = 0; c < std::min(face.numVertex, 4); ++c) {
        const int i = face.index[c];
        if (i >= 0 && i < vertexSlots)
            vertices[i].changed = 1;
    }
    // Not yet a corner of the face, so the loop above may have missed it.
    vertices[vertex].changed = 1;
    if (old != vertex) {
        if (old >= 0 && old < vertexSlots) {
            MVertex& was = vertices[old];
            RemoveFaceFromList(faceLists[old], f);
            // A fall from 2 to 1 means the last corner using the vertex is gone. Without
            // deleteUnused it stays as a live vertex that no face uses.
            if (was.refCount > 0 && --was.refCount == 1 && deleteUnused) {
                FreeFaceList(faceLists[old]);
                RemoveLiveVertex(old);
            }
        }
        face.index[corner] = vertex;
        ++vertices[vertex].refCount;
        // Cannot run short, as the entry was reserved before anything changed.
        AppendFaceToList(faceLists[vertex], f);
    }
    SetModified();
    return true;
}
