#include "model/screen_index.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "model/geometry.h"
#include "model/object.h"

namespace {

// A face reaching more than this many cells from its centre is tested by
// every query instead.
constexpr float kOversizeCells = 4.0f;
constexpr int kMaxCellsPerAxis = 4096;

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
    float lowX = 3.4e38f, lowY = 3.4e38f, highX = -3.4e38f, highY = -3.4e38f;
    int live = 0;
    for (int i = 0; i < vertexCount; ++i) {
        if (vertices[i].refCount == 0 || !(std::fabs(pt[i].x) < 1e30f) || !(std::fabs(pt[i].y) < 1e30f))
            continue;
        lowX = std::min(lowX, pt[i].x);
        highX = std::max(highX, pt[i].x);
        lowY = std::min(lowY, pt[i].y);
        highY = std::max(highY, pt[i].y);
        ++live;
    }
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
    int32_t* start = BeginCount(vertexStartBuffer);
    for (int i = 0; i < vertexCount; ++i) {
        const int c = vertices[i].refCount == 0 ? -1 : Cell(CellX(pt[i].x), CellY(pt[i].y));
        cellOf[i] = c;
        start[c + 2] += c >= 0;
    }
    vertexEntries = Distribute(cellOf, vertexCount, start, vertexEntryBuffer, &vertexEntryCount);
    vertexStart = start;

    const float oversize = kOversizeCells * cellSize;
    maxHalfX = maxHalfY = 0.0f;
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
        const MPoint &p0 = pt[v0], &p1 = pt[v1], &p2 = pt[v2], &p3 = pt[v3];
        const float x0 = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
        const float x1 = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
        const float y0 = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
        const float y1 = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
        const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
        if (clipped || !(hx <= oversize) || !(hy <= oversize)) {
            apart[alwaysCount++] = f;
            continue;
        }
        maxHalfX = std::max(maxHalfX, hx);
        maxHalfY = std::max(maxHalfY, hy);
        const int c = Cell(CellX(x0 + hx), CellY(y0 + hy));
        cellOf[f] = c;
        ++start[c + 2];
    }
    faceEntries = Distribute(cellOf, faceCount, start, faceEntryBuffer, &faceEntryCount);
    faceStart = start;
    always = apart;
    return true;
} catch (const std::bad_alloc&) {
    // The caller drops the whole index.
    return false;
}
