#include "operations/energy_heap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <utility>

namespace {

// Ranks below this mark the first candidate of a length; the others count
// down from the top, so the newest of them sorts first.
constexpr uint32_t kOthers = uint32_t(1) << 31;

// The stacks' chunks come in slabs of one huge page.
constexpr size_t kSlabBytes = size_t(2) << 20;

// Fibonacci hashing: the top bits of the product, since the low bits of
// round lengths (1, 2, 0.25) are all zero.
size_t Home(uint32_t bits, size_t size)
{
    return size_t((uint64_t(bits) * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(size)));
}

} // namespace

bool MEnergyHeap::Later(const Entry& x, const Entry& y)
{
    return x.energy > y.energy || (x.energy == y.energy && x.rank > y.rank);
}

void MEnergyHeap::Insert(OptMeshEnergy* e)
{
    if (clock >= rankLimit)
        Renumber();
    if (2 * (lengthCount + 1) > lengthSlots)
        GrowLengths(std::max<size_t>(1024, 2 * lengthSlots));
    Length* length = FindLength(std::bit_cast<uint32_t>(e->energy), true);
    const uint32_t time = ++clock;
    const bool first = !length->first;
    if (first) {
        e->rank = time;
        length->first = e;
    } else {
        e->rank = ~time;
        if (length->newest)
            PushNode(length->stack, {length->newest, length->newestRank});
        length->newest = e;
        length->newestRank = e->rank;
    }
    ++live;
    // Only the first one of a length can come up: the others wait in their
    // length's order and are pushed when they take the first one's place.
    if (first)
        Push(e);
}

void MEnergyHeap::Remove(OptMeshEnergy* e)
{
    // Only the first one of a length is looked up: the others are known
    // stale on the stack by their rank.
    if (e->rank >= kOthers) {
        e->rank = 0;
        --live;
        return;
    }
    RemoveFirst(e);
}

void MEnergyHeap::RemoveFirst(OptMeshEnergy* e)
{
    // A first one hands its place on, which takes a rank.
    if (clock >= rankLimit)
        Renumber();
    e->rank = 0;
    --live;
    Length* length = FindLength(std::bit_cast<uint32_t>(e->energy), false);
    // The newest candidate still listed with its rank is the newest of the
    // rest; the ones above it are stale.
    OptMeshEnergy* next = length->newest;
    length->newest = nullptr;
    if (next && next->rank != length->newestRank)
        next = nullptr;
    if (!next && length->stack) {
        Chunk*& stack = length->stack;
        // The candidates further down are asked for ahead, so that their
        // look-ups overlap.
        constexpr uint32_t kAhead = 4;
        for (uint32_t k = 1; k <= kAhead; ++k)
            if (OptMeshEnergy* ahead = NodeAt(stack, k))
                __builtin_prefetch(ahead);
        while (stack) {
            const Node node = PopNode(stack);
            if (OptMeshEnergy* ahead = NodeAt(stack, kAhead))
                __builtin_prefetch(ahead);
            if (node.e->rank == node.rank) {
                next = node.e;
                break;
            }
        }
    }
    if (!next) {
        EraseLength(length);
        return;
    }
    length->first = next;
    next->rank = ++clock;
    // The shortest candidate usually leaves right after it came up, with its
    // entry still on top: the one taking its place takes that entry over,
    // instead of a push now and a stale entry to drop later.
    const Entry entry{next->energy, next->rank, next};
    if (next->heapRank == 0 && !heap.empty() && heap.front().e == e && e->heapRank == heap.front().rank &&
        !Later(entry, bound)) {
        e->heapRank = 0;
        heap.front() = entry;
        next->heapEnergy = next->energy;
        next->heapRank = next->rank;
        SiftDown(0);
        return;
    }
    Push(next);
}

void MEnergyHeap::Prefetch(float energy) const
{
    if (lengthSlots)
        __builtin_prefetch(&lengths[Home(std::bit_cast<uint32_t>(energy), lengthSlots)]);
}

bool MEnergyHeap::WantsPrefetch() const
{
    return lengthSlots * sizeof(Length) > (size_t(1) << 20);
}

void MEnergyHeap::Reserve(size_t count)
{
    // Until the first look-up every entry goes to the pile, and stale
    // entries may make up half of it before they are dropped; room for
    // all of them spares copying the pile as it grows. Pages are only
    // touched when used.
    far.reserve(far.size() + 2 * count + 1024);
}

OptMeshEnergy* MEnergyHeap::FindMinimum() const
{
    for (;;) {
        if (heap.empty() && !Refill())
            return nullptr;
        const Entry top = heap.front();
        OptMeshEnergy* e = top.e;
        if (e->heapRank == top.rank && e->rank == top.rank)
            return e;
        // A candidate still queued moves to its place, if it is the first
        // one of its length there; otherwise its entry goes.
        const bool lengthened = e->heapRank == top.rank && e->rank != 0 && e->rank < kOthers;
        const Entry moved{e->energy, e->rank, e};
        if (lengthened && !Later(moved, bound)) {
            heap.front() = moved;
        } else {
            heap.front() = heap.back();
            heap.pop_back();
            if (lengthened)
                far.push_back(moved);
        }
        if (lengthened) {
            e->heapEnergy = e->energy;
            e->heapRank = e->rank;
        } else if (e->heapRank == top.rank) {
            e->heapRank = 0;
        }
        SiftDown(0);
    }
}

