/*
 * Tests the magnet tool by playing pointer input at it and reading vertex positions back from the
 * document. A drag starts at the pixel of a vertex or handle, goes through the tool's press, move
 * and release, and changes object 0 of the scene, whose vertices are then compared with positions
 * worked out by hand. The falloff function and the edge distances are also called directly, the
 * latter against an independent shortest-path search. The fixture sets the global pick and
 * symmetry distances before each test, and each simulated redraw marks the scene's geometry stale
 * before the next move.
 */
#include "tools/modelling/command_magnet_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/handle_info.h"

namespace {

class MagnetTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        // With the 500 by 500 scene size below, one pixel equals one world unit, so the tests can
        // use pixel offsets as expected world distances. Pixel y runs downwards: a drag by dy =
        // -10 raises a vertex by 10.
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        // gIniInfo is global and outlives the fixture, so these distances are set again before
        // every test.
        gIniInfo.SelectVertexDistance = 4.5f;
        gIniInfo.SymmetryDistance = 0.5f;
        EditOption& o = tool.option;
        o.axisX = o.axisY = o.axisZ = 1;
        o.coordScreen = 1;
        tool.optionPanel = &panel;
        // Off by default so that a press goes to a vertex and not to a handle; the handle tests
        // switch it on themselves.
        tool.showHandle = false;
        tool.radius = 40.0f;
    }
    MObject* Object() const { return scene.document->getObject(0); }
    MPoint At(int v) const { return Object()->vertices[v].pos; }
    // Grabs vertex and drags it by (dx, dy) pixels in two steps.
    void DragVertex(int vertex, int dx, int dy)
    {
        // Both moves are offsets from this one pixel, read before the press, because the vertex
        // itself shifts during the drag. With dx = -3 the integer halving gives -1 for the first
        // step and -3 for the second.
        const MPixelPoint p = scene.PixelOf(At(vertex));
        drag.Press(p);
        // A failed ASSERT returns from this helper only, so the calling test carries on with an
        // undragged mesh and reports further failures after the first one.
        ASSERT_EQ(tool.view.pickVertex.vertex, vertex);
        scene.InvalidateGeometry();
        drag.Move(MPixelPoint{p.x + dx / 2, p.y + dy / 2});
        scene.InvalidateGeometry();
        drag.Move(MPixelPoint{p.x + dx, p.y + dy});
        drag.Release(MPixelPoint{p.x + dx, p.y + dy});
    }

    ToolScene scene{2};
    CommandMagnetProcess tool;
    RecordingOptionPanel panel;
    // Initialised from tool, so it has to stay declared below it.
    LeftDrag drag{tool};
};

TEST(MagnetFalloff, HalfTheRadiusAndTheRadiusItself)
{
    // Indexed by falloff kind at half the radius: 0.5625 is (1 - 0.25) squared, 0.75 is 1 - 0.25,
    // 0.25 is (1 - 0.5) squared, and kind 3 is linear with 1 - 0.5.
    const float half[4] = {0.5625f, 0.75f, 0.25f, 0.5f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(MagnetFalloff(k, 0.5f), half[k]) << k;
        EXPECT_EQ(MagnetFalloff(k, 1.0f), 0.0f) << k;
        EXPECT_EQ(MagnetFalloff(k, 1.5f), 0.0f) << k;
        EXPECT_EQ(MagnetFalloff(k, 0.0f), 1.0f) << k;
    }
}

