#pragma once
// Fixed-size blocks for the records every object holds (the object itself and
// its view geometries), carved from 2 MB regions that the system backs with
// huge pages. A document of tens of thousands of small objects, and its undo
// snapshot, took most of their time in the first touch of fresh 4 KB heap
// pages; here one fault maps a whole region. A region whose blocks are all
// free is kept for a while, since every undo step and every open builds and
// drops whole documents of objects: even huge pages cost more to clear than
// their objects to fill. One kept region always stays; the others go back to
// the system at the first allocation or free after they have been empty for
// the keep time.
#include <cstddef>
#include <cstdint>
#include <mutex>

class MBlockPool {
public:
    // blockBytes: the size of every block, rounded up to 16; keepSeconds:
    // how long empty regions beyond the first are kept.
    MBlockPool(size_t blockBytes, double keepSeconds);
    MBlockPool(const MBlockPool&) = delete;
    MBlockPool& operator=(const MBlockPool&) = delete;

    // A block of the pool's size, 16-byte aligned; throws std::bad_alloc when
    // no region can be mapped.
    void* Allocate();
    // A block of this pool, or null.
    void Free(void* block);

    // Regions mapped now, the kept empty ones included.
    int GetRegionCount() const;
    // Blocks one region holds.
    int GetBlocksPerRegion() const;

private:
    struct Region;
    Region* MapRegion();
    static void UnmapRegion(Region* region);
    void Link(Region* region);
    void Unlink(Region* region);
    // Unmaps the kept regions, the newest apart, empty for longer than the
    // keep time.
    void TrimKept(int64_t now);

    mutable std::mutex lock;
    size_t blockBytes;
    int64_t keepNanoseconds;
    // Regions with a free block, most recently freed into first.
    Region* open = nullptr;
    // Empty regions, the newest first.
    Region* keptNewest = nullptr;
    Region* keptOldest = nullptr;
    int regionCount = 0;
};

// The pools of MObject and MGeometry (never destroyed: objects may outlive
// the statics).
MBlockPool& ObjectBlockPool();
MBlockPool& GeometryBlockPool();
