#include "formats/import/fresh_slot_pages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/object.h"
#include "platform/memory.h"

namespace {

struct Span {
    uintptr_t begin;
    uintptr_t end;
};

// Whole pages only: the partly used page at the front is the reader's.
template <typename T>
void AddUnused(std::vector<Span>& spans, const MVector<T>& array, int used)
{
    if (!array.IsVirtualMemory() || used >= array.GetCount())
        return;
    const uintptr_t page = uintptr_t(PageBytes());
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(array.GetItems() + used) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(array.GetItems() + array.GetCount()) & ~(page - 1);
    if (begin < end)
        spans.push_back({begin, end});
}

} // namespace

void FreshSlotPages::Start(const MObject& object)
{
    Finish();
    std::vector<Span> spans;
    AddUnused(spans, object.vertices, object.vertexSlots);
    AddUnused(spans, object.faceLists, object.vertexSlots);
    AddUnused(spans, object.faces, object.faceSlots);
    if (spans.empty())
        return;
    stop = false;
    worker = std::thread([this, spans] {
        // In steps, so that Finish does not wait long.
        constexpr uintptr_t kStep = uintptr_t(4) << 20;
        for (const Span& s : spans) {
            for (uintptr_t at = s.begin; at < s.end; at += kStep) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                // A kernel without this advice maps nothing ahead; the
                // reader's own touches still do.
                if (!PrefaultPages(reinterpret_cast<void*>(at), std::min(kStep, s.end - at)))
                    return;
            }
        }
    });
}

void FreshSlotPages::Finish()
{
    if (!worker.joinable())
        return;
    stop = true;
    worker.join();
}

void FreshSlotPages::BeforeAddFace(const MObject& object)
{
    if (object.faceSlots >= object.GetFaceCapacity())
        Finish();
}