TEST_F(MagnetTool, EdgeDistancesAreTheShortestPathsAndAGapStopsThem)
{
    // Two strips 4 apart: close in space, unconnected.
    AddQuads(Object(), {0, 10, 20, 30}, {0, 10});
    // AddQuads numbers vertices along x first, so the lower strip holds 0-3 and 4-7 and this one
    // 8-11 and 12-15. No face joins the two.
    AddQuads(Object(), {0, 10, 20, 30}, {14, 24});
    MObject* o = Object();
    // Raising vertex 5 makes its two routes from vertex 0 differ: 10 + 13 = 23 through vertex 1,
    // but 10 + 10.44 = 20.44 through vertex 4. It also ends up only 1 unit below vertex 9, which
    // must still count as unreachable.
    o->SetVertexPos(5, MPoint{10, 13, 0});  // a bent edge
    const int n = o->vertexSlots;
    tool.radius = 1000.0f;
    tool.magnetPoints.SetCount(n);
    for (int i = 0; i < n; ++i)
        tool.magnetPoints[i] = MagnetPoint{o->vertices[i].pos, tool.radius, 1};
    tool.ComputeEdgeDistances(o, 0);

    // A plain Dijkstra's over the edges of the faces.
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> d(size_t(n), inf);
    std::vector<bool> done(size_t(n), false);
    d[0] = 0.0f;
    for (int round = 0; round < n; ++round) {
        int v = -1;
        // Takes the nearest unfinished vertex that has been reached; when none is left, the rest
        // is cut off and the search stops.
        for (int i = 0; i < n; ++i)
            if (!done[size_t(i)] && d[size_t(i)] < inf && (v < 0 || d[size_t(i)] < d[size_t(v)]))
                v = i;
        if (v < 0)
            break;
        done[size_t(v)] = true;
        for (int f = 0; f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            for (int k = 0; k < face.numVertex; ++k) {
                const int a = face.index[k], b = face.index[(k + 1) % face.numVertex];
                // The edge is followed from whichever end v is, since a face lists its edges in
                // one direction only; -1 means the edge does not touch v.
                const int w = a == v ? b : b == v ? a : -1;
                if (w >= 0)
                    d[size_t(w)] = std::min(d[size_t(w)], d[size_t(v)] + (At(v) - At(w)).Length());
            }
        }
    }
    // The distances come back in weight. A vertex without a path is expected to hold the radius,
    // here 1000, which is where the falloff reaches zero.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(tool.magnetPoints[i].weight, d[size_t(i)] < inf ? d[size_t(i)] : tool.radius, 1e-4f) << i;

    // Dragged with the edge distance, the other strip stays put.
    tool.radius = 40.0f;
    tool.alongEdges = true;
    // Vertex 8 lies 4 units above the dragged vertex 4, well inside the radius of 40, so by
    // straight distance it would be pulled along.
    const MPoint across = At(8);
    DragVertex(4, 0, -10);
    EXPECT_EQ(At(8), across);
    EXPECT_GT(At(5).y, 13.0f);
}

TEST_F(MagnetTool, SelectedOnlyLeavesTheUnselectedWhereTheyAre)
{
    AddQuads(Object(), {0, 10, 20}, {0, 10});
    scene.document->addSelectVertex(MSelectVertex{0, 1}, false);
    tool.selectedOnly = true;
    DragVertex(1, 20, 0);  // vertex 1 is selected itself
    EXPECT_NEAR(At(1).x, 30.0f, 0.05f);
    // These vertices all lie within 40 of the dragged one, so only selectedOnly holds them. The
    // comparison is exact because they must not move at all; v % 3 is the column.
    for (int v : {0, 2, 3, 4, 5})
        EXPECT_EQ(At(v).x, float(10 * (v % 3))) << v;
}

TEST_F(MagnetTool, SymmetryMirrorsThePartnersAndHoldsThePlane)
{
    AddQuads(Object(), {-10, 0, 10}, {0, 20});
    tool.option.symmetry = 1;
    tool.falloff = 3;
    DragVertex(2, 10, -10);  // (10, 0) by (10, 10)
    EXPECT_NEAR(At(2).x, 20.0f, 0.05f);
    EXPECT_NEAR(At(2).y, 10.0f, 0.05f);
    // Vertex 0 lies 20 from the grabbed vertex, which alone would give it a linear weight of 0.5
    // and a y of 5. As the mirror partner it takes the full weight and reaches 10.
    EXPECT_NEAR(At(0).x, -20.0f, 0.05f);  // its partner mirrored, the same weight
    EXPECT_NEAR(At(0).y, 10.0f, 0.05f);
    // On the plane at distance 10 with linear falloff: x held, y by 3/4.
    EXPECT_EQ(At(1).x, 0.0f);
    EXPECT_NEAR(At(1).y, 7.5f, 0.05f);
}

