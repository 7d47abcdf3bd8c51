/*
 * Builds, combines, inverts and takes apart affine transforms for row vectors. Templates over the
 * entry type do the work for both matrix classes, whose methods mostly just pass their arrays on.
 * Rotations are built by multiplying single-axis matrices onto an identity, and the transforms
 * then snap, scale and add the translation in an order that matters. Angle recovery runs the other
 * way: it looks at where the axes land and compares that with a rebuilt rotation that has no bank.
 */
#include "foundation/matrix.h"

#include <cmath>
#include <cstring>

#include "foundation/geometry_queries.h"

namespace {

// The float and double matrices share their algorithms; T is the entry type.
template <typename T>
void Identity(T* m)
{
    // The diagonal entries 0, 5, 10 and 15 are the multiples of 5.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? T(1) : T(0);
}

template <typename T>
void Mul3x3(T* out, const T* a, const T* b)
{
    // The product is formed in r because out may be a or b, whose entries are still being read.
    T r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = a[4 * i + 0] * b[0 + j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[4 * i + j] = r[3 * i + j];
}

// R is a 3x3 part in the 4x4 layout (the other entries are not read).
template <typename T>
void Apply(T* m, const T* R, bool premultiply)
{
    if (premultiply)
        Mul3x3(m, R, m);
    else
        Mul3x3(m, m, R);
}

template <typename T>
void Rotate(T* m, T x, T y, T z, bool premultiply)
{
    T R[16];
    // Each axis is applied to the result of the one before, so with premultiply the 3x3 part ends
    // as Rz x Ry x Rx x M. The sine signs follow from rows being the images of the axes: 90
    // degrees about Y takes (0,0,1) to (1,0,0).
    if (x != T(0)) {
        const T c = T(std::cos(double(x)));
        const T s = T(std::sin(double(x)));
        Identity(R);
        R[5] = c;
        R[6] = s;
        R[9] = -s;
        R[10] = c;
        Apply(m, R, premultiply);
    }
    if (y != T(0)) {
        const T c = T(std::cos(double(y)));
        const T s = T(std::sin(double(y)));
        Identity(R);
        R[0] = c;
        R[2] = -s;
        R[8] = s;
        R[10] = c;
        Apply(m, R, premultiply);
    }
    if (z != T(0)) {
        const T c = T(std::cos(double(z)));
        const T s = T(std::sin(double(z)));
        Identity(R);
        R[0] = c;
        R[1] = s;
        R[4] = -s;
        R[5] = c;
        Apply(m, R, premultiply);
    }
}

template <typename T>
T ToRadians(float degrees)
{
    return T(DegreesToRadiansExt(degrees));
}

template <typename T>
void SetRotationOrder(T* m, const ZRAngle& a, bool premultiply)
{
    // This resets all 16 entries, so setting a rotation also clears any translation the matrix
    // held.
    Identity(m);
    // One call per angle is needed because a single Rotate call would take X before Y, while here
    // head (Y) has to come before pitch (X).
    Rotate(m, T(0), ToRadians<T>(a.head), T(0), premultiply);
    Rotate(m, ToRadians<T>(a.pitch), T(0), T(0), premultiply);
    Rotate(m, T(0), T(0), ToRadians<T>(a.bank), premultiply);
}

// Expects the entries of an unscaled rotation, which lie within -1 to 1; on scaled rows it would
// flatten small factors to 0 and cut large ones to 1. A cosine of 90 degrees, left near 1e-8 or
// smaller by rounding, becomes exactly 0.
template <typename T>
void Snap(T* m, T eps, T one)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            T& v = m[4 * i + j];
            if (std::fabs(v) < eps)
                v = T(0);
            if (v > one)
                v = T(1);
            if (v < -one)
                v = T(-1);
        }
}

template <typename T>
void RigidInverse(const T* src, T* dst)
{
    T s[16];
    // Working from a copy lets dst be src, which InverseTransform relies on.
    std::memcpy(s, src, sizeof(s));
    const T tx = s[12], ty = s[13], tz = s[14];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            dst[4 * i + j] = s[4 * j + i];
    // The transpose undoes only a rotation, so the rows must be of unit length and perpendicular.
    // The new translation is the old one, negated and carried through that transpose: 90 degrees
    // about Z with translation (1,0,0) inverts to translation (0,1,0).
    for (int i = 0; i < 3; ++i)
        dst[12 + i] = -(tx * s[4 * i] + ty * s[4 * i + 1] + tz * s[4 * i + 2]);
    dst[3] = T(0);
    dst[7] = T(0);
    dst[11] = T(0);
    dst[15] = T(1);
}

