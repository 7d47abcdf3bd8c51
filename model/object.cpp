/*
 * Holds the vertices and faces of a mesh in slot arrays and keeps reference counts, per-vertex
 * face lists, uid maps, live counts and the octree in step with them. New slots are filled first
 * and counted afterwards by CommitVertexSlots and CommitFaceSlots; AddVertex and AddFace take that
 * path for one element. A deletion marks its slot as dead and moves nothing, so the other indices
 * stay valid. Uid maps are only marked dirty by these edits and are rebuilt at the next lookup.
 * Edits also raise a change count, and ClearModified later drops the normals and caches that they
 * made stale.
 */
#include "model/object.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/octree.h"
#include "foundation/thread_pool.h"
#include "model/application_hooks.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/object_pool.h"
#include "model/subdiv_object.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/memory.h"
#include "settings/settings_record.h"

namespace {

constexpr MFace MakeDefaultFace()
{
    MFace face{};
    // Zero is a valid face index and a valid material index, so "none" has to be written as -1.
    for (MEdgeLink& link : face.edgeLink)
        link.face = -1;
    face.material = -1;
    return face;
}

template <typename... Args>
void DebugOutputF(const wchar_t* format, Args... args)
{
    wchar_t text[160];
    std::swprintf(text, sizeof text / sizeof text[0], format, args...);
    OutputDebugStringW(text);
}

void ColorFromSetting(uint32_t rgb, float out[3])
{
    // Red is the low byte: 0x0000FF gives (1, 0, 0).
    out[0] = float(rgb & 0xFF) / 255.0f;
    out[1] = float((rgb >> 8) & 0xFF) / 255.0f;
    out[2] = float((rgb >> 16) & 0xFF) / 255.0f;
}

// The settings byte or the object's own colour, by the validity code.
void PickColor(int valid, uint32_t setting, const float own[3], float out[3])
{
    if (valid == 0)
        ColorFromSetting(setting, out);
    else if (valid == 2)
        ColorFromSetting(gIniInfo.ColorTemp, out);
    else
        std::memcpy(out, own, sizeof(float) * 3);
}

} // namespace

// Initialised at compile time, so static objects of other source files can copy it whatever the
// order of initialisation.
constinit const MFace DefaultFace = MakeDefaultFace();

namespace {

// One huge page.
constexpr size_t kMeshPageBytes = size_t(2) << 20;

} // namespace

// --- MUidMap ---------------------------------------------------------------

int MUidMap::Find(uint32_t id) const
{
    // The binary search needs the ascending uids that Build leaves. It ends at count and not at
    // the array's end, because the array may be longer.
    const Entry* first = entries.GetItems();
    const Entry* last = first + count;
    const Entry* it = std::lower_bound(first, last, id, [](const Entry& e, uint32_t v) { return e.uid < v; });
    return it != last && it->uid == id ? it->slot : -1;
}

void MUidMap::Clear()
{
    entries.SetCount(0);
    count = 0;
}

// Collects a (uid, slot) pair for each slot that uidOf accepts, and sorts only when the uids did
// not already come in rising order. False means that there was no memory, and the map is then
// empty.
template <typename GetUid>
bool MUidMap::Build(int slots, int live, GetUid uidOf)
{
    const int capacity = entries.GetCount();
    // The buffer is kept while its size is reasonable: with 100 live elements anything from 100 to
    // 264 entries stays.
    if (capacity < live || capacity > 2 * int64_t(live) + 64) {
        // A failed shrink does no harm, since the old buffer is large enough. Only a failed growth
        // gives up.
        if (!entries.SetCount(live) && capacity < live) {
            Clear();
            return false;
        }
    }
    Entry* items = entries.GetItems();
    int n = 0;
    bool sorted = true;
    // The bound on n keeps the writes inside the buffer even if more slots are live than the
    // caller counted.
    for (int i = 0; i < slots && n < live; ++i) {
        uint32_t id;
        if (!uidOf(i, id))
            continue;
        // Equal uids count as unsorted too, because the duplicates are merged only on the sorting
        // path.
        if (n > 0 && items[n - 1].uid >= id)
            sorted = false;
        items[n++] = {id, i};
    }
    if (!sorted) {
        // Equal uids end in slot order, so keeping the last of each run lets
        // the later slot win.
        std::sort(items, items + n, [](const Entry& a, const Entry& b) {
            return a.uid != b.uid ? a.uid < b.uid : a.slot < b.slot;
        });
        int out = 0;
        // For example (5, 2), (5, 7), (9, 1) becomes (5, 7), (9, 1).
        for (int i = 0; i < n; ++i) {
            if (out > 0 && items[out - 1].uid == items[i].uid)
                items[out - 1] = items[i];
            else
                items[out++] = items[i];
        }
        n = out;
    }
    // Smaller than live when duplicates were merged, which is how the callers notice them.
    count = n;
    return true;
}

// --- construction ------------------------------------------------------------

MObject::MObject() : MObject(nullptr) {}

MObject::MObject(MDocument* owner) : MObject(owner, true) {}

MObject::MObject(MDocument* owner, bool withGeometry)
    : document(owner),
      vertexUIDMap(this),
      faceUIDMap(this),
      vertices(this),
      faces(this),
      faceLists(this),
      faceNormals(this),
      cornerNormals(this)
{
    // A mesh's big arrays are filled once, slot by slot, often on several
    // threads: in whole pages they need no zeroing and each filling thread
    // faults in its own huge pages.
    vertices.SetPageBytes(kMeshPageBytes);
    faces.SetPageBytes(kMeshPageBytes);
    faceLists.SetPageBytes(kMeshPageBytes);
    faceNormals.SetPageBytes(kMeshPageBytes);
    cornerNormals.SetPageBytes(kMeshPageBytes);
    InitDefault();
    if (withGeometry)
        for (MGeometry*& g : geometry)
            g = new MGeometry(this);
}

