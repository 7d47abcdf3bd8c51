#include "model/undo_buffer.h"

#include <algorithm>
#include <atomic>

#include "model/blob.h"
#include "model/material.h"
#include "model/object.h"
#include "settings/settings_record.h"

namespace {

std::atomic<uint64_t> nextSerial{1};

} // namespace

MUndoObject::MUndoObject() : serial(nextSerial++) {}

void MUndoObject::TakeNewSerial()
{
    serial = nextSerial++;
}

MUndoObject::~MUndoObject()
{
    for (MObject*& clone : objects) {
        DeleteClone(clone);
        clone = nullptr;
    }
    delete blobs;
}

void MUndoObject::DeleteClone(MObject* clone)
{
    // A snapshot never builds its face lists, so their array goes without
    // the walk that frees them: on a big mesh the walk faulted in pages that
    // nothing had touched. Its records go where the next snapshot's copy
    // finds them.
    if (clone) {
        clone->faceLists.SetCount(0);
        clone->vertices.FreeToReuse();
        clone->faces.FreeToReuse();
    }
    delete clone;
}

bool MUndoObject::AddObjectClone(MObject* clone)
{
    if (!objects.Add(clone))
        return false;
    if (clone)
        size += clone->GetMemorySize();
    return true;
}

MObject* MUndoObject::GetObjectClone(int i) const
{
    if (i < 0 || i >= objects.GetCount())
        return nullptr;
    return objects[i];
}

void MUndoObject::SetBlob(MBlobObject* list)
{
    delete blobs;
    blobs = list ? list : new MBlobObject;
}

void MUndoObject::ClearMaterial()
{
    for (const MMaterial* material : materials) {
        if (material)
            size -= MMaterial::kMemorySize;
    }
    materials.Clear();
}

bool MUndoObject::SetMaterial(MMaterial* const* list, int count)
{
    ClearMaterial();
    if (count <= 0)
        return true;
    if (!list || !materials.Reserve(count))
        return false;
    for (int i = 0; i < count; ++i) {
        MMaterial* copy = nullptr;
        if (list[i]) {
            copy = MMaterial::Clone(list[i]);
            if (!copy)
                return false;
            copy->uid = list[i]->uid;
        }
        if (!materials.Add(copy)) {
            delete copy;
            return false;
        }
        if (copy)
            size += MMaterial::kMemorySize;
    }
    return true;
}

MUndoBuffer::MUndoBuffer()
{
    SetMaxLevel(kDefaultMaxLevel);
}

MUndoBuffer::~MUndoBuffer()
{
    ClearAll();
}

bool MUndoBuffer::SetMaxLevel(int levels)
{
    if (levels < 1)
        return false;
    if (levels > undo.GetCount() || levels > redo.GetCount()) {
        // Grow both before touching a level, so a shortage changes nothing
        // that counts: slots past maxLevel are empty and never read.
        for (MVector<MUndoObject*>* stack : {&undo, &redo}) {
            const int old = stack->GetCount();
            if (levels > old) {
                if (!stack->SetCount(levels))
                    return false;
                std::fill(stack->begin() + old, stack->end(), nullptr);
            }
        }
    }
    for (int i = levels; i < maxLevel; ++i) {
        delete undo[i];
        undo[i] = nullptr;
        delete redo[i];
        redo[i] = nullptr;
    }
    maxLevel = levels;
    // Shrinking the buffers is only an economy; if it fails the spare slots
    // stay empty.
    undo.SetCount(levels);
    redo.SetCount(levels);
    return true;
}

void MUndoBuffer::SetMaxSize(uint64_t bytes)
{
    const uint64_t megabytes = uint64_t(std::max(gIniInfo.PhysicalMemoryMB, 0));
    if (megabytes > 0) {
        const uint64_t cap = std::min<uint64_t>(megabytes, 2047) * 1048576 / 3;
        bytes = std::min(bytes, cap);
    }
    maxSize = bytes;
    TrimToSize(0);
}

int MUndoBuffer::GetUndoCount() const
{
    for (int i = 0; i < maxLevel; ++i) {
        if (!undo[i])
            return i;
    }
    return maxLevel;
}

MUndoObject* MUndoBuffer::GetUndo(int i) const
{
    return i >= 0 && i < maxLevel ? undo[i] : nullptr;
}

MUndoObject* MUndoBuffer::GetRedo(int i) const
{
    return i >= 0 && i < maxLevel ? redo[i] : nullptr;
}

void MUndoBuffer::ClearRedo()
{
    for (int i = 0; i < maxLevel; ++i) {
        delete redo[i];
        redo[i] = nullptr;
    }
}

void MUndoBuffer::ClearAll()
{
    for (int i = 0; i < maxLevel; ++i) {
        delete undo[i];
        undo[i] = nullptr;
    }
    ClearRedo();
    SetCurrent(nullptr);
}

bool MUndoBuffer::DeleteOldest()
{
    const int n = GetUndoCount();
    if (n == 0)
        return false;
    delete undo[n - 1];
    undo[n - 1] = nullptr;
    return true;
}

void MUndoBuffer::TrimToSize(uint64_t used)
{
    uint64_t total = used;
    for (int i = 0; i < maxLevel; ++i) {
        if (!undo[i]) {
            total = maxSize;
        } else if (total < maxSize) {
            total += undo[i]->size;
        } else {
            delete undo[i];
            undo[i] = nullptr;
        }
    }
}

// Puts s on top of the stack; the oldest level falls off when it is full.
void MUndoBuffer::PushFront(MVector<MUndoObject*>& stack, int levels, MUndoObject* s)
{
    if (levels == 0) {
        delete s;
        return;
    }
    delete stack[levels - 1];
    for (int i = levels - 1; i > 0; --i)
        stack[i] = stack[i - 1];
    stack[0] = s;
}

MUndoObject* MUndoBuffer::PopFront(MVector<MUndoObject*>& stack, int levels)
{
    MUndoObject* top = stack[0];
    for (int i = 0; i + 1 < levels; ++i)
        stack[i] = stack[i + 1];
    stack[levels - 1] = nullptr;
    return top;
}

void MUndoBuffer::PushUndo(MUndoObject* s)
{
    ClearRedo();
    // Without a current snapshot there is no state before the edit to keep,
    // and pushing nothing would leave a gap at the top of the stack.
    if (current)
        PushFront(undo, maxLevel, current);
    TrimToSize(0);
    current = s;
}

void MUndoBuffer::SetCurrent(MUndoObject* s)
{
    if (s == current)
        return;
    delete current;
    current = s;
}

MUndoObject* MUndoBuffer::PopUndo()
{
    if (!HasUndo())
        return nullptr;
    if (current)
        PushFront(redo, maxLevel, current);
    current = PopFront(undo, maxLevel);
    return current;
}

MUndoObject* MUndoBuffer::PopRedo()
{
    if (!HasRedo())
        return nullptr;
    if (current)
        PushFront(undo, maxLevel, current);
    current = PopFront(redo, maxLevel);
    return current;
}
