/*
 * Checks the coefficients of a 2D scale-and-offset transform, its identity and its inverse, and
 * maps a point there and back through a local helper.
 */
#include "foundation/affine2d.h"

#include <gtest/gtest.h>

namespace {

// The point is a row vector: m10 feeds y into x, and m01 feeds x into y.
MPoint2 Apply(const MAffine2D& m, MPoint2 p)
{
    return {p.x * m.m00 + p.y * m.m10 + m.tx, p.x * m.m01 + p.y * m.m11 + m.ty};
}

TEST(Affine2D, IdentityAndScaleOffset)
{
    MAffine2D m;
    EXPECT_EQ(m.m00, 1.0f);
    EXPECT_EQ(m.m11, 1.0f);
    EXPECT_EQ(m.m01, 0.0f);
    EXPECT_EQ(m.m10, 0.0f);
    EXPECT_EQ(m.tx, 0.0f);
    EXPECT_EQ(m.ty, 0.0f);
    m.SetScaleOffset({2, 4}, {1, -3});
    EXPECT_EQ(m.m00, 2.0f);
    EXPECT_EQ(m.m11, 4.0f);
    EXPECT_EQ(m.tx, 1.0f);
    EXPECT_EQ(m.ty, -3.0f);

    MAffine2D inv;
    inv.SetInverseScaleOffset({2, 4}, {1, -3});
    const MPoint2 p{0.75f, -1.25f};
    // p goes to (2.5, -8) and back; these values are exact in binary, so plain equality holds.
    EXPECT_EQ(Apply(inv, Apply(m, p)), p);
    m.SetIdentity();
    EXPECT_EQ(Apply(m, p), p);
}

TEST(Affine2D, InverseOfZeroScaleIsZeroNotInfinite)
{
    MAffine2D inv;
    inv.SetInverseScaleOffset({0, 0.5f}, {7, 1});
    EXPECT_EQ(inv.m00, 0.0f);
    EXPECT_EQ(inv.tx, 0.0f);
    EXPECT_EQ(inv.m11, 2.0f);
    EXPECT_EQ(inv.ty, -2.0f);
}

} // namespace
