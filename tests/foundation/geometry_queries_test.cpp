/*
 * Checks the geometry queries on points, segments, vectors, triangles and quads. Tables with small
 * exact numbers fix the borders, such as which segment end or triangle corner still counts, and
 * random inputs with fixed seeds check properties within tolerances. Several queries work on x and
 * y only, and there depth is either ignored or interpolated into the result.
 */
#include "foundation/geometry_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

TEST(SegmentDistance, ClampsToTheEnds)
{
    struct Case {
        MPoint p, a, b;
        float t;
        MPoint closest;
        float distSq;
    } cases[] = {
        // Zero-length segment: a, t 0, |p - a|^2.
        {{1, 2, 2}, {0, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, 9},
        // Beyond b: t 1 and b exactly.
        {{5, 1, 0}, {0, 0, 0}, {0.3f, 0.1f, 0.7f}, 1, {0.3f, 0.1f, 0.7f}, 0},
        // Projection exactly on a: t 0.
        {{0, 3, 4}, {0, 0, 0}, {2, 0, 0}, 0, {0, 0, 0}, 25},
        {{-1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, {0, 0, 0}, 1},
        // Inside: the foot of the perpendicular.
        {{1, 1, 0}, {0, 0, 0}, {2, 0, 0}, 0.5f, {1, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        // Start values that no case expects, so an output left unwritten shows up.
        MPoint closest{-9, -9, -9};
        float t = -9;
        const float d = GetSegmentDistanceSq(c.p, c.a, c.b, &closest, &t);
        // A distSq of 0 in the table means that the distance is not compared. In the case beyond b
        // it is about 23.39, which has no exact value to list.
        if (c.distSq != 0) {
            EXPECT_EQ(d, c.distSq);
        }
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(closest, c.closest);
        // Both outputs are optional, and leaving them out must not change the distance.
        EXPECT_EQ(GetSegmentDistanceSq(c.p, c.a, c.b, nullptr, nullptr), d);
        EXPECT_EQ(GetSegmentDistance(c.p, c.a, c.b, nullptr, nullptr), std::sqrt(d));
    }
}

TEST(SegmentDistance, ScreenFormIgnoresDepthAndInterpolatesIt)
{
    const MPoint a{0, 0, 0};
    const MPoint b{4, 0, 10};
    MPoint closest;
    float t;
    // Directly above the segment in z: distance 0.
    EXPECT_EQ(GetSegmentDistanceSq2D({1, 0, 50}, a, b, &closest, &t), 0.0f);
    // In x and y the point projects to 1 of 4, so t is 0.25 and the depth is a quarter of 10.
    EXPECT_EQ(t, 0.25f);
    EXPECT_EQ(closest, (MPoint{1, 0, 2.5f}));
    // The foot is (3, 0): the squared distance is 2 * 2, and t 0.75 gives depth 7.5.
    EXPECT_EQ(GetSegmentDistanceSq2D({3, 2, -7}, a, b, &closest, &t), 4.0f);
    EXPECT_EQ(closest.z, 7.5f);
    // The point lies 5 beyond b in x, so t is clamped to 1.
    EXPECT_EQ(GetSegmentDistanceSq2D({9, 0, 0}, a, b, &closest, &t), 25.0f);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(closest, b);
    // Segment vertical in z only: degenerate in x and y, so a whole.
    EXPECT_EQ(GetSegmentDistanceSq2D({0, 1, 0}, a, {0, 0, 5}, &closest, &t), 1.0f);
    EXPECT_EQ(closest, a);
    EXPECT_EQ(t, 0.0f);
}

TEST(IntersectSegments2D, HalfOpenIntervals)
{
    // Both parameters count from 0 up to but not including 1. A crossing at the start of a segment
    // is a hit and one at its end is not, so a corner shared by consecutive segments of a path is
    // not counted for both.
    struct Case {
        MPoint a0, a1, b0, b1;
        bool hit;
        float ta, tb;
    } cases[] = {
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, 0.5f, 0.5f},
        {{0, 0, 0}, {4, 0, 0}, {1, -1, 0}, {1, 3, 0}, true, 0.25f, 0.25f},
        // Shared a1 = b1: excluded.
        {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, 1, 0}, false, 0, 0},
        // Shared a0 = b0: included.
        {{1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, true, 0, 0},
        // Collinear and overlapping, parallel, degenerate.
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, 0, 0},
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, 0, 0},
        {{0, 0, 0}, {0, 0, 5}, {-1, 0, 0}, {1, 0, 0}, false, 0, 0},
        // Crossing exactly at b1, and short of the other segment.
        {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, false, 0, 0},
        {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0.5f, 0}, false, 0, 0},
        // Depth plays no part.
        {{0, 0, -5}, {2, 2, 5}, {0, 2, 9}, {2, 0, -9}, true, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // After a miss the outputs must still hold -7, which shows that they are written on a hit
        // only.
        float ta = -7;
        float tb = -7;
        EXPECT_EQ(IntersectSegments2D(c.a0, c.a1, c.b0, c.b1, &ta, &tb), c.hit);
        EXPECT_EQ(ta, c.hit ? c.ta : -7.0f);
        EXPECT_EQ(tb, c.hit ? c.tb : -7.0f);
        EXPECT_EQ(IntersectSegments2D(c.a0, c.a1, c.b0, c.b1, nullptr, nullptr), c.hit);
    }
}

TEST(VectorAngle, ZeroOppositeAndEqualVectors)
{
    // A vector of length zero has no direction; the angle is then defined as 0 instead of becoming
    // NaN.
    EXPECT_EQ(GetVectorAngle({0, 0, 0}, {1, 2, 3}), 0.0f);
    EXPECT_EQ(GetVectorAngle({1, 2, 3}, {0, 0, 0}), 0.0f);
    EXPECT_EQ(GetVectorAngle({1, 2, 3}, {-2, -4, -6}), 3.1415927f);
    EXPECT_EQ(GetVectorAngle({1, 0, 0}, {0, 5, 0}), 1.5707964f);
    EXPECT_NEAR(GetVectorAngle({1, 0, 0}, {1, 1, 0}), 0.78539819f, 2e-7f);
    // Equal vectors give 0 whatever the rounding of the cosine.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-100, 100);
    // Equality is exact here: a cosine rounded to slightly below or above 1 must not yield a small
    // angle or NaN.
    for (int i = 0; i < 200; ++i) {
        const MPoint v{u(rng), u(rng), u(rng)};
        EXPECT_EQ(GetVectorAngle(v, v), 0.0f);
    }
    // Long vectors whose squared lengths multiply beyond the float range.
    EXPECT_NEAR(GetVectorAngle({1e12f, 0, 0}, {1e12f, 1e12f, 0}), 0.78539819f, 1e-6f);
}

TEST(VectorAngle, AboveZeroAgreesWithTheAngle)
{
    const float nan = std::nanf("");
    // The fixed pairs cover zero, parallel, opposite, nearly parallel, very long and very short
    // vectors, as well as NaN and infinity.
    std::vector<std::pair<MPoint, MPoint>> cases = {
        {{0, 0, 0}, {1, 2, 3}},       {{1, 2, 3}, {2, 4, 6}},           {{1, 2, 3}, {-1, -2, -3}},
        {{1, 0, 0}, {1, 1e-4f, 0}},   {{1, 0, 0}, {1, 1e-30f, 0}},      {{1e12f, 0, 0}, {1e12f, 1, 0}},
        {{1e-20f, 0, 0}, {0, 1, 0}},  {{nan, 0, 0}, {1, 0, 0}},         {{1, 0, 0}, {INFINITY, 0, 0}},
        {{1, 0, 0}, {0, -1e-3f, 0}},  {{-0.0f, 0, 0}, {1, 0, 0}},       {{3, 4, 0}, {4, -3, 0}},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 300; ++i) {
        const MPoint v{u(rng), u(rng), u(rng)};
        // Odd rounds triple the vector, and every third round tilts it by 1e-6 in z. This mixes
        // equal and parallel pairs with pairs that are barely apart.
        cases.push_back({v, v * (i % 2 ? 3.0f : 1.0f) + MPoint{0, 0, i % 3 ? 0.0f : 1e-6f}});
    }
    for (const auto& [a, b] : cases) {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << b.x << " " << b.y << " " << b.z);
        // The computed angle is the reference, not the exact one: where GetVectorAngle rounds a
        // tiny tilt to 0, the quick test must say no as well.
        EXPECT_EQ(IsVectorAngleAboveZero(a, b), GetVectorAngle(a, b) > 0.0f);
    }
}

