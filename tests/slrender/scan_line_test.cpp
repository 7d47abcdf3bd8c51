/*
 * Checks the span that one pixel row cuts out of a triangle. Triangle and SpanOf build it from
 * screen corners and 1/z values; the tests then ask whether an x lies in it and which corner
 * weights apply there. Weights needs the w that ClampedW gives for the same x, so the two are
 * called in pairs.
 */
#include "slrender/scan_line.h"

#include <gtest/gtest.h>

#include "slrender/render_object.h"
#include "slrender/rendering_map.h"

namespace {

// The default 1/z of 1 at all corners makes the weights linear, as in an orthographic view.
MSLRenderTriangle Triangle(MPoint2 a, MPoint2 b, MPoint2 c, float qa = 1, float qb = 1, float qc = 1)
{
    MSLRenderTriangle t(0, 0, -1);
    const MPoint2 p[3] = {a, b, c};
    const float q[3] = {qa, qb, qc};
    for (int k = 0; k < 3; ++k) {
        t.screenPoints[k] = {p[k].x, p[k].y, 0.0f};
        t.invZ[k] = q[k];
    }
    return t;
}

MSLScanLineInfo SpanOf(MSLRenderTriangle& t, float y)
{
    MSLScanLineInfo span;
    span.Build(MSLRenderingMapItem{&t}, y);
    return span;
}

TEST(MSLScanLineInfo, ARowThroughACornerOnlyGivesThatPoint)
{
    MSLRenderTriangle t = Triangle({0, 5}, {-3, 0}, {3, 0}, 0.5f, 0.25f, 0.125f);
    const MSLScanLineInfo span = SpanOf(t, 5.0f);
    EXPECT_EQ(span.xMin, 0.0f);
    EXPECT_EQ(span.xMax, 0.0f);
    // The span has no width, so x is inside only through the tolerance, and Parameter must give 0
    // rather than divide by the width.
    const float x = 0.000009f;
    ASSERT_TRUE(span.Contains(x));
    EXPECT_EQ(span.Parameter(x), 0.0f);
    float b[3];
    span.Weights(x, span.ClampedW(x), b);
    EXPECT_EQ(b[0], 1.0f);
    EXPECT_EQ(b[1], 0.0f);
    EXPECT_EQ(b[2], 0.0f);
}

TEST(MSLScanLineInfo, AHorizontalEdgeOnTheRowSpansItsCorners)
{
    MSLRenderTriangle t = Triangle({-4, 0}, {0, 6}, {4, 0});
    const MSLScanLineInfo span = SpanOf(t, 0.0f);
    EXPECT_EQ(span.xMin, -4.0f);
    EXPECT_EQ(span.xMax, 4.0f);
    float b[3];
    // The row runs along the edge from corner 0 to corner 2, so each end belongs wholly to one
    // corner.
    span.Weights(-4.0f, span.ClampedW(-4.0f), b);
    EXPECT_EQ(b[0], 1.0f);
    span.Weights(4.0f, span.ClampedW(4.0f), b);
    EXPECT_EQ(b[2], 1.0f);
}

TEST(MSLScanLineInfo, JustOutsideTheSpanTheWeightsExtrapolateWhileWIsClamped)
{
    MSLRenderTriangle t = Triangle({-4, -4}, {0, 4}, {4, -4}, 0.5f, 0.25f, 0.125f);
    const MSLScanLineInfo span = SpanOf(t, 0.0f);
    // Row 0 cuts both sides half way up, so the span ends at 2. An x of 2.000008 is still within
    // the tolerance, 2.00002 is not.
    const float x = span.xMax + 0.000008f;
    ASSERT_TRUE(span.Contains(x));
    EXPECT_FALSE(span.Contains(span.xMax + 0.00002f));
    const float t1 = span.Parameter(x);
    EXPECT_GT(t1, 1.0f);
    EXPECT_EQ(span.ClampedW(x), span.wMax);
    float b[3];
    span.Weights(x, span.ClampedW(x), b);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(b[k], (t1 * span.weightsMax[k] + (1.0f - t1) * span.weightsMin[k]) / span.wMax);
}

TEST(MSLScanLineInfo, PerspectiveWeightsAreBarycentricAtTheDepthsOfTheCorners)
{
    // Along the edge from corner 0 (z = 2) to corner 2 (z = 8) at mid screen
    // x the perspective-correct weight of corner 0 is 0.8.
    MSLRenderTriangle t = Triangle({-4, 0}, {0, 6}, {4, 0}, 0.5f, 1.0f, 0.125f);
    const MSLScanLineInfo span = SpanOf(t, 0.0f);
    float b[3];
    // Half of each 1/z gives 0.25 for corner 0 and 0.0625 for corner 2, and 0.25 / 0.3125 = 0.8.
    span.Weights(0.0f, span.ClampedW(0.0f), b);
    EXPECT_FLOAT_EQ(b[0], 0.8f);
    EXPECT_FLOAT_EQ(b[2], 0.2f);
    // Orthographic: all 1/z are 1 and the weights are linear.
    MSLRenderTriangle o = Triangle({-4, 0}, {0, 6}, {4, 0});
    // Row 3 is half way up, so corner 1 weighs 0.5 and the span is -2 to 2. At x = 1 the parameter
    // is 0.75, which splits the other half into 0.125 and 0.375.
    const MSLScanLineInfo flat = SpanOf(o, 3.0f);
    flat.Weights(1.0f, flat.ClampedW(1.0f), b);
    EXPECT_FLOAT_EQ(b[0], 0.125f);
    EXPECT_FLOAT_EQ(b[1], 0.5f);
    EXPECT_FLOAT_EQ(b[2], 0.375f);
}

TEST(MSLScanLineInfo, ContainmentAndOverlapKeepATolerance)
{
    MSLRenderTriangle t = Triangle({-4, -4}, {0, 4}, {4, -4});
    const MSLScanLineInfo span = SpanOf(t, 0.0f);
    ASSERT_FLOAT_EQ(span.xMin, -2.0f);
    ASSERT_FLOAT_EQ(span.xMax, 2.0f);
    const struct {
        float a, b;
        bool overlaps;
    } ranges[] = {{2.000005f, 9.0f, true}, {2.0001f, 9.0f, false}, {-9.0f, -2.000005f, true},
                  {-9.0f, -2.0001f, false}, {-1.0f, 1.0f, true}, {-9.0f, 9.0f, true}};
    for (const auto& r : ranges)
        EXPECT_EQ(span.Overlaps(r.a, r.b), r.overlaps) << r.a << " " << r.b;

    MSLRenderTriangle above = Triangle({-4, 1}, {0, 4}, {4, 1});
    // The row passes below the triangle. Such a span must reject even a huge range, or it would
    // count as covered.
    const MSLScanLineInfo empty = SpanOf(above, 0.0f);
    EXPECT_FALSE(empty.Contains(0.0f));
    EXPECT_FALSE(empty.Overlaps(-1e30f, 1e30f));
}

} // namespace
