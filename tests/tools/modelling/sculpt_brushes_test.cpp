/*
 * Runs brush strokes of the sculpt tool over small grids and measures how far the vertices under
 * the brush move, for the draw, inflate, smooth and flat brushes. A stroke is a press, some moves
 * and a release; the weights reached so far live in the tool from press to release, and the
 * release reports whether an undo level is due. The falloff curve and the relaxation step are also
 * called directly, without a stroke. Tests that go on after vertices have moved often invalidate
 * the scene's geometry first, so that the next hit is found on the new surface.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/tools/modelling/sculpt_scene.h"

namespace {

class SculptBrushes : public SculptTest {
protected:
    // A 9 x 9 grid 20 apart with a brush of 10 units: one vertex at a time.
    void SetUp() override
    {
        // The base has to run first: it attaches the tool and sets the zoom, and SetWorldRadius()
        // measures the pixel scale from that projection.
        SculptTest::SetUp();
        AddCentredGrid(Object(), 4, 4, 20.0f);
        SetWorldRadius(10.0f);
    }
    int Centre() const { return GridVertex(4, 4, 0, 0); }
    // Takes the normal of face 0, at a corner of the grid. It stands for the whole surface only
    // while the grid is flat.
    MPoint FaceNormal() const
    {
        MPoint n;
        Object()->GetFaceNormal(&n, 0);
        return n;
    }
};

TEST(SculptFalloff, HalfwayValuesAndEndsOfEveryShape)
{
    CommandSculptProcess tool;
    // At t = 0.5 these equal (1 - t * t) squared, 1 - t * t, (1 - t) squared and 1 - t. The last
    // entry is for shape 9, which is none of the named shapes and has to give the bell's value.
    const float half[5] = {0.5625f, 0.75f, 0.25f, 0.5f, 0.5625f};
    const int shapes[5] = {kSculptBell, kSculptDome, kSculptSharp, kSculptCone, 9};
    for (int k = 0; k < 5; ++k) {
        tool.falloffShape = shapes[k];
        EXPECT_FLOAT_EQ(tool.Falloff(0.5f), half[k]) << shapes[k];
        EXPECT_EQ(tool.Falloff(0.0f), 1.0f) << shapes[k];
        EXPECT_EQ(tool.Falloff(1.0f), 0.0f) << shapes[k];
    }
}

TEST_F(SculptBrushes, ADrawPressRaisesTheHitVertexAndALaterPassOnlyTopsItUp)
{
    const MPoint before = At(Centre());
    tool.option.pressure = 0.5f;
    const MPixelPoint p = scene.PixelOf(before);
    drag.Press(p);
    ASSERT_TRUE(tool.strokeActive);
    const float R = tool.worldRadius;
    EXPECT_NEAR(R, 10.0f, 0.3f);
    const MPoint n = FaceNormal();
    const MPoint raised = At(Centre()) - before;
    // The full height is half the radius, and the weight of 0.5 halves it again: with a radius of
    // 10 the vertex rises by about 2.5.
    EXPECT_NEAR(raised.Dot(n), R / 2.0f * 0.5f, 1e-4f);
    // What remains after removing the part along the normal must vanish, so the vertex has not
    // slid sideways.
    EXPECT_NEAR((raised - n * raised.Dot(n)).Length(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ((*tool.strokeWeights)[Centre()], 0.5f);
    // The neighbours lie outside the brush.
    EXPECT_EQ(At(GridVertex(4, 4, 1, 0)), (before + MPoint{20, 0, 0}));

    // A lighter pass over the same place adds nothing.
    tool.option.pressure = 0.3f;
    drag.Move(p);
    EXPECT_EQ(At(Centre()) - before, raised);
    // A harder one raises it to its new weight, not by that weight.
    tool.option.pressure = 1.0f;
    drag.Move(p);
    // Read back because the weight may fall a little short of 1. The height is measured from the
    // start of the stroke: with weight 1 and radius 10 it is 5, not the earlier 2.5 plus 5.
    const float w = (*tool.strokeWeights)[Centre()];
    EXPECT_GT(w, 0.9f);
    EXPECT_LE(w, 1.0f);
    EXPECT_NEAR((At(Centre()) - before).Dot(n), R / 2.0f * w, 1e-3f);
    drag.Release(p);
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.strokeWeights, nullptr);
}

TEST_F(SculptBrushes, ShiftTheEraserAndInverseEachTurnDrawAround)
{
    const MPoint before = At(Centre());
    const MPoint n = FaceNormal();
    // The three bits run through all eight combinations of the switches. An even number of them
    // cancels out and raises the vertex; bits = 3 raises it, while bits = 7 lowers it.
    for (int bits = 0; bits < 8; ++bits) {
        const bool shift = bits & 1, eraser = bits & 2, invert = bits & 4;
        tool.option.shiftKey = shift;
        tool.option.tabletCursor = eraser ? 2 : 1;
        tool.inverse = invert;
        const MPixelPoint p = scene.PixelOf(before);
        drag.Press(p);
        drag.Release(p);
        const float sign = (shift + eraser + invert) % 2 == 0 ? 1.0f : -1.0f;
        EXPECT_NEAR((At(Centre()) - before).Dot(n), sign * tool.worldRadius / 2.0f, 1e-4f) << bits;
        // Back to the flat grid, so that the next combination is measured from the same height and
        // normal.
        Object()->SetVertexPos(Centre(), before);
        scene.InvalidateGeometry();
    }
}

TEST_F(SculptBrushes, SymmetricDrawAtTenRaisesTheMirrorPlaceAtMinusTen)
{
    ClearObject();
    // A roof, so that the displacement has an x component to mirror.
    AddCentredGrid(Object(), 3, 2, 10.0f, [](float x, float) { return 0.4f * std::fabs(x); });
    SetWorldRadius(8.0f);
    tool.option.symmetry = 1;
    // These start at (10, 0, 4) and (-10, 0, 4). The neighbours are at least 10 away, so a brush
    // of 8 covers one vertex on each side.
    const int right = GridVertex(3, 2, 1, 0), left = GridVertex(3, 2, -1, 0);
    const MPoint r0 = At(right), l0 = At(left);
    drag.Press(scene.PixelOf(r0));
    const MPoint dr = At(right) - r0, dl = At(left) - l0;
    EXPECT_GT(dr.Length(), 1.0f);
    EXPECT_GT(std::fabs(dr.x), 0.3f);
    EXPECT_NEAR(dl.x, -dr.x, 1e-5f);
    EXPECT_NEAR(dl.y, dr.y, 1e-5f);
    EXPECT_NEAR(dl.z, dr.z, 1e-5f);
    // Without symmetry the left side stays.
    drag.Release(scene.PixelOf(r0));
    tool.option.symmetry = 0;
    scene.InvalidateGeometry();
    // Taken again here because the symmetric stroke has already moved the left vertex away from
    // l0.
    const MPoint l1 = At(left);
    drag.Press(scene.PixelOf(At(right)));
    EXPECT_EQ(At(left), l1);
}

// With a radius of about 10 the limit is about 20. The jump to x = 60 exceeds it and does nothing,
// while x = 15 is within reach of the press at the origin.
TEST_F(SculptBrushes, InflateIgnoresAJumpOfMoreThanTwoRadiiUntilThePointerComesBack)
{
    tool.brush = kSculptInflate;
    const MPixelPoint p = scene.PixelOf(At(Centre()));
    drag.Press(p);
    EXPECT_GT((At(Centre()) - MPoint{}).Length(), 0.5f);  // the press dabs
    const MPoint last = tool.lastDabPoint;
    const std::vector<MPoint> before = Positions();
    scene.InvalidateGeometry();
    drag.Move(scene.PixelOf(At(GridVertex(4, 4, 3, 0))));  // 60 units away
    EXPECT_EQ(Positions(), before);
    // The last dab point must stay at the press, since the distance of the next move is measured
    // from it.
    EXPECT_EQ(tool.lastDabPoint, last);
    scene.InvalidateGeometry();
    drag.Move(scene.PixelOf(At(GridVertex(4, 4, 1, 0)) - MPoint{5, 0, 0}));  // back within 2R
    EXPECT_NE(Positions(), before);
    EXPECT_NE(tool.lastDabPoint, last);
}

TEST_F(SculptBrushes, InflateWithShiftDeflates)
{
    tool.brush = kSculptInflate;
    const MPoint before = At(Centre());
    const MPixelPoint p = scene.PixelOf(before);
    drag.Press(p);
    drag.Release(p);
    const MPoint out = At(Centre()) - before;
    EXPECT_NEAR(out.Length(), tool.worldRadius * 0.2f, 1e-3f);
    Object()->SetVertexPos(Centre(), before);
    scene.InvalidateGeometry();
    tool.option.shiftKey = 1;
    drag.Press(p);
    drag.Release(p);
    const MPoint in = At(Centre()) - before;
    // Both strokes start from the same position, so equal and opposite displacements add up to
    // zero.
    EXPECT_NEAR((in + out).Length(), 0.0f, 1e-4f);
}

TEST_F(SculptBrushes, SmoothsPressChangesNothingAndFlatLeavesAPlaneAlone)
{
    ClearObject();
    // With a step of 5 the heights alternate between 0 and 1.5 like a chessboard, which gives
    // smoothing something to level.
    AddCentredGrid(Object(), 4, 4, 5.0f, [](float x, float y) { return std::fmod(std::fabs(x + y), 10.0f) * 0.3f; });
    SetWorldRadius(15.0f);
    tool.brush = kSculptSmooth;
    const MPixelPoint p = scene.PixelOf(At(Centre()));
    const std::vector<MPoint> bumpy = Positions();
    drag.Press(p);
    EXPECT_EQ(Positions(), bumpy);
    drag.Move(MPixelPoint{p.x + 2, p.y});
    EXPECT_NE(Positions(), bumpy);  // the move smooths
    drag.Release(MPixelPoint{p.x + 2, p.y});
    EXPECT_TRUE(tool.result.updateUndo);

    ClearObject();
    AddCentredGrid(Object(), 4, 4, 5.0f);
    scene.InvalidateGeometry();
    tool.brush = kSculptFlat;
    const std::vector<MPoint> flat = Positions();
    // The old pixel still fits: the centre vertex of both grids was built at the origin.
    drag.Press(p);
    drag.Move(MPixelPoint{p.x + 3, p.y + 2});
    drag.Release(MPixelPoint{p.x + 3, p.y + 2});
    EXPECT_EQ(Positions(), flat);
    // Nothing changed: no undo level.
    EXPECT_FALSE(tool.result.editPending);
    EXPECT_FALSE(tool.result.updateUndo);
}

TEST_F(SculptBrushes, FlatPullsBumpsTowardsTheirMeanPlane)
{
    const MPoint up = FaceNormal() * 4.0f;
    Object()->SetVertexPos(Centre(), At(Centre()) + up);
    // The brush must reach the neighbours 20 away. At the fixture's radius of 10 it would hold the
    // bump alone, with no surroundings to define a plane.
    SetWorldRadius(30.0f);
    tool.brush = kSculptFlat;
    const MPoint before = At(Centre());
    drag.Press(scene.PixelOf(At(Centre()) - up));
    // Adding up back to the displacement gives the height still left above the old plane, which
    // must now be less than the original bump.
    EXPECT_LT((At(Centre()) - before + up).Length(), up.Length());
}

TEST_F(SculptBrushes, RelaxationMovesOnlyVerticesWithThreeContributions)
{
    ClearObject();
    MObject* o = Object();
    for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{10, 0, 0}, MPoint{10, 10, 0}, MPoint{0, 10, 0}})
        o->AddVertex(p);
    // The first argument is the corner count, so this is a triangle on vertices 0, 1 and 2, and
    // vertex 3 belongs to no face.
    o->AddFace4(3, 0, 1, 2, 0);
    const float ones[4] = {1, 1, 1, 1};
    // A triangle's corners have two neighbours each.
    EXPECT_FALSE(tool.RelaxVertices(o, ones));
    EXPECT_EQ(At(0), (MPoint{0, 0, 0}));

    ClearObject();
    for (const MPoint& p : {MPoint{0, 0, 0}, MPoint{10, 0, 0}, MPoint{10, 10, 0}, MPoint{0, 10, 0}})
        o->AddVertex(p);
    o->AddFace4(4, 0, 1, 2, 3);
    // A quad's diagonal counts too: three each, from the old positions.
    tool.strength = 0.5f;
    // Strength times weight is the share of the way to the neighbours' mean: 0.5 for vertex 0 and
    // 0.25 for vertex 1. Vertex 0 thus goes from the origin to about (3.33, 3.33, 0).
    const float some[4] = {1, 0.5f, 1, 1};
    EXPECT_TRUE(tool.RelaxVertices(o, some));
    const MPoint mean0 = (MPoint{10, 0, 0} + MPoint{10, 10, 0} + MPoint{0, 10, 0}) / 3.0f;
    EXPECT_NEAR((At(0) - mean0 * 0.5f).Length(), 0.0f, 1e-5f);
    // Uses (0, 0, 0) for vertex 0 although that vertex has moved by now. Averaging positions
    // already updated in the same pass would make the result depend on the order of the vertices.
    const MPoint mean1 = (MPoint{0, 0, 0} + MPoint{10, 10, 0} + MPoint{0, 10, 0}) / 3.0f;
    EXPECT_NEAR((At(1) - (MPoint{10, 0, 0} * 0.75f + mean1 * 0.25f)).Length(), 0.0f, 1e-5f);
}

} // namespace
