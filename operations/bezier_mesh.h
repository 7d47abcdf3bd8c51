#pragma once
// MBezierMesh: the cubic Bézier control net of one triangle or quad, built
// from its corner positions and smooth corner normals and sampled by the
// mesh smoothing. The inner points of an edge depend only on the edge's two
// ends and their normals, so two faces sharing an edge and its normals
// follow one cubic along it.
#include "foundation/point.h"

// The control point next to corner S on the edge toward T: a third of the
// chord away from S, along the chord flattened onto S's tangent plane; S
// itself when that direction vanishes (a zero normal, S = T).
MPoint GetBezierEdgePoint(const MPoint& S, const MPoint& T, const MPoint& N);

class MBezierMesh {
public:
    // A triangle uses the points with row + column <= 3: the edge V0-V2
    // along row 0, V0-V1 down column 0, V1-V2 along the anti-diagonal.
    void SetTriangle(const MPoint V[3], const MPoint N[3]);
    void SetQuad(const MPoint V[4], const MPoint N[4]);
    // u >= 0, v >= 0, u + v <= 1: (0, 0) V0, (0, 1) V1, (1, 0) V2.
    MPoint GetTrianglePoint(float u, float v) const;
    // u along the rows, v down the columns: (0, 0) V0, (1, 0) V1, (1, 1) V2,
    // (0, 1) V3.
    MPoint GetQuadPoint(float u, float v) const;

    // Row j, column k at 4 j + k; left unset until a setter writes it.
    MPoint P[16];
};
