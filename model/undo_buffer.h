#pragma once
// Undo by whole-document snapshots. MUndoObject is one level: copies of the
// document's objects, materials and metaball list. MUndoBuffer holds the undo
// and redo stacks and the current snapshot, which mirrors the document as it
// is now; the stacks are bounded by a number of levels and by an estimated
// byte budget, and the document drops the oldest level whenever an
// allocation of the model fails.
#include <cstdint>
#include <string>

#include "foundation/mvector.h"

class MBlobObject;
class MMaterial;
class MObject;

class MUndoObject {
public:
    // The estimate of a level without any object or material.
    static constexpr uint64_t kBaseSize = 112;

    // Out of line: the lists delete their entries, which needs their types.
    MUndoObject();
    MUndoObject(const MUndoObject&) = delete;
    MUndoObject& operator=(const MUndoObject&) = delete;
    ~MUndoObject();

    // Appends a clone (MObject::Clone, face lists never built), or an empty
    // entry for null, and adds its estimate to size; false when the list
    // cannot grow, the caller then still owning the clone.
    bool AddObjectClone(MObject* clone);
    // Deletes a clone of a level.
    static void DeleteClone(MObject* clone);
    // Null outside the list and for an empty entry.
    MObject* GetObjectClone(int i) const;
    // Deletes the held list and takes over blobs, or a new empty list for
    // null.
    void SetBlob(MBlobObject* blobs);
    // Deletes the material copies and takes their estimate off size.
    void ClearMaterial();
    // Replaces the copies by copies of the count entries of list (null
    // entries stay empty), each with the uid of its source. False as soon as
    // a copy cannot be made; the copies made so far stay.
    bool SetMaterial(MMaterial* const* list, int count);
    // A level refilled with another state stands for a new one: it takes the
    // next serial.
    void TakeNewSerial();

    // Distinct for every level made in the run, so that a level can be
    // recognised after others were freed (the window's save point).
    uint64_t serial;
    // Estimated bytes of the level.
    uint64_t size = kBaseSize;
    // Caption of the step; empty for a new or freshly loaded document.
    std::wstring name;
    // One entry per slot of the document's object list, empty slots kept.
    MPtVector<MObject> objects;
    // One entry per slot of the material list, each copy with its source's uid.
    MPtVector<MMaterial> materials;
    MBlobObject* blobs = nullptr;
};

class MUndoBuffer {
public:
    static constexpr int kDefaultMaxLevel = 100;
    static constexpr uint64_t kDefaultMaxSize = 0x400000;

    MUndoBuffer();
    MUndoBuffer(const MUndoBuffer&) = delete;
    MUndoBuffer& operator=(const MUndoBuffer&) = delete;
    ~MUndoBuffer();

    // Shrinking deletes the oldest levels. False, and nothing changed, for
    // levels below 1 or when the stacks cannot grow.
    bool SetMaxLevel(int levels);
    // Bounded by a third of the machine's memory (at most 2047 MB of it),
    // then trims the undo stack to the budget.
    void SetMaxSize(uint64_t bytes);
    int GetMaxLevel() const { return maxLevel; }
    uint64_t GetMaxSize() const { return maxSize; }

    // Filled undo levels; they fill the stack from slot 0 without gaps.
    int GetUndoCount() const;
    bool HasUndo() const { return GetUndo(0) != nullptr; }
    bool HasRedo() const { return GetRedo(0) != nullptr; }
    // Slot 0 is the newest; null for an empty slot or i outside the stack.
    MUndoObject* GetUndo(int i) const;
    MUndoObject* GetRedo(int i) const;
    MUndoObject* GetCurrent() const { return current; }

    // Deletes every level and the current snapshot.
    void ClearAll();
    void ClearRedo();
    // Deletes the oldest undo level; false when there is none.
    bool DeleteOldest();
    // Keeps the newest undo levels while the running total, starting at used,
    // is below the budget before each; the kept ones may exceed it by one
    // level. Redo levels and the current snapshot are never trimmed.
    void TrimToSize(uint64_t used);

    // The current snapshot becomes the newest undo level and s the current
    // one; the redo stack is discarded.
    void PushUndo(MUndoObject* s);
    // Replaces (and deletes) the current snapshot.
    void SetCurrent(MUndoObject* s);
    // One step back: the current snapshot goes onto the redo stack and the
    // newest undo level becomes current and is returned; null without one.
    MUndoObject* PopUndo();
    // The mirror image of PopUndo.
    MUndoObject* PopRedo();

private:
    static void PushFront(MVector<MUndoObject*>& stack, int levels, MUndoObject* s);
    static MUndoObject* PopFront(MVector<MUndoObject*>& stack, int levels);

    int maxLevel = 0;
    uint64_t maxSize = kDefaultMaxSize;
    // Null only until the document has taken its first snapshot, or when
    // memory was too short for one.
    MUndoObject* current = nullptr;
    // At least maxLevel slots each; slots maxLevel and beyond stay empty.
    MVector<MUndoObject*> undo;
    MVector<MUndoObject*> redo;
};
