/*
 * Checks point arithmetic and normalisation against small hand-worked values, together with the
 * byte offsets that code reading these records as packed floats depends on. Most comparisons are
 * exact, which works because the inputs and results are exactly representable as floats.
 */
#include "foundation/point.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

TEST(Point, RecordLayoutIsFloatTriple)
{
    EXPECT_EQ(offsetof(MPoint, x), 0u);
    EXPECT_EQ(offsetof(MPoint, y), 4u);
    EXPECT_EQ(offsetof(MPoint, z), 8u);
    EXPECT_EQ(offsetof(MPoint2, y), 4u);
    EXPECT_EQ(offsetof(MCoordinate, u), 0u);
    EXPECT_EQ(offsetof(MCoordinate, v), 4u);
}

TEST(Point, ArithmeticDotCrossLength)
{
    const MPoint a{1, 2, 3};
    const MPoint b{-4, 5, 0.5f};
    EXPECT_EQ(a + b, (MPoint{-3, 7, 3.5f}));
    EXPECT_EQ(a - b, (MPoint{5, -3, 2.5f}));
    EXPECT_EQ(a * 2.0f, (MPoint{2, 4, 6}));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(-a, (MPoint{-1, -2, -3}));
    EXPECT_FLOAT_EQ(a.Dot(b), -4 + 10 + 1.5f);
    // Right-handed: x cross y is z, and the product is anti-commutative.
    EXPECT_EQ((MPoint{1, 0, 0}).Cross({0, 1, 0}), (MPoint{0, 0, 1}));
    // Here a x b is (-14, -12.5, 13), and its dot product with a is -14 - 25 + 39 = 0.
    EXPECT_EQ(a.Cross(b), -(b.Cross(a)));
    EXPECT_FLOAT_EQ(a.Cross(b).Dot(a), 0.0f);
    EXPECT_EQ((MPoint{3, 0, 4}).Length(), 5.0f);
    MPoint c = a;
    c += b;
    c -= b;
    c *= 4.0f;
    c /= 4.0f;
    EXPECT_EQ(c, a);
}

TEST(Point, NormalizeReturnsFormerLengthAndLeavesZeroAlone)
{
    MPoint v{3, 0, 4};
    EXPECT_EQ(NormalizeVector3(v), 5.0f);
    EXPECT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.8f);

    // A zero vector has no direction, so dividing by its length would give NaN components.
    MPoint zero{0, 0, 0};
    EXPECT_EQ(NormalizeVector3(zero), 0.0f);
    EXPECT_EQ(zero, (MPoint{0, 0, 0}));

    MPoint tiny{1e-30f, 0, 0}; // its square underflows: treated as zero
    EXPECT_EQ(NormalizeVector3(tiny), 0.0f);
    EXPECT_EQ(tiny.x, 1e-30f);
}

} // namespace
