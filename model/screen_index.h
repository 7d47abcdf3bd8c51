#pragma once
// MScreenIndex: the projected vertices and faces of one geometry bucketed
// by screen position, so that the vertex, nearest-edge and front-face
// queries and the area selections look at what lies near the pointer or the
// area instead of everything. Made from the projected points at the first
// query after a projection. Every face of one to four corners, all of them
// projected, is in it: faces with a clipped corner (whose screen shape is
// cut at the near plane) and faces far larger than a cell are kept apart
// and always tested, the others lie in the cell of their box's centre.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "foundation/point.h"

class MObject;
class MGeometry;

class MScreenIndex {
public:
    // False when memory is short; the queries then scan everything.
    bool Build(const MObject* object, const MGeometry* geometry);
    uint64_t GetMemorySize() const;

    // The cell of a coordinate, clamped to the grid.
    int CellX(float x) const { return Clamp((x - minX) * inverseCell, columns); }
    int CellY(float y) const { return Clamp((y - minY) * inverseCell, rows); }
    int Cell(int cx, int cy) const { return cy * columns + cx; }

    // One grid over the live vertices' points serves both lists.
    float minX = 0.0f;
    float minY = 0.0f;
    float cellSize = 1.0f;
    float inverseCell = 1.0f;
    int columns = 1;
    int rows = 1;
    // Cell c holds faceEntries[faceStart[c]] .. [faceStart[c + 1]] by the
    // centre of each face's box, in face order.
    const int32_t* faceStart = nullptr;
    const int32_t* faceEntries = nullptr;
    // No face of the cells reaches farther from its centre than these.
    float maxHalfX = 0.0f;
    float maxHalfY = 0.0f;
    // Tested by every query, ascending.
    const int32_t* always = nullptr;
    int alwaysCount = 0;
    // The vertices in use by their points, in slot order within a cell.
    const int32_t* vertexStart = nullptr;
    const int32_t* vertexEntries = nullptr;

private:
    // A buffer kept from one build to the next, so a new projection does
    // not pay for fresh pages each time.
    struct Buffer {
        std::unique_ptr<int32_t[]> items;
        size_t capacity = 0;
        int32_t* Reserve(size_t n);
    };
    int32_t* BeginCount(Buffer& startBuffer);
    int32_t* Distribute(const int32_t* cellOf, int count, int32_t* start, Buffer& entryBuffer, int* entryCount);

    static int Clamp(float c, int count)
    {
        // Branch-free: a NaN goes to 0 as a negative value does.
        const float low = c > 0.0f ? c : 0.0f;
        return int(std::min(low, float(count - 1)));
    }
    Buffer faceStartBuffer, faceEntryBuffer, alwaysBuffer, vertexStartBuffer, vertexEntryBuffer;
    Buffer cellBuffer;
    int cells = 1;
    int faceEntryCount = 0;
    int vertexEntryCount = 0;
};