TEST(TriangleNormal, ClockwiseSideAndDegenerate)
{
    MPoint n;
    // The normal follows (c - a) x (b - a), scaled to length 1. Swapping the last two corners
    // turns it around.
    GetTriangleNormal(n, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(n, (MPoint{0, 0, -1}));
    GetTriangleNormal(n, {0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(n, (MPoint{0, 0, 1}));
    GetTriangleNormal(n, {0, 0, 0}, {0, 0, 3}, {0, 4, 0});
    EXPECT_EQ(n, (MPoint{1, 0, 0}));
    // Points on one line span no area; the result is the zero vector, not a division by zero.
    GetTriangleNormal(n, {0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(n, (MPoint{0, 0, 0}));
}

TEST(Interpolate2D, CornersAndCentre)
{
    // The corners run around the quad: s leads from corner 0 to 1, t from corner 0 to 3. With s
    // 0.25 and t 0.75 this gives (0.5, 3).
    const MCoordinate q[4] = {{0, 0}, {2, 0}, {2, 4}, {0, 4}};
    MCoordinate out;
    struct Case {
        float s, t;
        MCoordinate expect;
    } quad[] = {
        {0, 0, {0, 0}}, {1, 0, {2, 0}}, {1, 1, {2, 4}}, {0, 1, {0, 4}}, {0.5f, 0.5f, {1, 2}},
        {0.25f, 0.75f, {0.5f, 3}},
    };
    for (const Case& c : quad) {
        InterpolateQuad2D(out, q, c.s, c.t);
        EXPECT_EQ(out, c.expect) << c.s << ", " << c.t;
    }
    const MPoint2 q2[4] = {{0, 0}, {2, 0}, {2, 4}, {0, 4}};
    MPoint2 out2;
    InterpolateQuad2D(out2, q2, 0.25f, 0.75f);
    EXPECT_EQ(out2, (MPoint2{0.5f, 3}));

    // Corner 0 gets the rest of the weight. With s 0.5 and t 0.25 the result is (1, 1) + 0.25 *
    // (4, 0) + 0.5 * (0, 8) = (2, 5).
    const MCoordinate tri[3] = {{1, 1}, {5, 1}, {1, 9}};
    // s weighs corner 2, t corner 1.
    Case triCases[] = {
        {0, 0, {1, 1}}, {0, 1, {5, 1}}, {1, 0, {1, 9}}, {0.5f, 0.25f, {2, 5}},
    };
    for (const Case& c : triCases) {
        InterpolateTriangle2D(out, tri, c.s, c.t);
        EXPECT_EQ(out, c.expect) << c.s << ", " << c.t;
    }
    const MPoint2 tri2[3] = {{1, 1}, {5, 1}, {1, 9}};
    InterpolateTriangle2D(out2, tri2, 0.5f, 0.25f);
    EXPECT_EQ(out2, (MPoint2{2, 5}));
}

TEST(TriangleDepth2D, BordersCornersAndDepth)
{
    // The three depths differ, so a mixed-up corner weight would show in z. The midpoint of bc,
    // for example, has depth (5 + 9) / 2 = 7.
    const MPoint a{0, 0, 1};
    const MPoint b{4, 0, 5};
    const MPoint c{0, 4, 9};
    MPoint out;
    // On the edge bc (l = 1).
    ASSERT_TRUE(GetTriangleDepth2D({2, 2, 0}, out, a, b, c));
    EXPECT_EQ(out, (MPoint{2, 2, 7}));
    // At a: fails; at b and c: the vertex.
    EXPECT_FALSE(GetTriangleDepth2D(a, out, a, b, c));
    // The corners b and c must return their own coordinates exactly, without rounding.
    ASSERT_TRUE(GetTriangleDepth2D(b, out, a, b, c));
    EXPECT_EQ(out, b);
    ASSERT_TRUE(GetTriangleDepth2D(c, out, a, b, c));
    EXPECT_EQ(out, c);
    // Inside: the plane z = 1 + x + 2y.
    ASSERT_TRUE(GetTriangleDepth2D({1, 1, -50}, out, a, b, c));
    EXPECT_FLOAT_EQ(out.x, 1);
    EXPECT_FLOAT_EQ(out.y, 1);
    EXPECT_FLOAT_EQ(out.z, 4);
    // Outside, beyond bc and on the far side of a.
    EXPECT_FALSE(GetTriangleDepth2D({3, 3, 0}, out, a, b, c));
    EXPECT_FALSE(GetTriangleDepth2D({-1, -1, 0}, out, a, b, c));
    EXPECT_FALSE(GetTriangleDepth2D({5, -1, 0}, out, a, b, c));
    // On the edge ab.
    ASSERT_TRUE(GetTriangleDepth2D({2, 0, 0}, out, a, b, c));
    // Halfway along ab the depth is (1 + 5) / 2 = 3.
    EXPECT_FLOAT_EQ(out.z, 3);
}

TEST(Barycentric2D, WeightsInsideSumToOne)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-10, 10);
    std::uniform_real_distribution<float> w(0.01f, 1);
    for (int i = 0; i < 300; ++i) {
        const MPoint a{u(rng), u(rng), 0}, b{u(rng), u(rng), 0}, c{u(rng), u(rng), 0};
        // The weights start at 0.01 or more, so after the division by their sum p lies strictly
        // inside the triangle.
        float wa = w(rng), wb = w(rng), wc = w(rng);
        const float sum = wa + wb + wc;
        wa /= sum;
        wb /= sum;
        wc /= sum;
        const MPoint p{wa * a.x + wb * b.x + wc * c.x, wa * a.y + wb * b.y + wc * c.y, 0};
        // This is twice the signed area. Thin triangles are skipped because dividing by a small
        // area magnifies rounding errors beyond the tolerances below.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1.0f)
            continue;
        MPoint out;
        ASSERT_TRUE(GetBarycentric2D(p, out, a, b, c)) << i;
        EXPECT_NEAR(out.x + out.y + out.z, 1.0f, 1e-5f);
        for (const float weight : {out.x, out.y, out.z}) {
            EXPECT_GE(weight, -1e-5f);
            EXPECT_LE(weight, 1.0f + 1e-5f);
        }
        // The weights come back in corner order: x for a, y for b, z for c. The tolerance is wider
        // than for the sum, since p itself is already rounded.
        EXPECT_NEAR(out.x, wa, 2e-3f);
        EXPECT_NEAR(out.y, wb, 2e-3f);
        EXPECT_NEAR(out.z, wc, 2e-3f);
    }
    MPoint out;
    // As in the depth query, a point exactly on the first corner fails while the second corner
    // succeeds.
    EXPECT_FALSE(GetBarycentric2D({0, 0, 0}, out, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    ASSERT_TRUE(GetBarycentric2D({1, 0, 0}, out, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(out, (MPoint{0, 1, 0}));
    // Here b and c would each weigh 1 and a would weigh -1, so the point is outside.
    EXPECT_FALSE(GetBarycentric2D({1, 1, 0}, out, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
}

} // namespace