void* MObject::operator new(size_t bytes)
{
    // A derived class has a size of its own.
    return bytes == sizeof(MObject) ? ObjectBlockPool().Allocate() : ::operator new(bytes);
}

void MObject::operator delete(void* block, size_t bytes)
{
    // The size test must match the one in operator new, or a block would go back to an allocator
    // it did not come from.
    if (bytes == sizeof(MObject))
        ObjectBlockPool().Free(block);
    else
        ::operator delete(block);
}

MObject::~MObject()
{
    // Goes before ClearAll, which would otherwise empty the tree item by item or node by node just
    // before its deletion.
    delete octree;
    octree = nullptr;
    ClearAll();
    for (MGeometry*& g : geometry) {
        delete g;
        g = nullptr;
    }
    delete companion;
}

// Only assigns and frees nothing: the pointers to the octree, companion and subdivision are
// overwritten and the slot counts set to 0. An object that already holds geometry or caches has to
// be emptied first.
void MObject::InitDefault()
{
    index = -1;
    tempType = 0;
    modified = 0;
    selectionChanged = 0;
    RaiseChangeCount();
    uid = 0;
    depth = 0;
    folding = 0;
    scaling = {1.0f, 1.0f, 1.0f};
    rotation = ZRAngle();
    translation = {0.0f, 0.0f, 0.0f};
    localMatrix.SetIdentity();
    localInverse.SetIdentity();
    worldMatrix.SetIdentity();
    worldInverse.SetIdentity();
    std::memset(name, 0, sizeof name);
    type = 0;
    // Uids are handed out from 1 upwards.
    nextVertexUID = 1;
    nextFaceUID = 1;
    vertexUIDMapDirty = 0;
    faceUIDMapDirty = 0;
    liveVertexCount = 0;
    liveFaceCount = 0;
    currentView = 0;
    relationValid = 0;
    shading = 1;
    patchType = 0;
    renderFlagsOn = 0;
    renderFlagsOff = 0;
    colorValid = 0;
    // A copy of the setting at this moment. While colorValid is 0, GetObjectColor reads the
    // setting itself, so later changes of it still show.
    ColorFromSetting(gIniInfo.ColorObject, color);
    selectColorValid = 0;
    ColorFromSetting(gIniInfo.ColorSelect, selectColor);
    octree = nullptr;
    vertexSlots = 0;
    faceSlots = 0;
    faceNormalsValid = 0;
    smoothNormalsValid = 0;
    smoothNormalsReset = 0;
    companion = nullptr;
    subdivision = nullptr;
    visible = 15;
    lock = 0;
    mirrorType = 0;
    mirrorAxis = 1;
    patchSegment = 4;
    smoothAngle = 59.5f;
    mirrorDistance = 3.4e34f;
    latheType = 0;
    latheAxis = 1;
    latheSegment = 12;
}

// --- memory --------------------------------------------------------------------

void* MObject::Alloc(size_t size)
{
    if (document)
        return static_cast<MMemoryAllocator*>(document)->Alloc(size);
    return HeapAllocBytes(size);
}

void* MObject::Realloc(void* block, size_t size)
{
    if (document)
        return static_cast<MMemoryAllocator*>(document)->Realloc(block, size);
    return HeapReallocBytes(block, size);
}

bool MObject::ReleaseMemory()
{
    // False says that nothing more can be given back, which ends the retry loops in GrowListBlock
    // and CommitFaceSlots.
    return document ? static_cast<MMemoryAllocator*>(document)->ReleaseMemory() : false;
}

// --- identity and transform ----------------------------------------------------

int MObject::getIndex() const
{
    // A mismatch is only reported; the stored index is returned all the same.
    if (document && index != -1 && document->getObject(index) != this)
        OutputDebugStringW(L"MObject::getIndex() : Not correspond to the actual index.\r\n");
    return index;
}

void MObject::SetName(const char* text)
{
    if (!text)
        return;
    // A lead byte cut from its trail byte would swallow the closing quote
    // when the saved document is read back.
    const size_t n = CutOnCharBoundary(text, sizeof name - 1);
    std::memcpy(name, text, n);
    // The text leaves at least one byte of name free, so the fill always writes the terminator.
    std::memset(name + n, 0, sizeof name - n);
    SetModified();
}

void MObject::SetType(unsigned char value)
{
    // The type can be given once: after a value other than 0, later calls do nothing until
    // InitDefault resets it.
    if (type == 0) {
        type = value;
        RaiseChangeCount();
    }
}

void MObject::SetScaling(const MPoint& value)
{
    scaling = value;
    SetModified();
    UpdateLocalMatrix();
}

void MObject::SetRotation(const ZRAngle& value)
{
    rotation = value;
    SetModified();
    UpdateLocalMatrix();
}

void MObject::SetTranslation(const MPoint& value)
{
    translation = value;
    SetModified();
    UpdateLocalMatrix();
}

// Computes the matrices once for all three values. Unlike the single setters it raises the change
// count without setting modified.
void MObject::SetTransform(const MPoint& scale, const ZRAngle& angle, const MPoint& move)
{
    scaling = scale;
    rotation = angle;
    translation = move;
    UpdateLocalMatrix();
    RaiseChangeCount();
}

void MObject::UpdateLocalMatrix()
{
    // Both matrices come from the three values and are always written together. The world matrices
    // are not touched here.
    localMatrix.SetTransform(scaling, rotation, translation);
    localInverse.SetInverseTransform(scaling, rotation, translation);
}

void MObject::GetRotationMatrix(double out[16]) const
{
    MDoubleMatrix m;
    // Built from the angles alone, so scaling and translation have no part in the result.
    m.SetRotation(rotation);
    std::memcpy(out, m.m, sizeof m.m);
}

void MObject::SetObjectColor(const float rgb[3])
{
    // Leaves colorValid alone, so GetObjectColor shows this colour only when that code is neither
    // 0 nor 2.
    std::memcpy(color, rgb, sizeof color);
    RaiseChangeCount();
}

