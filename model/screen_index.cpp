#include "model/screen_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <new>

#include "model/geometry.h"
#include "model/object.h"

namespace {

// A face reaching more than this many cells from its centre is tested by
// every query instead.
constexpr float kOversizeCells = 4.0f;
constexpr int kMaxCellsPerAxis = 4096;

// x and y of a point in the low two lanes, zeros above.
__m128 LoadXY(const MPoint& p)
{
    // The points are 4-byte aligned: one 8-byte load through memcpy.
    int64_t bits;
    std::memcpy(&bits, &p.x, sizeof bits);
    return _mm_castsi128_ps(_mm_cvtsi64_si128(bits));
}

} // namespace

int32_t* MScreenIndex::Buffer::Reserve(size_t n)
{
    n = std::max<size_t>(n, 1);
    if (n > capacity) {
        items.reset(new int32_t[n]);
        capacity = n;
    }
    return items.get();
}

int32_t* MScreenIndex::BeginCount(Buffer& startBuffer)
{
    int32_t* start = startBuffer.Reserve(size_t(cells) + 2);
    std::fill(start, start + cells + 2, 0);
    return start;
}

// The second half of a counting sort whose counts of cell c are in
// start[c + 2]: after it, cell c holds entries[start[c]] .. [start[c + 1]],
// in item order. Filling from start[c + 1] leaves each of those at its
// cell's end, which is the next cell's beginning, so no copy of the starts
// is needed.
int32_t* MScreenIndex::Distribute(const int32_t* cellOf, int count, int32_t* start, Buffer& entryBuffer,
                                  int* entryCount)
{
    for (int c = 2; c <= cells + 1; ++c)
        start[c] += start[c - 1];
    const int kept = start[cells + 1];
    int32_t* entries = entryBuffer.Reserve(size_t(kept));
    for (int i = 0; i < count; ++i)
        if (cellOf[i] >= 0)
            entries[start[cellOf[i] + 1]++] = i;
    *entryCount = kept;
    return entries;
}

uint64_t MScreenIndex::GetMemorySize() const
{
    return (faceStartBuffer.capacity + faceEntryBuffer.capacity + alwaysBuffer.capacity +
            vertexStartBuffer.capacity + vertexEntryBuffer.capacity + cellBuffer.capacity) *
           sizeof(int32_t);
}

