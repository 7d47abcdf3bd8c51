// MObject::OptimizeVertex: welds every vertex to an earlier surviving vertex
// closer than a distance, then mends the faces whose corners met
// (weld_mend.cpp).
//
// Which survivor a vertex takes is fixed by a scan over a grid of at most
// 16^3 cells spanning the bounding box: vertices are taken in slot order and
// each is compared only with the survivors so far; of those within the
// distance, the first met when that grid's cells are read in z, y, x order
// (a cell's survivors in slot order) wins, even when another is nearer.
// That grid only orders. The search runs on a sparse grid whose cells are as
// large as the distance, rounded up to a power of two: placing a point is
// then exact, and a survivor within the distance is never more than one
// cell away.
//
// Positions whose copies are alone within the distance are settled first,
// in parallel (weld_lone_copies.h); the search below decides the rest.
//
// The sparse cells are sorted in z, y, x order and decided in that order. A
// vertex whose neighbour cells still hold undecided vertices of lower slots
// has those decided first, so it sees exactly the survivors a slot-order
// pass would show it, while memory is read cell by cell instead of at random
// (which is what keeps large meshes linear in time).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/bounding_box.h"
#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/object.h"
#include "model/weld_lone_copies.h"

namespace {

constexpr int kMaxScanCells = 16;
// Sparse cell coordinates are clamped to this, so that three of them fit in
// 126 bits. Points clamped together still meet the distance test; only
// floats spaced far beyond the distance end up sharing a cell.
constexpr double kCellLimit = 2199023255551.0; // 2^41 - 1
// Distances below this are searched as if this large: a float distance
// below it can come from differences up to about that size, once their
// squares underflow.
constexpr double kMinReach = 1.0 / 576460752303423488.0; // 2^-59

// The order the survivors are scanned in: their cell number in a grid of
// n^3 cells over the bounding box, n from the slot count.
class ScanOrder {
public:
    ScanOrder(const MBoundingBox& box, int slots) : min(box.min), size(box.max - box.min)
    {
        // n = floor(cbrt(slots / 8)) + 1, at most 16, in exact integers.
        int k = 0;
        while (k + 1 < kMaxScanCells && 8 * int64_t(k + 1) * (k + 1) * (k + 1) <= slots)
            ++k;
        n = k + 1;
    }

    uint16_t CellOf(const MPoint& p) const
    {
        const int x = Axis(p.x - min.x, size.x), y = Axis(p.y - min.y, size.y), z = Axis(p.z - min.z, size.z);
        return uint16_t(x + n * (y + n * z));
    }

private:
    int Axis(float r, float s) const
    {
        if (!(s > 0.0f))
            return 0;
        const float v = r / s * float(n);
        if (!(v >= 0.0f))
            return 0;
        return v >= float(n - 1) ? n - 1 : int(v);
    }

    MPoint min, size;
    int n;
};

// One cell of the sparse grid. Its vertices are the members from first up to
// the next cell's first, in slot order. Members are decided in that order,
// and each survivor is moved down over the decided ones, so the survivors
// so far are the members first .. survivorEnd, still in slot order.
struct MOptTrees {
    int32_t first;
    int32_t survivorEnd;
    // The first member not yet decided.
    int32_t next;
    // Its neighbour cells start here in the neighbour list; the next cell's
    // start ends them.
    int32_t neighbours;
};

// A cell waiting for its members below bound to be decided, and how far
// through its current member's neighbours it has come.
struct Frame {
    int32_t cell;
    int32_t bound;
    int32_t neighbour;
};

template <typename Key>
Key ShiftLeft(Key v, int s)
{
    return s >= int(sizeof(Key) * 8) ? Key(0) : Key(v << s);
}

template <typename Key>
Key ShiftRight(Key v, int s)
{
    return s >= int(sizeof(Key) * 8) ? Key(0) : Key(v >> s);
}

int BitWidth(uint64_t v)
{
    int bits = 0;
    while (v >> bits)
        ++bits;
    return bits;
}

// The welding grid of one OptimizeVertex call. Every array allocates
// through the object, so a shortage first releases undo levels.
class MOptimizeVertex {
public:
    MOptimizeVertex(MObject* object, float distance, const unsigned char* filter)
        : object(object), d(distance), filter(filter), marks(object), slotOf(object), pos(object), order(object),
          cells(object), neighbourCells(object), stack(object)
    {
    }

