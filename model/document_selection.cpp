// The document's selection operations and its walks. The selection is kept
// in the vertex and face records themselves; these operations clear, count
// and convert it, change single elements (optionally in the current undo
// snapshot as well, so that an undo keeps the selection), and keep four
// selections by uid in the memory slots.
#include "model/document_selection.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "platform/debug_output.h"

namespace {

// Bits of the select bytes of vertices, faces and edges. Any nonzero byte counts as selected, so a
// byte of 2 does too. A byte with kSelectFixed is left alone by the single-element deselect calls,
// and by clearSelect when it is given kKeepFixed.
constexpr uint8_t kSelected = 1;
constexpr uint8_t kSelectFixed = 2;

// Flags of the operations.
constexpr int kVertices = 1;
constexpr int kEdges = 2;
constexpr int kFaces = 4;
constexpr int kKeepFixed = 8;
// The values 8 and 16 have two meanings, and the function called decides which holds: clearSelect
// reads them as keep-fixed and UVs, the array getters read 8 as visible-only, and
// getSelectLineArray reads 16 as across-edges.
constexpr int kVisibleOnly = 8;
constexpr int kUVs = 16;
constexpr int kAcrossEdges = 16;

// Records per task of the whole-object passes; an object of fewer than two
// tasks' worth is done on the calling thread.
constexpr int kSlotsPerTask = 65536;

// A vertex slot with no references stays in the array until it is reused or compacted, so the
// counts and walks have to skip it by this test, whatever its select byte holds.
bool IsLive(const MVertex& v)
{
    return v.refCount > 0;
}

bool IsLive(const MFace& f)
{
    return f.numVertex > 0;
}

// The corners (and edges) a face has; a record never holds more than four.
int Corners(const MFace& f)
{
    // The clamp also bounds the loops over the per-corner arrays and the shifts that build corner
    // masks: a damaged count of 7 is taken as 4.
    return std::clamp(int(f.numVertex), 0, 4);
}

bool IsSelected(const MVertex& v)
{
    return IsLive(v) && v.select != 0;
}

bool IsSelected(const MFace& f)
{
    return IsLive(f) && f.select != 0;
}

// The first selected live vertex (face) at or after slot from, or -1.
int NextSelectedVertex(const MObject& o, int from)
{
    for (int i = from; i < o.vertexSlots; ++i) {
        if (IsSelected(o.vertices[i]))
            return i;
    }
    return -1;
}

int NextSelectedFace(const MObject& o, int from)
{
    for (int i = from; i < o.faceSlots; ++i) {
        if (IsSelected(o.faces[i]))
            return i;
    }
    return -1;
}

// Moves (object, element) to the first selected element at or after it, in
// list and slot order, or object to endObject when there is none.
template <int (*Next)(const MObject&, int)>
void SeekSelected(const MDocument& doc, int endObject, int& object, int& element)
{
    // endObject was fixed when the walk began, so the list's present count bounds the search as
    // well. Going on to the next object restarts at slot 0: from (0, 5) with nothing further
    // selected in object 0, the search continues at (1, 0).
    const int end = std::min(endObject, doc.objectCount);
    for (; object < end; ++object, element = 0) {
        if (const MObject* o = doc.objects[object]) {
            const int found = Next(*o, element);
            if (found >= 0) {
                element = found;
                return;
            }
        }
    }
    // The end is told by object alone, as IsEnd of the walks compares it with this same endObject.
    object = endObject;
}

// The walk's object range: -1 for the whole list, else one slot; an index
// outside the list gives an empty range.
void ObjectRange(const MDocument& doc, int objectIndex, int& first, int& end)
{
    // For a list of 3 objects, -1 gives 0 to 3 and index 2 gives 2 to 3, while 3 or -2 gives 0 to
    // 0, a walk that is at its end from the start.
    if (objectIndex == -1) {
        first = 0;
        end = doc.objectCount;
    } else if (objectIndex >= 0 && objectIndex < doc.objectCount) {
        first = objectIndex;
        end = objectIndex + 1;
    } else {
        first = end = 0;
    }
}

// With keepFixed a byte of 3 stays as it is and a byte of 1 is cleared; without it both are. A
// zero byte answers false, so that an object with nothing to clear is not marked as changed.
bool ClearsByte(uint8_t value, bool keepFixed)
{
    return value != 0 && !(keepFixed && (value & kSelectFixed));
}

// The current snapshot's entry for the object in slot objectIndex: the
// entry at the same index, and only when it is a copy of the same object,
// so that a reordered list never patches another object's selection.
MObject* SnapshotEntry(const MDocument& doc, int objectIndex, const MObject* object)
{
    // Null means there is no snapshot to patch. The callers then skip that step, and the change
    // made in the document itself stands.
    const MUndoObject* current = doc.undoBuffer ? doc.undoBuffer->GetCurrent() : nullptr;
    MObject* entry = current ? current->GetObjectClone(objectIndex) : nullptr;
    return entry && entry->uid == object->uid ? entry : nullptr;
}

// The entry whose vertex (or face) array the caller may write: one it
// shares with an undo level is copied first.
MObject* SnapshotWithVertices(const MDocument& doc, int objectIndex, const MObject* object)
{
    MObject* entry = SnapshotEntry(doc, objectIndex, object);
    // The caller writes at the live object's slot number, so a copy with another number of slots
    // is refused: the same index could be out of its range or name another vertex.
    if (!entry || entry->vertexSlots != object->vertexSlots)
        return nullptr;
    // This has to come before any write, or the new selection would show up in every undo level
    // that shares the array. When the copy fails, the snapshot just keeps its old selection.
    if (!entry->vertices.Unshare()) {
        DebugPrint(L"MDocument : not enough memory for the snapshot's selection.", 1);
        return nullptr;
    }
    return entry;
}

MObject* SnapshotWithFaces(const MDocument& doc, int objectIndex, const MObject* object)
{
    MObject* entry = SnapshotEntry(doc, objectIndex, object);
    if (!entry || entry->faceSlots != object->faceSlots)
        return nullptr;
    // As for the vertices, the array is made the entry's own before the caller writes to it. Edge
    // and UV selections are part of the face records, so they come through here too.
    if (!entry->faces.Unshare()) {
        DebugPrint(L"MDocument : not enough memory for the snapshot's selection.", 1);
        return nullptr;
    }
    return entry;
}

// The records of one object by uid, for restoring stored selections: Find
// gives what a search for the first live record with the uid from the hint
// slot to the end, then from slot 0 up to the hint, would give, by a binary
// search instead of a scan.
class UidSlots {
public:
    template <typename UidOf>
    void Build(int slots, UidOf uidOf)
    {
        // uidOf fills in the uid and returns false for a dead record, which is left out. Sorting
        // the pairs orders them by uid and then by slot, which is what both searches in Find rely
        // on.
        entries.clear();
        for (int i = 0; i < slots; ++i) {
            uint32_t uid;
            if (uidOf(i, uid))
                entries.emplace_back(uid, i);
        }
        std::sort(entries.begin(), entries.end());
    }

