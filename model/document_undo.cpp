// The document's undo operations. Every level is a whole-document snapshot:
// an edit pushes the current snapshot (the state before it) onto the undo
// stack and takes a new one; undo and redo rebuild the document from a
// level. A restore builds everything before it touches the document, and the
// stacks move only once it succeeded, so a shortage leaves both as they were.
#include <cstdint>
#include <memory>

#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

// Records per task of the selection's copy into the snapshot; an object of
// fewer than two tasks' worth is done on the calling thread.
constexpr int kSlotsPerTask = 65536;

// Uids are unsigned 32-bit, so -1 can stand for none.
int64_t UidOf(const MObject* object)
{
    return object ? int64_t(object->uid) : -1;
}

int64_t UidOf(const MMaterial* material)
{
    return material ? int64_t(material->uid) : -1;
}

// After a restore: the object and material that were current stay current
// when they still exist, else the first there is.
void SelectRemembered(MDocument& doc, int64_t objectUid, int64_t materialUid)
{
    doc.currentObject = -1;
    int first = -1;
    for (int i = 0; i < doc.objectCount; ++i) {
        const MObject* object = doc.objects[i];
        if (!object)
            continue;
        if (first < 0)
            first = i;
        if (int64_t(object->uid) == objectUid) {
            doc.currentObject = i;
            break;
        }
    }
    if (doc.currentObject < 0)
        doc.currentObject = first;

    doc.currentMaterial = -1;
    for (int i = 0; i < doc.materialCount; ++i) {
        if (doc.isValidMaterial(i) && int64_t(doc.materials[i]->uid) == materialUid) {
            doc.currentMaterial = i;
            return;
        }
    }
    for (int i = 0; i < doc.materialCount; ++i) {
        if (doc.isValidMaterial(i)) {
            doc.currentMaterial = i;
            return;
        }
    }
}

} // namespace

MUndoObject* MDocument::CreateUndoObject(const std::wstring& name)
{
    std::unique_ptr<MUndoObject> level(new MUndoObject);
    level->name = name;
    // The snapshot of the document before the step, which the new level
    // follows: the arrays the step left alone are held by both.
    const MUndoObject* before = undoBuffer ? undoBuffer->GetCurrent() : nullptr;
    bool built = level->objects.Reserve(objectCount);
    for (int i = 0; built && i < objectCount; ++i) {
        // Objects lie apart in memory: a document of many small ones waited
        // on memory for each, so the ones a few places on are fetched while
        // this one is copied.
        if (i + 4 < objectCount && objects[i + 4]) {
            const char* ahead = reinterpret_cast<const char*>(objects[i + 4]);
            for (size_t b = 0; b < sizeof(MObject); b += 64)
                __builtin_prefetch(ahead + b);
        }
        if (!objects[i]) {
            built = level->AddObjectClone(nullptr);
            continue;
        }
        MObject* previous = before ? before->GetObjectClone(i) : nullptr;
        if (previous && previous->uid != objects[i]->uid)
            previous = nullptr;
        MObject* clone = objects[i]->CloneSharing(previous);
        if (!clone) {
            built = false;
            break;
        }
        clone->uid = objects[i]->uid;
        if (!level->AddObjectClone(clone)) {
            MUndoObject::DeleteClone(clone);
            built = false;
        }
    }
    built = built && level->SetMaterial(materials, materialCount);
    if (built && blobs) {
        MBlobObject* copy = blobs->Clone();
        if (copy)
            level->SetBlob(copy);
        else
            built = false;
    }
    if (!built) {
        DebugPrint(L"MDocument::CreateUndoObject() : not enough memory.", 1);
        return nullptr;
    }
    return level.release();
}

