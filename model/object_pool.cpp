/*
 * Hands out fixed-size blocks from 2 MB regions, each with its own header in front of its blocks.
 * Allocation takes the first region of the open list, else revives the newest kept one, else maps
 * another. A region leaves the open list when its last block goes out and returns when a block
 * comes back; once no block is in use it moves to the kept list, where the oldest are unmapped
 * after the keep time. One mutex covers both lists and the count, and the private helpers rely on
 * the caller holding it.
 */
#include "model/object_pool.h"

#include <chrono>
#include <cstdint>
#include <new>

#include "model/geometry.h"
#include "model/object.h"
#include "platform/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
// Free blocks stay poisoned, so a use after delete is still caught; the
// regions are scanned for the heap blocks that live objects point to.
#define ZR_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZR_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#define ZR_POOL_ROOT(p, n) __lsan_register_root_region(p, n)
#define ZR_POOL_UNROOT(p, n) __lsan_unregister_root_region(p, n)
#else
#define ZR_POOL_POISON(p, n) ((void)(p), (void)(n))
#define ZR_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#define ZR_POOL_ROOT(p, n) ((void)(p), (void)(n))
#define ZR_POOL_UNROOT(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Aligned to their size, so a block finds its region by masking.
constexpr size_t kRegionBytes = size_t(2) << 20;
// A multiple of 16, so the first block is 16-byte aligned like the region start.
constexpr size_t kHeaderBytes = 128;
// Long enough for the steps of an edit, an undo or an open to reuse what the
// last one dropped.
constexpr double kKeepSeconds = 5.0;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Lives in the first bytes of the memory it describes. A full region is in neither list and is
// found again through the address of a block freed into it.
struct MBlockPool::Region {
    // What the system returned; it can lie below the region when the mapping was doubled for
    // alignment, and unmapping needs this address and size.
    void* mapping;
    size_t mappedBytes;
    // The next block never handed out, and the end of the last whole block.
    char* bump;
    char* end;
    // Freed blocks, the last freed first; each holds the link to the next in its own first bytes.
    void* freeList;
    int live;
    bool linked;
    // In the open list, or in the kept list since emptySince.
    Region* previous;
    Region* next;
    int64_t emptySince;
};

// At least 16 bytes leaves room for the free-list link, and the rounding keeps later blocks
// aligned: 100 becomes 112.
MBlockPool::MBlockPool(size_t bytes, double keepSeconds)
    : blockBytes(bytes < 16 ? 16 : (bytes + 15) / 16 * 16), keepNanoseconds(int64_t(keepSeconds * 1e9))
{
    static_assert(sizeof(Region) <= kHeaderBytes && kHeaderBytes % 16 == 0);
}

MBlockPool::Region* MBlockPool::MapRegion()
{
    void* mapping = VirtualAllocPoolPages(kRegionBytes);
    size_t mappedBytes = kRegionBytes;
    if (mapping && reinterpret_cast<uintptr_t>(mapping) % kRegionBytes != 0) {
        // Room for an aligned region anywhere in twice the size.
        VirtualFreePages(mapping, kRegionBytes);
        mappedBytes = 2 * kRegionBytes;
        mapping = VirtualAllocPoolPages(mappedBytes);
    }
    if (!mapping)
        return nullptr;
    // Rounds up to a region boundary: a 4 MB mapping at 0x700000 gives a region at 0x800000, which
    // ends at 0xA00000, inside the mapping's end at 0xB00000.
    const uintptr_t base = (reinterpret_cast<uintptr_t>(mapping) + kRegionBytes - 1) / kRegionBytes * kRegionBytes;
    auto* region = reinterpret_cast<Region*>(base);
    region->mapping = mapping;
    region->mappedBytes = mappedBytes;
    region->bump = reinterpret_cast<char*>(base) + kHeaderBytes;
    // Whole blocks only, so bump meets end exactly: 2097024 bytes hold 18723 blocks of 112 and
    // leave 48 unused.
    region->end = region->bump + (kRegionBytes - kHeaderBytes) / blockBytes * blockBytes;
    region->freeList = nullptr;
    region->live = 0;
    region->linked = false;
    region->previous = region->next = nullptr;
    region->emptySince = 0;
    ZR_POOL_ROOT(region, kRegionBytes);
    ZR_POOL_POISON(region->bump, size_t(region->end - region->bump));
    ++regionCount;
    return region;
}

