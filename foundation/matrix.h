#pragma once
// The 4x4 affine transforms: ZRMatrix in floats (blobs, scenes, views, the
// plug-in and script interfaces) and MDoubleMatrix in doubles (object
// transforms of the hierarchy). Row-major, element (r, c) at 4r + c; points
// are row vectors, p' = p x M, so rows 0-2 are the images of the axes and row
// 3 is the translation. A product A x B applies A first.
#include "foundation/angle.h"
#include "foundation/point.h"

struct ZRMatrix {
    float m[16];

    ZRMatrix() { SetIdentity(); }
    void SetIdentity();

    float& operator()(int r, int c) { return m[4 * r + c]; }
    float operator()(int r, int c) const { return m[4 * r + c]; }

    // 3x3 part of out = 3x3 part of a x that of b; out may be a or b and
    // keeps its other seven entries.
    static void Multiply3x3(ZRMatrix& out, const ZRMatrix& a, const ZRMatrix& b);

    MPoint GetTranslation() const { return {m[12], m[13], m[14]}; }
    void SetTranslation(const MPoint& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }

    // Rz(bank) x Rx(pitch) x Ry(head): bank first, then pitch, then head.
    void SetRotation(const ZRAngle& angle);
    // Ry(head) x Rx(pitch) x Rz(bank), the view camera's order.
    void SetRotationReverseOrder(const ZRAngle& angle);
    // Rotations about X, then Y, then Z (radians) applied to the 3x3 part, as
    // R x M when premultiply is set, else M x R. Zero angles are skipped so an
    // unrotated matrix picks up no round-off.
    void RotateXYZ(float x, float y, float z, bool premultiply);
    // 3x3 part = 3x3 part x rotation by angle (radians) about axis; a zero
    // axis changes nothing.
    void RotateAxis(const MPoint& axis, float angle);

    // Scale, then rotate, then move; near-axis rotation entries are snapped
    // to 0 and ±1 so axis-aligned transforms come out exact.
    void SetTransform(const MPoint& scale, const ZRAngle& angle, const MPoint& translation);
    // The inverse of SetTransform; a zero scale component leaves its column
    // unscaled.
    void SetInverseTransform(const MPoint& scale, const ZRAngle& angle, const MPoint& translation);

    // Lengths of rows 0-2 of the 3x3 part.
    MPoint GetScaling() const;
    void RemoveScaling();

    // Inverse of a rotation-plus-translation matrix; dst may be src.
    static void GetRigidInverse(const ZRMatrix& src, ZRMatrix& dst);
    // 3x3 part of dst = inverse of that of src (Gauss-Jordan, partial
    // pivoting); dst may be src. False when singular, with dst untouched.
    static bool Inverse3x3(const ZRMatrix& src, ZRMatrix& dst);

    // The angles SetRotation would need for this rotation(-scale) matrix.
    ZRAngle GetRotation() const;
    // The angles SetRotationReverseOrder would need for this matrix.
    ZRAngle GetInverseRotation() const;

    // out = p x m with the translation row; out may be p.
    static void TransformPoint(MPoint& out, const ZRMatrix& m, const MPoint& p);
    // out = v x the 3x3 part of m; out may be v.
    static void TransformVector(MPoint& out, const ZRMatrix& m, const MPoint& v);
};

struct MDoubleMatrix {
    double m[16];

    MDoubleMatrix() { SetIdentity(); }
    void SetIdentity();

    double& operator()(int r, int c) { return m[4 * r + c]; }
    double operator()(int r, int c) const { return m[4 * r + c]; }

    static void Multiply3x3(MDoubleMatrix& out, const MDoubleMatrix& a, const MDoubleMatrix& b);

    MPoint GetTranslation() const { return {float(m[12]), float(m[13]), float(m[14])}; }
    void SetTranslation(const MPoint& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }

    void SetRotation(const ZRAngle& angle);
    void RotateXYZ(double x, double y, double z, bool premultiply);
    void SetTransform(const MPoint& scale, const ZRAngle& angle, const MPoint& translation);
    void SetInverseTransform(const MPoint& scale, const ZRAngle& angle, const MPoint& translation);
    static void GetRigidInverse(const MDoubleMatrix& src, MDoubleMatrix& dst);

    ZRMatrix GetFloatMatrix() const;
};

static_assert(sizeof(ZRMatrix) == 64, "ZRMatrix is passed to plug-ins and scripts as 16 floats");
static_assert(sizeof(MDoubleMatrix) == 128, "MDoubleMatrix is 16 doubles");

// The full 4x4 product out = a x b (same layout as ZRMatrix); formed in a
// temporary, so out may be a or b.
void MultiplyMatrix4x4(float out[16], const float a[16], const float b[16]);