    int Find(uint32_t uid, int hint) const
    {
        // The two bounds cut out the run of entries with this uid, since no slot lies below
        // INT_MIN or above INT_MAX.
        const auto first = std::lower_bound(entries.begin(), entries.end(), std::make_pair(uid, INT_MIN));
        const auto end = std::upper_bound(first, entries.end(), std::make_pair(uid, INT_MAX));
        if (first == end)
            return -1;
        // Within the run, the first slot at or after the hint wins, else the run's lowest slot.
        // With uid 7 in slots 2 and 9, a hint of 5 gives 9, and a hint of 10 wraps round to 2.
        const auto atHint = std::lower_bound(first, end, std::make_pair(uid, hint));
        return atHint != end ? atHint->second : first->second;
    }

private:
    std::vector<std::pair<uint32_t, int>> entries;
};

// Looks up the objects and records of stored entries, building each index
// once, the first time it is needed.
class StoredSelectionFinder {
public:
    // Only a reference is kept, and the indexes are not refreshed, so objects and records must
    // keep their slots and uids while a finder is in use. Changing select bytes is harmless.
    explicit StoredSelectionFinder(const MDocument& doc) : doc(doc) {}

    // The object at hint when it has the uid, else the first with it, or -1.
    int FindObject(uint32_t uid, int hint)
    {
        if (hint >= 0 && hint < doc.objectCount && doc.objects[hint] && doc.objects[hint]->uid == uid)
            return hint;
        // emplace leaves a key that is already there, so when two objects have the same uid the
        // lower slot is the one found.
        if (!objectsIndexed) {
            for (int i = 0; i < doc.objectCount; ++i) {
                if (doc.objects[i])
                    firstObjectByUid.emplace(doc.objects[i]->uid, i);
            }
            objectsIndexed = true;
        }
        const auto found = firstObjectByUid.find(uid);
        return found != firstObjectByUid.end() ? found->second : -1;
    }

    int FindVertex(int objectIndex, uint32_t uid, int hint)
    {
        const MObject* o = doc.objects[objectIndex];
        // The key is the object's slot in the list. added is true just for the first query on that
        // object, which is when its vertices are sorted; later queries go straight to the search.
        auto [slots, added] = vertexSlots.try_emplace(objectIndex);
        if (added) {
            slots->second.Build(o->vertexSlots, [o](int i, uint32_t& id) {
                id = o->vertices[i].uid;
                return IsLive(o->vertices[i]);
            });
        }
        return slots->second.Find(uid, hint);
    }