void MObject::GetObjectColor(float rgb[3]) const
{
    PickColor(colorValid, gIniInfo.ColorObject, color, rgb);
}

void MObject::GetSelectColor(float rgb[3]) const
{
    PickColor(selectColorValid, gIniInfo.ColorSelect, selectColor, rgb);
}

// --- unique ids ----------------------------------------------------------------

bool MObject::RebuildVertexUIDMap()
{
    uint32_t largest = 0;
    const MVertex* v = vertices.GetItems();
    // The callback does two jobs in one walk: it names the live slots and gathers the largest uid.
    const bool built = vertexUIDMap.Build(vertexSlots, liveVertexCount, [&](int i, uint32_t& id) {
        if (v[i].refCount <= 0)
            return false;
        id = v[i].uid;
        largest = std::max(largest, id);
        return true;
    });
    // Keeps new uids clear of those already in the slots: with 41 as the largest, the next one is
    // at least 42. UINT32_MAX is left out because adding 1 would wrap to 0.
    if (largest != UINT32_MAX && nextVertexUID < largest + 1)
        nextVertexUID = largest + 1;
    // The map stays dirty after a shortage or when two live vertices share a uid, so the next
    // lookup builds it again.
    if (!built || vertexUIDMap.GetCount() < liveVertexCount)
        return false;
    vertexUIDMapDirty = 0;
    return true;
}

bool MObject::RebuildFaceUIDMap()
{
    uint32_t largest = 0;
    const MFace* f = faces.GetItems();
    const bool built = faceUIDMap.Build(faceSlots, liveFaceCount, [&](int i, uint32_t& id) {
        if (f[i].numVertex <= 0)
            return false;
        id = f[i].uid;
        largest = std::max(largest, id);
        return true;
    });
    if (largest != UINT32_MAX && nextFaceUID < largest + 1)
        nextFaceUID = largest + 1;
    // As for vertices, duplicate uids leave the map usable but dirty.
    if (!built || faceUIDMap.GetCount() < liveFaceCount)
        return false;
    faceUIDMapDirty = 0;
    return true;
}

int MObject::getVertexIndexByID(unsigned id)
{
    // Waiting for a lookup lets a run of adds and deletes cost a single rebuild. The result is not
    // tested: without memory the map is empty and Find gives -1, and among duplicate uids the
    // later slot is found.
    if (vertexUIDMapDirty)
        RebuildVertexUIDMap();
    const int slot = vertexUIDMap.Find(id);
    if (slot < 0 || slot >= vertexSlots || vertices[slot].refCount <= 0)
        return -1;
    if (vertices[slot].uid != id)
        OutputDebugStringW(L"MObject::getVertexIndexByID() : Illegal uid of vertex.\r\n");
    return slot;
}

int MObject::getFaceIndexByID(unsigned id)
{
    if (faceUIDMapDirty)
        RebuildFaceUIDMap();
    const int slot = faceUIDMap.Find(id);
    if (slot < 0 || slot >= faceSlots || faces[slot].numVertex <= 0)
        return -1;
    if (faces[slot].uid != id)
        OutputDebugStringW(L"MObject::getFaceIndexByID() : Illegal uid of face.\r\n");
    return slot;
}

void MObject::RaiseNextFaceUID(unsigned id)
{
    // The largest uid is ignored, since one more would wrap to 0.
    if (id != UINT32_MAX && nextFaceUID < id + 1)
        nextFaceUID = id + 1;
}

// --- array growth ------------------------------------------------------------

namespace {

// The target capacity of a growth request, or 0 when none is needed.
int64_t GrowthTarget(int capacity, int used, int size, bool exact)
{
    // Held in 64 bits because doubling a large int could overflow; the callers compare the result
    // with INT_MAX.
    int64_t target;
    if (size >= 1) {
        if (capacity > size)
            return 0;
        // A capacity equal to size gets this far: a capacity of 100 asked for 100 grows to 164, or
        // stays as it is when exact is set and no more than 100 slots are used.
        target = std::max(size, used);
    } else {
        if (capacity > used)
            return 0;
        // Doubling, not growing by half: a page buffer is copied into fresh
        // pages on every growth, and the faults of the extra copies made a
        // large build more than twice as slow as plain vectors.
        target = int64_t(capacity) * 2;
    }
    // This margin also starts an empty array: capacity 0 doubles to 0 and becomes 64, and a full
    // 64 becomes 192.
    if (!exact)
        target += 64;
    return capacity >= target ? 0 : target;
}

// Page buffers are new zeroed pages past the copied part; touching them again
// would only fault them in early.
template <typename T>
void ZeroNewSlots(MVector<T>& array, int from)
{
    // A zeroed vertex or face reads as deleted and a zeroed face list as empty and inline, which
    // FreeFaceList needs in order not to free a stray pointer.
    if (!array.IsVirtualMemory())
        std::memset(static_cast<void*>(array.GetItems() + from), 0, size_t(array.GetCount() - from) * sizeof(T));
}

} // namespace

int MObject::GetVertexCapacity() const
{
    // The two arrays can differ after a growth that failed half way. With 164 vertices and 100
    // lists the capacity is 100, and the next request grows only the lists.
    return std::min(vertices.GetCount(), faceLists.GetCount());
}

bool MObject::ResizeVertexBuffer(int size, bool exact)
{
    const int64_t target = GrowthTarget(GetVertexCapacity(), vertexSlots, size, exact);
    if (target == 0)
        return true;
    // Both arrays must grow before the new capacity counts; a half-done growth
    // leaves the extra vertex slots zeroed and unused.
    const int oldVertices = vertices.GetCount();
    if (oldVertices < target) {
        if (target > INT_MAX || !vertices.SetCount(int(target))) {
            wchar_t text[96];
            std::swprintf(text, 96, L"MObject::ResizeVertexBuffer() : Not enough memory. (size=%lld)",
                          static_cast<long long>(target));
            DebugPrint(text, 1);
            LogMemoryStatus(true);
            return false;
        }
        ZeroNewSlots(vertices, oldVertices);
    }
    const int oldLists = faceLists.GetCount();
    if (oldLists < target) {
        if (!faceLists.SetCount(int(target)))
            return false;
        ZeroNewSlots(faceLists, oldLists);
    }
    return true;
}

