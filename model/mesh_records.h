#pragma once
// The vertex and face records of a mesh object, the per-vertex face list and
// the four corner normals of a face. MVertex and MFace are copied byte for
// byte into the mesh clipboard and handed to plug-ins, so their sizes and
// field offsets are fixed and checked below.
#include <cstddef>
#include <cstdint>

#include "foundation/point.h"

struct MVertex {
    uint32_t uid;
    // 0 = deleted slot; 1 = exists, unused; 1 + n = n face corners use it.
    int32_t refCount;
    MPoint pos;
    float weight;
    uint8_t hidden;
    uint8_t fixed;
    uint8_t select;
    uint8_t changed;
    uint8_t normalDirty;
    uint8_t reserved[3];
};

// The face across one edge and that face's edge number; face -1 = none.
struct MEdgeLink {
    int32_t face;
    int32_t edge;
};

struct MFace {
    uint32_t uid;
    // 0 = deleted slot, 2 = line, 3 = triangle, 4 = quad.
    int32_t numVertex;
    int32_t index[4];
    // Edge j runs from corner j to corner j + 1, the last one back to 0.
    MEdgeLink edgeLink[4];
    MCoordinate uv[4];
    // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
    uint32_t color[4];
    int32_t material;
    uint8_t hidden;
    uint8_t fixed;
    uint8_t uvSelect;
    uint8_t select;
    uint8_t edgeSelect[4];
    uint8_t changed;
    uint8_t reserved[3];
};

static_assert(sizeof(MVertex) == 32);
static_assert(offsetof(MVertex, uid) == 0);
static_assert(offsetof(MVertex, refCount) == 4);
static_assert(offsetof(MVertex, pos) == 8);
static_assert(offsetof(MVertex, weight) == 20);
static_assert(offsetof(MVertex, hidden) == 24);
static_assert(offsetof(MVertex, fixed) == 25);
static_assert(offsetof(MVertex, select) == 26);
static_assert(offsetof(MVertex, changed) == 27);
static_assert(offsetof(MVertex, normalDirty) == 28);
static_assert(offsetof(MVertex, reserved) == 29);

static_assert(sizeof(MEdgeLink) == 8);
static_assert(sizeof(MFace) == 120);
static_assert(offsetof(MFace, uid) == 0);
static_assert(offsetof(MFace, numVertex) == 4);
static_assert(offsetof(MFace, index) == 8);
static_assert(offsetof(MFace, edgeLink) == 24);
static_assert(offsetof(MFace, uv) == 56);
static_assert(offsetof(MFace, color) == 88);
static_assert(offsetof(MFace, material) == 104);
static_assert(offsetof(MFace, hidden) == 108);
static_assert(offsetof(MFace, fixed) == 109);
static_assert(offsetof(MFace, uvSelect) == 110);
static_assert(offsetof(MFace, select) == 111);
static_assert(offsetof(MFace, edgeSelect) == 112);
static_assert(offsetof(MFace, changed) == 116);
static_assert(offsetof(MFace, reserved) == 117);

// Every byte 0, the four edge links and the material -1: the record every
// new face starts from.
extern const MFace DefaultFace;

// The faces that use one vertex, once per corner occurrence, in the order
// the references were added. Up to kInlineFaces entries live in the record;
// longer lists live in a heap block that grows geometrically. The record
// holds no pointer to itself, so the array of lists can be moved as bytes.
struct MRelateFaceForVertex {
    static constexpr int kInlineFaces = 16;

    int32_t count;
    // Entries the heap block holds from heapFaces on; 0 while the list is
    // inline.
    int32_t capacity;
    int32_t* heapFaces;
    uint8_t onHeap;
    int32_t inlineFaces[kInlineFaces];
    // Entries of the heap block before heapFaces, left by removals near the
    // front: the faces round a vertex of very many of them, deleted one by
    // one in order, then move nothing.
    int32_t front;

    int32_t* faces() { return onHeap ? heapFaces : inlineFaces; }
    const int32_t* faces() const { return onHeap ? heapFaces : inlineFaces; }
};

// The smooth normals of a face's four corners.
struct MFaceNormal {
    MPoint normal[4];
};

static_assert(sizeof(MFaceNormal) == 48);
