/*
 * Manages the storage of one projection of an object: the vertex arrays, the face flags and the
 * screen index. Alloc sizes the arrays before a projection fills them, and Clear drops everything
 * and resets the state bits. The allocated counts decide whether later calls can reuse the arrays,
 * so they change together with the arrays.
 */
#include "model/geometry.h"

#include <cstring>

#include "foundation/debug_print.h"
#include "model/object.h"
#include "model/object_pool.h"
#include "model/screen_index.h"

namespace {

// A cache is kept while the slots in use stay between half and all of it.
bool Fits(int allocated, int needed)
{
    // With 100 slots allocated, 50 to 100 needed keeps them, while 49 or 101 does not. The
    // doubling is done in 64 bits because it could overflow an int.
    return allocated >= needed && int64_t(allocated) <= 2 * int64_t(needed);
}

} // namespace

MGeometry::MGeometry(MObject* owner)
    : points(owner), inverseDepth(owner), vertexFlags(owner), faceFlags(owner)
{
}

MGeometry::~MGeometry() = default;

void* MGeometry::operator new(size_t bytes)
{
    return bytes == sizeof(MGeometry) ? GeometryBlockPool().Allocate() : ::operator new(bytes);
}

void MGeometry::operator delete(void* block, size_t bytes)
{
    // Has to make the same size test as operator new, so that a block goes back to the pool or
    // heap it came from.
    if (bytes == sizeof(MGeometry))
        GeometryBlockPool().Free(block);
    else
        ::operator delete(block);
}

void MGeometry::Clear()
{
    screenIndex.reset();
    points.SetCount(0);
    inverseDepth.SetCount(0);
    vertexFlags.SetCount(0);
    faceFlags.SetCount(0);
    allocatedFaces = 0;
    allocatedVertices = 0;
    state = 0;
}

// Success leaves state alone, so the caller sets the bits. If only the vertex part fails, the face
// array stays allocated.
bool MGeometry::Alloc(int faceCount, int vertexCount)
{
    bool ok = true;
    if (!Fits(allocatedFaces, faceCount)) {
        faceFlags.SetCount(0);
        allocatedFaces = 0;
        if (faceCount > 0) {
            ok = faceFlags.SetCount(faceCount);
            if (ok) {
                allocatedFaces = faceCount;
                std::memset(faceFlags.GetItems(), 0, size_t(faceCount));
            }
        }
    }
    if (ok && !Fits(allocatedVertices, vertexCount)) {
        points.SetCount(0);
        inverseDepth.SetCount(0);
        vertexFlags.SetCount(0);
        allocatedVertices = 0;
        if (vertexCount > 0) {
            ok = points.SetCount(vertexCount) && inverseDepth.SetCount(vertexCount) &&
                 vertexFlags.SetCount(vertexCount);
            if (ok) {
                allocatedVertices = vertexCount;
                // Deleted slots are never projected; their flags must still
                // read as clear.
                std::memset(vertexFlags.GetItems(), 0, size_t(vertexCount));
            } else {
                // One array may have grown before another failed; emptying all three keeps them
                // parallel.
                points.SetCount(0);
                inverseDepth.SetCount(0);
                vertexFlags.SetCount(0);
            }
        }
    }
    if (!ok) {
        DebugPrint(L"[MGeometry] Alloc: not enough memory.", 1);
        state = 0;
    }
    return ok;
}

uint64_t MGeometry::GetMemorySize() const
{
    return uint64_t(faceFlags.GetCapacity()) + uint64_t(points.GetCapacity()) * 12 +
           uint64_t(inverseDepth.GetCapacity()) * 4 + uint64_t(vertexFlags.GetCapacity()) +
           (screenIndex ? screenIndex->GetMemorySize() : 0);
}