bool MObject::ResizeFaceBuffer(int size, bool exact)
{
    const int64_t target = GrowthTarget(faces.GetCount(), faceSlots, size, exact);
    if (target == 0)
        return true;
    const int old = faces.GetCount();
    if (target > INT_MAX || !faces.SetCount(int(target))) {
        wchar_t text[96];
        std::swprintf(text, 96, L"MObject::ResizeFaceBuffer() : Not enough memory. (size=%lld)",
                      static_cast<long long>(target));
        DebugPrint(text, 1);
        LogMemoryStatus(true);
        return false;
    }
    ZeroNewSlots(faces, old);
    return true;
}

// --- face lists ----------------------------------------------------------------

bool MObject::GrowListBlock(MRelateFaceForVertex& list, int needed, MMemoryAllocator* releaser)
{
    int room = list.onHeap ? list.capacity : MRelateFaceForVertex::kInlineFaces;
    if (needed <= room)
        return true;
    if (list.onHeap && list.front > 0) {
        // The room left at the front comes back first; it serves on its own
        // when the block is then at least half free, so the move is paid
        // for by the appends it makes room for.
        int32_t* block = list.heapFaces - list.front;
        // A block of 64 with front 44 and 20 entries gets its 64 places back, and that is enough.
        // With front 4 and 60 entries the 64 places are less than twice the entries, so the block
        // still grows, to 128.
        std::memmove(block, list.heapFaces, size_t(list.count) * sizeof(int32_t));
        list.heapFaces = block;
        list.capacity += list.front;
        list.front = 0;
        room = list.capacity;
        if (needed <= room && room >= 2 * list.count)
            return true;
    }
    // Doubling keeps appends at high-valence vertices (fans, poles) amortised.
    const int64_t grown = std::max<int64_t>(needed, int64_t(room) * 2);
    // Keeps the block's size in bytes within an int, at most 536870911 entries.
    if (grown > INT_MAX / int(sizeof(int32_t)))
        return false;
    // The front is 0 by now, so heapFaces is the start of the block, which a reallocation needs.
    void* old = list.onHeap ? list.heapFaces : nullptr;
    const size_t bytes = size_t(grown) * sizeof(int32_t);
    void* block = HeapReallocBytes(old, bytes);
    // Without a releaser the first failure is final. The parallel CommitFaceSlots passes null,
    // because its tasks run side by side and memory is released between the runs instead.
    while (!block && releaser && releaser->ReleaseMemory())
        block = HeapReallocBytes(old, bytes);
    if (!block)
        return false;
    // Entries already on the heap were carried over by the reallocation; only the first move out
    // of the record has to copy them.
    if (!list.onHeap)
        std::memcpy(block, list.inlineFaces, size_t(list.count) * sizeof(int32_t));
    list.heapFaces = static_cast<int32_t*>(block);
    list.capacity = int32_t(grown);
    list.onHeap = 1;
    return true;
}

bool MObject::ReserveFaceList(MRelateFaceForVertex& list, int needed)
{
    return GrowListBlock(list, needed, this);
}

bool MObject::AppendFaceToList(MRelateFaceForVertex& list, int face)
{
    if (!ReserveFaceList(list, list.count + 1))
        return false;
    list.faces()[list.count++] = face;
    return true;
}

void MObject::RemoveFaceFromList(MRelateFaceForVertex& list, int face)
{
    // Takes out the first entry for face only. A face that names this vertex at two corners has
    // two entries, and DeleteFaceExcept calls once for each corner.
    int32_t* items = list.faces();
    for (int k = 0; k < list.count; ++k) {
        if (items[k] != face)
            continue;
        // The shorter side moves, in order; in a heap block the entries
        // before k move up and the list then starts one later.
        if (list.onHeap && k < list.count - 1 - k) {
            // With entries a b c d e and k = 1, a moves onto the place of b and the list starts
            // there: a c d e. Capacity shrinks as front grows, so their sum remains the size of
            // the block.
            std::memmove(items + 1, items, size_t(k) * sizeof(int32_t));
            ++list.heapFaces;
            ++list.front;
            --list.capacity;
        } else {
            std::memmove(items + k, items + k + 1, size_t(list.count - k - 1) * sizeof(int32_t));
        }
        --list.count;
        return;
    }
}

void MObject::FreeFaceList(MRelateFaceForVertex& list)
{
    // The block begins front entries before heapFaces, and only that address may be freed.
    if (list.onHeap)
        HeapFreeBytes(list.heapFaces - list.front);
    // Leaves an empty inline list, so that a second call frees nothing.
    list.heapFaces = nullptr;
    list.onHeap = 0;
    list.capacity = 0;
    list.count = 0;
    list.front = 0;
}

bool MObject::RebuildFaceLists()
{
    MRelateFaceForVertex* lists = faceLists.GetItems();
    for (int i = 0; i < vertexSlots; ++i)
        FreeFaceList(lists[i]);
    // Count first so each list gets its block at once, and a shortage is met
    // before any list is filled.
    const MFace* f = faces.GetItems();
    for (int i = 0; i < faceSlots; ++i) {
        const int n = std::min(f[i].numVertex, 4);
        for (int c = 0; c < n; ++c) {
            const int v = f[i].index[c];
            // Corners outside the vertex slots are passed over. The filling loop below must use
            // the same test, or it would write entries that were not counted.
            if (v >= 0 && v < vertexSlots)
                ++lists[v].count;
        }
    }
    for (int i = 0; i < vertexSlots; ++i) {
        const int needed = lists[i].count;
        // Set to 0 before the reserve, which copies count entries out of the record. A count of 20
        // would read past the 16 inline places.
        lists[i].count = 0;
        if (!ReserveFaceList(lists[i], needed)) {
            // After a shortage all lists are left empty, none half filled.
            for (int k = 0; k < vertexSlots; ++k)
                FreeFaceList(lists[k]);
            DebugPrint(L"MObject::RebuildFaceLists() : Not enough memory.", 1);
            return false;
        }
    }
    for (int i = 0; i < faceSlots; ++i) {
        const int n = std::min(f[i].numVertex, 4);
        for (int c = 0; c < n; ++c) {
            const int v = f[i].index[c];
            // Needs no check for room, since each list was given exactly its counted need or more.
            if (v >= 0 && v < vertexSlots)
                lists[v].faces()[lists[v].count++] = i;
        }
    }
    return true;
}

