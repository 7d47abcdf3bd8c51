#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/memory.h"
#include "tests/tools/select_tool_scene.h"

namespace {

// A 6 x 6 grid of 20-unit quads: vertex j * 7 + i at (20i, 20j), so the
// distance along the mesh from vertex 0 is 20 (i + j).
class Grow : public SelectToolTest {
protected:
    void SetUp() override
    {
        SelectToolTest::SetUp();
        tool.mode = CommandSelectProcess::kModeGrow;
    }
    void BuildTheGrid() { BuildGrid(scene, 6, 20.0f); }
    // The vertices within r of vertex 0 along the grid, and those given.
    static std::vector<int> Within(float r, std::vector<int> also = {})
    {
        for (int j = 0; j <= 6; ++j)
            for (int i = 0; i <= 6; ++i)
                if (20.0f * float(i + j) <= r)
                    also.push_back(j * 7 + i);
        std::sort(also.begin(), also.end());
        also.erase(std::unique(also.begin(), also.end()), also.end());
        return also;
    }
};

TEST_F(Grow, TheRadiusIsInclusiveAndGoingBackRestoresTheBeginState)
{
    BuildTheGrid();
    Doc()->addSelectVertex({0, 1}, false);   // near: stays selected throughout
    Doc()->addSelectVertex({0, 48}, false);  // the far corner
    tool.option.shiftKey = 1;
    drag.Press(At(0, 0));
    Step(At(40, 0));  // exactly the distance of (2, 0), (1, 1) and (0, 2)
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kAddVertices);
    EXPECT_EQ(Vertices(), Within(40.0f, {48}));
    EXPECT_EQ(tool.result.redrawMask, 15);
    Step(At(60, 50));  // |(60, 50)| = 78.1
    EXPECT_EQ(Vertices(), Within(78.1f, {48}));
    Step(At(30, 0));
    EXPECT_EQ(Vertices(), Within(30.0f, {48}));
    Step(At(2, 0));  // back over the start
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 48}));
    drag.Release(At(2, 0));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(tool.growDistance.GetCount(), 0);
}

TEST_F(Grow, ARemoveDragKeepsFixedSelections)
{
    MObject* grid = BuildGrid(scene, 6, 20.0f);
    for (int v = 0; v < grid->vertexSlots; ++v)
        Doc()->addSelectVertex({0, v}, false);
    grid->vertices[8].select = 3;
    tool.option.shiftKey = 1;
    drag.Press(At(0, 0));
    Step(At(0, 40));
    drag.Release(At(0, 40));
    EXPECT_EQ(int(Vertices().size()), 49 - 6 + 1);
    EXPECT_TRUE(Vertex(8));
    EXPECT_FALSE(Vertex(14));
}

TEST_F(Grow, LinksRunAlongLinesAndQuadSidesButNeverAcrossADiagonal)
{
    // A quad, a line from its corner 2 to a far vertex, a vertex on its own.
    scene.Build({{0, 0, 0}, {0, 20, 0}, {20, 20, 0}, {20, 0, 0}, {20, 100, 0}, {60, 0, 0}},
                {{0, 1, 2, 3}, {2, 4}});
    drag.Press(At(0, 0));
    Step(At(30, 0));  // beyond the diagonal (28.3), short of the sides (40)
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 3}));
    Step(At(0, 40));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 2, 3}));
    Step(At(120, 0));  // 40 + 80 along the line; the lone vertex never
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 1, 2, 3, 4}));
    drag.Release(At(120, 0));
}

TEST_F(Grow, ADragFromASelectedElementWithoutShiftChangesNothing)
{
    BuildTheGrid();
    Doc()->addSelectVertex({0, 0}, false);
    Doc()->addSelectVertex({0, 30}, false);
    drag.Press(At(0, 0));
    for (int x = 10; x <= 120; x += 10)
        Step(At(float(x), float(x)));
    EXPECT_EQ(tool.dragAction, 0);
    drag.Release(At(120, 120));
    EXPECT_EQ(Vertices(), (std::vector<int>{0, 30}));
}

