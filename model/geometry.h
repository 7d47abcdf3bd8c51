#pragma once
// MGeometry: an object's vertices projected into one view pane, with the
// per-vertex and per-face flags that drawing and picking read. Each object
// keeps one per pane, so switching panes does not reproject; the arrays are
// parallel to the object's vertex and face slots and allocate through the
// object (so a shortage first drops undo levels of its document).
#include <cstdint>
#include <memory>

#include "foundation/mvector.h"
#include "foundation/point.h"

class MObject;
class MScreenIndex;

// One byte per vertex slot.
using MGeomVertex = uint8_t;
// One byte per face slot.
using MGeomFace = uint8_t;

// Vertex flag bits.
inline constexpr MGeomVertex MGEOM_VERTEX_FRONT = 1;   // corner of a visible front face
inline constexpr MGeomVertex MGEOM_VERTEX_CLIPPED = 2; // outside the near to far range
// Face flag bit.
inline constexpr MGeomFace MGEOM_FACE_FRONT = 1;

// State bits.
inline constexpr int MGEOM_ALLOC_BUFFER = 1;   // arrays sized for the object's slots
inline constexpr int MGEOM_ALLOC_GEOMETRY = 2; // points projected
inline constexpr int MGEOM_ALLOC_FRONT = 8;    // front flags computed
inline constexpr int MGEOM_ALLOC_INDEX = 16;   // screen index made from the points

// What a projection was made from, besides the object's state: the camera
// and the pane's scale. Two keys are equal only bit for bit.
struct MProjectionKey {
    const void* scene = nullptr;
    int sceneType = -1;
    float viewMatrix[16] = {};
    float scale3D = 0.0f;
    float nearZ = 0.0f;
    bool ortho = false;

    bool operator==(const MProjectionKey& other) const;
};

class MGeometry {
public:
    explicit MGeometry(MObject* owner);
    MGeometry(const MGeometry&) = delete;
    MGeometry& operator=(const MGeometry&) = delete;
    ~MGeometry();
    // From GeometryBlockPool.
    static void* operator new(size_t bytes);
    static void operator delete(void* block, size_t bytes);

    // Frees the arrays; counts and state 0.
    void Clear();
    // Sizes the face array for faceCount slots and the vertex arrays for
    // vertexCount. An array that holds between the count and twice the count
    // is kept with its stale contents; otherwise it is made exactly the
    // count. False on a shortage (reported to the debug log), with state 0.
    bool Alloc(int faceCount, int vertexCount);
    // Bytes held, for the undo budget.
    uint64_t GetMemorySize() const;

    // Screen x, y (from the pane centre, y up) and depth (smaller is nearer).
    MVector<MPoint> points;
    // 1 / view depth; 1 in orthographic views.
    MVector<float> inverseDepth;
    MVector<MGeomVertex> vertexFlags;
    MVector<MGeomFace> faceFlags;
    int allocatedFaces = 0;
    int allocatedVertices = 0;
    int state = 0;
    // The object's change count and the camera of the last projection, so a
    // redraw of what did not move keeps it.
    uint64_t projectedChange = 0;
    MProjectionKey projectedKey;
    // Valid while state has MGEOM_ALLOC_INDEX; made by the picking queries.
    std::unique_ptr<MScreenIndex> screenIndex;
};