bool MEnergyHeap::Refill() const
{
    if (far.empty())
        return false;
    // A share of the pile large enough that refills stay rare, small enough
    // that the heap stays in the cache.
    const size_t count = std::min(far.size(), std::max<size_t>(size_t(1) << 16, far.size() / 8));
    // The shortest go to the end, so that the rest stays where it is.
    const auto rest = far.end() - std::ptrdiff_t(count);
    std::nth_element(far.begin(), rest, far.end(), [](const Entry& x, const Entry& y) { return Later(x, y); });
    bound = *rest;
    heap.assign(rest, far.end());
    far.erase(rest, far.end());
    for (size_t i = heap.size() / 4 + 1; i-- > 0;)
        SiftDown(i);
    return true;
}

void MEnergyHeap::Push(OptMeshEnergy* e)
{
    // An entry at or before the candidate's place stands for it until it
    // comes up, so a lengthened candidate costs no push.
    if (e->heapRank != 0 && !Later(Entry{e->heapEnergy, e->heapRank, e}, Entry{e->energy, e->rank, e}))
        return;
    if (heap.size() + far.size() > 2 * size_t(live) + 1024)
        Rebuild();
    const Entry entry{e->energy, e->rank, e};
    if (Later(entry, bound)) {
        far.push_back(entry);
    } else {
        heap.push_back(entry);
        SiftUp(heap.size() - 1);
    }
    e->heapEnergy = e->energy;
    e->heapRank = e->rank;
}

void MEnergyHeap::SiftUp(size_t i) const
{
    const Entry x = heap[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 4;
        if (!Later(heap[parent], x))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = x;
}

void MEnergyHeap::SiftDown(size_t i) const
{
    const size_t n = heap.size();
    if (i >= n)
        return;
    const Entry x = heap[i];
    for (;;) {
        const size_t first = 4 * i + 1;
        if (first >= n)
            break;
        size_t least = first;
        const size_t last = std::min(first + 4, n);
        for (size_t c = first + 1; c < last; ++c)
            if (Later(heap[least], heap[c]))
                least = c;
        if (!Later(x, heap[least]))
            break;
        heap[i] = heap[least];
        i = least;
    }
    heap[i] = x;
}

void MEnergyHeap::Rebuild()
{
    const auto stale = [](const Entry& x) {
        OptMeshEnergy* e = x.e;
        if (e->heapRank != x.rank)
            return true;
        if (e->rank != 0)
            return false;
        e->heapRank = 0;
        return true;
    };
    heap.erase(std::remove_if(heap.begin(), heap.end(), stale), heap.end());
    far.erase(std::remove_if(far.begin(), far.end(), stale), far.end());
    for (size_t i = heap.size() / 4 + 1; i-- > 0;)
        SiftDown(i);
}

void MEnergyHeap::Renumber()
{
    // Only live references keep their ranks: the stale entries go, and so
    // do the stale candidates on the stacks.
    Rebuild();
    const auto lengthsInUse = [this](auto visit) {
        for (size_t i = 0; i < lengthSlots; ++i)
            if (lengths[i].first)
                visit(lengths[i]);
    };
    lengthsInUse([this](Length& length) {
        if (length.newest && length.newest->rank != length.newestRank)
            length.newest = nullptr;
        if (length.stack) {
            std::vector<Node> kept;
            while (length.stack) {
                const Node node = PopNode(length.stack);
                if (node.e->rank == node.rank)
                    kept.push_back(node);
            }
            for (auto it = kept.rbegin(); it != kept.rend(); ++it)
                PushNode(length.stack, *it);
        }
    });
    // The ranks in use: each queued candidate's, found once through its
    // length, its entry's, and the split's.
    std::vector<uint32_t> used;
    used.reserve(size_t(live) + heap.size() + far.size() + 1);
    lengthsInUse([&used, this](const Length& length) {
        used.push_back(length.first->rank);
        if (length.newest)
            used.push_back(length.newestRank);
        for (const Chunk* c = length.stack; c; c = c->below)
            used.insert(used.end(), c->rank, c->rank + c->count);
    });
    for (const auto* entries : {&heap, &far})
        for (const Entry& x : *entries)
            used.push_back(x.rank);
    if (bound.rank != 0)
        used.push_back(bound.rank);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // The first ones count up from 1; the others count down from the top,
    // the oldest highest, so that the ones to come still sort after the
    // first ones and before the others.
    const size_t firsts = size_t(std::lower_bound(used.begin(), used.end(), kOthers) - used.begin());
    const size_t others = used.size() - firsts;
    if (std::max(firsts, others) >= rankLimit)
        throw std::bad_alloc();
    const auto renumbered = [&used, firsts](uint32_t rank) {
        const size_t k = size_t(std::lower_bound(used.begin(), used.end(), rank) - used.begin());
        return k < firsts ? uint32_t(k + 1) : ~uint32_t(used.size() - k);
    };
    lengthsInUse([&renumbered, this](Length& length) {
        length.first->rank = renumbered(length.first->rank);
        if (length.newest)
            length.newestRank = length.newest->rank = renumbered(length.newestRank);
        for (Chunk* c = length.stack; c; c = c->below)
            for (uint32_t k = 0; k < c->count; ++k)
                c->rank[k] = c->e[k]->rank = renumbered(c->rank[k]);
    });
    for (auto* entries : {&heap, &far})
        for (Entry& x : *entries)
            x.rank = x.e->heapRank = renumbered(x.rank);
    if (bound.rank != 0)
        bound.rank = renumbered(bound.rank);
    clock = uint32_t(std::max(firsts, others));
}

MEnergyHeap::Length* MEnergyHeap::FindLength(uint32_t bits, bool add)
{
    const size_t mask = lengthSlots - 1;
    size_t i = Home(bits, lengthSlots);
    while (lengths[i].first) {
        if (lengths[i].bits == bits)
            return &lengths[i];
        i = (i + 1) & mask;
    }
    if (add) {
        lengths[i] = Length{bits, 0, nullptr, nullptr, nullptr};
        ++lengthCount;
    }
    return &lengths[i];
}

void MEnergyHeap::EraseLength(Length* slot)
{
    // Linear probing: later entries of the run move back into the hole, so
    // no search stops early at it.
    const size_t mask = lengthSlots - 1;
    size_t hole = size_t(slot - lengths.get());
    FreeStack(slot->stack);
    lengths[hole].first = nullptr;
    --lengthCount;
    for (size_t i = (hole + 1) & mask; lengths[i].first; i = (i + 1) & mask) {
        const size_t home = Home(lengths[i].bits, lengthSlots);
        // Moves back unless its home lies cyclically in (hole, i].
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            lengths[hole] = lengths[i];
            lengths[i].first = nullptr;
            hole = i;
        }
    }
}

