/*
 * Drives route mode through simulated presses, drag steps and releases, and compares the selection
 * after single steps. A press fixes the start element, and each later step that finds a target
 * selects or deselects the linked path from that start to the target. The search state lives in
 * the tool between steps, so the order of the steps matters. The fixture sets only the mode; each
 * test builds its own mesh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/select_tool_scene.h"

namespace {

// A 6 x 6 grid of 20-unit quads: vertex j * 7 + i at (20i, 20j).
class Route : public SelectToolTest {
protected:
    void SetUp() override
    {
        SelectToolTest::SetUp();
        tool.mode = CommandSelectProcess::kModeRoute;
    }
    void BuildTheGrid() { BuildGrid(scene, 6, 20.0f); }
};

TEST_F(Route, ThePathFollowsThePointerFromTargetToTargetAndBackToTheStart)
{
    BuildTheGrid();
    // Vertex 48 is the far corner (120, 120), off both paths, so it must survive each change of
    // target.
    Doc()->addSelectVertex({0, 48}, false);
    tool.option.shiftKey = 1;
    drag.Press(At(0, 0));
    Step(At(60, 0));
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kAddVertices);
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 2, 3, 48}));
    EXPECT_EQ(tool.result.redrawMask, 15);
    // Another target: the old path returns to its drag-begin state.
    Step(At(0, 40));
    // Vertex 14 is 2 * 7 + 0. Vertices 1 to 3 were unselected when the drag began, so they drop
    // out again.
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 7, 14, 48}));
    // The start as target: only it carries the action.
    Step(At(0, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 48}));
    drag.Release(At(0, 0));
    EXPECT_TRUE(tool.result.updateUndo);
}

TEST_F(Route, EmptySpaceAndAnotherObjectChangeNothingAndKeepTheBudget)
{
    BuildTheGrid();
    MObject* other = AddObject();
    other->AddVertex(MPoint{200, 0, 0});
    drag.Press(At(0, 0));
    Step(At(40, 0));
    const std::vector<int> path = Vertices();
    // The comparison below is exact: a step without a usable target must not alter the distance at
    // all.
    const float budget = tool.growLastDistance;
    for (MPixelPoint p : {At(-100, -100), At(200, 0)}) {
        Step(p);
        EXPECT_EQ(Vertices(), path);
        EXPECT_EQ(tool.growLastDistance, budget);
    }
    EXPECT_FALSE(Doc()->isSelectVertex({1, 0}));
    drag.Release(At(200, 0));
}

TEST_F(Route, AnUnlinkedTargetIsNeverReachedAndALinkedOneShowsAtOnce)
{
    // A line of four vertices and a quad apart, in one object.
    scene.Build({{0, 0, 0}, {20, 0, 0}, {40, 0, 0}, {60, 0, 0}, {100, 0, 0}, {100, 20, 0}, {120, 20, 0},
                 {120, 0, 0}},
                {{0, 1}, {1, 2}, {2, 3}, {4, 5, 6, 7}});
    drag.Press(At(0, 0));
    Step(At(100, 20));
    EXPECT_EQ(Vertices(), (std::vector<int>{0}));
    Step(At(100, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{0}));
    EXPECT_EQ(tool.growOrder.GetCount(), 0);  // the front ran dry
    Step(At(60, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 2, 3}));
    drag.Release(At(60, 0));
}

TEST_F(Route, ATargetMoreThanAHundredLayersAwayIsReachedOverSeveralEvents)
{
    std::vector<MPoint> vertices;
    std::vector<std::vector<int>> lines;
    for (int i = 0; i <= 150; ++i) {
        vertices.push_back(MPoint{3.0f * float(i) - 200.0f, 0, 0});
        if (i > 0)
            lines.push_back({i - 1, i});
    }
    scene.Build(vertices, lines);
    drag.Press(At(-200, 0));
    Step(At(250, 0));
    // The target is 150 links away, so the first step falls short and selects nothing beyond the
    // start; the next one continues the search.
    EXPECT_EQ(Vertices(), (std::vector<int>{0}));
    Step(At(250, 1));
    EXPECT_EQ(int(Vertices().size()), 151);
    drag.Release(At(250, 1));
}

TEST_F(Route, AZeroLengthLinkDoesNotEndThePathShortOfTheStart)
{
    // The start 0 and vertex 1 at the same place, linked; then 2 and 3.
    scene.Build({{0, 0, 0}, {0, 0, 0}, {20, 0, 0}, {40, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}});
    // Vertices 0 and 1 both lie at distance 0, so a walk back that stopped at distance 0 could
    // leave vertex 0 selected.
    for (int v = 0; v < 4; ++v)
        Doc()->addSelectVertex({0, v}, false);
    tool.option.shiftKey = 1;
    drag.Press(At(0, 0));
    Step(At(40, 0));
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kRemoveVertices);
    EXPECT_TRUE(Vertices().empty());
    drag.Release(At(40, 0));
}

TEST_F(Route, FacesRouteCentreToCentre)
{
    BuildTheGrid();  // faces j * 6 + i
    drag.Press(At(10, 10));
    Step(At(70, 10));
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kAddFaces);
    EXPECT_EQ(Faces(), (std::vector<int>{0, 1, 2, 3}));
    Step(At(10, 50));
    // Face 12 is 2 * 6 + 0, with its centre at (10, 50).
    EXPECT_EQ(Faces(), (std::vector<int>{0, 6, 12}));
    drag.Release(At(10, 50));
}

} // namespace
