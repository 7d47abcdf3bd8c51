#pragma once
// The metaball polygoniser: marching cubes over the summed fields of a
// document's blobs, sampled one Z slice at a time, with the triangles of the
// 0.5 iso-surface streamed out in batches (MBlobObject::Polygonize and
// MBlobObject::CreateObject, declared in blob.h). The per-cell step and the
// tables are here for the polygoniser and its tests.
#include <array>
#include <cstdint>

#include "foundation/point.h"
#include "model/blob.h"

// One triangle of the surface, corners in output order.
struct MBlobTriangle {
    MPoint p[3];
};

// A grid cell: corners c0..c3 lie in the lower Y row (c0 and c1 in the
// current slice z, c2 and c3 in the previous slice z - g), c4..c7 one cell
// higher in the same order; value[k] is the field at corner k.
struct MBlobGridCell {
    MPoint p[8];
    float value[8];
};

inline constexpr float kBlobIsoValue = 0.5f;

// The grids Polygonize refuses: more samples than this in all ...
inline constexpr int64_t kBlobGridMaxSamples = int64_t(1) << 27;
// ... or in one Z slice (two slices of floats are held at once).
inline constexpr int64_t kBlobGridMaxSliceSamples = int64_t(1) << 24;

// Bit e is set when edge e of the cell crosses the surface, for the cell
// index whose bit k says that corner k lies below the iso-value.
extern const std::array<uint16_t, 256> kBlobEdgeTable;
// Per cell index up to five triangles as triples of edge numbers, ended by
// -1. The surface runs counter-clockwise around its outside as listed;
// PolygoniseCell swaps the last two corners.
extern const std::array<std::array<int8_t, 16>, 256> kBlobTriangleTable;

// The 8-bit cell index of the corner values.
int BlobCellIndex(const float value[8], float iso);
// Writes the cell's triangles to out and returns how many (0 to 5).
int PolygoniseCell(const MBlobGridCell& cell, float iso, MBlobTriangle out[5]);
// The point between p1 and p2 (field values s1 and s2) where the field is
// iso; a value within 0.00001 of iso puts it on that end.
void InterpolateIsoEdge(MPoint& out, float iso, const MPoint& p1, const MPoint& p2, float s1,
                        float s2);