    int FindFace(int objectIndex, uint32_t uid, int hint)
    {
        const MObject* o = doc.objects[objectIndex];
        auto [slots, added] = faceSlots.try_emplace(objectIndex);
        if (added) {
            slots->second.Build(o->faceSlots, [o](int i, uint32_t& id) {
                id = o->faces[i].uid;
                return IsLive(o->faces[i]);
            });
        }
        return slots->second.Find(uid, hint);
    }

private:
    const MDocument& doc;
    bool objectsIndexed = false;
    std::unordered_map<uint32_t, int> firstObjectByUid;
    std::unordered_map<int, UidSlots> vertexSlots;
    std::unordered_map<int, UidSlots> faceSlots;
};

} // namespace

// --- clearing and counting -------------------------------------------------------

bool MDocument::clearSelect(int flags)
{
    const bool keepFixed = flags & kKeepFixed;
    for (int n = 0; n < objectCount; ++n) {
        MObject* o = objects[n];
        if (!o)
            continue;
        // Each range clears its own records; any change marks the object.
        int changed = 0;
        if (flags & kVertices) {
            // The array pointer is taken once, before the ranges are handed out, so the tasks only
            // write records of their own range and do not touch the object.
            MVertex* vertices = o->vertices.GetItems();
            changed |= JoinOverRanges(o->vertexSlots, kSlotsPerTask, [&](int from, int to) {
                int any = 0;
                for (int i = from; i < to; ++i) {
                    MVertex& v = vertices[i];
                    if (ClearsByte(v.select, keepFixed)) {
                        v.select = 0;
                        any = 1;
                    }
                }
                return any;
            });
        }
        // Edge, face and UV selections sit in the same face records, so one pass serves whichever
        // of the three flags are set.
        if (flags & (kEdges | kFaces | kUVs)) {
            MFace* faces = o->faces.GetItems();
            changed |= JoinOverRanges(o->faceSlots, kSlotsPerTask, [&](int from, int to) {
                int any = 0;
                for (int i = from; i < to; ++i) {
                    MFace& f = faces[i];
                    if (flags & kEdges) {
                        // This goes over the whole edge array and not just the face's corners, so
                        // a byte left behind on a triangle's unused fourth edge is cleared as
                        // well.
                        for (uint8_t& edge : f.edgeSelect) {
                            if (ClearsByte(edge, keepFixed)) {
                                edge = 0;
                                any = 1;
                            }
                        }
                    }
                    // Faces are cleared before the UV test below, but a fixed face keeps its byte
                    // under keepFixed, so that test still sees the fixed bit. The UV mask covers
                    // the face's corners only: for a triangle it is ~7, which clears bits 0 to 2.
                    if ((flags & kFaces) && ClearsByte(f.select, keepFixed)) {
                        f.select = 0;
                        any = 1;
                    }
                    // UV bits alone do not mark the object.
                    if ((flags & kUVs) && !(keepFixed && (f.select & kSelectFixed)))
                        f.uvSelect &= uint8_t(~((1u << Corners(f)) - 1));
                }
                return any;
            });
        }
        if (changed)
            o->SetSelectionChanged();
    }
    // Set even when no byte was changed, unlike the mark on each object.
    selectionChanged = true;
    return true;
}

int MDocument::countSelectVertex() const
{
    int n = 0;
    for (int k = 0; k < objectCount; ++k) {
        if (const MObject* o = objects[k]) {
            for (int i = 0; i < o->vertexSlots; ++i)
                n += IsSelected(o->vertices[i]);
        }
    }
    return n;
}

// Counts edge flags face by face, so an edge shared by two faces counts twice when it is selected
// in both.
int MDocument::countSelectLine() const
{
    int n = 0;
    for (int k = 0; k < objectCount; ++k) {
        if (const MObject* o = objects[k]) {
            for (int i = 0; i < o->faceSlots; ++i) {
                const MFace& f = o->faces[i];
                for (int j = 0; j < Corners(f); ++j)
                    n += f.edgeSelect[j] != 0;
            }
        }
    }
    return n;
}

int MDocument::countSelectFace() const
{
    int n = 0;
    for (int k = 0; k < objectCount; ++k) {
        if (const MObject* o = objects[k]) {
            for (int i = 0; i < o->faceSlots; ++i)
                n += IsSelected(o->faces[i]);
        }
    }
    return n;
}

// Answers true when at least one of the kinds asked for has a selected element. The cheaper vertex
// and face searches stop at the first hit, and so does the edge scan. A missing object or flags of
// 0 give false.
bool MDocument::hasSelect(int objectIndex, int flags) const
{
    const MObject* o = getObject(objectIndex);
    if (!o)
        return false;
    if ((flags & kVertices) && NextSelectedVertex(*o, 0) >= 0)
        return true;
    if ((flags & kFaces) && NextSelectedFace(*o, 0) >= 0)
        return true;
    if (flags & kEdges) {
        for (int i = 0; i < o->faceSlots; ++i) {
            const MFace& f = o->faces[i];
            for (int j = 0; j < Corners(f); ++j) {
                if (f.edgeSelect[j])
                    return true;
            }
        }
    }
    return false;
}

// --- per-element arrays ----------------------------------------------------------

