#include "model/weld_lone_copies.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/thread_pool.h"
#include "model/mesh_records.h"

namespace {

// Distances outside this span are left to the full search: below it the
// squares of differences near the distance underflow, above it they may
// overflow before the distance is reached.
constexpr double kLeastDistance = 0x1p-60;
constexpr double kMostDistance = 0x1p60;
// Cells span at least this many distances, so that few positions lie near
// a wall.
constexpr double kCellDistances = 256.0;
// Walls lie a non-dyadic fraction of a cell off the multiples of its size,
// which round values (whole numbers, halves) would otherwise meet.
constexpr double kWallOffset = 0.41421356237309515;
// Cell numbers stay below this, so that the placing is exact to a tiny part
// of a cell (2^-23), far below the clearance.
constexpr double kCellLimit = 0x1p30;
// A cell holding more positions than this is left to the full search.
constexpr int kMostPositions = 8;
constexpr int kSlotsPerRange = 1 << 16;
constexpr int kEntriesPerPart = 1 << 10;

struct Entry {
    int32_t slot;
    MPoint pos;
};

struct CellKey {
    int64_t k[3];
    bool operator==(const CellKey&) const = default;
};

uint64_t HashOf(const CellKey& c)
{
    uint64_t h = uint64_t(c.k[0]) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 32)) + uint64_t(c.k[1]) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29)) + uint64_t(c.k[2]) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 27);
}

bool SamePosition(const MPoint& a, const MPoint& b)
{
    return std::memcmp(&a, &b, sizeof(MPoint)) == 0;
}

// Per task: a cell table of one part at a time.
struct Scratch {
    std::vector<int32_t> table;
    std::vector<CellKey> keys;
    std::vector<int32_t> head, tail, next;
    std::vector<uint8_t> group;
};

class LoneCopies {
public:
    LoneCopies(double distance, uint8_t* marks, int32_t* map)
        : cell(CellSize(distance)), inverse(1.0 / cell), clearance(distance * (1.0 + 0x1p-10)), marks(marks),
          map(map)
    {
    }

    // The smallest power of two of at least kCellDistances distances.
    static double CellSize(double distance)
    {
        int exponent;
        const double mantissa = std::frexp(distance * kCellDistances, &exponent);
        return std::ldexp(1.0, mantissa == 0.5 ? exponent - 1 : exponent);
    }

    // The position in cell units; false for one too far out.
    bool Place(const MPoint& p, CellKey& key, double* at = nullptr) const
    {
        const float v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            const double t = double(v[a]) * inverse - kWallOffset;
            if (!(std::fabs(t) < kCellLimit))
                return false;
            key.k[a] = int64_t(std::floor(t));
            if (at)
                at[a] = t;
        }
        return true;
    }

    // The welds of one part's entries (in slot order, whole cells): the
    // number welded.
    int SettlePart(const Entry* e, int n, Scratch& s) const
    {
        if (n == 0)
            return 0;
        const size_t size = std::bit_ceil(size_t(n) * 2);
        const size_t mask = size - 1;
        s.table.assign(size, -1);
        s.keys.clear();
        s.head.clear();
        s.tail.clear();
        s.next.assign(size_t(n), -1);
        s.group.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            CellKey key;
            Place(e[i].pos, key);
            size_t at = HashOf(key) & mask;
            while (s.table[at] >= 0 && !(s.keys[size_t(s.table[at])] == key))
                at = (at + 1) & mask;
            if (s.table[at] < 0) {
                s.table[at] = int32_t(s.keys.size());
                s.keys.push_back(key);
                s.head.push_back(i);
                s.tail.push_back(i);
            } else {
                const int c = s.table[at];
                s.next[size_t(s.tail[size_t(c)])] = i;
                s.tail[size_t(c)] = i;
            }
        }
        int merged = 0;
        for (size_t c = 0; c < s.keys.size(); ++c)
            merged += SettleCell(e, s, c);
        return merged;
    }

