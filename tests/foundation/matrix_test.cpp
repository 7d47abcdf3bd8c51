/*
 * Checks the float ZRMatrix and the double MDoubleMatrix: building transforms from scale, angles
 * and translation, inverting them, reading angles and scale back, and multiplying in place. A
 * matrix is sixteen values in row order, vectors multiply from the left and row 3 holds the
 * translation, so in a product A x B the effect of A comes first. Comparisons with memcmp or
 * EXPECT_EQ fix the exact arithmetic and its order, while EXPECT_NEAR leaves room for rounding.
 */
#include "foundation/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

void ExpectRows(const ZRMatrix& m, const float (&rows)[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m(r, c), rows[r][c]) << "entry " << r << ", " << c;
}

void ExpectNearIdentity(const float* m, float tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, tol) << "entry " << i;
}

// Gives sixteen different values, since two indices i and j could only meet where i + j = 7.4. A
// misplaced, swapped or wrongly overwritten entry therefore shows up. With base 0.5 the first
// entries are about 0.5, 0.82 and 1.04.
ZRMatrix Filled(float base)
{
    ZRMatrix m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = base + float(i) * 0.37f - float(i * i) * 0.05f;
    return m;
}

// The elementary rotations exactly as the rotation code forms them.
ZRMatrix Elementary(int axis, float radians)
{
    // Starts from the identity a new matrix holds, so the result is the rotation alone; the two
    // zero angles add nothing.
    ZRMatrix m;
    m.RotateXYZ(axis == 0 ? radians : 0, axis == 1 ? radians : 0, axis == 2 ? radians : 0, false);
    return m;
}

float Rad(float degrees) { return DegreesToRadians(degrees); }

