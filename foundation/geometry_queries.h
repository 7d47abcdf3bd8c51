#pragma once
// Queries on points, segments and triangles shared by picking, the tools, the
// normal computations and the surface generators. All in single precision;
// the 2D forms read x and y as screen coordinates and z as a depth.
#include "foundation/point.h"

// Squared 3D distance from p to segment ab; closest and t (0..1 along ab)
// are written where not null.
float GetSegmentDistanceSq(const MPoint& p, const MPoint& a, const MPoint& b, MPoint* closest,
                           float* t);
float GetSegmentDistance(const MPoint& p, const MPoint& a, const MPoint& b, MPoint* closest,
                         float* t);
// Distance in x and y only; the closest point carries the depth interpolated
// along the segment.
float GetSegmentDistanceSq2D(const MPoint& p, const MPoint& a, const MPoint& b, MPoint* closest,
                             float* t);

// Whether segments a0a1 and b0b1 cross in x and y. Half-open on both: a
// crossing at a0 or b0 counts, one at a1 or b1 does not. Nothing is written
// when the result is false.
bool IntersectSegments2D(const MPoint& a0, const MPoint& a1, const MPoint& b0, const MPoint& b1,
                         float* ta, float* tb);

// Angle between u and v in radians, 0..pi; 0 when either is zero.
float GetVectorAngle(const MPoint& u, const MPoint& v);
// GetVectorAngle(u, v) > 0, without the arc tangent.
bool IsVectorAngleAboveZero(const MPoint& u, const MPoint& v);

// Unit normal (b - c) x (a - b): it points to the side from which a, b, c run
// clockwise. A degenerate triangle leaves the zero vector.
void GetTriangleNormal(MPoint& out, const MPoint& a, const MPoint& b, const MPoint& c);

// Bilinear: s runs from p0 to p1 (and p3 to p2), t from edge p0p1 to p3p2.
void InterpolateQuad2D(MCoordinate& out, const MCoordinate p[4], float s, float t);
void InterpolateQuad2D(MPoint2& out, const MPoint2 p[4], float s, float t);
// (1 - s - t) p0 + t p1 + s p2.
void InterpolateTriangle2D(MCoordinate& out, const MCoordinate p[3], float s, float t);
void InterpolateTriangle2D(MPoint2& out, const MPoint2 p[3], float s, float t);

// Whether p lies in triangle abc in x and y (borders included, but not at a);
// out is p with the depth of the triangle's plane there.
bool GetTriangleDepth2D(const MPoint& p, MPoint& out, const MPoint& a, const MPoint& b,
                        const MPoint& c);
// The same test; out holds the weights of a, b and c in x, y and z.
bool GetBarycentric2D(const MPoint& p, MPoint& out, const MPoint& a, const MPoint& b,
                      const MPoint& c);