bool MScreenIndex::Build(const MObject* object, const MGeometry* g) try {
    const int vertexCount = std::min({object->vertexSlots, g->allocatedVertices, g->points.GetCount()});
    const int faceCount = std::min({object->faceSlots, g->allocatedFaces, g->faceFlags.GetCount()});
    const MPoint* pt = g->points.GetItems();
    const MGeomVertex* vflags = g->vertexFlags.GetItems();
    const MVertex* vertices = object->vertices.GetItems();
    const MFace* faces = object->faces.GetItems();

    // The grid: over the finite points in use, about one vertex a cell.
    // x and y side by side, as in the passes below.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 finiteLimit = _mm_set1_ps(1e30f);
    __m128 lowXY = _mm_set1_ps(3.4e38f), highXY = _mm_set1_ps(-3.4e38f);
    int live = 0;
    for (int i = 0; i < vertexCount; ++i) {
        if (vertices[i].refCount == 0)
            continue;
        const __m128 p = LoadXY(pt[i]);
        // |x| and |y| below the limit; false for NaN.
        if ((_mm_movemask_ps(_mm_cmplt_ps(_mm_and_ps(p, magnitude), finiteLimit)) & 3) != 3)
            continue;
        lowXY = _mm_min_ps(lowXY, p);
        highXY = _mm_max_ps(highXY, p);
        ++live;
    }
    alignas(16) float lows[4], highs[4];
    _mm_store_ps(lows, lowXY);
    _mm_store_ps(highs, highXY);
    const float lowX = lows[0], lowY = lows[1], highX = highs[0], highY = highs[1];
    const double width = live ? double(highX) - lowX : 0.0, height = live ? double(highY) - lowY : 0.0;
    const double items = double(std::max({1, live, faceCount}));
    double size = width * height > 0.0 ? std::sqrt(width * height / items) : std::max(width, height) / items;
    if (!(size > 0.0) || !std::isfinite(size))
        size = 1.0;
    minX = live ? lowX : 0.0f;
    minY = live ? lowY : 0.0f;
    columns = int(std::clamp(width / size + 1.0, 1.0, double(kMaxCellsPerAxis)));
    rows = int(std::clamp(height / size + 1.0, 1.0, double(kMaxCellsPerAxis)));
    cellSize = float(std::max(size, std::max(width / columns, height / rows) * 1.0001));
    inverseCell = 1.0f / cellSize;
    cells = columns * rows;

    // Every slot in use, odd points included (they fall into an edge
    // cell), so the grid holds what a scan would look at.
    int32_t* cellOf = cellBuffer.Reserve(size_t(std::max({1, vertexCount, faceCount})));
    const __m128 gridLow = _mm_setr_ps(minX, minY, 0.0f, 0.0f);
    const __m128 inverse = _mm_set1_ps(inverseCell);
    const __m128 lastCell = _mm_setr_ps(float(columns - 1), float(rows - 1), 0.0f, 0.0f);
    // As Cell(CellX(x), CellY(y)): a NaN or negative place goes to 0.
    const auto cellOfXY = [&](__m128 xy) {
        const __m128 place = _mm_mul_ps(_mm_sub_ps(xy, gridLow), inverse);
        const __m128i cxy = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(place, _mm_setzero_ps()), lastCell));
        return Cell(_mm_cvtsi128_si32(cxy), _mm_cvtsi128_si32(_mm_srli_si128(cxy, 4)));
    };
    int32_t* start = BeginCount(vertexStartBuffer);
    for (int i = 0; i < vertexCount; ++i) {
        const int c = vertices[i].refCount == 0 ? -1 : cellOfXY(LoadXY(pt[i]));
        cellOf[i] = c;
        start[c + 2] += c >= 0;
    }
    vertexEntries = Distribute(cellOf, vertexCount, start, vertexEntryBuffer, &vertexEntryCount);
    vertexStart = start;

    // The face boxes take x and y side by side in one register. A NaN corner
    // either drops out of a box or makes it NaN, which sends the face apart:
    // both keep every corner a query can hit in reach.
    const __m128 oversize = _mm_set1_ps(kOversizeCells * cellSize);
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 reach = _mm_setzero_ps();
    int32_t* apart = alwaysBuffer.Reserve(size_t(faceCount));
    alwaysCount = 0;
    start = BeginCount(faceStartBuffer);
    for (int f = 0; f < faceCount; ++f) {
        cellOf[f] = -1;
        const MFace& face = faces[f];
        const int n = face.numVertex;
        if (n < 1 || n > 4)
            continue;
        // Four corners whatever n: a repeated corner changes neither the
        // box nor the clip test, and the quads need no loop.
        const int v0 = face.index[0];
        const int v1 = n > 1 ? face.index[1] : v0;
        const int v2 = n > 2 ? face.index[2] : v1;
        const int v3 = n > 3 ? face.index[3] : v2;
        const auto out = [vertexCount](int v) { return uint32_t(v) >= uint32_t(vertexCount); };
        if (out(v0) | out(v1) | out(v2) | out(v3))
            continue;  // no query takes it
        const bool clipped = ((vflags[v0] | vflags[v1] | vflags[v2] | vflags[v3]) & MGEOM_VERTEX_CLIPPED) != 0;
        const __m128 a = LoadXY(pt[v0]), b = LoadXY(pt[v1]), c = LoadXY(pt[v2]), d = LoadXY(pt[v3]);
        const __m128 low = _mm_min_ps(_mm_min_ps(a, b), _mm_min_ps(c, d));
        const __m128 high = _mm_max_ps(_mm_max_ps(a, b), _mm_max_ps(c, d));
        const __m128 extent = _mm_mul_ps(_mm_sub_ps(high, low), half);
        // Both halves within the limit; false for NaN.
        if (clipped || (_mm_movemask_ps(_mm_cmple_ps(extent, oversize)) & 3) != 3) {
            apart[alwaysCount++] = f;
            continue;
        }
        reach = _mm_max_ps(reach, extent);
        const int cell = cellOfXY(_mm_add_ps(low, extent));
        cellOf[f] = cell;
        ++start[cell + 2];
    }
    alignas(16) float reaches[4];
    _mm_store_ps(reaches, reach);
    maxHalfX = reaches[0];
    maxHalfY = reaches[1];
    faceEntries = Distribute(cellOf, faceCount, start, faceEntryBuffer, &faceEntryCount);
    faceStart = start;
    always = apart;
    return true;
} catch (const std::bad_alloc&) {
    // The caller drops the whole index.
    return false;
}