TEST(Matrix, SetTransformSnapsAxisAlignedRotationsExactly)
{
    ZRMatrix m;
    m.SetTransform({1, 1, 1}, ZRAngle(90, 0, 0), {0, 0, 0});
    ExpectRows(m, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.m[3], 0.0f);

    // Without the snap the same rotation keeps its round-off.
    ZRMatrix raw;
    raw.SetRotation(ZRAngle(90, 0, 0));
    EXPECT_NE(raw(0, 0), 0.0f);
    EXPECT_LT(std::fabs(raw(0, 0)), 1e-7f);

    // Scale multiplies the rows, translation fills row 3.
    m.SetTransform({2, 3, 4}, ZRAngle(0, 90, 180), {5, 6, 7});
    // Row 1 traced: bank 180 turns Y to -Y, pitch 90 carries that to -Z, and scale 3 gives 0, 0,
    // -3.
    ExpectRows(m, {{-2, 0, 0}, {0, 0, -3}, {0, -4, 0}});
    EXPECT_EQ(m.GetTranslation(), (MPoint{5, 6, 7}));

    MDoubleMatrix d;
    d.SetTransform({1, 1, 1}, ZRAngle(90, 0, 0), {0, 0, 0});
    ExpectRows(d.GetFloatMatrix(), {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(d(0, 2), -1.0);
}

TEST(Matrix, RotationOrderBankPitchHead)
{
    const ZRAngle a(30, 20, 10);
    ZRMatrix m;
    m.SetRotation(a);
    // Rz(bank) x Rx(pitch) x Ry(head), each product in the specified order.
    ZRMatrix expect = Elementary(1, Rad(a.head));
    // The first argument receives second x third, so new factors go on the left here: Rx x Ry
    // first, then Rz x (Rx x Ry). Float products are not associative, and the memcmp below depends
    // on this grouping.
    ZRMatrix::Multiply3x3(expect, Elementary(0, Rad(a.pitch)), expect);
    ZRMatrix::Multiply3x3(expect, Elementary(2, Rad(a.bank)), expect);
    EXPECT_EQ(std::memcmp(m.m, expect.m, sizeof(m.m)), 0);

    ZRMatrix rev;
    rev.SetRotationReverseOrder(a);
    ZRMatrix expectRev = Elementary(1, Rad(a.head));
    // The reverse order puts new factors on the right: Ry x Rx, then (Ry x Rx) x Rz.
    ZRMatrix::Multiply3x3(expectRev, expectRev, Elementary(0, Rad(a.pitch)));
    ZRMatrix::Multiply3x3(expectRev, expectRev, Elementary(2, Rad(a.bank)));
    EXPECT_EQ(std::memcmp(rev.m, expectRev.m, sizeof(rev.m)), 0);

    // Geometric meaning: head turns X onto -Z; with bank 90 the X axis is
    // first turned onto Y, which head leaves alone.
    MPoint p;
    m.SetRotation(ZRAngle(90, 0, 0));
    ZRMatrix::TransformVector(p, m, {1, 0, 0});
    EXPECT_NEAR(p.z, -1.0f, 1e-6f);
    m.SetRotation(ZRAngle(90, 0, 90));
    ZRMatrix::TransformVector(p, m, {1, 0, 0});
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // In reverse order head acts first and turns X onto -Z, the axis bank turns about, so bank 90
    // no longer moves it.
    m.SetRotationReverseOrder(ZRAngle(90, 0, 90));
    ZRMatrix::TransformVector(p, m, {1, 0, 0});
    EXPECT_NEAR(p.z, -1.0f, 1e-6f);

    // The double matrix follows the same order.
    MDoubleMatrix d;
    d.SetRotation(a);
    m.SetRotation(a);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(d.m[i], m.m[i], 1e-6) << i;
}

TEST(Matrix, ZeroRotationsAddNoRoundOff)
{
    ZRMatrix m;
    m.SetRotation(ZRAngle(0, 0, 0));
    EXPECT_EQ(std::memcmp(m.m, ZRMatrix().m, sizeof(m.m)), 0);
    ZRMatrix any = Filled(1.5f);
    const ZRMatrix before = any;
    any.RotateXYZ(0, 0, 0, true);
    any.RotateXYZ(0, -0.0f, 0, false);
    EXPECT_EQ(std::memcmp(any.m, before.m, sizeof(any.m)), 0);
    // An axis of length zero has no direction to normalize, so the call must leave the matrix
    // alone even with a non-zero angle.
    any.RotateAxis({0, 0, 0}, 1.0f);
    EXPECT_EQ(std::memcmp(any.m, before.m, sizeof(any.m)), 0);
}

TEST(Matrix, RotateAxisAboutZIsTheElementaryRotation)
{
    const ZRMatrix start = Filled(-0.25f);
    ZRMatrix byAxis = start;
    // The axis has length 5 and must act like a unit axis; used unnormalized it would not give the
    // same bits as RotateXYZ.
    byAxis.RotateAxis({0, 0, 5}, 0.7f);
    ZRMatrix byXYZ = start;
    byXYZ.RotateXYZ(0, 0, 0.7f, false);
    EXPECT_EQ(std::memcmp(byAxis.m, byXYZ.m, sizeof(byAxis.m)), 0);
}

TEST(Matrix, RotateAxisCarriesVectorOntoZ)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 50; ++i) {
        MPoint n{u(rng), u(rng), u(rng)};
        NormalizeVector3(n);
        const MPoint z{0, 0, 1};
        // Rounding can leave n.z slightly outside -1 to 1, where acos returns NaN, hence the
        // clamp.
        const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, n.z)));
        ZRMatrix m;
        // The axis n x z is perpendicular to both vectors, and turning about it by the angle
        // between them brings n onto z. Its length is the sine of that angle, not 1, so RotateAxis
        // has to normalize it.
        m.RotateAxis(n.Cross(z), angle);
        MPoint q;
        ZRMatrix::TransformVector(q, m, n);
        EXPECT_NEAR(q.x, 0, 1e-5f);
        EXPECT_NEAR(q.y, 0, 1e-5f);
        EXPECT_NEAR(q.z, 1, 1e-5f);
    }
}