private:
    int SettleCell(const Entry* e, Scratch& s, size_t c) const
    {
        int first[kMostPositions];
        int positions = 0;
        for (int i = s.head[c]; i >= 0; i = s.next[size_t(i)]) {
            int g = 0;
            while (g < positions && !SamePosition(e[first[g]].pos, e[i].pos))
                ++g;
            if (g == positions) {
                if (positions == kMostPositions)
                    return 0;
                first[positions++] = i;
            }
            s.group[size_t(i)] = uint8_t(g);
        }
        for (int g = 0; g < positions; ++g) {
            const MPoint& p = e[first[g]].pos;
            CellKey key;
            double t[3];
            Place(p, key, t);
            for (int a = 0; a < 3; ++a) {
                const double inside = t[a] - double(key.k[a]);
                if (!(inside * cell >= clearance && (1.0 - inside) * cell >= clearance))
                    return 0;
            }
            for (int h = 0; h < g; ++h) {
                const MPoint& q = e[first[h]].pos;
                const double apart = std::max({std::fabs(double(p.x) - double(q.x)), std::fabs(double(p.y) - double(q.y)),
                                               std::fabs(double(p.z) - double(q.z))});
                if (!(apart >= clearance))
                    return 0;
            }
        }
        int merged = 0;
        for (int i = s.head[c]; i >= 0; i = s.next[size_t(i)]) {
            const int32_t slot = e[i].slot;
            marks[slot] = kWeldSettled;
            const int32_t survivor = e[first[s.group[size_t(i)]]].slot;
            if (survivor != slot) {
                map[slot] = survivor;
                ++merged;
            }
        }
        return merged;
    }

    double cell;
    double inverse;
    // Positions this far apart on one axis are beyond the distance also as
    // the weld's float arithmetic measures it.
    double clearance;
    uint8_t* marks;
    int32_t* map;
};

} // namespace

int WeldLoneCopies(const MVertex* vertices, int slots, float distance, uint8_t* marks, int32_t* map,
                   MMemoryAllocator* allocator)
{
    if (!(double(distance) >= kLeastDistance && double(distance) <= kMostDistance) || slots < 2)
        return 0;
    const LoneCopies lone(distance, marks, map);
    FThreadPool& pool = SharedThreadPool();
    const int ranges = std::clamp(slots / kSlotsPerRange, 1, pool.ThreadCount() * 4);
    auto rangeBegin = [&](int r) { return int(int64_t(slots) * r / ranges); };
    auto partOf = [](const CellKey& key, int bits) { return bits == 0 ? 0 : int(HashOf(key) >> (64 - bits)); };
    try {
        // The parts of a range in slot order, each part's ranges one after
        // another: every part's entries in slot order, every cell in one part.
        std::vector<int> placed(size_t(ranges), 0);
        pool.Run(ranges, [&](int r) {
            int n = 0;
            for (int i = rangeBegin(r); i < rangeBegin(r + 1); ++i) {
                CellKey key;
                n += marks[i] == kWeldCandidate && lone.Place(vertices[i].pos, key);
            }
            placed[size_t(r)] = n;
        });
        int64_t total = 0;
        for (int n : placed)
            total += n;
        if (total < 2)
            return 0;
        const int partBits = std::min(16, int(std::bit_width(uint64_t(total / kEntriesPerPart))));
        const int parts = 1 << partBits;
        MVector<int32_t> offsets(allocator);
        MVector<Entry> entries(allocator);
        if (!offsets.SetCount(ranges * parts + 1) || !entries.SetCount(int(total)))
            return -1;
        int32_t* counts = offsets.GetItems();
        std::fill(counts, counts + ranges * parts + 1, 0);
        pool.Run(ranges, [&](int r) {
            int32_t* row = counts + size_t(r) * size_t(parts);
            for (int i = rangeBegin(r); i < rangeBegin(r + 1); ++i) {
                CellKey key;
                if (marks[i] == kWeldCandidate && lone.Place(vertices[i].pos, key))
                    ++row[partOf(key, partBits)];
            }
        });
        // Counts to starts, part by part.
        std::vector<int32_t> partStart(size_t(parts) + 1);
        int32_t at = 0;
        for (int p = 0; p < parts; ++p) {
            partStart[size_t(p)] = at;
            for (int r = 0; r < ranges; ++r) {
                int32_t& slot = counts[size_t(r) * size_t(parts) + size_t(p)];
                const int32_t n = slot;
                slot = at;
                at += n;
            }
        }
        partStart[size_t(parts)] = at;
        Entry* out = entries.GetItems();
        pool.Run(ranges, [&](int r) {
            int32_t* row = counts + size_t(r) * size_t(parts);
            for (int i = rangeBegin(r); i < rangeBegin(r + 1); ++i) {
                CellKey key;
                if (marks[i] == kWeldCandidate && lone.Place(vertices[i].pos, key))
                    out[row[partOf(key, partBits)]++] = {i, vertices[i].pos};
            }
        });
        std::atomic<int> merged{0};
        const int tasks = std::min(parts, pool.ThreadCount() * 8);
        pool.Run(tasks, [&](int t) {
            Scratch scratch;
            int welded = 0;
            for (int p = int(int64_t(parts) * t / tasks); p < int(int64_t(parts) * (t + 1) / tasks); ++p)
                welded += lone.SettlePart(out + partStart[size_t(p)], partStart[size_t(p) + 1] - partStart[size_t(p)],
                                          scratch);
            merged.fetch_add(welded, std::memory_order_relaxed);
        });
        return merged.load();
    } catch (const std::bad_alloc&) {
        return -1;
    }
}
