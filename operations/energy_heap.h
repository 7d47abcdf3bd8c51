#pragma once
// The reduction's own candidate order: a heap whose stale entries are
// skipped when they come up.
//
// Ties keep the candidate tree's order: a candidate inserted at a length
// already present goes right after the first one of that length. Within one
// length the order is then the first one, followed by the others newest
// first; the first one of each length is marked by its rank, and when it
// leaves, the newest of the rest takes its place. Each length with more than
// one candidate keeps those others on a stack to find that newest one.
//
// Only the first one of a length can come up, so only first ones need
// entries, one each, at or before their place: a shortened one is pushed
// again, a lengthened one only when its old entry comes up, so a collapse
// that moves a vertex of many edges costs no search and no rebalance. The
// others get theirs when they take the first one's place; a regular grid,
// whose million edges have a handful of lengths, keeps a handful of entries.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "operations/reduce_polygon.h"
#include "platform/memory.h"
#include "platform/page_allocator.h"

class MEnergyHeap : public MEnergyQueue {
public:
    // Ranks are 32 bits, so that an entry fits a quarter of a cache line;
    // when the clock reaches rankLimit the ranks in use are numbered afresh
    // in the same order.
    static constexpr uint32_t kRankLimit = (uint32_t(1) << 31) - 1;
    explicit MEnergyHeap(uint32_t rankLimit = kRankLimit) : rankLimit(rankLimit) {}
    MEnergyHeap(const MEnergyHeap&) = delete;
    MEnergyHeap& operator=(const MEnergyHeap&) = delete;
    ~MEnergyHeap() override;

    // Both throw std::bad_alloc when memory is short.
    void Insert(OptMeshEnergy* e) override;
    void Remove(OptMeshEnergy* e) override;
    OptMeshEnergy* FindMinimum() const override;
    void Prefetch(float energy) const override;
    // Once the length table outgrows the cache.
    bool WantsPrefetch() const override;
    void Reserve(size_t count) override;

private:
    struct Entry {
        float energy;
        uint32_t rank;
        OptMeshEnergy* e;
    };
    // A candidate on a stack, stale once its rank has changed.
    struct Node {
        OptMeshEnergy* e;
        uint32_t rank;
    };
    // A stack is a chain of chunks, its top first; all but the top one are
    // full. Chunks are shared by all stacks and reused as they empty, so a
    // stack of millions grows without copying, in memory already touched.
    struct Chunk {
        static constexpr uint32_t kNodes = 40;
        Chunk* below;
        uint32_t count;
        uint32_t rank[kNodes];
        OptMeshEnergy* e[kNodes];
    };
    // The candidates of one length, listed while there are any: the first
    // one, and the stack of the others: its top here (null when empty), the
    // rest in a chain of chunks (null when none), so a pair of twin edges
    // needs no stack.
    struct Length {
        uint32_t bits;
        uint32_t newestRank;
        Chunk* stack;
        OptMeshEnergy* first;
        OptMeshEnergy* newest;
    };

    // Remove of the first one of its length: its place goes to the next.
    [[gnu::noinline]] void RemoveFirst(OptMeshEnergy* e);
    // The heap order: x comes up after y.
    static bool Later(const Entry& x, const Entry& y);
    void Push(OptMeshEnergy* e);
    void SiftUp(size_t i) const;
    void SiftDown(size_t i) const;
    // The slot of a length; with add, a new one when absent.
    Length* FindLength(uint32_t bits, bool add);
    void EraseLength(Length* slot);
    // Moves the lengths into a table of size slots, a power of two.
    void GrowLengths(size_t size);
    void PushNode(Chunk*& top, const Node& node);
    // Puts an empty chunk on top.
    [[gnu::noinline]] void PushChunk(Chunk*& top);
    Node PopNode(Chunk*& top);
    // The k-th node from the top, 1 the top one; null when the stack is
    // shallower.
    static OptMeshEnergy* NodeAt(const Chunk* top, uint32_t k);
    void FreeStack(Chunk*& top);
    // Moves the shortest entries of the pile into the empty heap; false when
    // the pile is empty too.
    bool Refill() const;
    // Drops the stale entries and heaps the rest again.
    void Rebuild();
    // Numbers the ranks in use afresh from 1, in the same order, for the
    // clock to go on from there.
    void Renumber();

    // Entries up to bound in a four-way heap, the ones past it in a pile
    // that is only sorted when the heap runs dry: most re-keyed candidates
    // lengthen far past the shortest, and the heap stays small. Stale
    // entries are included. Mutable so that looking at the minimum may drop
    // the stale ones above it and refill the heap.
    mutable std::vector<Entry, PageAllocator<Entry>> heap;
    mutable std::vector<Entry, PageAllocator<Entry>> far;
    mutable Entry bound{-INFINITY, 0, nullptr};
    // Zeroed slots are empty: the table comes in zeroed pages. It grows
    // with the lengths present instead of being sized for the candidates:
    // hashed slots of a table that large touched nearly all its pages even
    // when a regular grid had a handful of lengths.
    struct FreeTable {
        size_t bytes;
        void operator()(Length* p) const { VirtualFreePages(p, bytes); }
    };
    std::unique_ptr<Length[], FreeTable> lengths{nullptr, FreeTable{0}};
    size_t lengthSlots = 0;
    size_t lengthCount = 0;
    Chunk* freeChunks = nullptr;
    // Chunks are carved from slabs of whole pages.
    std::vector<void*> slabs;
    Chunk* slabNext = nullptr;
    Chunk* slabEnd = nullptr;
    int live = 0;
    uint32_t clock = 0;
    uint32_t rankLimit;
};