int MDocument::getSelectVertexArray(int objectIndex, unsigned char* buf, int size, int flags) const
{
    if (!buf) {
        OutputDebugStringW(L"MDocument::getSelectVertexArray() : buffer is NULL\r\n");
        return -1;
    }
    // A negative size is treated like a missing object, and both return -1. A size of 0 is allowed
    // and writes nothing, which lets a caller ask for the slot count first.
    const MObject* o = size >= 0 ? getObject(objectIndex) : nullptr;
    if (!o)
        return -1;
    const bool visibleOnly = flags & kVisibleOnly;
    // No more than size entries are written. The return value is the full slot count, so a caller
    // sees a short buffer by a result larger than its size.
    const int written = std::min(size, o->vertexSlots);
    for (int i = 0; i < written; ++i) {
        const MVertex& v = o->vertices[i];
        buf[i] = (flags & kVertices) && IsSelected(v) && !(visibleOnly && v.hidden);
    }
    if (flags & (kEdges | kFaces)) {
        // Faces may refer to vertices past a short buffer, so each index is checked against the
        // part that was filled above. The marks only add to the vertex pass, which has already set
        // every one of those bytes.
        auto mark = [&](int vertex) {
            if (vertex >= 0 && vertex < written)
                buf[vertex] = 1;
        };
        for (int i = 0; i < o->faceSlots; ++i) {
            const MFace& f = o->faces[i];
            // For vertices reached through edges and faces, the visible-only test is made on the
            // face and not on the vertex.
            if (visibleOnly && f.hidden)
                continue;
            const int k = Corners(f);
            for (int j = 0; j < k; ++j) {
                if ((flags & kEdges) && f.edgeSelect[j]) {
                    mark(f.index[j]);
                    // Edge j runs from corner j to the next one, and the last edge closes the
                    // ring: in a triangle, edge 2 joins corners 2 and 0.
                    mark(f.index[(j + 1) % k]);
                }
                if ((flags & kFaces) && f.select)
                    mark(f.index[j]);
            }
        }
    }
    return o->vertexSlots;
}

// Writes one byte per face, with bit j set for edge j: a triangle with edges 0 and 2 selected
// gives 5. With kFaces, a selected face counts as having all its edges selected, so a triangle
// gives 7.
bool MDocument::getSelectLineArray(int objectIndex, unsigned char* buf, int size, int flags)
{
    if (!buf) {
        OutputDebugStringW(L"MDocument::getSelectLineArray() : buffer is NULL\r\n");
        return false;
    }
    MObject* o = getObject(objectIndex);
    // A size that cannot hold every face is refused, an undeclared one too.
    if (!o || size < o->faceSlots)
        return false;
    std::fill(buf, buf + o->faceSlots, 0);
    const bool across = flags & kAcrossEdges;
    // The edge links read below are only meaningful once the relation is up to date. When that
    // fails the result is false, with the buffer already zeroed.
    if (across && !o->UpdateRelation(false))
        return false;

    const bool visibleOnly = flags & kVisibleOnly;
    auto markAcross = [&](const MFace& f, int edge) {
        // Sets the bit of the same edge as the neighbouring face numbers it. A link outside the
        // object's faces or edges, such as a negative one, is passed over. The neighbour may have
        // a lower slot than the current face, so the bytes are combined with |= and never reset in
        // the loop.
        const MEdgeLink& link = f.edgeLink[edge];
        if (link.face >= 0 && link.face < o->faceSlots && link.edge >= 0 && link.edge < 4)
            buf[link.face] |= uint8_t(1u << link.edge);
    };
    for (int i = 0; i < o->faceSlots; ++i) {
        const MFace& f = o->faces[i];
        if (visibleOnly && f.hidden)
            continue;
        const int k = Corners(f);
        const bool wholeFace = (flags & kFaces) && IsSelected(f);
        for (int j = 0; j < k; ++j) {
            if (wholeFace || ((flags & kEdges) && f.edgeSelect[j])) {
                buf[i] |= uint8_t(1u << j);
                if (across)
                    markAcross(f, j);
            }
        }
    }
    return true;
}

int MDocument::getSelectFaceArray(int objectIndex, unsigned char* buf, int size, int flags) const
{
    if (!buf) {
        OutputDebugStringW(L"MDocument::getSelectFaceArray() : buffer is NULL\r\n");
        return -1;
    }
    const MObject* o = size >= 0 ? getObject(objectIndex) : nullptr;
    if (!o)
        return -1;
    const bool visibleOnly = flags & kVisibleOnly;
    // Works like getSelectVertexArray: the buffer is filled up to its size, and the full slot
    // count is returned.
    const int written = std::min(size, o->faceSlots);
    for (int i = 0; i < written; ++i) {
        const MFace& f = o->faces[i];
        buf[i] = (flags & kFaces) && IsSelected(f) && !(visibleOnly && f.hidden);
    }
    return o->faceSlots;
}

