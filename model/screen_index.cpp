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

// Counting sort of items by their cells (-1 none).
void MScreenIndex::Distribute(const int32_t* cellOf, int count, Buffer& startBuffer, Buffer& entryBuffer,
                              int* entryCount)
{
    int32_t* start = startBuffer.Reserve(size_t(cells) + 1);
    std::fill(start, start + cells + 1, 0);
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (cellOf[i] >= 0) {
            ++start[cellOf[i] + 1];
            ++kept;
        }
    for (int c = 0; c < cells; ++c)
        start[c + 1] += start[c];
    int32_t* entries = entryBuffer.Reserve(size_t(kept));
    int32_t* next = nextBuffer.Reserve(size_t(cells));
    std::copy(start, start + cells, next);
    for (int i = 0; i < count; ++i)
        if (cellOf[i] >= 0)
            entries[next[cellOf[i]]++] = i;
    *entryCount = kept;
}

uint64_t MScreenIndex::GetMemorySize() const
{
    return (faceStartBuffer.capacity + faceEntryBuffer.capacity + alwaysBuffer.capacity +
            vertexStartBuffer.capacity + vertexEntryBuffer.capacity + cellBuffer.capacity + nextBuffer.capacity) *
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
    for (int i = 0; i < vertexCount; ++i)
        cellOf[i] = vertices[i].refCount == 0 ? -1 : Cell(CellX(pt[i].x), CellY(pt[i].y));
    Distribute(cellOf, vertexCount, vertexStartBuffer, vertexEntryBuffer, &vertexEntryCount);
    vertexStart = vertexStartBuffer.items.get();
    vertexEntries = vertexEntryBuffer.items.get();

    const float oversize = kOversizeCells * cellSize;
    maxHalfX = maxHalfY = 0.0f;
    int32_t* apart = alwaysBuffer.Reserve(size_t(faceCount));
    alwaysCount = 0;
    for (int f = 0; f < faceCount; ++f) {
        cellOf[f] = -1;
        const MFace& face = faces[f];
        const int n = face.numVertex;
        if (n < 2 || n > 4)
            continue;
        bool inRange = true, clipped = false;
        float x0 = 3.4e38f, y0 = 3.4e38f, x1 = -3.4e38f, y1 = -3.4e38f;
        for (int c = 0; c < n; ++c) {
            const int v = face.index[c];
            if (v < 0 || v >= vertexCount) {
                inRange = false;
                break;
            }
            clipped = clipped || (vflags[v] & MGEOM_VERTEX_CLIPPED);
            x0 = std::min(x0, pt[v].x);
            x1 = std::max(x1, pt[v].x);
            y0 = std::min(y0, pt[v].y);
            y1 = std::max(y1, pt[v].y);
        }
        if (!inRange)
            continue;  // no query takes it
        const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
        if (clipped || !(hx <= oversize) || !(hy <= oversize)) {
            apart[alwaysCount++] = f;
            continue;
        }
        maxHalfX = std::max(maxHalfX, hx);
        maxHalfY = std::max(maxHalfY, hy);
        cellOf[f] = Cell(CellX(x0 + hx), CellY(y0 + hy));
    }
    Distribute(cellOf, faceCount, faceStartBuffer, faceEntryBuffer, &faceEntryCount);
    faceStart = faceStartBuffer.items.get();
    faceEntries = faceEntryBuffer.items.get();
    always = apart;
    return true;
} catch (const std::bad_alloc&) {
    // The caller drops the whole index.
    return false;
}