// --- vertices ------------------------------------------------------------------

int MObject::AddVertex(const MPoint& p)
{
    // Room is made before a uid is taken, so a failed add uses none up.
    if (!ResizeVertexBuffer(0, false)) {
        OutputDebugStringW(L"MObject::AddVertex() : Not enough memory.\r\n");
        return -1;
    }
    const int i = vertexSlots;
    // The slot is filled before the commit, which reads its position for the octree.
    InitVertexSlot(i, p, TakeVertexUIDs(1));
    CommitVertexSlots(1);
    return i;
}

void MObject::RemoveLiveVertex(int i)
{
    MVertex& v = vertices[i];
    // The slot keeps its place and its position, and the position is what finds the item in the
    // octree. The face list is the caller's to empty.
    v.refCount = 0;
    vertexUIDMapDirty = 1;
    if (octree)
        octree->RemoveItem(v.pos, i);
    --liveVertexCount;
}

bool MObject::DeleteVertex(int i, bool deleteFaces)
{
    if (i < 0 || i >= vertexSlots) {
        OutputDebugStringW(L"MObject::DeleteVertex() : Invalid index.\r\n");
        return false;
    }
    if (vertices[i].refCount == 0) {
        OutputDebugStringW(L"MObject::DeleteVertex() : Vertex already deleted.\r\n");
        return false;
    }
    MRelateFaceForVertex& list = faceLists[i];
    // The faces are deleted together with their vertices, so neighbours that no other face uses go
    // too. A face that appears twice in the list is deleted once; the second call finds its
    // numVertex at 0.
    if (vertices[i].refCount > 1) {
        if (!deleteFaces)
            return false;
        // This vertex's own list is left alone while its faces go (it is
        // emptied below), so the walk needs no copy and no removals.
        for (int k = 0; k < list.count; ++k)
            DeleteFaceExcept(list.faces()[k], true, i);
    }
    FreeFaceList(list);
    MVertex& v = vertices[i];
    // A vertex with two faces goes from 3 to 2 to 1 in the loop above and is removed there at 1,
    // so it has 0 here. A vertex that had no faces still has 1 and is removed now.
    if (v.refCount > 0) {
        if (v.refCount == 1) {
            RemoveLiveVertex(i);
        } else {
            --v.refCount;
            if (deleteFaces)
                OutputDebugStringW(L"MObject::DeleteVertex() : Invalid vertex reference count.\r\n");
        }
    }
    SetModified();
    return true;
}

bool MObject::DeleteVertexImmediate(int i)
{
    // Accepts only a vertex that exists and that no face uses. Unlike DeleteVertex it never
    // touches a face.
    if (i < 0 || i >= vertexSlots || vertices[i].refCount != 1) {
        DebugOutputF(L"MObject::DeleteVertexImmediate(%d) : Invalid vertex reference count %d.\r\n", i,
                     i >= 0 && i < vertexSlots ? vertices[i].refCount : 0);
        return false;
    }
    FreeFaceList(faceLists[i]);
    RemoveLiveVertex(i);
    SetModified();
    return true;
}

void MObject::SetVertexPos(int i, const MPoint& p)
{
    if (i < 0 || i >= vertexSlots)
        return;
    MVertex& v = vertices[i];
    if (v.refCount == 0)
        return;
    // Must run before v.pos changes, because the tree finds the item by its old position.
    if (octree)
        octree->MoveItem(v.pos, p, i);
    v.pos = p;
    v.changed = 1;
    // The modified mark is left alone, so a move by itself does not make ClearModified drop the
    // normals and caches.
    RaiseChangeCount();
}

void MObject::SetVertexX(int i, float value)
{
    // The range is tested here as well because the other two coordinates are read before
    // SetVertexPos does its own test.
    if (i >= 0 && i < vertexSlots)
        SetVertexPos(i, {value, vertices[i].pos.y, vertices[i].pos.z});
}

void MObject::SetVertexY(int i, float value)
{
    if (i >= 0 && i < vertexSlots)
        SetVertexPos(i, {vertices[i].pos.x, value, vertices[i].pos.z});
}

void MObject::SetVertexZ(int i, float value)
{
    if (i >= 0 && i < vertexSlots)
        SetVertexPos(i, {vertices[i].pos.x, vertices[i].pos.y, value});
}

// --- faces ---------------------------------------------------------------------

