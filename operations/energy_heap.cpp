#include "operations/energy_heap.h"

#include <algorithm>
#include <bit>

namespace {

// Ranks below this mark the first candidate of a length; the others count
// down from the top, so the newest of them sorts first.
constexpr uint64_t kOthers = uint64_t(1) << 63;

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
    if (2 * (lengthCount + 1) > int(lengths.size()))
        GrowLengths();
    Length* length = FindLength(std::bit_cast<uint32_t>(e->energy), true);
    const uint64_t time = ++clock;
    if (length->count == 0) {
        e->rank = time;
    } else {
        e->rank = ~time;
        const int32_t node = NewNode(e);
        nodes[size_t(node)].below = length->top;
        length->top = node;
    }
    ++length->count;
    ++live;
    Push(e);
}

void MEnergyHeap::Remove(OptMeshEnergy* e)
{
    Length* length = FindLength(std::bit_cast<uint32_t>(e->energy), false);
    const bool first = e->rank < kOthers;
    e->rank = 0;
    --live;
    if (--length->count == 0) {
        FreeNodes(length->top);
        EraseLength(length);
        return;
    }
    if (!first)
        return;
    // The newest candidate still listed with its rank is the newest of the
    // rest; the nodes above it are stale.
    int32_t node = length->top;
    while (nodes[size_t(node)].e->rank != nodes[size_t(node)].rank) {
        const int32_t below = nodes[size_t(node)].below;
        nodes[size_t(node)].below = freeNode;
        freeNode = node;
        node = below;
    }
    OptMeshEnergy* next = nodes[size_t(node)].e;
    length->top = nodes[size_t(node)].below;
    nodes[size_t(node)].below = freeNode;
    freeNode = node;
    next->rank = ++clock;
    Push(next);
}

OptMeshEnergy* MEnergyHeap::FindMinimum() const
{
    while (!heap.empty() && heap.front().e->rank != heap.front().rank) {
        std::pop_heap(heap.begin(), heap.end(), Later);
        heap.pop_back();
    }
    return heap.empty() ? nullptr : heap.front().e;
}

void MEnergyHeap::Push(OptMeshEnergy* e)
{
    if (heap.size() > 2 * size_t(live) + 1024)
        Rebuild();
    heap.push_back({e->energy, e->rank, e});
    std::push_heap(heap.begin(), heap.end(), Later);
}

void MEnergyHeap::Rebuild()
{
    heap.erase(std::remove_if(heap.begin(), heap.end(), [](const Entry& x) { return x.e->rank != x.rank; }),
               heap.end());
    std::make_heap(heap.begin(), heap.end(), Later);
}

MEnergyHeap::Length* MEnergyHeap::FindLength(uint32_t bits, bool add)
{
    const size_t mask = lengths.size() - 1;
    size_t i = Home(bits, lengths.size());
    while (lengths[i].count != 0) {
        if (lengths[i].bits == bits)
            return &lengths[i];
        i = (i + 1) & mask;
    }
    if (add) {
        lengths[i] = Length{bits, 0, -1};
        ++lengthCount;
    }
    return &lengths[i];
}

void MEnergyHeap::EraseLength(Length* slot)
{
    // Linear probing: later entries of the run move back into the hole, so
    // no search stops early at it.
    const size_t mask = lengths.size() - 1;
    size_t hole = size_t(slot - lengths.data());
    lengths[hole].count = 0;
    --lengthCount;
    for (size_t i = (hole + 1) & mask; lengths[i].count != 0; i = (i + 1) & mask) {
        const size_t home = Home(lengths[i].bits, lengths.size());
        // Moves back unless its home lies cyclically in (hole, i].
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            lengths[hole] = lengths[i];
            lengths[i].count = 0;
            hole = i;
        }
    }
}

void MEnergyHeap::GrowLengths()
{
    std::vector<Length> old(std::max<size_t>(1024, lengths.size() * 2), Length{0, 0, -1});
    old.swap(lengths);
    lengthCount = 0;
    for (const Length& length : old) {
        if (length.count == 0)
            continue;
        Length* slot = FindLength(length.bits, true);
        *slot = length;
    }
}

int32_t MEnergyHeap::NewNode(OptMeshEnergy* e)
{
    int32_t node = freeNode;
    if (node >= 0) {
        freeNode = nodes[size_t(node)].below;
    } else {
        node = int32_t(nodes.size());
        nodes.push_back({});
    }
    nodes[size_t(node)] = Node{e, e->rank, -1};
    return node;
}

void MEnergyHeap::FreeNodes(int32_t top)
{
    while (top >= 0) {
        const int32_t below = nodes[size_t(top)].below;
        nodes[size_t(top)].below = freeNode;
        freeNode = top;
        top = below;
    }
}