// Walks from the start of the list on each call, so visiting the whole selection by rising n takes
// quadratic time; the iterator is the better choice there. A negative n, or one past the last
// selected vertex, gives {-1, -1}.
MSelectVertex MDocument::getSelectVertex(int n) const
{
    for (MSelectVertexIterator it(this); n >= 0 && !it.IsEnd(); it.Advance(), --n) {
        if (n == 0)
            return it.Get();
    }
    return {-1, -1};
}

MSelectFace MDocument::getSelectFace(int n) const
{
    for (MSelectFaceIterator it(this); n >= 0 && !it.IsEnd(); it.Advance(), --n) {
        if (n == 0)
            return it.Get();
    }
    return {-1, -1};
}

// --- single elements -------------------------------------------------------------

bool MDocument::isSelectVertex(const MSelectVertex& v) const
{
    const MObject* o = getObject(v.object);
    return o && v.vertex >= 0 && v.vertex < o->vertexSlots && IsSelected(o->vertices[v.vertex]);
}

namespace {

// A vertex or face record: a fixed selection stays, a dead record is never
// selected.
template <typename Record>
int SelectRecord(Record& record, bool deselect)
{
    // The result tells the caller what to mark. 0 means nothing, both bits mean that the record
    // was changed, and the document bit alone means that a fixed selection was asked to go and
    // stayed: a byte of 3 is still 3 afterwards.
    if (deselect) {
        if (!IsSelected(record))
            return 0;
        if (record.select & kSelectFixed)
            return kSelectDocumentChanged;
        record.select = 0;
        return kSelectRecordChanged | kSelectDocumentChanged;
    }
    // A byte that is already nonzero is left as it is, so selecting again neither alters a fixed
    // selection nor reports a change.
    if (!IsLive(record) || record.select)
        return 0;
    record.select |= kSelected;
    return kSelectRecordChanged | kSelectDocumentChanged;
}

} // namespace

int SelectVertexRecord(MVertex& vertex, bool deselect)
{
    return SelectRecord(vertex, deselect);
}

// The line is not checked here: the caller must pass one below the face's corner count.
// addSelectLine does this itself, and deleteSelectLine through isSelectLine.
int SelectLineRecord(MFace& face, int line, bool deselect)
{
    uint8_t& edge = face.edgeSelect[line];
    if (deselect) {
        if (!edge)
            return 0;
        if (edge & kSelectFixed)
            return kSelectDocumentChanged;
        edge = 0;
        return kSelectRecordChanged | kSelectDocumentChanged;
    }
    if (edge)
        return 0;
    edge |= kSelected;
    return kSelectRecordChanged | kSelectDocumentChanged;
}

int SelectFaceRecord(MFace& face, bool deselect)
{
    return SelectRecord(face, deselect);
}

// False means that there is no such live vertex. One that is selected already gives true, with no
// marks set and the snapshot left alone.
bool MDocument::addSelectVertex(const MSelectVertex& v, bool updateUndo)
{
    MObject* o = getObject(v.object);
    if (!o || v.vertex < 0 || v.vertex >= o->vertexSlots || !IsLive(o->vertices[v.vertex]))
        return false;
    if (SelectVertexRecord(o->vertices[v.vertex], false) == 0)
        return true;
    o->SetSelectionChanged();
    if (updateUndo) {
        // The snapshot is patched at the same slot as the live vertex, after the live record has
        // changed. If no matching entry is found the call still succeeds, but an undo will then
        // not keep this selection. |= leaves a fixed bit in the copy in place.
        if (MObject* entry = SnapshotWithVertices(*this, v.object, o))
            entry->vertices[v.vertex].select |= kSelected;
    }
    selectionChanged = true;
    return true;
}

bool MDocument::deleteSelectVertex(const MSelectVertex& v, bool updateUndo)
{
    MObject* o = getObject(v.object);
    // An index out of range counts as success, since such a vertex is not selected anyway.
    if (!o || v.vertex < 0 || v.vertex >= o->vertexSlots)
        return true;
    const int change = SelectVertexRecord(o->vertices[v.vertex], true);
    // The object and the snapshot follow only a real change of the record, so a fixed vertex that
    // stayed selected stays so in the snapshot too.
    if (change & kSelectRecordChanged) {
        o->SetSelectionChanged();
        if (updateUndo) {
            if (MObject* entry = SnapshotWithVertices(*this, v.object, o))
                entry->vertices[v.vertex].select = 0;
        }
    }
    // Also reached for a fixed vertex, whose own record has not changed.
    if (change & kSelectDocumentChanged)
        selectionChanged = true;
    return true;
}

bool MDocument::isSelectLine(const MSelectLine& l) const
{
    const MObject* o = getObject(l.object);
    return o && l.face >= 0 && l.face < o->faceSlots && l.line >= 0 && l.line < Corners(o->faces[l.face]) &&
           o->faces[l.face].edgeSelect[l.line] != 0;
}