int MObject::AddFace(int n, const int* v)
{
    // The record holds four corners; more would write past it everywhere.
    if (n < 1 || n > 4 || !v) {
        DebugOutputF(L"MObject::AddFace() : Invalid vertex count (%d)\r\n", n);
        return -1;
    }
    for (int c = 0; c < n; ++c) {
        if (v[c] < 0 || v[c] >= vertexSlots) {
            DebugOutputF(L"MObject::AddFace() : Invalid vertex index (%d)\r\n", v[c]);
            return -1;
        }
        if (vertices[v[c]].refCount == 0) {
            DebugOutputF(L"MObject::AddFace() : Vertex(%d) already deleted.\r\n", v[c]);
            return -1;
        }
    }
    if (!ResizeFaceBuffer(0, false)) {
        OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
        return -1;
    }
    // Room in every corner's list before anything changes, so a shortage
    // leaves the object as it was.
    for (int c = 0; c < n; ++c) {
        // A vertex named at several corners needs that many places: for corners 3, 5, 3 the list
        // of vertex 3 needs two more.
        int uses = 0;
        for (int k = 0; k < n; ++k)
            uses += v[k] == v[c];
        MRelateFaceForVertex& list = faceLists[v[c]];
        if (!ReserveFaceList(list, list.count + uses)) {
            OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
            return -1;
        }
    }
    const int f = faceSlots;
    InitFaceSlot(f, n, v, TakeFaceUIDs(1));
    // The result needs no test: the reserves above already hold room for every corner, so this
    // commit cannot run short.
    CommitFaceSlots(1);
    return f;
}

int MObject::AddFace4(int n, int v0, int v1, int v2, int v3)
{
    const int v[4] = {v0, v1, v2, v3};
    // The places from n on are never read, so a triangle may pass anything for v3.
    return AddFace(n, v);
}

// --- slots filled in bulk ----------------------------------------------------

void MObject::InitVertexSlot(int i, const MPoint& p, uint32_t uid)
{
    // Writes only slot i and its face list; counts, uid map and octree wait for CommitVertexSlots.
    // The slot must lie inside the buffer, and its list must own no heap block, since the pointer
    // is overwritten.
    MVertex& v = vertices[i];
    v.uid = uid;
    // Exists but is used by no face; CommitFaceSlots adds one for each corner.
    v.refCount = 1;
    v.pos = p;
    v.weight = 0.0f;
    v.hidden = 0;
    v.fixed = 0;
    v.select = 0;
    v.changed = 1;
    MRelateFaceForVertex& list = faceLists[i];
    list.count = 0;
    list.capacity = 0;
    list.heapFaces = nullptr;
    list.onHeap = 0;
    list.front = 0;
}

void MObject::InitFaceSlot(int f, int n, const int* v, uint32_t uid)
{
    MFace& face = faces[f];
    // Corners that are not used keep index 0 from the default, which looks like a real vertex, so
    // loops over corners must end at numVertex.
    face = DefaultFace;
    face.uid = uid;
    face.numVertex = n;
    for (int c = 0; c < n; ++c)
        face.index[c] = v[c];
    for (uint32_t& c : face.color)
        c = 0xFFFFFFFFu;
    face.changed = 1;
}

uint32_t MObject::TakeVertexUIDs(int n)
{
    // Takes n consecutive uids at once: from 10, a request for 3 returns 10 and leaves 13. A wrap
    // is reported, but the uids are still handed out.
    const uint32_t first = nextVertexUID;
    nextVertexUID += uint32_t(n);
    // The counter wrapped when it passed over 0.
    if (n > 0 && (nextVertexUID == 0 || nextVertexUID < first))
        OutputDebugStringW(L"MObject::AddVertex() : Overflow vertexID\r\n");
    return first;
}

uint32_t MObject::TakeFaceUIDs(int n)
{
    const uint32_t first = nextFaceUID;
    nextFaceUID += uint32_t(n);
    if (n > 0 && (nextFaceUID == 0 || nextFaceUID < first))
        OutputDebugStringW(L"MObject::AddFace() : Overflow faceID\r\n");
    return first;
}

void MObject::CommitVertexSlots(int n)
{
    // The n slots after vertexSlots must be filled already, each with a positive refCount, because
    // all of them are counted as live.
    if (n <= 0)
        return;
    SetModified();
    vertexUIDMapDirty = 1;
    if (octree) {
        // Runs before vertexSlots is raised, as the old value is where the new slots start.
        for (int i = vertexSlots; i < vertexSlots + n; ++i)
            octree->InsertItem(vertices[i].pos, i);
    }
    liveVertexCount += n;
    vertexSlots += n;
}

// Counts the references of the filled faces one by one and returns how many were taken in. Corner
// indices are used without a check, so the caller must have tested them, as AddFace does. Faces
// after a shortage stay outside faceSlots.
int MObject::CommitFaceSlots(int n)
{
    MVertex* v = vertices.GetItems();
    MRelateFaceForVertex* lists = faceLists.GetItems();
    int done = 0;
    for (; done < n; ++done) {
        const int f = faceSlots;
        const MFace& face = faces[f];
        const int corners = face.numVertex;
        // Room in every corner's list first, so a shortage leaves this face
        // out whole. Most lists have room for all the corners at once.
        bool room = true;
        for (int c = 0; c < corners && room; ++c) {
            const MRelateFaceForVertex& list = lists[face.index[c]];
            // A quick test that treats every corner as naming this vertex. For a quad an inline
            // list of 12 entries passes, while one of 13 goes to the exact count below, which
            // finds that one more fits.
            room = list.count + corners <= (list.onHeap ? list.capacity : MRelateFaceForVertex::kInlineFaces);
        }
        bool shortage = false;
        for (int c = 0; c < corners && !room && !shortage; ++c) {
            int uses = 0;
            for (int k = 0; k < corners; ++k)
                uses += face.index[k] == face.index[c];
            MRelateFaceForVertex& list = lists[face.index[c]];
            shortage = !ReserveFaceList(list, list.count + uses);
        }
        if (shortage) {
            OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
            break;
        }
        for (int c = 0; c < corners; ++c) {
            MVertex& vertex = v[face.index[c]];
            // One reference and one list entry for each corner, so refCount stays at 1 plus the
            // length of the list.
            ++vertex.refCount;
            vertex.changed = 1;
            MRelateFaceForVertex& list = lists[face.index[c]];
            list.faces()[list.count++] = f;
        }
        ++liveFaceCount;
        ++faceSlots;
    }
    // Once for the whole batch: each mark raises the change count, an atomic
    // step that a million single marks made a measurable part of a load.
    if (done > 0) {
        faceUIDMapDirty = 1;
        SetModified();
    }
    return done;
}