bool MDocument::RestoreUndoObject(const MUndoObject* s)
{
    if (!s)
        return false;

    // When the list holds the snapshot's objects in its order, an object of
    // as many slots with the same corners and uids takes the snapshot's
    // records in its own arrays: after a move, a paint or a new selection a
    // restore builds nothing and faults in no fresh memory.
    const int entries = s->objects.GetCount();
    int listed = 0;
    bool sameList = true;
    for (int i = 0; sameList && i < entries; ++i) {
        if (const MObject* source = s->objects[i]) {
            sameList = listed < objectCount && objects[listed] && objects[listed]->uid == source->uid;
            ++listed;
        }
    }
    sameList = sameList && listed == objectCount;

    // Everything else is built first, the two arrays included, so that
    // nothing can fail once the document's own content is gone.
    MPtVector<MObject> built;
    if (!built.Reserve(entries))
        return false;
    for (int k = 0, i = 0; i < entries; ++i) {
        const MObject* source = s->objects[i];
        if (!source)
            continue;
        MObject* target = sameList ? objects[k++] : nullptr;
        if (target && target->CanRefillFrom(*source)) {
            // A map that is to be rebuilt is rebuilt now, as a clone's would be.
            if ((target->vertexUIDMapDirty && !target->RebuildVertexUIDMap()) ||
                (target->faceUIDMapDirty && !target->RebuildFaceUIDMap()))
                return false;
            if (!built.Add(nullptr))
                return false;
            continue;
        }
        std::unique_ptr<MObject> copy(source->Clone());
        if (!copy || !copy->RebuildVertexUIDMap() || !copy->RebuildFaceUIDMap() || !copy->RebuildFaceLists())
            return false;
        copy->uid = source->uid;
        if (!built.Add(copy.get()))
            return false;
        copy.release();
    }
    const int objectTotal = built.GetCount();
    MObject** objectArray = nullptr;
    if (!sameList && objectTotal > 0) {
        objectArray = static_cast<MObject**>(Alloc(size_t(objectTotal) * sizeof(MObject*)));
        if (!objectArray)
            return false;
    }

    MPtVector<MMaterial> materialCopies;
    const int materialTotal = s->materials.GetCount();
    MMaterial** materialArray = nullptr;
    bool ready = materialCopies.Reserve(materialTotal);
    for (int i = 0; ready && i < materialTotal; ++i) {
        const MMaterial* source = s->materials[i];
        std::unique_ptr<MMaterial> copy(source ? MMaterial::Clone(source) : nullptr);
        if (copy)
            copy->uid = source->uid;
        if ((source && !copy) || !materialCopies.Add(copy.get())) {
            ready = false;
            break;
        }
        copy.release();
    }
    if (ready && materialTotal > 0) {
        materialArray = static_cast<MMaterial**>(Alloc(size_t(materialTotal) * sizeof(MMaterial*)));
        ready = materialArray != nullptr;
    }
    MBlobObject* blobCopy = nullptr;
    if (ready) {
        blobCopy = s->blobs ? s->blobs->Clone() : new MBlobObject;
        ready = blobCopy != nullptr;
    }
    if (!ready) {
        HeapFreeBytes(materialArray);
        HeapFreeBytes(objectArray);
        return false;
    }

    if (sameList) {
        for (int k = 0, i = 0; i < entries; ++i) {
            const MObject* source = s->objects[i];
            if (!source)
                continue;
            if (MObject* object = built[k]) {
                built[k] = nullptr;
                replaceObject(k, object);
            } else {
                objects[k]->RefillFrom(*source);
            }
            objects[k++]->depth = source->depth;
        }
    } else {
        clearObject();
        // addObject finds room in the prepared array and cannot fail.
        objects = objectArray;
        objectCapacity = objectTotal;
        for (int k = 0, i = 0; i < entries; ++i) {
            const MObject* source = s->objects[i];
            if (!source)
                continue;
            MObject* object = built[k];
            built[k++] = nullptr;
            addObject(object, nullptr, false);
            object->depth = source->depth;
        }
    }
    clearMaterial();
    delete blobs;

    materials = materialArray;
    materialCount = materialTotal;
    for (int i = 0; i < materialTotal; ++i) {
        MMaterial* material = materialCopies[i];
        materialCopies[i] = nullptr;
        materials[i] = material;
        if (material) {
            material->state = 1;
            material->document = this;
        }
    }
    blobs = blobCopy;
    objectListChanged = true;
    materialListChanged = true;
    return true;
}

