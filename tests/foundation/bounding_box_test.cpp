/*
 * Checks 3D and 2D bounding boxes through their life: empty at construction, grown point by point,
 * and emptied again. An empty box holds a huge minimum and its negative as maximum, so it is
 * invalid until the first Extend. The point test on x and y is checked last.
 */
#include "foundation/bounding_box.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

TEST(BoundingBox, EmptyMarksHaveTheirBitPatterns)
{
    // The two patterns differ only in the sign bit, so one mark is the negative of the other.
    EXPECT_EQ(std::bit_cast<uint32_t>(kBoxEmptyMin), 0x78D18A8Bu);
    EXPECT_EQ(std::bit_cast<uint32_t>(kBoxEmptyMax), 0xF8D18A8Bu);
    const MBoundingBox box;
    EXPECT_EQ(box.min, (MPoint{kBoxEmptyMin, kBoxEmptyMin, kBoxEmptyMin}));
    EXPECT_EQ(box.max, (MPoint{kBoxEmptyMax, kBoxEmptyMax, kBoxEmptyMax}));
    const MBoundingBox2 box2;
    EXPECT_EQ(box2.min, (MPoint2{kBoxEmptyMin, kBoxEmptyMin}));
    EXPECT_EQ(box2.max, (MPoint2{kBoxEmptyMax, kBoxEmptyMax}));
}

TEST(BoundingBox, EmptyIsInvalidUntilExtended)
{
    MBoundingBox box;
    EXPECT_FALSE(box.IsValid());
    const MPoint p{1, -2, 3};
    // The first point has to replace both marks on each axis; the resulting box of zero size
    // counts as valid.
    box.Extend(p);
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.min, p);
    EXPECT_EQ(box.max, p);
    box.Extend({-1, 5, 3});
    box.Extend({0, 0, 7});
    EXPECT_EQ(box.min, (MPoint{-1, -2, 3}));
    EXPECT_EQ(box.max, (MPoint{1, 5, 7}));
    box.SetEmpty();
    EXPECT_FALSE(box.IsValid());
    // A box flat on one axis only is still invalid.
    EXPECT_FALSE(MBoundingBox({0, 0, 1}, {1, 1, 0}).IsValid());

    MBoundingBox2 box2;
    EXPECT_FALSE(box2.IsValid());
    box2.Extend({4, 5});
    EXPECT_TRUE(box2.IsValid());
    EXPECT_EQ(box2.min, (MPoint2{4, 5}));
    EXPECT_EQ(box2.max, (MPoint2{4, 5}));
    box2.Extend({-4, 6});
    EXPECT_EQ(box2.min, (MPoint2{-4, 5}));
    EXPECT_EQ(box2.max, (MPoint2{4, 6}));
    box2.SetEmpty();
    EXPECT_FALSE(box2.IsValid());
    // Equal corners are valid, but a 2D box reversed on y alone is not.
    EXPECT_TRUE(MBoundingBox2(0, 0, 0, 0).IsValid());
    EXPECT_FALSE(MBoundingBox2(MPoint2{0, 1}, MPoint2{1, 0}).IsValid());
}

TEST(BoundingBox, ContainsXYIsInclusiveAndIgnoresZ)
{
    // The box has no thickness in z, yet a point at z 100 is inside.
    const MBoundingBox box({0, 0, 0}, {2, 1, 0});
    struct Case {
        MPoint p;
        bool inside;
    } cases[] = {
        {{0, 0, 0}, true},    {{2, 1, 0}, true},     {{1, 0.5f, 100}, true},
        {{1, 0.5f, -100}, true}, {{-0.001f, 0.5f, 0}, false}, {{2.001f, 0.5f, 0}, false},
        {{1, 1.001f, 0}, false}, {{1, -0.001f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.ContainsXY(c.p), c.inside) << c.p.x << ", " << c.p.y << ", " << c.p.z;
}

} // namespace