TEST_F(Grow, FacesGrowCentreToCentreAndAFaceWithoutNeighboursStaysAlone)
{
    BuildTheGrid();  // faces j * 6 + i, centres 20 apart
    drag.Press(At(10, 10));
    Step(At(30, 10));
    EXPECT_EQ(tool.dragAction, CommandSelectProcess::kAddFaces);
    EXPECT_EQ(Faces(), (std::vector<int>{0, 1, 6}));
    EXPECT_EQ(Doc()->countSelectVertex(), 0);
    drag.Release(At(30, 10));

    MObject* lone = AddObject();
    for (const MPoint& p : {MPoint{200, 0, 0}, MPoint{200, 20, 0}, MPoint{220, 20, 0}, MPoint{220, 0, 0}})
        lone->AddVertex(p);
    lone->AddFace4(4, 0, 1, 2, 3);
    lone->AddFace4(3, 0, 1, 2, 0);  // no shared edge runs the other way
    drag.Press(At(215, 5));
    Step(At(100, 5));
    drag.Release(At(100, 5));
    EXPECT_EQ(Doc()->countSelectFace(), 1);
}

// A strip of 300 quads 1.5 wide along x: bottom vertex 2i at (1.5i, 0), top
// 2i + 1 at (1.5i, 1.5); the distance from vertex 0 is 1.5i below and
// 1.5(i + 1) above.
class GrowStrip : public Grow {
protected:
    void SetUp() override
    {
        Grow::SetUp();
        std::vector<MPoint> vertices;
        std::vector<std::vector<int>> faces;
        for (int i = 0; i <= kQuads; ++i) {
            vertices.push_back(MPoint{1.5f * float(i), 0, 0});
            vertices.push_back(MPoint{1.5f * float(i), 1.5f, 0});
        }
        for (int i = 0; i < kQuads; ++i)
            faces.push_back({2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2});
        scene.Build(vertices, faces);
    }
    static float DistanceOf(int v) { return 1.5f * float(v / 2 + v % 2); }
    // The selection is the set of the nearest vertices: no hole.
    bool NoHole() const
    {
        float nearestOut = 1e30f, farthestIn = 0.0f;
        for (int v = 0; v <= 2 * kQuads + 1; ++v) {
            if (Vertex(v))
                farthestIn = std::max(farthestIn, DistanceOf(v));
            else
                nearestOut = std::min(nearestOut, DistanceOf(v));
        }
        return farthestIn <= nearestOut;
    }
    static constexpr int kQuads = 300;
};

TEST_F(GrowStrip, OneStepAcrossThreeHundredRingsLeavesNoHole)
{
    drag.Press(At(0, 0));
    Step(At(460, 0));
    EXPECT_EQ(int(Vertices().size()), 2 * kQuads + 2);
    drag.Release(At(460, 0));
}

TEST_F(GrowStrip, AStepCutShortByTheLimitIsFinishedByTheNextOnes)
{
    tool.growStepLimit = 50;
    drag.Press(At(0, 0));
    Step(At(460, 0));
    EXPECT_EQ(int(Vertices().size()), 51);
    EXPECT_TRUE(NoHole());
    for (int k = 0; k < 12; ++k) {
        Step(At(460, 0));
        EXPECT_TRUE(NoHole()) << k;
    }
    EXPECT_EQ(int(Vertices().size()), 2 * kQuads + 2);
    drag.Release(At(460, 0));
}

TEST_F(Grow, WhenTheArraysCannotBeSizedTheDragWritesNothing)
{
    BuildTheGrid();
    drag.Press(At(0, 0));
    ASSERT_EQ(Vertices(), (std::vector<int>{0}));
    FailAllocationsAfter(0, 1000);
    Step(At(40, 0));
    StopFailingAllocations();
    EXPECT_EQ(tool.dragAction, 0);
    EXPECT_EQ(tool.growDistance.GetCount(), 0);
    Step(At(80, 0));
    drag.Release(At(80, 0));
    EXPECT_EQ(Vertices(), (std::vector<int>{0}));
}

} // namespace