TEST(Matrix, InverseTransformUndoesTransform)
{
    struct Case {
        MPoint scale;
        ZRAngle angle;
        MPoint move;
    } cases[] = {
        {{1, 1, 1}, ZRAngle(30, 20, 10), {1, 2, 3}},
        {{2, 0.5f, -3}, ZRAngle(-120, 45, -60), {-10, 0, 4}},
        {{0.01f, 100, 7}, ZRAngle(90, 0, 180), {0, 0, 0}},
        {{1.5f, 1.5f, 1.5f}, ZRAngle(359, -89, 1), {10, -20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angle.head << " " << c.angle.pitch << " " << c.angle.bank);
        ZRMatrix fwd, inv;
        fwd.SetTransform(c.scale, c.angle, c.move);
        inv.SetInverseTransform(c.scale, c.angle, c.move);
        float product[16];
        MultiplyMatrix4x4(product, inv.m, fwd.m);
        ExpectNearIdentity(product, 2e-4f);
        MultiplyMatrix4x4(product, fwd.m, inv.m);
        ExpectNearIdentity(product, 2e-4f);

        MDoubleMatrix dfwd, dinv;
        dfwd.SetTransform(c.scale, c.angle, c.move);
        dinv.SetInverseTransform(c.scale, c.angle, c.move);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) {
                // Summing in double keeps the product's own rounding far below the 1e-6 bound, so
                // what remains comes from the two matrices.
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += dfwd(r, k) * dinv(k, col);
                // Snapping an entry of 0.99999995 to 1 leaves a residue of that size.
                EXPECT_NEAR(sum, r == col ? 1.0 : 0.0, 1e-6) << r << ", " << col;
            }
    }
}

TEST(Matrix, InverseTransformKeepsColumnOfZeroScale)
{
    const ZRAngle a(30, 20, 10);
    const MPoint move{1, 2, 3};
    ZRMatrix rigid;
    rigid.SetTransform({1, 1, 1}, a, move);
    ZRMatrix::GetRigidInverse(rigid, rigid);
    ZRMatrix inv;
    // The inverse divides column c by scale c; a zero scale would divide by zero, so that column
    // stays as the rigid inverse has it. The factors 1/2 and 1/4 are powers of two, which lets the
    // other columns be compared exactly. Row 3 is checked too, as the translation is scaled with
    // the axes.
    inv.SetInverseTransform({2, 0, 4}, a, move);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(inv(r, 1), rigid(r, 1)) << r;
        EXPECT_EQ(inv(r, 0), rigid(r, 0) * 0.5f) << r;
        EXPECT_EQ(inv(r, 2), rigid(r, 2) * 0.25f) << r;
    }
}

TEST(Matrix, RigidInverseInPlace)
{
    ZRMatrix m;
    m.SetTransform({1, 1, 1}, ZRAngle(12, -34, 56), {7, -8, 9});
    ZRMatrix out;
    ZRMatrix::GetRigidInverse(m, out);
    ZRMatrix inPlace = m;
    // Source and result are the same object here, so the transpose must not read entries it has
    // already overwritten. The result must match the separate-output call bit for bit.
    ZRMatrix::GetRigidInverse(inPlace, inPlace);
    EXPECT_EQ(std::memcmp(out.m, inPlace.m, sizeof(out.m)), 0);
    float product[16];
    MultiplyMatrix4x4(product, m.m, out.m);
    ExpectNearIdentity(product, 1e-5f);

    MDoubleMatrix d;
    d.SetTransform({1, 1, 1}, ZRAngle(12, -34, 56), {7, -8, 9});
    MDoubleMatrix dOut;
    MDoubleMatrix::GetRigidInverse(d, dOut);
    MDoubleMatrix::GetRigidInverse(d, d);
    EXPECT_EQ(std::memcmp(d.m, dOut.m, sizeof(d.m)), 0);
}

TEST(Matrix, Inverse3x3SingularMatricesFail)
{
    const float singular[][9] = {
        {0, 0, 0, 1, 2, 3, 4, 5, 6},   // zero row
        {0, 1, 2, 0, 3, 4, 0, 5, 6},   // zero column
        {1, 2, 3, 2, 4, 6, 1, 0, 1},   // dependent rows
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& e : singular) {
        ZRMatrix src;
        for (int i = 0; i < 9; ++i)
            src(i / 3, i % 3) = e[i];
        ZRMatrix dst = Filled(3.0f);
        const ZRMatrix before = dst;
        // Failure is reported by the return value and dst keeps its old contents, so nothing may
        // be stored before the matrix proves invertible.
        EXPECT_FALSE(ZRMatrix::Inverse3x3(src, dst));
        EXPECT_EQ(std::memcmp(dst.m, before.m, sizeof(dst.m)), 0);
        // In place, a failed inversion keeps the matrix.
        ZRMatrix same = src;
        EXPECT_FALSE(ZRMatrix::Inverse3x3(same, same));
        EXPECT_EQ(std::memcmp(same.m, src.m, sizeof(src.m)), 0);
    }
}