bool MDocument::addSelectLine(const MSelectLine& l, bool updateUndo)
{
    MObject* o = getObject(l.object);
    // The corner count is 0 for a dead face, so the line test refuses it without a separate check.
    if (!o || l.face < 0 || l.face >= o->faceSlots || l.line < 0 || l.line >= Corners(o->faces[l.face]))
        return false;
    if (SelectLineRecord(o->faces[l.face], l.line, false) == 0)
        return true;
    o->SetSelectionChanged();
    if (updateUndo) {
        if (MObject* entry = SnapshotWithFaces(*this, l.object, o))
            entry->faces[l.face].edgeSelect[l.line] |= kSelected;
    }
    selectionChanged = true;
    return true;
}

bool MDocument::deleteSelectLine(const MSelectLine& l, bool updateUndo)
{
    if (!isSelectLine(l))
        return true;
    // isSelectLine has found the object and checked the face and line, so they can be used
    // directly from here on.
    MObject* o = objects[l.object];
    if (SelectLineRecord(o->faces[l.face], l.line, true) & kSelectRecordChanged) {
        o->SetSelectionChanged();
        if (updateUndo) {
            if (MObject* entry = SnapshotWithFaces(*this, l.object, o))
                entry->faces[l.face].edgeSelect[l.line] = 0;
        }
    }
    // An edge that was not selected has returned above, so this is reached for a cleared edge and
    // for a fixed one that stayed.
    selectionChanged = true;
    return true;
}

bool MDocument::isSelectFace(const MSelectFace& f) const
{
    const MObject* o = getObject(f.object);
    return o && f.face >= 0 && f.face < o->faceSlots && IsSelected(o->faces[f.face]);
}

bool MDocument::addSelectFace(const MSelectFace& f, bool updateUndo)
{
    MObject* o = getObject(f.object);
    // The live test has to be made here: SelectFaceRecord gives 0 both for a dead face and for one
    // already selected, and only the second is a success.
    if (!o || f.face < 0 || f.face >= o->faceSlots || !IsLive(o->faces[f.face]))
        return false;
    if (SelectFaceRecord(o->faces[f.face], false) == 0)
        return true;
    o->SetSelectionChanged();
    if (updateUndo) {
        if (MObject* entry = SnapshotWithFaces(*this, f.object, o))
            entry->faces[f.face].select |= kSelected;
    }
    selectionChanged = true;
    return true;
}

bool MDocument::deleteSelectFace(const MSelectFace& f, bool updateUndo)
{
    // Covers a bad index, a dead face and an unselected face alike: nothing is left to do, and no
    // mark is set.
    if (!isSelectFace(f))
        return true;
    MObject* o = objects[f.object];
    if (SelectFaceRecord(o->faces[f.face], true) & kSelectRecordChanged) {
        o->SetSelectionChanged();
        if (updateUndo) {
            if (MObject* entry = SnapshotWithFaces(*this, f.object, o))
                entry->faces[f.face].select = 0;
        }
    }
    selectionChanged = true;
    return true;
}

bool MDocument::isSelectUVVertex(const MSelectUVVertex& uv) const
{
    const MObject* o = getObject(uv.object);
    return o && uv.face >= 0 && uv.face < o->faceSlots && uv.corner >= 0 &&
           uv.corner < Corners(o->faces[uv.face]) && (o->faces[uv.face].uvSelect & (1u << uv.corner));
}

// UV corners are held as bits of one byte per face and have no fixed state, so adding and deleting
// work on the bit directly and not through the record helpers.
bool MDocument::addSelectUVVertex(const MSelectUVVertex& uv, bool updateUndo)
{
    MObject* o = getObject(uv.object);
    if (!o || uv.face < 0 || uv.face >= o->faceSlots || uv.corner < 0 || uv.corner >= Corners(o->faces[uv.face]))
        return false;
    // Corner 2 gives bit value 4; the corner test above keeps the shift at 3 or less.
    const uint8_t bit = uint8_t(1u << uv.corner);
    MFace& record = o->faces[uv.face];
    if (record.uvSelect & bit)
        return true;
    // UV bits do not mark the object, but they are an edit of it.
    record.uvSelect |= bit;
    o->RaiseChangeCount();
    if (updateUndo) {
        if (MObject* entry = SnapshotWithFaces(*this, uv.object, o))
            entry->faces[uv.face].uvSelect |= bit;
    }
    selectionChanged = true;
    return true;
}

bool MDocument::deleteSelectUVVertex(const MSelectUVVertex& uv, bool updateUndo)
{
    if (!isSelectUVVertex(uv))
        return true;
    MObject* o = objects[uv.object];
    const uint8_t bit = uint8_t(1u << uv.corner);
    // Clears the one bit and keeps the other corners: for corner 1 the mask is 0xFD.
    o->faces[uv.face].uvSelect &= uint8_t(~bit);
    o->RaiseChangeCount();
    if (updateUndo) {
        if (MObject* entry = SnapshotWithFaces(*this, uv.object, o))
            entry->faces[uv.face].uvSelect &= uint8_t(~bit);
    }
    selectionChanged = true;
    return true;
}

