#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/picking.h"
#include "platform/memory.h"
#include "tests/tools/select_tool_scene.h"

namespace {

// Vertices 0 to n - 1 at the given points, each on a line up to a partner
// 200 above it (a vertex no face uses is hidden).
MObject* BuildPoints(ToolScene& scene, const std::vector<MPoint>& points)
{
    std::vector<MPoint> vertices = points;
    std::vector<std::vector<int>> lines;
    const int n = int(points.size());
    for (int k = 0; k < n; ++k) {
        vertices.push_back(points[size_t(k)] + MPoint{0, 200, 0});
        lines.push_back({k, n + k});
    }
    return scene.Build(vertices, lines);
}

using Painting = SelectToolTest;

TEST_F(Painting, AShiftDragAddsOrRemovesTheVerticesWithinSqrtThreePickDistances)
{
    // 4.5 x 1.732 = 7.794: 7.7 lies within, 7.9 beyond.
    BuildPoints(scene, {{0, 0, 0}, {50, 7.7f, 0}, {100, -7.9f, 0}, {150, 0, 0}, {150, 0.5f, 0}});
    tool.option.shiftKey = 1;
    drag.Press(At(0, 0));
    for (int x = 3; x <= 150; x += 3)
        Step(At(float(x), 0));
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kAddVertices);
    drag.Release(At(150, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_TRUE(tool.result.updateUndo);

    // From a selected vertex the same drag removes.
    drag.Press(At(0, 0));
    for (int x = 3; x <= 150; x += 3)
        Step(At(float(x), 0));
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kRemoveVertices);
    drag.Release(At(150, 0));
    EXPECT_TRUE(Vertices().empty());
}

TEST_F(Painting, TheRadiusOperationsProjectAnObjectNeverDrawnInThisView)
{
    BuildPoints(scene, {{0, 0, 0}, {30, 0, 0}});
    tool.view.curPoint = At(30, 0);
    tool.AddVerticesInRadius(0.0f);
    EXPECT_EQ(Vertices(), (std::vector<int>{1}));
    tool.RemoveVerticesInRadius(5.0f);
    EXPECT_TRUE(Vertices().empty());
}

TEST_F(Painting, OnlyVisibleVerticesArePainted)
{
    MObject* o = BuildPoints(scene, {{0, 0, 0}, {20, 0, 0}, {40, 0, 0}});
    o->faces[1].hidden = 1;  // and so its vertices
    tool.option.shiftKey = 1;
    drag.Press(At(0, 0));
    for (int x : {10, 20, 30, 40})
        Step(At(float(x), 0));
    drag.Release(At(40, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 2}));
}

TEST_F(Painting, FacesArePaintedOnlyFacingTheViewerAndWithFaceCurrentOnlyOfTheCurrentObject)
{
    // Faces 0 and 1 turned to the viewer, 2 away; object 1 a face to the
    // right.
    scene.Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}, {80, 40, 0}, {80, 0, 0}, {120, 40, 0},
                 {120, 0, 0}},
                {{0, 1, 2, 3}, {3, 2, 4, 5}, {5, 7, 6, 4}});
    MObject* other = AddObject();
    for (const MPoint& p : {MPoint{120, 0, 0}, MPoint{120, 40, 0}, MPoint{160, 40, 0}, MPoint{160, 0, 0}})
        other->AddVertex(p);
    other->AddFace4(4, 0, 1, 2, 3);
    Doc()->setCurrentObjectIndex(0);
    tool.option.editVertex = tool.option.editEdge = 0;
    tool.option.shiftKey = 1;
    for (bool currentOnly : {false, true}) {
        Doc()->clearSelect(15);
        tool.option.faceCurrentOnly = currentOnly;
        drag.Press(At(20, 20));
        for (int x = 25; x <= 150; x += 5)
            Step(At(float(x), 20));
        EXPECT_EQ(tool.dragAction, CommandSelectProcess::kAddFaces);
        drag.Release(At(150, 20));
        EXPECT_EQ(Faces(), (std::vector<int>{0, 1})) << currentOnly;
        EXPECT_EQ(Doc()->isSelectFace(MSelectFace{1, 0}), !currentOnly);
    }
}

