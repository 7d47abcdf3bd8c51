/*
 * Collects vertices in the slots beyond the object's used ones and makes them part of the object
 * in one commit. Slots and uids are counted from the object's own counters plus the pending count,
 * so those counters must stay put from the first Add until Commit.
 */
#include "formats/import/pending_vertices.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "formats/import/fresh_slot_pages.h"
#include "model/object.h"
#include "platform/debug_output.h"

PendingVertices::PendingVertices(MObject& object, FreshSlotPages* pages) : object(object), pages(pages) {}

void PendingVertices::Add(const MPoint& p)
{
    const int slot = object.vertexSlots + pending;
    const int64_t capacity = object.GetVertexCapacity();
    if (slot >= capacity) {
        if (pages)
            pages->Finish();
        // The growth AddVertex asks for: the capacity doubled.
        if (slot == INT_MAX ||
            !object.ResizeVertexBuffer(int(std::min<int64_t>(capacity * 2, INT_MAX)), false)) {
            OutputDebugStringW(L"MObject::AddVertex() : Not enough memory.\r\n");
            return;
        }
    }
    object.InitVertexSlot(slot, p, object.nextVertexUID + uint32_t(pending));
    ++pending;
}

// Also the index the next added vertex will get; an Add that fails leaves it unchanged.
int PendingVertices::Count() const
{
    return object.vertexSlots + pending;
}

void PendingVertices::Commit()
{
    if (pending == 0)
        return;
    object.TakeVertexUIDs(pending);
    object.CommitVertexSlots(pending);
    pending = 0;
}