TEST(Matrix, Inverse3x3PivotsAndInverts)
{
    // A(0, 0) = 0 with a non-zero determinant needs a row swap.
    const float cases[][9] = {
        {0, 1, 0, 1, 0, 0, 0, 0, 1},
        {0, 2, 1, 3, 0, 1, 1, 1, 0},
        {4, -2, 1, 3, 6, -4, 2, 1, 8},
        {1e-3f, 5, 0, 2, 0, 1, 0, 3, 7},
    };
    for (const auto& e : cases) {
        ZRMatrix src;
        for (int i = 0; i < 9; ++i)
            src(i / 3, i % 3) = e[i];
        ZRMatrix inv;
        // The second case has determinant 5 in spite of its leading zero. In the fourth the
        // leading 1e-3 is not zero but small beside the 2 below it, and dividing by it would
        // magnify round-off.
        ASSERT_TRUE(ZRMatrix::Inverse3x3(src, inv));
        ZRMatrix product;
        ZRMatrix::Multiply3x3(product, src, inv);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
        ZRMatrix same = src;
        ASSERT_TRUE(ZRMatrix::Inverse3x3(same, same));
        EXPECT_EQ(std::memcmp(same.m, inv.m, sizeof(inv.m)), 0);
    }

    ZRMatrix diag;
    diag(0, 0) = 2;
    diag(1, 1) = 4;
    diag(2, 2) = 8;
    ZRMatrix inv = Filled(9.0f);
    const ZRMatrix before = inv;
    ASSERT_TRUE(ZRMatrix::Inverse3x3(diag, inv));
    ExpectRows(inv, {{0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.125f}});
    // The translation row and index 15 are untouched; the last-column entries
    // of rows 0-2 are divided by the pivots.
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(inv.m[i], before.m[i]) << i;
    EXPECT_EQ(inv.m[3], before.m[3] / 2);
    EXPECT_EQ(inv.m[7], before.m[7] / 4);
    EXPECT_EQ(inv.m[11], before.m[11] / 8);

    ZRMatrix identity;
    ZRMatrix out;
    out.SetTranslation({1, 2, 3});
    ASSERT_TRUE(ZRMatrix::Inverse3x3(identity, out));
    ExpectRows(out, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(out.GetTranslation(), (MPoint{1, 2, 3}));
}

// Angles come back unchanged because each case has a pitch inside -90 to 90 and head and bank
// inside -180 to 180. Outside that range another triple describes the same rotation: pitch 100
// equals pitch 80 with head and bank both turned by 180.
TEST(Matrix, GetRotationRecoversAngles)
{
    struct Case {
        float h, p, b;
    } cases[] = {
        {30, 20, 10}, {-120, 45, -60}, {170, -80, 179}, {0, 0, 0}, {90, 0, 0}, {-45, 30, -90},
    };
    for (const Case& c : cases) {
        for (const MPoint scale : {MPoint{1, 1, 1}, MPoint{2, 3, 4}}) {
            ZRMatrix m;
            m.SetTransform(scale, ZRAngle(c.h, c.p, c.b), {5, 6, 7});
            const ZRAngle got = m.GetRotation();
            EXPECT_NEAR(got.head, c.h, 2e-3f) << c.h << " " << c.p << " " << c.b;
            EXPECT_NEAR(got.pitch, c.p, 2e-3f) << c.h << " " << c.p << " " << c.b;
            EXPECT_NEAR(got.bank, c.b, 2e-3f) << c.h << " " << c.p << " " << c.b;
        }
        ZRMatrix view;
        view.SetRotationReverseOrder(ZRAngle(c.h, c.p, c.b));
        // For a matrix built in the reverse order GetInverseRotation returns the angles it was
        // built from, with no change of sign.
        const ZRAngle got = view.GetInverseRotation();
        EXPECT_NEAR(got.head, c.h, 2e-3f) << c.h << " " << c.p << " " << c.b;
        EXPECT_NEAR(got.pitch, c.p, 2e-3f) << c.h << " " << c.p << " " << c.b;
        EXPECT_NEAR(got.bank, c.b, 2e-3f) << c.h << " " << c.p << " " << c.b;
    }
}

TEST(Matrix, ScalingRowsAndTransforms)
{
    ZRMatrix m;
    m.SetTransform({2, 3, 4}, ZRAngle(30, 20, 10), {1, 2, 3});
    const MPoint s = m.GetScaling();
    EXPECT_NEAR(s.x, 2, 1e-5f);
    EXPECT_NEAR(s.y, 3, 1e-5f);
    EXPECT_NEAR(s.z, 4, 1e-5f);
    m.RemoveScaling();
    const MPoint unit = m.GetScaling();
    EXPECT_NEAR(unit.x, 1, 1e-6f);
    EXPECT_NEAR(unit.y, 1, 1e-6f);
    EXPECT_NEAR(unit.z, 1, 1e-6f);
    EXPECT_EQ(m.GetTranslation(), (MPoint{1, 2, 3}));

    ZRMatrix flat;
    flat(1, 1) = 0;
    // A row of length zero cannot be normalized; it must stay zero instead of becoming NaN through
    // 0 / 0.
    flat.RemoveScaling();
    EXPECT_EQ(flat(1, 0), 0.0f);
    EXPECT_EQ(flat(1, 1), 0.0f);
    EXPECT_EQ(flat(1, 2), 0.0f);

    ZRMatrix t;
    t.SetTransform({2, 1, 1}, ZRAngle(0, 0, 0), {10, 20, 30});
    MPoint p{1, 2, 3};
    // Input and output are the same point. With x scale 2 the result is 2 x 1 + 10 = 12, 2 + 20 =
    // 22 and 3 + 30 = 33; TransformVector below leaves the translation out and gives 2, 2, 3.
    ZRMatrix::TransformPoint(p, t, p);
    EXPECT_EQ(p, (MPoint{12, 22, 33}));
    MPoint v{1, 2, 3};
    ZRMatrix::TransformVector(v, t, v);
    EXPECT_EQ(v, (MPoint{2, 2, 3}));
}

TEST(Matrix, ProductsMayAliasTheirInputs)
{
    const ZRMatrix a = Filled(0.5f);
    const ZRMatrix b = Filled(-2.0f);
    float expect[16];
    MultiplyMatrix4x4(expect, a.m, b.m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The terms are added in this order because float addition is not associative and the
            // comparison is exact.
            const float sum = a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] +
                              a.m[4 * r + 2] * b.m[8 + c] + a.m[4 * r + 3] * b.m[12 + c];
            EXPECT_EQ(expect[4 * r + c], sum);
        }
    ZRMatrix left = a;
    MultiplyMatrix4x4(left.m, left.m, b.m);
    EXPECT_EQ(std::memcmp(left.m, expect, sizeof(expect)), 0);
    ZRMatrix right = b;
    MultiplyMatrix4x4(right.m, a.m, right.m);
    EXPECT_EQ(std::memcmp(right.m, expect, sizeof(expect)), 0);

    ZRMatrix out = Filled(7.0f);
    const ZRMatrix before = out;
    ZRMatrix::Multiply3x3(out, a, b);
    ZRMatrix aliased = a;
    ZRMatrix::Multiply3x3(aliased, aliased, b);
    for (int i = 0; i < 16; ++i) {
        // Indices 3, 7, 11 and 12 to 15 lie outside the 3x3 part and must keep what the output
        // held before.
        if (i % 4 == 3 || i >= 12) {
            EXPECT_EQ(out.m[i], before.m[i]) << i;
        } else {
            const int r = i / 4, c = i % 4;
            EXPECT_EQ(out.m[i], a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] +
                                    a.m[4 * r + 2] * b.m[8 + c])
                << i;
            EXPECT_EQ(aliased.m[i], out.m[i]) << i;
        }
    }
}

} // namespace
