/*
 * Checks the cubic patches that MBezierMesh builds from corner points and unit normals, for quads
 * and triangles, and the helper GetBezierEdgePoint that places a control point near one end of an
 * edge. The tests go from exact corners over flat patches, whose points have a simple formula, to
 * degenerate normals and to an edge shared by two patches.
 */
#include "operations/bezier_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const MPoint& a, const MPoint& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Takes a copy because NormalizeVector3 changes its argument in place; this lets normals be
// written inside initialisers.
MPoint Normalised(MPoint p)
{
    NormalizeVector3(p);
    return p;
}

TEST(BezierMeshTest, CornersEvaluateExactly)
{
    const MPoint V[4] = {{0.1f, 0.2f, 0.3f}, {10.7f, -1.0f, 0.5f}, {11.0f, 3.0f, 9.9f}, {-0.4f, 2.5f, 10.1f}};
    const MPoint N[4] = {Normalised({0, 1, 0.2f}), Normalised({0.3f, 1, 0}), Normalised({0, 1, -0.4f}),
                         Normalised({-0.2f, 1, 0.1f})};
    MBezierMesh quad;
    quad.SetQuad(V, N);
    // Compared without a tolerance: at a corner the evaluation may not add any rounding.
    EXPECT_EQ(quad.GetQuadPoint(0, 0), V[0]);
    EXPECT_EQ(quad.GetQuadPoint(1, 0), V[1]);
    EXPECT_EQ(quad.GetQuadPoint(1, 1), V[2]);
    EXPECT_EQ(quad.GetQuadPoint(0, 1), V[3]);
    MBezierMesh triangle;
    triangle.SetTriangle(V, N);
    // In a triangle the first parameter leads from V[0] to V[2] and the second from V[0] to V[1].
    EXPECT_EQ(triangle.GetTrianglePoint(0, 0), V[0]);
    EXPECT_EQ(triangle.GetTrianglePoint(0, 1), V[1]);
    EXPECT_EQ(triangle.GetTrianglePoint(1, 0), V[2]);
}

TEST(BezierMeshTest, FlatParallelogramIsBilinearAndFlatTriangleLinear)
{
    // V[2] is V[1] + V[3] - V[0], here (39, 0, 36), so the quad is a true parallelogram and the u
    // * v term drops out.
    const MPoint V[4] = {{0, 0, 0}, {30, 0, 6}, {39, 0, 36}, {9, 0, 30}};
    const MPoint up{0, 1, 0};
    const MPoint N[4] = {up, up, up, up};
    MBezierMesh quad;
    quad.SetQuad(V, N);
    ExpectNear(quad.P[1], V[0] + (V[1] - V[0]) * (1.0f / 3.0f));
    MBezierMesh triangle;
    triangle.SetTriangle(V, N);
    // This is the centroid of the three corners, (23, 0, 14).
    ExpectNear(triangle.P[5], V[0] + (V[1] - V[0]) / 3.0f + (V[2] - V[0]) / 3.0f);
    for (float u : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        for (float v : {0.0f, 0.3f, 0.5f, 1.0f}) {
            ExpectNear(quad.GetQuadPoint(u, v), V[0] + (V[1] - V[0]) * u + (V[3] - V[0]) * v);
            // Beyond u + v = 1 the parameters leave the triangle, so pairs such as (0.8, 0.5) are
            // checked on the quad alone.
            if (u + v <= 1.0f)
                ExpectNear(triangle.GetTrianglePoint(u, v), V[0] + (V[2] - V[0]) * u + (V[1] - V[0]) * v);
        }
    }
}

TEST(BezierMeshTest, EdgePointFallsOnTheCornerWhenItsDirectionVanishes)
{
    const MPoint S{1, 2, 3}, T{4, 6, 3};
    EXPECT_EQ(GetBezierEdgePoint(S, T, MPoint{}), S) << "zero normal";
    EXPECT_EQ(GetBezierEdgePoint(S, S, MPoint{0, 0, 1}), S) << "both ends at one place";
    EXPECT_EQ(GetBezierEdgePoint(S, T, Normalised(T - S)), S) << "edge along the normal";
    ExpectNear(GetBezierEdgePoint(S, T, MPoint{0, 0, 1}), S + (T - S) * (1.0f / 3.0f));
    // Tilted normal: a third of the chord, in the tangent plane.
    const MPoint n = Normalised({0, -0.5f, 1});
    // The chord (3, 4, 0) has length 5, but its projection into the tangent plane only about 4.67.
    // The direction must therefore be scaled back to the chord's length before a third is taken.
    const MPoint e = GetBezierEdgePoint(S, T, n);
    EXPECT_NEAR((e - S).Length(), 5.0f / 3.0f, 1e-5f);
    EXPECT_NEAR((e - S).Dot(n), 0.0f, 1e-5f);

    const MPoint V[3] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};
    // Only V[0] lacks a normal, so the two control points checked below must fall back onto it.
    const MPoint N[3] = {MPoint{}, Normalised({0, 1, 0.3f}), Normalised({0.2f, 1, 0})};
    MBezierMesh triangle;
    triangle.SetTriangle(V, N);
    EXPECT_EQ(triangle.P[4], V[0]);
    EXPECT_EQ(triangle.P[1], V[0]);
}

TEST(BezierMeshTest, SharedEdgeIsOneCubicFromBothFaces)
{
    // A quad and a triangle on the edge B-C, running it in opposite
    // directions, with the same normals at B and C.
    const MPoint A{0, 0, 0}, B{10, 1, 0}, C{10, 2, 10}, D{0, 0, 10}, E{20, -3, 5};
    const MPoint nA = Normalised({0, 1, 0}), nB = Normalised({0.4f, 1, -0.1f}), nC = Normalised({-0.2f, 1, 0.5f}),
                 nD = Normalised({0, 1, 0.1f}), nE = Normalised({0.5f, 1, 0});
    const MPoint QV[4] = {A, B, C, D}, QN[4] = {nA, nB, nC, nD};
    MBezierMesh quad;
    quad.SetQuad(QV, QN);
    // Triangle (C, B, E): its edge V0-V1 runs C -> B down column 0.
    const MPoint TV[3] = {C, B, E}, TN[3] = {nC, nB, nE};
    MBezierMesh triangle;
    triangle.SetTriangle(TV, TN);
    // The quad runs from B to C and the triangle from C to B, hence 1 - t: t = 0.25 compares (1,
    // 0.25) with (0, 0.75).
    for (float t : {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(t);
        // The quad's edge V1 -> V2 is its column 3 (u = 1).
        ExpectNear(quad.GetQuadPoint(1.0f, t), triangle.GetTrianglePoint(0.0f, 1.0f - t));
    }
    // A curved edge really bends away from the chord.
    const MPoint middle = quad.GetQuadPoint(1.0f, 0.5f);
    // The chord's middle is (10, 1.5, 5). Two straight edges would also have passed the comparison
    // above.
    EXPECT_GT((middle - (B + C) * 0.5f).Length(), 0.01f);
}

} // namespace