void MDocument::ResetUndo()
{
    undoBuffer->ClearAll();
    undoBuffer->SetCurrent(CreateUndoObject(L""));
}

bool MDocument::UpdateUndo(const std::wstring& name)
{
    uint64_t estimate = 0;
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i])
            estimate += objects[i]->GetMemorySize();
    }
    for (int i = 0; i < materialCount; ++i) {
        if (isValidMaterial(i))
            estimate += MMaterial::kMemorySize;
    }
    // The document changed whether or not the step can be recorded, so the
    // count that asks for a save grows either way.
    ++editCount;

    undoBuffer->ClearRedo();
    // Only the levels that fit beside a snapshot of the present document.
    undoBuffer->TrimToSize(estimate);
    MUndoObject* level = CreateUndoObject(name);
    if (!level) {
        undoBuffer->TrimToSize(undoBuffer->GetMaxSize());
        level = CreateUndoObject(name);
    }
    if (!level) {
        // Shown, not quiet: the user has just lost the undo history.
        DebugPrint(L"MDocument::UpdateUndo() : not enough memory.", 0);
        // The current snapshot still holds the state before the edit; kept,
        // the next step would push it and one undo would take back two
        // edits. Its memory may be what a fresh snapshot needs.
        undoBuffer->SetCurrent(nullptr);
        undoBuffer->SetCurrent(CreateUndoObject(name));
        return false;
    }
    undoBuffer->PushUndo(level);
    return true;
}

bool MDocument::RefreshUndoObject(MUndoObject& level)
{
    if (level.objects.GetCount() != objectCount)
        return false;
    for (int i = 0; i < objectCount; ++i) {
        if (!objects[i] != !level.objects[i] || (objects[i] && objects[i]->uid != level.objects[i]->uid))
            return false;
    }
    level.ClearMaterial();
    level.size = MUndoObject::kBaseSize;
    for (int i = 0; i < objectCount; ++i) {
        MObject*& clone = level.objects[i];
        if (!objects[i] || objects[i]->RefreshClone(*clone)) {
            if (clone)
                level.size += clone->GetMemorySize();
            continue;
        }
        MObject* fresh = objects[i]->Clone();
        if (!fresh)
            return false;
        fresh->uid = objects[i]->uid;
        MUndoObject::DeleteClone(clone);
        clone = fresh;
        level.size += clone->GetMemorySize();
    }
    if (!level.SetMaterial(materials, materialCount))
        return false;
    MBlobObject* copy = nullptr;
    if (blobs && !(copy = blobs->Clone()))
        return false;
    delete level.blobs;
    level.blobs = copy;
    level.TakeNewSerial();
    return true;
}

void MDocument::UpdateCurrentUndo(bool selectionOnly)
{
    MUndoObject* current = undoBuffer->GetCurrent();
    if (!selectionOnly) {
        // The current level is refilled in the memory it holds: a save
        // takes a snapshot of a document that is mostly as it was.
        if (current && RefreshUndoObject(*current))
            return;
        const std::wstring name = current ? current->name : std::wstring();
        undoBuffer->SetCurrent(nullptr);
        undoBuffer->SetCurrent(CreateUndoObject(name));
        return;
    }
    if (!current)
        return;
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i])
            UpdateCurrentUndoSelection(i);
    }
}