// --- selection memory ------------------------------------------------------------

bool MDocument::storeSelect(int slot)
{
    if (slot < 0 || slot >= kSelectMemorySlots)
        return false;
    const int vertexCount = countSelectVertex();
    const int faceCount = countSelectFace();
    // An empty selection is refused before the slot is touched, so what was stored there earlier
    // is kept. Selected edges and UV corners are not stored and do not count here.
    if (vertexCount == 0 && faceCount == 0)
        return false;

    // An entry that cannot be appended is left out.
    MVector<MSelectID>& vertexMemory = selectVertexMemory[slot];
    vertexMemory.SetCount(0);
    vertexMemory.Reserve(vertexCount);
    for (MSelectVertexIterator it(this); !it.IsEnd(); it.Advance()) {
        const MSelectVertex v = it.Get();
        const MObject* o = objects[v.object];
        // Uids are stored rather than slots, because compaction and edits move slots. They are
        // held as int and cast back to uint32_t on restoring, which gives the same value again.
        vertexMemory.Add({int(o->uid), int(o->vertices[v.vertex].uid)});
    }
    MVector<MSelectID>& faceMemory = selectFaceMemory[slot];
    // Emptied even when no face is selected, or a later restore would bring back the faces of an
    // older selection along with the new vertices.
    faceMemory.SetCount(0);
    if (faceCount > 0) {
        faceMemory.Reserve(faceCount);
        for (MSelectFaceIterator it(this); !it.IsEnd(); it.Advance()) {
            const MSelectFace f = it.Get();
            const MObject* o = objects[f.object];
            faceMemory.Add({int(o->uid), int(o->faces[f.face].uid)});
        }
    }
    return true;
}

// Adds the stored elements to the present selection without clearing it first. Entries whose
// object or element is gone are skipped, and the result is true even if none was found; false is
// for a bad or empty slot.
bool MDocument::restoreSelect(int slot)
{
    if (slot < 0 || slot >= kSelectMemorySlots)
        return false;
    const MVector<MSelectID>& vertexMemory = selectVertexMemory[slot];
    const MVector<MSelectID>& faceMemory = selectFaceMemory[slot];
    if (vertexMemory.GetCount() == 0 && faceMemory.GetCount() == 0)
        return false;
    if (objectCount == 0)
        return true;

    // The hint follows the previous entry, so entries stored in list order
    // are found where the last one left off.
    StoredSelectionFinder finder(*this);
    int hintObject = 0, hintElement = 0;
    for (const MSelectID& id : vertexMemory) {
        const int object = finder.FindObject(uint32_t(id.objectUid), hintObject);
        if (object < 0)
            continue;
        const int vertex = finder.FindVertex(object, uint32_t(id.elementUid), hintElement);
        if (vertex < 0)
            continue;
        // The snapshot is updated with each element, so an undo keeps the restored selection. Only
        // select bytes change, so the finder's indexes stay valid through the loop.
        addSelectVertex({object, vertex}, true);
        hintObject = object;
        // Starting one past the last hit tells apart records that share a uid: with uid 7 in slots
        // 2 and 9 and both stored, the first entry gives 2, and the second searches from 3 and
        // gives 9. When the object changes the old hint may be too high, and the search then wraps
        // round.
        hintElement = vertex + 1;
    }
    // Face slots have nothing to do with the vertex slots just walked, so the hints start again
    // from the front.
    hintObject = 0;
    hintElement = 0;
    for (const MSelectID& id : faceMemory) {
        const int object = finder.FindObject(uint32_t(id.objectUid), hintObject);
        if (object < 0)
            continue;
        const int face = finder.FindFace(object, uint32_t(id.elementUid), hintElement);
        if (face < 0)
            continue;
        addSelectFace({object, face}, true);
        hintObject = object;
        hintElement = face + 1;
    }
    return true;
}

// --- walks -----------------------------------------------------------------------

namespace {

bool PassesObjectFilter(const MObject* o, int filter)
{
    // Each filter bit adds a condition, so a filter of 0 lets every object through, while an empty
    // slot never passes.
    return o && (!(filter & kIterateVisible) || o->visible != 0) && (!(filter & kIterateUnlocked) || !o->lock);
}

// With the current-only bit just one slot can pass: the next index is that
// slot when the walk has not passed it, else the end.
int NextCandidate(int index, int filter, int current, int count)
{
    // With current 3 and count 5, a walk at -1 steps to 0 and jumps to 3; its next step reaches 4,
    // which is past current, and so ends at 5. With current at -1 no slot passes and the walk ends
    // at once.
    ++index;
    if (filter & kIterateCurrent)
        index = index <= current ? current : count;
    return std::min(index, count);
}

} // namespace

MObjectIterator::MObjectIterator(MDocument* doc, int filterBits) : document(doc), index(-1), filter(filterBits)
{
    // The index starts before the first slot, so that this step lands on the first object that
    // passes, or on the end of an empty list.
    Advance();
}