    // map[i] = the survivor vertex i is welded to (map[i] = i is expected on
    // entry). The number welded, or -1 when memory is short.
    int Optimize(int32_t* map);

private:
    bool TakesPart(int i) const
    {
        const MVertex& v = object->vertices[i];
        return v.refCount > 0 && (!filter || filter[i]) && std::isfinite(v.pos.x) &&
               std::isfinite(v.pos.y) && std::isfinite(v.pos.z);
    }
    // Taking part and not settled before the search.
    bool IsCandidate(int i) const { return marks[i] == kWeldCandidate; }

    int64_t CellCoord(float x) const
    {
        return int64_t(std::clamp(std::floor(double(x) * inverseCell), -kCellLimit, kCellLimit));
    }

    template <typename Key>
    bool BuildCells(int candidates);
    template <typename Key>
    bool FindNeighbours(const Key* keys, int count);
    int Decide(int32_t* map);
    void Scan(int cell, const MPoint& p, int slot, int& best, uint64_t& bestRank) const;

    MObject* object;
    float d;
    const unsigned char* filter;
    MVector<uint8_t> marks;
    double inverseCell = 0.0;
    int64_t low[3] = {}, high[3] = {};
    int bits[3] = {};
    int cellCount = 0;
    // Per member, members sorted by cell and then slot.
    MVector<int32_t> slotOf;
    MVector<MPoint> pos;
    MVector<uint16_t> order;
    // Per cell, with one closing record.
    MVector<MOptTrees> cells;
    MVector<int32_t> neighbourCells;
    MVector<Frame> stack;
};

int MOptimizeVertex::Optimize(int32_t* map)
{
    const int slots = object->vertexSlots;
    if (!marks.SetCount(slots))
        return -1;
    RunOverRanges(slots, 1 << 16, [&](int from, int to) {
        for (int i = from; i < to; ++i)
            marks[i] = TakesPart(i) ? kWeldCandidate : kWeldSkipped;
    });
    // The scan order spans every live vertex; the search only the candidates.
    MBoundingBox box;
    if (!object->GetBoundingBox(box) || !(d > 0.0f))
        return 0;
    const int settled = WeldLoneCopies(object->vertices.GetItems(), slots, d, marks.GetItems(), map, object);
    if (settled < 0)
        return -1;
    MBoundingBox reach;
    int candidates = 0;
    for (int i = 0; i < slots; ++i) {
        if (IsCandidate(i)) {
            reach.Extend(object->vertices[i].pos);
            ++candidates;
        }
    }
    if (candidates < 2)
        return settled;
    double cell;
    if (std::isinf(d)) {
        // Beyond any difference of two finite floats.
        cell = std::ldexp(1.0, 129);
    } else {
        int exponent;
        const double mantissa = std::frexp(std::max(double(d), kMinReach), &exponent);
        cell = std::ldexp(1.0, mantissa == 0.5 ? exponent - 1 : exponent);
    }
    inverseCell = 1.0 / cell;

    // Cell coordinates grow with the position, so the candidates' bounds
    // give theirs.
    low[0] = CellCoord(reach.min.x), low[1] = CellCoord(reach.min.y), low[2] = CellCoord(reach.min.z);
    high[0] = CellCoord(reach.max.x), high[1] = CellCoord(reach.max.y), high[2] = CellCoord(reach.max.z);
    for (int a = 0; a < 3; ++a)
        bits[a] = BitWidth(uint64_t(high[a] - low[a]));
    const bool built = bits[0] + bits[1] + bits[2] <= 64 ? BuildCells<uint64_t>(candidates)
                                                          : BuildCells<unsigned __int128>(candidates);
    if (!built)
        return -1;
    if (!order.SetCount(candidates))
        return -1;
    const ScanOrder scan(box, object->vertexSlots);
    for (int j = 0; j < candidates; ++j)
        order[j] = scan.CellOf(pos[j]);
    if (!stack.SetCount(cellCount))
        return -1;
    return settled + Decide(map);
}

// Sorts the candidates by cell (z, y, x) and then slot, and makes the cells
// and their neighbour lists.
template <typename Key>
bool MOptimizeVertex::BuildCells(int candidates)
{
    MVector<Key> keys(object), sortedKeys(object);
    MVector<int32_t> sortedSlots(object);
    if (!keys.SetCount(candidates) || !sortedKeys.SetCount(candidates) || !slotOf.SetCount(candidates) ||
        !sortedSlots.SetCount(candidates))
        return false;
    const int shiftY = bits[0], shiftZ = bits[0] + bits[1];
    const MVertex* v = object->vertices.GetItems();
    for (int i = 0, j = 0; i < object->vertexSlots; ++i) {
        if (!IsCandidate(i))
            continue;
        const MPoint& p = v[i].pos;
        keys[j] = Key(uint64_t(CellCoord(p.x) - low[0])) |
                  ShiftLeft(Key(uint64_t(CellCoord(p.y) - low[1])), shiftY) |
                  ShiftLeft(Key(uint64_t(CellCoord(p.z) - low[2])), shiftZ);
        slotOf[j++] = i;
    }

    // Least significant digit first: each pass is stable, so equal cells
    // keep their members in slot order.
    constexpr int kDigitBits = 11;
    constexpr int kBuckets = 1 << kDigitBits;
    const int totalBits = bits[0] + bits[1] + bits[2];
    Key* from = keys.GetItems();
    Key* to = sortedKeys.GetItems();
    int32_t* fromSlots = slotOf.GetItems();
    int32_t* toSlots = sortedSlots.GetItems();
    for (int shift = 0; shift < totalBits; shift += kDigitBits) {
        int bucket[kBuckets] = {};
        for (int j = 0; j < candidates; ++j)
            ++bucket[int(ShiftRight(from[j], shift) & Key(kBuckets - 1))];
        if (*std::max_element(bucket, bucket + kBuckets) == candidates)
            continue;
        for (int b = 0, sum = 0; b < kBuckets; ++b) {
            const int count = bucket[b];
            bucket[b] = sum;
            sum += count;
        }
        for (int j = 0; j < candidates; ++j) {
            const int at = bucket[int(ShiftRight(from[j], shift) & Key(kBuckets - 1))]++;
            to[at] = from[j];
            toSlots[at] = fromSlots[j];
        }
        std::swap(from, to);
        std::swap(fromSlots, toSlots);
    }
    if (fromSlots != slotOf.GetItems())
        std::memcpy(slotOf.GetItems(), fromSlots, size_t(candidates) * sizeof(int32_t));
    sortedSlots.SetCount(0);

    int count = 0;
    for (int j = 0; j < candidates; ++j)
        count += j == 0 || from[j] != from[j - 1];
    if (!cells.SetCount(count + 1))
        return false;
    // The cells' keys go where the other buffer was; the sorted keys are
    // then done with.
    Key* cellKeys = to;
    count = 0;
    for (int j = 0; j < candidates; ++j)
        if (j == 0 || from[j] != from[j - 1]) {
            cellKeys[count] = from[j];
            cells[count++] = {j, j, j, 0};
        }
    cells[count] = {candidates, candidates, candidates, 0};
    cellCount = count;
    (from == keys.GetItems() ? keys : sortedKeys).SetCount(0);

    if (!pos.SetCount(candidates))
        return false;
    // The slots jump about between cells; reading ahead hides the misses.
    constexpr int kAhead = 16;
    for (int j = 0; j < candidates; ++j) {
        if (j + kAhead < candidates)
            __builtin_prefetch(&v[slotOf[j + kAhead]]);
        pos[j] = v[slotOf[j]].pos;
    }
    return FindNeighbours(cellKeys, count);
}

// Pairs every cell with the cells around it (one step on each axis) by
// walking the sorted keys once. The neighbours after a cell in key order
// are the next x in its own row and three x in each of four rows further
// on; the three lie side by side in key order, so one cursor serves a row.
template <typename Key>
bool MOptimizeVertex::FindNeighbours(const Key* keys, int count)
{
    struct Row {
        int dy, dz, firstX;
        Key delta;
    };
    const int shiftY = bits[0], shiftZ = bits[0] + bits[1];
    const Key maskX = ShiftLeft(Key(1), bits[0]) - 1, maskY = ShiftLeft(Key(1), bits[1]) - 1;
    Row rows[5] = {{0, 0, 1, 0}, {1, 0, -1, 0}, {-1, 1, -1, 0}, {0, 1, -1, 0}, {1, 1, -1, 0}};
    // Unsigned wrap-around makes the negative steps subtract.
    for (Row& row : rows)
        row.delta = ShiftLeft(Key(row.dz), shiftZ) + ShiftLeft(Key(1), shiftY) * Key(int64_t(row.dy));
    const int64_t range[3] = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    auto forEachPair = [&](auto visit) {
        int cursor[5] = {};
        for (int c = 0; c < count; ++c) {
            const Key key = keys[c];
            const int64_t x = int64_t(key & maskX);
            const int64_t y = int64_t(ShiftRight(key, shiftY) & maskY);
            const int64_t z = int64_t(ShiftRight(key, shiftZ));
            for (int r = 0; r < 5; ++r) {
                const Row& row = rows[r];
                const int64_t fromX = std::max<int64_t>(row.firstX, -x), toX = std::min<int64_t>(1, range[0] - x);
                if (y + row.dy < 0 || y + row.dy > range[1] || z + row.dz > range[2] || fromX > toX)
                    continue;
                // The first target grows with the key, so each cursor only
                // moves on.
                const Key first = key + row.delta + Key(fromX), last = key + row.delta + Key(toX);
                int& at = cursor[r];
                while (at < count && keys[at] < first)
                    ++at;
                for (int k = at; k < count && keys[k] <= last; ++k)
                    visit(c, k);
            }
        }
    };
    forEachPair([&](int a, int b) {
        ++cells[a].neighbours;
        ++cells[b].neighbours;
    });
    int total = 0;
    for (int c = 0; c <= count; ++c) {
        const int n = cells[c].neighbours;
        cells[c].neighbours = total;
        total += n;
    }
    if (!neighbourCells.SetCount(total))
        return false;
    // Filling moves each start to the next cell's; shifting back restores them.
    forEachPair([&](int a, int b) {
        neighbourCells[cells[a].neighbours++] = b;
        neighbourCells[cells[b].neighbours++] = a;
    });
    for (int c = count; c > 0; --c)
        cells[c].neighbours = cells[c - 1].neighbours;
    cells[0].neighbours = 0;
    return true;
}

// Keeps in best the survivor of the cell before slot that lies within the
// distance of p and comes first in the scan order.
void MOptimizeVertex::Scan(int cell, const MPoint& p, int slot, int& best, uint64_t& bestRank) const
{
    const int end = cells[cell].survivorEnd;
    for (int s = cells[cell].first; s < end && slotOf[s] < slot; ++s) {
        const float dx = p.x - pos[s].x;
        const float dy = p.y - pos[s].y;
        const float dz = p.z - pos[s].z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < d) {
            const uint64_t rank = uint64_t(order[s]) << 32 | uint32_t(slotOf[s]);
            if (rank < bestRank) {
                bestRank = rank;
                best = s;
            }
        }
    }
}

