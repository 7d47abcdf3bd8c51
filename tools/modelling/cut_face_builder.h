#pragma once
// Faces cut out of an old face by the knife and the belt divide: each
// corner either keeps an old corner's UV and colour or lies on an old edge
// and takes them interpolated along it, alpha included. A piece takes the
// old face's material and hidden flag; the pieces of one face are added all
// or none.
#include <cstdint>

#include "foundation/point.h"
#include "model/mesh_records.h"

class MObject;

struct CutCorner {
    int vertex;
    MCoordinate uv;
    uint32_t color;
};

// Each channel of a and b as a byte / 255, mixed by s towards b.
uint32_t InterpolateColor(uint32_t a, uint32_t b, float s);

// Corner k of the old face.
CutCorner OldCorner(const MFace& face, int k);
// Vertex on the edge from corner k to corner k + 1, s along it from k.
CutCorner EdgeCorner(const MFace& face, int k, int vertex, float s);

// A piece of 2 to 4 corners.
struct CutPiece {
    int count;
    CutCorner corners[4];
};

// Adds the pieces after the object's faces with the attributes of old; on a
// shortage the pieces already added are deleted and false is returned.
bool AddCutPieces(MObject* object, const MFace& old, const CutPiece* pieces, int count);
// A polygon of any number of corners as one face or, from five corners on,
// as triangles of MPolyFace; false as AddCutPieces.
bool AddCutPolygon(MObject* object, const MFace& old, const CutCorner* corners, int count);