using Join = SelectToolTest;

TEST_F(Join, AFacePressFloodsTheFacesConnectedThroughEdgesNotThoseMeetingAtAVertex)
{
    // Two quads sharing an edge, a third touching them at a corner only.
    scene.Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}, {80, 40, 0}, {80, 0, 0}, {120, 80, 0},
                 {120, 40, 0}, {80, 80, 0}},
                {{0, 1, 2, 3}, {3, 2, 4, 5}, {4, 8, 6, 7}});
    tool.mode = CommandSelectProcess::kModeJoin;
    Click(At(20, 20));
    EXPECT_EQ(Faces(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(tool.result.redrawMask, 15);
    // A press on a vertex seeds every face using it; the state of the
    // picked element decides, so a selected start deselects all.
    Doc()->clearSelect(15);
    Click(At(80, 40));  // vertex 4: all three faces
    EXPECT_EQ(Faces(), (std::vector<int>{0, 1, 2}));
    Click(At(20, 20));
    EXPECT_EQ(Faces(), (std::vector<int>{2}));
    EXPECT_EQ(Vertices(), (std::vector<int>{6, 7, 8}));
}

TEST_F(Join, ElementKindsFixedSelectionsAndAnIsolatedVertex)
{
    MObject* grid = BuildGrid(scene, 2, 40.0f);
    grid->AddVertex(MPoint{200, 0, 0});  // vertex 9, no face
    tool.mode = CommandSelectProcess::kModeJoin;
    // Vertex editing alone: only the vertices of the connected faces.
    tool.option.editFace = 0;
    Click(At(40, 40));
    EXPECT_EQ(Doc()->countSelectVertex(), 9);
    EXPECT_EQ(Doc()->countSelectFace(), 0);
    // A fixed vertex stays when the part is deselected.
    grid->vertices[4].select = 3;
    Click(At(0, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{4}));
    // Both kinds off: nothing, not even the pick.
    tool.option.editVertex = 0;
    Click(At(80, 80));
    EXPECT_EQ(Vertices(), (std::vector<int>{4}));
    // A vertex no face uses changes nothing.
    tool.option.editVertex = tool.option.editFace = 1;
    Click(At(200, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{4}));
    EXPECT_EQ(Doc()->countSelectFace(), 0);
}

TEST_F(Join, AFaceWithoutNeighboursChangesOnlyItself)
{
    scene.Build({{0, 0, 0}, {0, 40, 0}, {40, 40, 0}, {40, 0, 0}, {100, 0, 0}, {100, 40, 0}, {140, 40, 0}},
                {{0, 1, 2, 3}, {4, 5, 6}});
    tool.mode = CommandSelectProcess::kModeJoin;
    Click(At(120, 30));
    EXPECT_EQ(Faces(), (std::vector<int>{1}));
    EXPECT_EQ(Vertices(), (std::vector<int>{4, 5, 6}));
}

TEST_F(Join, WithoutMemoryTheJoinReportsItAndChangesNothing)
{
    MObject* grid = BuildGrid(scene, 3, 40.0f);
    ASSERT_TRUE(EnsureObjectProjection(grid, scene.Scene(), 2));
    ASSERT_TRUE(grid->UpdateRelation(false));
    tool.mode = CommandSelectProcess::kModeJoin;
    FailAllocationsAfter(0, 1000);
    drag.Press(At(20, 20));
    StopFailingAllocations();
    EXPECT_EQ(tool.result.errorFlags & EditCallbackInfo::kErrorMemory, EditCallbackInfo::kErrorMemory);
    EXPECT_EQ(Doc()->countSelectFace() + Doc()->countSelectVertex(), 0);
}

class Brush : public SelectToolTest {
protected:
    void SetUp() override
    {
        SelectToolTest::SetUp();
        tool.mode = CommandSelectProcess::kModeBrush;
        tool.brushRadius = 10.0f;
        gIniInfo.AltLeft = 0;  // Alt is the include modifier
    }
};

TEST_F(Brush, AStrokeSelectsTheVerticesWithinTheRadiusInclusiveAndCtrlDeselects)
{
    // Vertex 1 exactly 10 from the stroke's point (6, 8); 2 just beyond.
    BuildPoints(scene, {{0, 0, 0}, {6, 8, 0}, {0, -10.5f, 0}});
    tool.option.editEdge = 0;
    drag.Press(At(0, 0));
    drag.Release(At(0, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(Doc()->countSelectLine(), 0);

    tool.option.ctrlKey = 1;
    drag.Press(At(3, 0));
    drag.Release(At(3, 0));
    EXPECT_TRUE(Vertices().empty());
}

TEST_F(Brush, AStrokeSelectsTheEdgesNearItButNeverFaces)
{
    // A quad away to the right and a line crossing y = 0 at x = 100.
    scene.Build({{200, 0, 0}, {200, 40, 0}, {240, 40, 0}, {240, 0, 0}, {100, 20, 0}, {100, -20, 0}},
                {{0, 1, 2, 3}, {4, 5}});
    tool.option.editVertex = 0;
    drag.Press(At(95, 0));
    Step(At(91, 0));  // 9 from the line
    drag.Release(At(91, 0));
    EXPECT_TRUE(Line(1, 0));
    EXPECT_EQ(Doc()->countSelectLine(), 1);  // a line is one edge
    EXPECT_EQ(Doc()->countSelectFace(), 0);
    tool.option.ctrlKey = 1;
    drag.Press(At(95, 0));
    drag.Release(At(95, 0));
    EXPECT_EQ(Doc()->countSelectLine(), 0);
}

TEST_F(Brush, AnAltPressSetsTheRadiusAndWithoutMovingMakesItTheDefault)
{
    BuildPoints(scene, {{0, 0, 0}, {0, 7.7f, 0}, {0, 12, 0}});
    tool.option.editEdge = 0;
    tool.option.altKey = 1;
    drag.Press(At(50, 50));
    Step(Plus(At(50, 50), 30, 40));
    EXPECT_FLOAT_EQ(tool.brushRadius, 50.0f);
    EXPECT_EQ(tool.brushX, At(50, 50).x);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    drag.Release(Plus(At(50, 50), 30, 40));
    EXPECT_TRUE(Vertices().empty());  // sizing selects nothing

    drag.Press(At(50, 50));
    drag.Release(At(50, 50));
    EXPECT_EQ(tool.brushRadius, 0.0f);
    tool.option.altKey = 0;
    Click(At(0, 0));  // radius 4.5 x 1.732
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1}));
}

