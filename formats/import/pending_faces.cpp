/*
 * Appends faces to an object in two stages: each face is written into a slot beyond the used ones,
 * then a commit takes the whole batch in. Slot and uid are both derived from the pending count on
 * top of the object's own counters, so other code must not add faces or take face uids between the
 * first Add and the Commit.
 */
#include "formats/import/pending_faces.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "formats/import/fresh_slot_pages.h"
#include "foundation/thread_pool.h"
#include "model/object.h"
#include "platform/debug_output.h"

PendingFaces::PendingFaces(MObject& object, FreshSlotPages* pages) : object(object), pages(pages) {}

int PendingFaces::Add(int n, const int* vertexIndices)
{
    const int slot = object.faceSlots + pending;
    // Held in 64 bits so that doubling it cannot overflow before the cap at INT_MAX.
    const int64_t capacity = object.GetFaceCapacity();
    if (slot >= capacity) {
        if (pages)
            pages->Finish();
        // The growth AddFace asks for: the capacity doubled.
        if (slot == INT_MAX || !object.ResizeFaceBuffer(int(std::min<int64_t>(capacity * 2, INT_MAX)), false)) {
            OutputDebugStringW(L"MObject::AddFace() : Not enough memory.\r\n");
            return -1;
        }
    }
    object.InitFaceSlot(slot, n, vertexIndices, object.nextFaceUID + uint32_t(pending));
    ++pending;
    return slot;
}

void PendingFaces::Commit(std::vector<int>* dropped)
{
    const int n = pending;
    pending = 0;
    CommitFilledFaces(object, n, dropped);
}

void CommitFilledFaces(MObject& object, int n, std::vector<int>* dropped)
{
    if (n == 0)
        return;
    // All or none on several threads; on one, those before the first that
    // cannot be had. Few faces are not worth waking the pool for.
    constexpr int kPoolFaces = 1 << 14;
    const int first = object.faceSlots;
    const int done = n >= kPoolFaces ? object.CommitFaceSlots(n, SharedThreadPool()) : object.CommitFaceSlots(n);
    object.TakeFaceUIDs(done);
    for (int j = done; j < n; ++j) {
        const int to = object.faceSlots;
        if (first + j != to)
            object.faces[to] = object.faces[first + j];
        // A face left out consumes no uid, so later faces are renumbered as they move down: if
        // slot 103 fails, the face from 104 goes to 103 with the uid 103 would have had.
        object.faces[to].uid = object.nextFaceUID;
        if (object.CommitFaceSlots(1) == 1)
            object.TakeFaceUIDs(1);
        else if (dropped)
            dropped->push_back(first + j);
    }
}