int MOptimizeVertex::Decide(int32_t* map)
{
    int merged = 0;
    Frame* frames = stack.GetItems();
    for (int start = 0; start < cellCount; ++start) {
        int depth = 0;
        frames[depth++] = {start, INT_MAX, 0};
        while (depth > 0) {
            Frame& top = frames[depth - 1];
            MOptTrees& cell = cells[top.cell];
            const int j = cell.next;
            if (j == cells[top.cell + 1].first || slotOf[j] >= top.bound) {
                --depth;
                continue;
            }
            const int slot = slotOf[j];
            // Bounds fall strictly up the stack, so a cell waiting below can
            // never be asked for again: the stack holds each cell at most once.
            const int firstNeighbour = cell.neighbours;
            const int neighbourEnd = cells[top.cell + 1].neighbours;
            bool waiting = false;
            while (firstNeighbour + top.neighbour < neighbourEnd) {
                const int other = neighbourCells[firstNeighbour + top.neighbour++];
                const int next = cells[other].next;
                if (next < cells[other + 1].first && slotOf[next] < slot) {
                    frames[depth++] = {other, slot, 0};
                    waiting = true;
                    break;
                }
            }
            if (waiting)
                continue;

            const MPoint p = pos[j];
            int best = -1;
            uint64_t bestRank = UINT64_MAX;
            Scan(top.cell, p, slot, best, bestRank);
            for (int k = firstNeighbour; k < neighbourEnd; ++k)
                Scan(neighbourCells[k], p, slot, best, bestRank);
            if (best >= 0) {
                map[slot] = slotOf[best];
                ++merged;
            } else {
                const int to = cell.survivorEnd++;
                slotOf[to] = slot;
                pos[to] = p;
                order[to] = order[j];
            }
            ++cell.next;
            top.neighbour = 0;
        }
    }
    return merged;
}

} // namespace

int MObject::OptimizeVertex(float distance, const unsigned char* filter)
{
    const int faceCount = faceSlots;
    if (vertexSlots == 0)
        return 0;
    MVector<int32_t> map(this);
    if (!map.SetCount(vertexSlots)) {
        DebugPrint(L"MObject::OptimizeVertex() : not enough memory.", 1);
        return 0;
    }
    for (int i = 0; i < vertexSlots; ++i)
        map[i] = i;
    const int merged = MOptimizeVertex(this, distance, filter).Optimize(map.GetItems());
    if (merged < 0) {
        DebugPrint(L"MObject::OptimizeVertex() : not enough memory.", 1);
        return 0;
    }
    if (merged == 0)
        return 0;

    MendWeldedFaces(map.GetItems(), faceCount);
    SetModified();
    return merged;
}