template <typename T>
void Transform(T* m, const MPoint& scale, const ZRAngle& angle, const MPoint& translation, T eps,
               T one)
{
    SetRotationOrder(m, angle, true);
    // Snapping has to come before the scale is multiplied in, while the entries are still those of
    // a pure rotation.
    Snap(m, eps, one);
    const float s[3] = {scale.x, scale.y, scale.z};
    // Scaling whole rows puts the scale before the rotation, along the object's own axes; scaling
    // columns would stretch along the axes of the result.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[4 * i + j] *= T(s[i]);
    m[12] = translation.x;
    m[13] = translation.y;
    m[14] = translation.z;
}

template <typename T>
void InverseTransform(T* m, const MPoint& scale, const ZRAngle& angle, const MPoint& translation,
                      T eps, T one)
{
    SetRotationOrder(m, angle, true);
    Snap(m, eps, one);
    m[12] = translation.x;
    m[13] = translation.y;
    m[14] = translation.z;
    // The scale is left out until after this call, since RigidInverse is right only for an
    // unscaled rotation.
    RigidInverse(m, m);
    const float s[3] = {scale.x, scale.y, scale.z};
    // Undoing the scale comes last in the inverse, so it divides columns, translation row
    // included. With scale (2,1,1), no rotation and translation (10,0,0), m[0] becomes 0.5 and
    // m[12] becomes -5, so x = 12 goes back to 1.
    for (int j = 0; j < 3; ++j) {
        if (s[j] == 0.0f)
            continue;
        const T r = T(1) / T(s[j]);
        m[j] *= r;
        m[j + 4] *= r;
        m[j + 8] *= r;
        m[j + 12] *= r;
    }
}

// asin and acos through atan2, as the angle recovery specifies.
double AsinByAtan2(double y) { return std::atan2(y, std::sqrt(1.0 - y * y)); }

MPoint NormalizedImage(const ZRMatrix& m, const MPoint& axis)
{
    // Goes through TransformVector so the translation stays out, and normalizes so a scale does
    // not disturb the angles read from the result.
    MPoint v;
    ZRMatrix::TransformVector(v, m, axis);
    NormalizeVector3(v);
    return v;
}

} // namespace

void ZRMatrix::SetIdentity() { Identity(m); }

void ZRMatrix::Multiply3x3(ZRMatrix& out, const ZRMatrix& a, const ZRMatrix& b)
{
    Mul3x3(out.m, a.m, b.m);
}

void ZRMatrix::SetRotation(const ZRAngle& angle) { SetRotationOrder(m, angle, true); }

void ZRMatrix::SetRotationReverseOrder(const ZRAngle& angle) { SetRotationOrder(m, angle, false); }

void ZRMatrix::RotateXYZ(float x, float y, float z, bool premultiply)
{
    Rotate(m, x, y, z, premultiply);
}

void ZRMatrix::RotateAxis(const MPoint& axis, float angle)
{
    // A zero axis has no direction, and the division by its length below would fill the matrix
    // with NaN.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
        return;
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const float x = axis.x / len;
    const float y = axis.y / len;
    const float z = axis.z / len;
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    const float k = 1.0f - c;
    float R[16];
    Identity(R);
    // This is the usual axis-angle matrix, transposed for row vectors. For the axis (0,0,1) it
    // reduces to the Z matrix in Rotate, with R[0] = c and R[1] = s.
    R[0] = (1.0f - x * x) * c + x * x;
    R[1] = x * y * k + z * s;
    R[2] = x * z * k - y * s;
    R[4] = x * y * k - z * s;
    R[5] = (1.0f - y * y) * c + y * y;
    R[6] = y * z * k + x * s;
    R[8] = x * z * k + y * s;
    R[9] = y * z * k - x * s;
    R[10] = (1.0f - z * z) * c + z * z;
    // R is on the right, so this rotation acts after the one already in m.
    Mul3x3(m, m, R);
}

void ZRMatrix::SetTransform(const MPoint& scale, const ZRAngle& angle, const MPoint& translation)
{
    Transform(m, scale, angle, translation, 1e-6f, 0.999999f);
}

void ZRMatrix::SetInverseTransform(const MPoint& scale, const ZRAngle& angle,
                                   const MPoint& translation)
{
    InverseTransform(m, scale, angle, translation, 1e-6f, 0.999999f);
}