void MDocument::UpdateCurrentUndoSelection(int objectIndex)
{
    const MUndoObject* current = undoBuffer->GetCurrent();
    if (!current)
        return;
    const MObject* object = getObject(objectIndex);
    if (!object)
        return;
    MObject* entry = current->GetObjectClone(objectIndex);
    if (!entry || entry->uid != object->uid) {
        entry = nullptr;
        for (MObject* clone : current->objects) {
            if (clone && clone->uid == object->uid) {
                entry = clone;
                break;
            }
        }
    }
    if (!entry || object->visible == 0 || object->lock)
        return;

    // Written only where they differ: most records are equal, and a store
    // would make the snapshot's whole line go back to memory.
    if (entry->vertexSlots == object->vertexSlots) {
        const MVertex* from = object->vertices.GetItems();
        // A shared array is copied only when a record differs.
        if (entry->vertices.IsShared()) {
            const MVertex* held = entry->vertices.GetItems();
            const bool differs = JoinOverRanges(object->vertexSlots, kSlotsPerTask, [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    if (held[i].select != from[i].select)
                        return 1;
                return 0;
            });
            if (differs && !entry->vertices.Unshare()) {
                DebugPrint(L"MDocument::UpdateCurrentUndoSelection() : not enough memory.", 1);
                return;
            }
        }
        MVertex* to = entry->vertices.GetItems();
        RunOverRanges(object->vertexSlots, kSlotsPerTask, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                if (to[i].select != from[i].select)
                    to[i].select = from[i].select;
        });
    } else {
        OutputDebugStringW(L"MDocument::UpdateCurrentUndoSelection() : Different number of vertices.\r\n");
    }
    if (entry->faceSlots == object->faceSlots) {
        const MFace* fromFaces = object->faces.GetItems();
        auto same = [](const MFace& to, const MFace& from) {
            return to.select == from.select && to.uvSelect == from.uvSelect && to.edgeSelect[0] == from.edgeSelect[0] &&
                   to.edgeSelect[1] == from.edgeSelect[1] && to.edgeSelect[2] == from.edgeSelect[2] &&
                   to.edgeSelect[3] == from.edgeSelect[3];
        };
        if (entry->faces.IsShared()) {
            const MFace* held = entry->faces.GetItems();
            const bool differs = JoinOverRanges(object->faceSlots, kSlotsPerTask, [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    if (!same(held[i], fromFaces[i]))
                        return 1;
                return 0;
            });
            if (differs && !entry->faces.Unshare()) {
                DebugPrint(L"MDocument::UpdateCurrentUndoSelection() : not enough memory.", 1);
                return;
            }
        }
        MFace* toFaces = entry->faces.GetItems();
        RunOverRanges(object->faceSlots, kSlotsPerTask, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                MFace& to = toFaces[i];
                const MFace& from = fromFaces[i];
                if (same(to, from))
                    continue;
                to.select = from.select;
                to.uvSelect = from.uvSelect;
                for (int e = 0; e < 4; ++e)
                    to.edgeSelect[e] = from.edgeSelect[e];
            }
        });
    } else {
        OutputDebugStringW(L"MDocument::UpdateCurrentUndoSelection() : Different number of faces.\r\n");
    }
}

bool MDocument::Undo()
{
    if (!undoBuffer->HasUndo())
        return false;
    // The selection as it is now goes with the state that becomes redoable.
    UpdateCurrentUndo(true);
    const int64_t objectUid = UidOf(getCurrentObject());
    const int64_t materialUid = UidOf(getCurrentMaterial());
    // Restored before the stacks move: a restore that fails must leave the
    // current snapshot matching the document. A shortage on the way may drop
    // old levels, never the newest one.
    if (!RestoreUndoObject(undoBuffer->GetUndo(0))) {
        DebugPrint(L"MDocument::Undo() : not enough memory.", 1);
        return false;
    }
    undoBuffer->PopUndo();
    SelectRemembered(*this, objectUid, materialUid);
    --editCount;
    return true;
}

bool MDocument::Redo()
{
    if (!undoBuffer->HasRedo())
        return false;
    const int64_t objectUid = UidOf(getCurrentObject());
    const int64_t materialUid = UidOf(getCurrentMaterial());
    if (!RestoreUndoObject(undoBuffer->GetRedo(0))) {
        DebugPrint(L"MDocument::Redo() : not enough memory.", 1);
        return false;
    }
    undoBuffer->PopRedo();
    SelectRemembered(*this, objectUid, materialUid);
    ++editCount;
    return true;
}
