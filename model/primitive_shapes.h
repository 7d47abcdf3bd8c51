#pragma once
// The parametric shape generators: each appends one shape's vertices, faces
// and (on request) UVs to an MObject. The order and placement of what they
// add is a contract: the primitive tool, its preview and saved documents see
// these indices. They live with the model because the metaball proxies are
// built from them as well as the primitive creators.
//
// Faces face outwards: seen from outside, their corners run clockwise (the
// side GetTriangleNormal points to). Every generator refuses (false, nothing
// added) segment counts below its minimum, lengths that would turn the shape
// inside out or collapse it, and a shortage of room; room is reserved exactly
// before anything is added. Vertex numbers start at the object's current
// vertex count, so building into an empty object numbers them from 0.
#include "foundation/point.h"

class MObject;

// A columns x rows grid between two corners, in the plane in which p0 and p1
// share a coordinate (XZ unless only z is shared, YZ when x is shared).
bool BuildGridPlane(MObject* object, const MPoint& p0, const MPoint& p1, int columns, int rows,
                    bool uv);

// The plane primitive about centre: sizeX by sizeZ in the XZ (orientation 0),
// XY (1) or YZ (2) plane, facing +Y, +Z or +X.
bool BuildPlane(MObject* object, const MPoint& centre, float sizeX, float sizeZ, int segX, int segZ,
                int orientation, bool uv);

bool BuildSegmentedBox(MObject* object, const MPoint& min, const MPoint& max, int segX, int segY,
                       int segZ, bool uv);

// The radius must be above 0 and below half the box's smallest extent.
bool BuildRoundBox(MObject* object, const MPoint& min, const MPoint& max, float radius, int segX,
                   int segY, int segZ, int segR, bool uv);

// The unit sphere scaled by radii per axis; allQuads builds it from a
// segmented box of segU segments a side (segV is then only checked).
bool BuildSphere(MObject* object, const MPoint& centre, const MPoint& radii, int segU, int segV,
                 bool allQuads, bool uv);

// About the Y axis, from centre.y + height / 2 down to centre.y - height / 2.
bool BuildCylinder(MObject* object, const MPoint& centre, float radius, float height, int segU,
                   int segV, bool uv);

// As the cylinder with its two rims rounded by roundRadius, which must be
// above 0 and below both the radius and half the height. No UVs.
bool BuildRoundCylinder(MObject* object, const MPoint& centre, float radius, float height,
                        float roundRadius, int segU, int segV, int segR);

// A ring about the Y axis between the two radii (0 <= inner < outer).
bool BuildTorus(MObject* object, const MPoint& centre, float innerRadius, float outerRadius, int segU,
                int segV, bool uv);

// A hollow cylinder about the Y axis (0 < inner < outer), centred on centre.
bool BuildTube(MObject* object, const MPoint& centre, float innerRadius, float outerRadius,
               float height, int segU, int segV, bool uv);

// Base on baseCentre, apex height above it.
bool BuildCone(MObject* object, const MPoint& baseCentre, float radius, float height, int segU,
               int segV, bool uv);