// Gives the same lists as the serial version, but takes in all n faces or none. The vertices are
// divided among the tasks, so no two of them write to the same vertex or list and no locks are
// needed; the faces are only read.
int MObject::CommitFaceSlots(int n, FThreadPool& pool)
{
    const int tasks = pool.ThreadCount();
    if (tasks == 1 || n <= 0)
        return CommitFaceSlots(n);
    const MFace* added = faces.GetItems() + faceSlots;
    MVertex* v = vertices.GetItems();
    MRelateFaceForVertex* lists = faceLists.GetItems();
    const int count = vertexSlots;
    const int first = faceSlots;
    auto range = [&](int t, unsigned& from, unsigned& span) {
        // For 10 vertices and 3 tasks the ranges are 0 to 2, 3 to 5 and 6 to 9. The product is
        // formed in 64 bits because it could overflow an int.
        from = unsigned(int64_t(count) * t / tasks);
        span = unsigned(int64_t(count) * (t + 1) / tasks) - from;
    };
    // The lowest and highest corner of each run of faces, so that a task
    // passes over the runs that name none of its vertices: faces that are
    // near in the file mostly use vertices that are near, and each task then
    // reads little more than its share of the faces.
    constexpr int kRunFaces = 1024;
    // Rounded up, so 2500 faces make 3 runs.
    const int runs = (n + kRunFaces - 1) / kRunFaces;
    struct Bounds {
        unsigned low, high;
    };
    std::vector<Bounds> bounds(static_cast<size_t>(runs));
    pool.Run(tasks, [&](int t) {
        for (int r = int(int64_t(runs) * t / tasks); r < int(int64_t(runs) * (t + 1) / tasks); ++r) {
            // A run without corners keeps these bounds, and the test in walk then skips it for
            // every task.
            Bounds b{UINT_MAX, 0};
            for (int f = r * kRunFaces; f < std::min(n, (r + 1) * kRunFaces); ++f) {
                for (int c = 0; c < added[f].numVertex; ++c) {
                    b.low = std::min(b.low, unsigned(added[f].index[c]));
                    b.high = std::max(b.high, unsigned(added[f].index[c]));
                }
            }
            bounds[size_t(r)] = b;
        }
    });
    // Calls visit(f, c, i) for every corner c of the faces before face end,
    // and of that face the corners before corner, whose vertex i is one of
    // task t's, in slot order; stops when visit returns false.
    auto walk = [&](int t, int end, int corner, auto visit) {
        unsigned from, span;
        range(t, from, span);
        for (int r = 0; r < runs && r * kRunFaces <= end; ++r) {
            // The end of the range is added in 64 bits so that it cannot wrap.
            if (bounds[size_t(r)].high < from || uint64_t(bounds[size_t(r)].low) >= uint64_t(from) + span)
                continue;
            const int last = std::min({n, (r + 1) * kRunFaces, end + 1});
            for (int f = r * kRunFaces; f < last; ++f) {
                // Face end itself is walked only up to corner, so walk (t, n, 0) covers exactly
                // the n faces.
                const int corners = f < end ? added[f].numVertex : std::min(corner, added[f].numVertex);
                for (int c = 0; c < corners; ++c) {
                    const unsigned i = unsigned(added[f].index[c]);
                    // One unsigned comparison tests both ends of the range: with from 6, vertex 4
                    // gives 4294967294, which is not below span.
                    if (i - from < span && !visit(f, c, i))
                        return;
                }
            }
        }
    };
    // Takes back task t's references of the faces before face end and of
    // that face's corners before corner.
    auto takeBack = [&](int t, int end, int corner) {
        walk(t, end, corner, [&](int, int, unsigned i) {
            --v[i].refCount;
            // The entries of this batch are the last in each list, so lowering the count removes
            // them. Their order does not matter here.
            --lists[i].count;
            return true;
        });
    };
    // Each task owns the lists of one range of vertices and walks the added
    // faces once, in slot order, so every list gets its faces in the order
    // single adds would give. A list grows on the task's own thread; one that
    // cannot grow makes its task take its references back.
    std::vector<uint8_t> failed(static_cast<size_t>(tasks));
    for (;;) {
        pool.Run(tasks, [&](int t) {
            walk(t, n, 0, [&](int f, int c, unsigned i) {
                MRelateFaceForVertex& list = lists[i];
                if (list.count >= (list.onHeap ? list.capacity : MRelateFaceForVertex::kInlineFaces) &&
                    !GrowListBlock(list, list.count + 1, nullptr)) {
                    // Each task has a byte of its own, so the tasks can write at the same time;
                    // elements of a vector of bool could share one.
                    failed[size_t(t)] = 1;
                    // Undoes exactly what this task added before the corner that failed.
                    takeBack(t, f, c);
                    return false;
                }
                // In this function f counts from the first added face, while lists hold slots:
                // with 500 faces before, f = 3 is entered as 503.
                list.faces()[list.count++] = first + f;
                ++v[i].refCount;
                v[i].changed = 1;
                return true;
            });
        });
        if (std::find(failed.begin(), failed.end(), 1) == failed.end())
            break;
        // The tasks that succeeded give their references back too, so a retry starts from the
        // state before the first run.
        pool.Run(tasks, [&](int t) {
            if (!failed[size_t(t)])
                takeBack(t, n, 0);
        });
        std::fill(failed.begin(), failed.end(), 0);
        // The lists that did grow keep their room for the retry.
        if (!ReleaseMemory()) {
            // No reference of the batch remains at this point, so the object still has its former
            // faces and counts.
            OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
            return 0;
        }
    }
    liveFaceCount += n;
    faceSlots += n;
    faceUIDMapDirty = 1;
    SetModified();
    return n;
}

bool MObject::DeleteFace(int f, bool deleteVertices)
{
    return DeleteFaceExcept(f, deleteVertices, -1);
}