void MEnergyHeap::GrowLengths(size_t size)
{
    const size_t bytes = size * sizeof(Length);
    Length* grown = static_cast<Length*>(VirtualAllocPages(bytes));
    if (!grown)
        throw std::bad_alloc();
    std::unique_ptr<Length[], FreeTable> old(grown, FreeTable{bytes});
    old.swap(lengths);
    const size_t oldSlots = std::exchange(lengthSlots, size);
    lengthCount = 0;
    for (size_t i = 0; i < oldSlots; ++i) {
        if (!old[i].first)
            continue;
        Length* slot = FindLength(old[i].bits, true);
        *slot = old[i];
    }
}

MEnergyHeap::~MEnergyHeap()
{
    for (void* slab : slabs)
        VirtualFreePages(slab, kSlabBytes);
}

void MEnergyHeap::PushNode(Chunk*& top, const Node& node)
{
    if (!top || top->count == Chunk::kNodes)
        PushChunk(top);
    top->e[top->count] = node.e;
    top->rank[top->count] = node.rank;
    ++top->count;
}

void MEnergyHeap::PushChunk(Chunk*& top)
{
    Chunk* chunk = freeChunks;
    if (chunk) {
        freeChunks = chunk->below;
    } else {
        if (slabNext == slabEnd) {
            slabs.reserve(slabs.size() + 1);
            void* slab = VirtualAllocPages(kSlabBytes);
            if (!slab)
                throw std::bad_alloc();
            slabs.push_back(slab);
            slabNext = static_cast<Chunk*>(slab);
            slabEnd = slabNext + kSlabBytes / sizeof(Chunk);
        }
        chunk = slabNext++;
    }
    chunk->below = top;
    chunk->count = 0;
    top = chunk;
}

MEnergyHeap::Node MEnergyHeap::PopNode(Chunk*& top)
{
    Chunk* chunk = top;
    --chunk->count;
    const Node node{chunk->e[chunk->count], chunk->rank[chunk->count]};
    if (chunk->count == 0) {
        top = chunk->below;
        chunk->below = freeChunks;
        freeChunks = chunk;
    }
    return node;
}

OptMeshEnergy* MEnergyHeap::NodeAt(const Chunk* top, uint32_t k)
{
    while (top && k > top->count) {
        k -= top->count;
        top = top->below;
    }
    return top ? top->e[top->count - k] : nullptr;
}

void MEnergyHeap::FreeStack(Chunk*& top)
{
    while (top) {
        Chunk* chunk = top;
        top = chunk->below;
        chunk->below = freeChunks;
        freeChunks = chunk;
    }
}