void MBlockPool::UnmapRegion(Region* region)
{
    // Unpoisoned first, so that a later mapping at these addresses does not start out poisoned.
    ZR_POOL_UNPOISON(region, kRegionBytes);
    ZR_POOL_UNROOT(region, kRegionBytes);
    VirtualFreePages(region->mapping, region->mappedBytes);
}

void MBlockPool::Link(Region* region)
{
    region->previous = nullptr;
    region->next = open;
    if (open)
        open->previous = region;
    open = region;
    region->linked = true;
}

void MBlockPool::Unlink(Region* region)
{
    if (region->previous)
        region->previous->next = region->next;
    else
        open = region->next;
    if (region->next)
        region->next->previous = region->previous;
    region->previous = region->next = nullptr;
    region->linked = false;
}

void* MBlockPool::Allocate()
{
    std::lock_guard guard(lock);
    Region* region = open;
    if (!region) {
        region = keptNewest;
        if (region) {
            keptNewest = region->next;
            if (keptNewest)
                keptNewest->previous = nullptr;
            else
                keptOldest = nullptr;
            region->next = nullptr;
            // The revived region is already off the kept list, so this trim cannot unmap it.
            TrimKept(Now());
        } else {
            region = MapRegion();
        }
        if (!region)
            throw std::bad_alloc();
        Link(region);
    }
    void* block = region->freeList;
    if (block) {
        // Must come before the next line, which reads the link stored inside the block.
        ZR_POOL_UNPOISON(block, blockBytes);
        region->freeList = *static_cast<void**>(block);
    } else {
        block = region->bump;
        region->bump += blockBytes;
        ZR_POOL_UNPOISON(block, blockBytes);
    }
    ++region->live;
    // Taking full regions out means the first open region can serve a block without a search.
    if (!region->freeList && region->bump == region->end)
        Unlink(region);
    return block;
}

void MBlockPool::Free(void* block)
{
    if (!block)
        return;
    std::lock_guard guard(lock);
    // Rounds down to the region header: a block at 0x812340 belongs to the region at 0x800000.
    auto* region = reinterpret_cast<Region*>(reinterpret_cast<uintptr_t>(block) / kRegionBytes * kRegionBytes);
    *static_cast<void**>(block) = region->freeList;
    region->freeList = block;
    ZR_POOL_POISON(block, blockBytes);
    if (--region->live > 0) {
        // The region was full until this free; it goes to the front and serves the next
        // allocation.
        if (!region->linked)
            Link(region);
        return;
    }
    if (region->linked)
        Unlink(region);
    // Kept as fresh: its pages stay mapped for the next objects.
    region->freeList = nullptr;
    // With no block in use the free list can be dropped, and blocks are handed out in address
    // order again.
    region->bump = reinterpret_cast<char*>(region) + kHeaderBytes;
    ZR_POOL_POISON(region->bump, size_t(region->end - region->bump));
    region->emptySince = Now();
    region->previous = nullptr;
    region->next = keptNewest;
    if (keptNewest)
        keptNewest->previous = region;
    else
        keptOldest = region;
    keptNewest = region;
    TrimKept(region->emptySince);
}

void MBlockPool::TrimKept(int64_t now)
{
    // The newest region is excluded, so old has a previous one and keptOldest stays non-null.
    // Regions join in time order, so the first one young enough ends the walk.
    while (keptOldest && keptOldest != keptNewest && now - keptOldest->emptySince > keepNanoseconds) {
        Region* old = keptOldest;
        keptOldest = old->previous;
        keptOldest->next = nullptr;
        --regionCount;
        UnmapRegion(old);
    }
}

int MBlockPool::GetRegionCount() const
{
    std::lock_guard guard(lock);
    return regionCount;
}

int MBlockPool::GetBlocksPerRegion() const
{
    return int((kRegionBytes - kHeaderBytes) / blockBytes);
}

MBlockPool& ObjectBlockPool()
{
    static MBlockPool* pool = new MBlockPool(sizeof(MObject), kKeepSeconds);
    return *pool;
}

MBlockPool& GeometryBlockPool()
{
    static MBlockPool* pool = new MBlockPool(sizeof(MGeometry), kKeepSeconds);
    return *pool;
}