TEST_F(MagnetTool, TheHandleStaysOnTheVertexAndItsArrowMovesAlongXOnly)
{
    AddQuads(Object(), {0, 10}, {0, 10});
    tool.showHandle = true;
    DragVertex(3, -3, -3);
    ASSERT_EQ(tool.handleVertex.vertex, 3);
    const MPoint before = At(3);
    HandleInfo info;
    InitHandleInfo(&info, scene.document.get(), before);
    // Two units short of the arrow's tip, far enough from the centre to grab the x axis.
    const MPixelPoint arrow = scene.PixelOf(before + MPoint{info.axisLength[0] - 2.0f, 0, 0});
    drag.Press(arrow);
    ASSERT_EQ(tool.grabbedPart, kHandleAxisX);
    scene.InvalidateGeometry();
    // The 12 pixels upwards must be lost, as this arrow passes on x only.
    drag.Move(MPixelPoint{arrow.x + 15, arrow.y - 12});
    EXPECT_NEAR(At(3).x, before.x + 15.0f, 0.05f);
    EXPECT_FLOAT_EQ(At(3).y, before.y);
    EXPECT_NEAR(tool.handleCentre.x, before.x + 15.0f, 0.05f);
    drag.Release(MPixelPoint{arrow.x + 15, arrow.y - 12});
    EXPECT_TRUE(tool.result.updateUndo || tool.result.editPending);
}

TEST_F(MagnetTool, TheRadiusModeSetsTheWorldDistanceAndEndsAtTheRelease)
{
    AddQuads(Object(), {0, 10}, {0, 10});
    tool.Activate(nullptr);
    EXPECT_EQ(tool.result.cursor, 12);
    tool.CycleMode(nullptr);
    ASSERT_TRUE(tool.dragRange);
    EXPECT_TRUE(panel.GetSpeedButton(4)->GetDown());
    const MPixelPoint p = scene.PixelOf(At(0));
    drag.Press(p);
    // A 3-4-5 triangle: 30 across and 40 up give a radius of exactly 50 world units.
    drag.Move(MPixelPoint{p.x + 30, p.y - 40});
    EXPECT_NEAR(tool.radius, 50.0f, 0.1f);
    EXPECT_NEAR(panel.GetNumberEdit(0)->GetPosition(), 50.0, 0.1);
    ASSERT_NE(scene.document->findTemp("TempMagnetCircle"), nullptr);
    EXPECT_EQ(scene.document->findTemp("TempMagnetCircle")->CountVertex(), 30);
    // In this mode the drag sets the radius only, so the vertex under the press stays where it is.
    EXPECT_EQ(At(0), (MPoint{0, 0, 0}));
    drag.Release(MPixelPoint{p.x + 30, p.y - 40});
    EXPECT_FALSE(tool.dragRange);
    EXPECT_FALSE(panel.GetSpeedButton(4)->GetDown());
    EXPECT_EQ(scene.document->findTemp("TempMagnetCircle"), nullptr);
}

TEST_F(MagnetTool, AHandleOnADeletedVertexIsDroppedAtThePress)
{
    AddQuads(Object(), {0, 10, 20}, {0, 10});
    tool.showHandle = true;
    DragVertex(5, -3, -3);
    ASSERT_EQ(tool.handleVertex.vertex, 5);
    const MPoint handle = tool.handleCentre;
    // A menu operation deletes the vertex without telling the tool.
    Object()->DeleteVertex(5, true);
    scene.InvalidateGeometry();
    drag.Press(scene.PixelOf(handle));
    // The press has to notice the dead vertex by itself and clear the handle, the grabbed part and
    // the magnet points together, or a later move would use indices of a vertex that is gone.
    EXPECT_EQ(tool.handleVertex.vertex, -1);
    EXPECT_EQ(tool.grabbedPart, 0);
    EXPECT_EQ(tool.magnetPoints.GetCount(), 0);
    drag.Release(scene.PixelOf(handle));
    // The live vertices still drag.
    const float x = At(0).x;
    // The first drag pulled vertex 0 along by a fraction, so its start is read afresh and is no
    // longer on a whole pixel; hence the wide tolerance.
    DragVertex(0, 10, 0);
    EXPECT_NEAR(At(0).x, x + 10.0f, 0.5f);  // the pointer keeps to whole pixels
}

} // namespace