TEST_F(Brush, TheCircleHasThirtySegmentsAndShowsOnlyInItsView)
{
    tool.brushX = 100;
    tool.brushY = 120;
    tool.brushView = 2;
    tool.PrepareDraw(nullptr);
    MObject* circle = Doc()->findTemp("TempSelectBrush");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->tempType, 1);
    EXPECT_EQ(circle->visible, 2);
    ASSERT_EQ(circle->vertexSlots, 30);
    ASSERT_EQ(circle->faceSlots, 30);
    for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(circle->faces[k].numVertex, 2);
        EXPECT_EQ(circle->faces[k].index[1], (k + 1) % 30);
        // Every corner lies on the circle of radius 10 round the pixel.
        const MPixelPoint p = scene.PixelOf(circle->vertices[k].pos);
        EXPECT_NEAR(std::hypot(p.x - 100, p.y - 120), 10.0, 0.8) << k;
    }
    // The hover moves it with the pointer while no button is held.
    tool.view.curPoint = MPixelPoint{40, 30};
    tool.OnMouseMove();
    EXPECT_EQ(tool.brushX, 40);
    EXPECT_EQ(tool.result.redrawMask, EditCallbackInfo::kRedrawActive);
    // Another pane draws no circle.
    Doc()->setCurrentView(3);
    tool.PrepareDraw(nullptr);
    EXPECT_EQ(Doc()->findTemp("TempSelectBrush"), nullptr);
}

} // namespace