void MObjectIterator::Rewind()
{
    index = -1;
    Advance();
}

void MObjectIterator::Advance()
{
    const int count = document->objectCount;
    // The loop leaves index at count when nothing more passes, which is what IsEnd tests. A
    // further call then does nothing. The count is read afresh on each call, so objects added
    // during a walk are reached.
    while (index < count) {
        index = NextCandidate(index, filter, document->currentObject, count);
        if (index < count && PassesObjectFilter(document->objects[index], filter))
            return;
    }
}

bool MObjectIterator::IsEnd() const
{
    return index >= document->objectCount;
}

MObject* MObjectIterator::GetObject() const
{
    return IsEnd() ? nullptr : document->objects[index];
}

MTempObjectIterator::MTempObjectIterator(MDocument* doc, int filterBits)
    : document(doc), index(-1), filter(filterBits)
{
    Advance();
}

void MTempObjectIterator::Rewind()
{
    index = -1;
    Advance();
}

void MTempObjectIterator::Advance()
{
    // Either of the two bits asks for both tests here, so a temporary object must then be visible
    // and unlocked. The current-only bit has no effect on this walk.
    const int need = (filter & (kIterateVisible | kIterateUnlocked)) ? kIterateVisible | kIterateUnlocked : 0;
    const int count = document->tempObjects.GetCount();
    while (index < count) {
        ++index;
        if (index < count && PassesObjectFilter(document->tempObjects[index], need))
            return;
    }
}

bool MTempObjectIterator::IsEnd() const
{
    return index >= document->tempObjects.GetCount();
}

MObject* MTempObjectIterator::GetObject() const
{
    return IsEnd() ? nullptr : document->tempObjects[index];
}

MMaterialIterator::MMaterialIterator(MDocument* doc, int filterBits) : document(doc), index(-1), filter(filterBits)
{
    Advance();
}

void MMaterialIterator::Rewind()
{
    index = -1;
    Advance();
}

// Returns the material it stops on, or null at the end. Of the filter only the current-only bit is
// used.
MMaterial* MMaterialIterator::Advance()
{
    const int count = document->materialCount;
    while (index < count) {
        index = NextCandidate(index, filter, document->currentMaterial, count);
        if (index >= count)
            break;
        // getMaterial gives null for an empty slot and for a material whose state is not above 0,
        // so the walk steps over both.
        if (MMaterial* material = document->getMaterial(index, false))
            return material;
    }
    return nullptr;
}

bool MMaterialIterator::IsEnd() const
{
    return index >= document->materialCount;
}

MMaterial* MMaterialIterator::GetMaterial() const
{
    return IsEnd() ? nullptr : document->materials[index];
}

MSelectVertexIterator::MSelectVertexIterator(const MDocument* doc, int objectIndex) : document(doc)
{
    // The range is fixed here and kept for later calls to Rewind, which starts again at the first
    // object of the same range.
    ObjectRange(*doc, objectIndex, firstObject, endObject);
    Rewind();
}

void MSelectVertexIterator::Rewind()
{
    object = firstObject;
    vertex = 0;
    SeekSelected<NextSelectedVertex>(*document, endObject, object, vertex);
}

void MSelectVertexIterator::Advance()
{
    // Stepping on from the end would push vertex past 0 and run a needless search, so a finished
    // walk stays as it is.
    if (IsEnd())
        return;
    // The walk goes by slot and reads the select bytes as it gets there. The current vertex can
    // thus be deselected before this call without losing the place, and a later one selected
    // meanwhile will be visited.
    ++vertex;
    SeekSelected<NextSelectedVertex>(*document, endObject, object, vertex);
}

bool MSelectVertexIterator::IsEnd() const
{
    // An empty range has both ends at 0, so this holds right after construction.
    return object >= endObject;
}

MSelectVertex MSelectVertexIterator::Get() const
{
    return IsEnd() ? MSelectVertex{-1, -1} : MSelectVertex{object, vertex};
}

MSelectFaceIterator::MSelectFaceIterator(const MDocument* doc, int objectIndex) : document(doc)
{
    ObjectRange(*doc, objectIndex, firstObject, endObject);
    Rewind();
}

void MSelectFaceIterator::Rewind()
{
    object = firstObject;
    face = 0;
    SeekSelected<NextSelectedFace>(*document, endObject, object, face);
}

void MSelectFaceIterator::Advance()
{
    if (IsEnd())
        return;
    // Moving one slot on first is what gets the walk past the current face, as the search accepts
    // the slot it starts from.
    ++face;
    SeekSelected<NextSelectedFace>(*document, endObject, object, face);
}

bool MSelectFaceIterator::IsEnd() const
{
    return object >= endObject;
}

MSelectFace MSelectFaceIterator::Get() const
{
    // {-1, -1} is also what getSelectFace returns when there is no such face, and addSelectFace
    // and isSelectFace refuse its negative face index.
    return IsEnd() ? MSelectFace{-1, -1} : MSelectFace{object, face};
}