bool MObject::DeleteFaceExcept(int f, bool deleteVertices, int keepListOf)
{
    if (f < 0 || f >= faceSlots) {
        DebugOutputF(L"MObject::DeleteFace() : Invalid index (%d).\r\n", f);
        return false;
    }
    MFace& face = faces[f];
    if (face.numVertex <= 0)
        return false;
    const int n = std::min(face.numVertex, 4);
    for (int c = 0; c < n; ++c) {
        const int i = face.index[c];
        if (i < 0 || i >= vertexSlots)
            continue;
        MVertex& v = vertices[i];
        v.changed = 1;
        if (v.refCount > 0) {
            // A count of 1 left over means that no face uses the vertex any more. With
            // deleteVertices it goes now, otherwise it stays as a loose vertex.
            --v.refCount;
            if (v.refCount == 0 || (v.refCount == 1 && deleteVertices))
                RemoveLiveVertex(i);
        }
        // The walk in DeleteVertex goes through the list of keepListOf by position, and a removal
        // would shift entries under it.
        if (i != keepListOf)
            RemoveFaceFromList(faceLists[i], f);
    }
    // Marks the slot as deleted without closing the gap, so later faces keep their indices. It
    // also makes a second deletion return false before any count is lowered again.
    face.numVertex = 0;
    faceUIDMapDirty = 1;
    --liveFaceCount;
    SetModified();
    return true;
}

// --- counting and memory -------------------------------------------------------

int MObject::CountVertex() const
{
    int n = 0;
    const MVertex* v = vertices.GetItems();
    for (int i = 0; i < vertexSlots; ++i)
        n += v[i].refCount > 0;
    // The slots are the truth here: a differing running count is reported but not corrected.
    if (n != liveVertexCount)
        OutputDebugStringW(L"MObject::CountVertex() : Vertex Count Error\r\n");
    return n;
}

int MObject::CountFace(int kinds) const
{
    int n = 0;
    const MFace* f = faces.GetItems();
    for (int i = 0; i < faceSlots; ++i) {
        const int corners = f[i].numVertex;
        // Bit corners - 1 selects the kind: 12, which is 4 + 8, counts triangles and quads, and 15
        // counts every kind.
        if (corners >= 1 && corners <= 4 && (kinds & (1 << (corners - 1))))
            ++n;
    }
    if (kinds == 15 && n != liveFaceCount)
        OutputDebugStringW(L"MObject::CountFace() : Face Count Error\r\n");
    return n;
}

uint64_t MObject::GetMemorySize() const
{
    const uint64_t vs = uint64_t(vertexSlots);
    const uint64_t fs = uint64_t(faceSlots);
    // Counts slots, so deleted elements are included while spare capacity is not.
    uint64_t size = 1040 + vs * 108 + fs * 120;
    if (!vertexUIDMap.IsEmpty())
        size += vs * 16;
    if (!faceUIDMap.IsEmpty())
        size += fs * 16;
    size += uint64_t(faceNormals.GetCapacity()) * 12;
    size += uint64_t(cornerNormals.GetCapacity()) * 48;
    for (const MGeometry* g : geometry)
        if (g)
            size += g->GetMemorySize();
    if (companion)
        size += companion->GetMemorySize();
    if (subdivision)
        size += subdivision->GetMemorySize();
    return size;
}

// --- whole object and change marks -----------------------------------------------

void MObject::ClearAll()
{
    MRelateFaceForVertex* lists = faceLists.GetItems();
    const int listCount = std::min(vertexSlots, faceLists.GetCount());
    // Long lists own heap blocks outside the array, so they are freed while the records still
    // exist.
    for (int i = 0; i < listCount; ++i)
        FreeFaceList(lists[i]);
    vertices.SetCount(0);
    faces.SetCount(0);
    faceLists.SetCount(0);
    faceNormals.SetCount(0);
    cornerNormals.SetCount(0);
    vertexUIDMap.Clear();
    faceUIDMap.Clear();
    // Empty maps match an empty object, so no rebuild is due. The uid counters run on, and new
    // elements do not start again at the old numbers.
    vertexUIDMapDirty = 0;
    faceUIDMapDirty = 0;
    vertexSlots = 0;
    faceSlots = 0;
    liveVertexCount = 0;
    liveFaceCount = 0;
    faceNormalsValid = 0;
    smoothNormalsValid = 0;
    // The octree stays attached but empty: its items named slots that are
    // gone, past the freed arrays.
    if (octree)
        octree->DeleteAll();
    DeleteCaches();
    InvalidateGeometry();
    SetModified();
}

void MObject::DeleteCaches()
{
    delete companion;
    companion = nullptr;
    delete subdivision;
    subdivision = nullptr;
}

namespace {

// Readers fill objects on several threads.
std::atomic<uint64_t> gChangeSequence{0};

} // namespace

void MObject::RaiseChangeCount()
{
    // All objects draw from one sequence, so a new count differs from those handed out before to
    // any object, and the first one is 1. Relaxed order is enough because only uniqueness matters;
    // the counter publishes no other data.
    changeCount = gChangeSequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

void MObject::SetModified()
{
    // Sets the mark only. Normals and caches stay until ClearModified, so a series of edits drops
    // them once.
    modified = 1;
    RaiseChangeCount();
}

void MObject::SetSelectionChanged()
{
    selectionChanged = 1;
    RaiseChangeCount();
}

void MObject::ClearModified()
{
    // Without an edit since the last call nothing is stale, and the normals and caches are kept.
    if (!modified)
        return;
    modified = 0;
    relationValid = 0;
    faceNormalsValid = 0;
    smoothNormalsValid = 0;
    DeleteCaches();
}

void MObject::ClearSelectionChanged()
{
    if (!selectionChanged)
        return;
    selectionChanged = 0;
    // With FaceLineSelect on, the caches outlive a change of selection. The normals are kept in
    // either case.
    if (!gIniInfo.FaceLineSelect)
        DeleteCaches();
}
