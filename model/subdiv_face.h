#pragma once
// MSubdivFace: one four-cornered face of a Catmull-Clark subdivision level.
// Its corners are points of the level's point array, not object vertices;
// the level is rebuilt from the object whenever the object changes.
#include <cstdint>

#include "foundation/point.h"
#include "model/mesh_records.h"

struct MSubdivFace {
    // The vertex point of the source corner, the edge point of the edge
    // leaving that corner, the face point, the edge point of the edge
    // arriving at the corner: the source face's orientation is kept.
    int32_t index[4];
    // The source corner's UV, the midpoints towards the next corner, the
    // mean of the source face and the midpoint towards the previous corner.
    MCoordinate uv[4];
    // Edge k runs from corner k to corner k + 1; face -1 = none. Valid only
    // while the level's relation is marked valid.
    MEdgeLink edgeLink[4];
    // The object face this one descends from, through all levels; its
    // material and hidden flag stand for this face.
    int32_t sourceFace;
};

// The memory estimate of a level counts 84 bytes per face.
static_assert(sizeof(MSubdivFace) == 84);