MPoint ZRMatrix::GetScaling() const
{
    // Lengths carry no sign, so a row scaled by -2 reports 2.
    MPoint s;
    float* out[3] = {&s.x, &s.y, &s.z};
    for (int i = 0; i < 3; ++i) {
        const float* r = m + 4 * i;
        *out[i] = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    }
    return s;
}

void ZRMatrix::RemoveScaling()
{
    for (int i = 0; i < 3; ++i) {
        float* r = m + 4 * i;
        const float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        // A row of zeros has no direction to keep and stays zero. A mirrored row stays mirrored,
        // since only its length is divided out.
        if (len > 0.0f) {
            r[0] /= len;
            r[1] /= len;
            r[2] /= len;
        }
    }
}

void ZRMatrix::GetRigidInverse(const ZRMatrix& src, ZRMatrix& dst) { RigidInverse(src.m, dst.m); }

bool ZRMatrix::Inverse3x3(const ZRMatrix& src, ZRMatrix& dst)
{
    float A[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            A[i][j] = src.m[4 * i + j];
    // Built in a copy and committed only on success, so a singular matrix
    // inverted in place is not lost.
    ZRMatrix D = dst;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            D.m[4 * i + j] = (i == j) ? 1.0f : 0.0f;
    float d = 1.0f;
    for (int k = 0; k < 3; ++k) {
        // Starting below zero lets a column of zeros give 0 while a column of NaNs leaves -1; the
        // test after the search rejects both.
        float best = -1.0f;
        int row = k;
        for (int i = k; i < 3; ++i) {
            const float a = std::fabs(A[i][k]);
            if (a > best) {
                best = a;
                row = i;
            }
        }
        if (best <= 0.0f)
            return false;
        if (row != k) {
            // Columns left of k are already eliminated and not read again, so A swaps only from k
            // on, while D has to swap its whole 3x3 row.
            for (int j = k; j < 3; ++j) {
                const float t = A[k][j];
                A[k][j] = A[row][j];
                A[row][j] = t;
            }
            for (int j = 0; j < 3; ++j) {
                const float t = D.m[4 * k + j];
                D.m[4 * k + j] = D.m[4 * row + j];
                D.m[4 * row + j] = t;
            }
            d = -d;
        }
        const float pivot = A[k][k];
        d *= pivot;
        for (int j = k + 1; j < 3; ++j)
            A[k][j] /= pivot;
        for (int j = 0; j < 4; ++j)
            D.m[4 * k + j] /= pivot;
        for (int i = k + 1; i < 3; ++i) {
            const float f = A[i][k];
            for (int j = k + 1; j < 3; ++j)
                A[i][j] -= f * A[k][j];
            for (int j = 0; j < 3; ++j)
                D.m[4 * i + j] -= f * D.m[4 * k + j];
        }
    }
    // A is now upper triangular with an implied unit diagonal. Clearing the entries above it, last
    // column first, turns D into the inverse; A itself need not be updated, because these steps
    // leave the factors still to be read unchanged.
    for (int k = 2; k >= 1; --k)
        for (int i = 0; i < k; ++i) {
            const float f = A[i][k];
            for (int j = 0; j < 3; ++j)
                D.m[4 * i + j] -= f * D.m[4 * k + j];
        }
    // d is the determinant, and it can underflow to 0 although no pivot was 0: three pivots of
    // 1e-16 multiply to 1e-48, below the float range. Such a matrix is reported as singular.
    if (d == 0.0f)
        return false;
    dst = D;
    return true;
}

ZRAngle ZRMatrix::GetRotation() const
{
    const MPoint v = NormalizedImage(*this, {0, 0, 1});
    // Bank turns about Z and acts first, so it does not move the image of the Z axis; head and
    // pitch can be read from that image alone. Its y is minus the sine of the pitch, hence the
    // sign below.
    const float head = RadiansToDegrees(std::atan2(double(v.x), double(v.z)));
    const float pitch = -RadiansToDegrees(AsinByAtan2(v.y));
    ZRMatrix R;
    R.SetRotation(ZRAngle(head, pitch, 0.0f));
    MPoint u;
    TransformPoint(u, R, {0, 1, 0});
    const MPoint w = NormalizedImage(*this, {0, 1, 0});
    // The bank is the angle between the real image of the Y axis and the one R gives without bank.
    // GetVectorAngle has no sign, so the cross product's side along the rotated Z axis supplies
    // it.
    float bank = RadiansToDegrees(GetVectorAngle(w, u));
    const MPoint c = w.Cross(u);
    MPoint zAxis;
    TransformPoint(zAxis, R, {0, 0, 1});
    if (c.Dot(zAxis) > 0.0f)
        bank = -bank;
    return ZRAngle(head, pitch, bank);
}

ZRAngle ZRMatrix::GetInverseRotation() const
{
    ZRMatrix Q;
    // Inverting a matrix made in the reverse order gives the SetRotation order with all three
    // angles negated, so the steps are those of GetRotation with opposite signs. The rigid inverse
    // requires this matrix to be free of scale.
    GetRigidInverse(*this, Q);
    const MPoint v = NormalizedImage(Q, {0, 0, 1});
    const float head = -RadiansToDegrees(std::atan2(double(v.x), double(v.z)));
    const float pitch = RadiansToDegrees(AsinByAtan2(v.y));
    ZRMatrix R;
    R.SetRotationReverseOrder(ZRAngle(head, pitch, 0.0f));
    // R has to be inverted as well, so that u and zAxis are measured in the same space as the
    // images taken through Q.
    GetRigidInverse(R, R);
    MPoint u;
    TransformPoint(u, R, {0, 1, 0});
    const MPoint w = NormalizedImage(Q, {0, 1, 0});
    float bank = -RadiansToDegrees(GetVectorAngle(w, u));
    const MPoint c = w.Cross(u);
    MPoint zAxis;
    TransformPoint(zAxis, R, {0, 0, 1});
    if (c.Dot(zAxis) > 0.0f)
        bank = -bank;
    return ZRAngle(head, pitch, bank);
}

void ZRMatrix::TransformPoint(MPoint& out, const ZRMatrix& mat, const MPoint& p)
{
    const float* m = mat.m;
    // The copy keeps the old coordinates readable when out is p.
    const MPoint q = p;
    out.x = q.x * m[0] + q.y * m[4] + q.z * m[8] + m[12];
    out.y = q.x * m[1] + q.y * m[5] + q.z * m[9] + m[13];
    out.z = q.x * m[2] + q.y * m[6] + q.z * m[10] + m[14];
}

void ZRMatrix::TransformVector(MPoint& out, const ZRMatrix& mat, const MPoint& v)
{
    const float* m = mat.m;
    const MPoint q = v;
    out.x = q.x * m[0] + q.y * m[4] + q.z * m[8];
    out.y = q.x * m[1] + q.y * m[5] + q.z * m[9];
    out.z = q.x * m[2] + q.y * m[6] + q.z * m[10];
}

void MDoubleMatrix::SetIdentity() { Identity(m); }

void MDoubleMatrix::Multiply3x3(MDoubleMatrix& out, const MDoubleMatrix& a, const MDoubleMatrix& b)
{
    Mul3x3(out.m, a.m, b.m);
}

void MDoubleMatrix::SetRotation(const ZRAngle& angle) { SetRotationOrder(m, angle, true); }

void MDoubleMatrix::RotateXYZ(double x, double y, double z, bool premultiply)
{
    Rotate(m, x, y, z, premultiply);
}

void MDoubleMatrix::SetTransform(const MPoint& scale, const ZRAngle& angle,
                                 const MPoint& translation)
{
    Transform(m, scale, angle, translation, 1e-6, 0.999999);
}

void MDoubleMatrix::SetInverseTransform(const MPoint& scale, const ZRAngle& angle,
                                        const MPoint& translation)
{
    InverseTransform(m, scale, angle, translation, 1e-6, 0.999999);
}

void MDoubleMatrix::GetRigidInverse(const MDoubleMatrix& src, MDoubleMatrix& dst)
{
    RigidInverse(src.m, dst.m);
}

ZRMatrix MDoubleMatrix::GetFloatMatrix() const
{
    ZRMatrix f;
    for (int i = 0; i < 16; ++i)
        f.m[i] = float(m[i]);
    return f;
}

// Unlike the 3x3 product, this carries translations along: for affine inputs, row 3 of out is a's
// translation transformed by b.
void MultiplyMatrix4x4(float out[16], const float a[16], const float b[16])
{
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[4 * i + j] = a[4 * i + 0] * b[0 + j] + a[4 * i + 1] * b[4 + j] +
                           a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
    std::memcpy(out, r, sizeof(r));
}
