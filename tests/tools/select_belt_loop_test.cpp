#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "model/picking.h"
#include "platform/memory.h"
#include "tests/tools/select_tool_scene.h"

namespace {

constexpr int kAround = 8;
constexpr float kRadius = 60.0f;

// The side of a cylinder round the Y axis: rings + 1 circles of kAround
// vertices 40 apart in height, kAround quads per ring, face ring * kAround
// + i between the angles 45i and 45(i + 1) degrees.
MObject* BuildCylinder(ToolScene& scene, int rings)
{
    std::vector<MPoint> vertices;
    std::vector<std::vector<int>> faces;
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i < kAround; ++i) {
            const float a = float(i) * 2.0f * float(M_PI) / kAround;
            vertices.push_back(MPoint{kRadius * std::cos(a), 40.0f * float(j), kRadius * std::sin(a)});
        }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < kAround; ++i) {
            const int a = j * kAround + i, b = j * kAround + (i + 1) % kAround;
            faces.push_back({a, b, b + kAround, a + kAround});
        }
    return scene.Build(vertices, faces);
}

class Belt : public SelectToolTest {
protected:
    void SetUp() override
    {
        SelectToolTest::SetUp();
        tool.mode = CommandSelectProcess::kModeBelt;
    }
};

TEST_F(Belt, ACylinderRingClosesAndAColumnEndsAtTheBorders)
{
    BuildCylinder(scene, 3);
    // The vertical edge at angle 0 of the middle ring: the silhouette x = 60.
    Click(At(kRadius, 60));
    EXPECT_EQ(Faces(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(tool.result.redrawMask, 15);
    // Selected faces deselect the band.
    Click(At(kRadius, 60));
    EXPECT_TRUE(Faces().empty());
    EXPECT_EQ(Doc()->countSelectLine(), 0);  // never edges
}

TEST_F(Belt, FromATriangleTheBeltTakesTheFaceAcrossAndGoesOnOnlyThroughQuads)
{
    // A strip along x: triangle 0, then quads 1 to 3.
    //   y 40:    1   3   5   7
    //   y  0: 0   2   4   6   8
    scene.Build({{0, 0, 0}, {20, 40, 0}, {40, 0, 0}, {60, 40, 0}, {80, 0, 0}, {100, 40, 0}, {120, 0, 0},
                 {140, 40, 0}, {160, 0, 0}},
                {{0, 1, 2}, {2, 1, 3, 4}, {4, 3, 5, 6}, {6, 5, 7, 8}});
    // The triangle's edge from (20, 40) to (40, 0) leads into quad 1.
    Click(At(30, 20));
    EXPECT_EQ(Faces(), (std::vector<int>{0, 1, 2, 3}));
    Doc()->clearSelect(15);
    // Quad 2's top has no face across, nor has its opposite side.
    Click(At(80, 40));
    EXPECT_EQ(Faces(), (std::vector<int>{2}));
}

TEST_F(Belt, ElementKindsDecideWhatTheBandSelects)
{
    BuildGrid(scene, 3, 40.0f);  // faces j * 3 + i
    struct Case {
        bool vertices, faces;
        int selectedVertices, selectedFaces;
    };
    // The vertical edge x = 40 between faces 3 and 4: the row of faces 3-5.
    for (const Case& c : {Case{true, true, 8, 3}, Case{true, false, 8, 0}, Case{false, true, 0, 3},
                          Case{false, false, 0, 0}}) {
        Doc()->clearSelect(15);
        tool.option.editVertex = c.vertices;
        tool.option.editFace = c.faces;
        Click(At(40, 60));
        EXPECT_EQ(Doc()->countSelectVertex(), c.selectedVertices) << c.vertices << c.faces;
        EXPECT_EQ(Doc()->countSelectFace(), c.selectedFaces) << c.vertices << c.faces;
        if (c.faces) {
            EXPECT_EQ(Faces(), (std::vector<int>{3, 4, 5}));
        }
    }
}

TEST_F(Belt, WithoutMemoryTheBeltReportsItAndChangesNothing)
{
    MObject* grid = BuildGrid(scene, 3, 40.0f);
    ASSERT_TRUE(EnsureObjectProjection(grid, scene.Scene(), 2));
    ASSERT_TRUE(grid->UpdateRelation(false));
    FailAllocationsAfter(0, 1000);
    drag.Press(At(40, 60));
    StopFailingAllocations();
    EXPECT_EQ(tool.result.errorFlags & EditCallbackInfo::kErrorMemory, EditCallbackInfo::kErrorMemory);
    EXPECT_EQ(Doc()->countSelectFace() + Doc()->countSelectVertex(), 0);
}

// A 6 x 6 grid of 20-unit quads; row y = 60 runs between faces 12-17 below
// (corner 1) and 18-23 above (corner 3).
class EdgeLoop : public SelectToolTest {
protected:
    void SetUp() override
    {
        SelectToolTest::SetUp();
        BuildGrid(scene, 6, 20.0f);
        tool.mode = CommandSelectProcess::kModeEdgeLoop;
    }
    static MSelectLine Below(int i) { return MSelectLine{0, 12 + i, 1}; }
    static MSelectLine Above(int i) { return MSelectLine{0, 18 + i, 3}; }
    // The row's edges selected on either side, as 0/1 from x = 0.
    std::string Row() const
    {
        std::string out;
        for (int i = 0; i < 6; ++i)
            out += Doc()->isSelectLine(Below(i)) || Doc()->isSelectLine(Above(i)) ? '1' : '0';
        return out;
    }
    MPixelPoint Edge(int i) const { return At(10.0f + 20.0f * float(i), 60); }
};

TEST_F(EdgeLoop, APressChangesOnlyThePickedEdgeAndAClickTakesTheWholeRow)
{
    drag.Press(Edge(2));
    EXPECT_EQ(Row(), "001000");
    EXPECT_EQ(Doc()->countSelectLine(), 1);
    EXPECT_EQ(tool.loopEdges.GetCount(), 6);
    drag.Release(Edge(2));
    EXPECT_EQ(Row(), "111111");
    EXPECT_EQ(Doc()->countSelectLine(), 6);
    EXPECT_EQ(tool.loopEdges.GetCount(), 0);
    EXPECT_EQ(tool.result.redrawMask, 15);
}

TEST_F(EdgeLoop, AClickStopsBeforeASelectedEdgeAndWholeKindButtonsPlayNoPart)
{
    Doc()->addSelectLine(Above(4), false);
    tool.option.editVertex = tool.option.editEdge = tool.option.editFace = 0;
    Click(Edge(1));
    EXPECT_EQ(Row(), "11111" "0");
    EXPECT_EQ(Doc()->countSelectVertex() + Doc()->countSelectFace(), 0);
}

TEST_F(EdgeLoop, ADragSelectsByDistanceOutAndBack)
{
    drag.Press(Edge(2));  // the drag starts at x = 50
    Step(At(75, 60));     // 25: the neighbours at 20
    EXPECT_EQ(Row(), "011100");
    EXPECT_EQ(tool.result.redrawMask, 15);
    Step(At(75, 90));  // |(25, 30)| = 39: still only them
    EXPECT_EQ(Row(), "011100");
    Step(At(50, 100));  // 40: the next on both sides
    EXPECT_EQ(Row(), "111110");
    Step(At(51, 60));
    EXPECT_EQ(Row(), "001000");  // the picked edge stays
    drag.Release(At(51, 60));
    EXPECT_EQ(Row(), "001000");
}

TEST_F(EdgeLoop, CtrlOnASelectedRowDeselectsUpToTheFirstUnselectedEdge)
{
    Click(Edge(0));
    ASSERT_EQ(Row(), "111111");
    Doc()->deleteSelectLine(Below(4), false);
    Doc()->deleteSelectLine(Above(4), false);
    tool.option.ctrlKey = 1;
    Click(Edge(1));
    EXPECT_EQ(Row(), "000001");
}

TEST_F(EdgeLoop, ACtrlPressWithoutADragKeepsBothSidesOfEveryOtherEdge)
{
    for (int i = 0; i < 6; ++i) {
        Doc()->addSelectLine(Below(i), false);
        Doc()->addSelectLine(Above(i), false);
    }
    tool.option.ctrlKey = 1;
    drag.Press(Edge(2));
    drag.Release(Plus(Edge(2), 1, 0));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Doc()->isSelectLine(Below(i)), i != 2) << i;
        EXPECT_EQ(Doc()->isSelectLine(Above(i)), i != 2) << i;
    }
    // Both sides come back with the drag as well.
    drag.Press(Edge(3));
    Step(At(90, 60));
    EXPECT_EQ(Row(), "110001");
    Step(At(71, 60));
    drag.Release(At(71, 60));
    for (int i : {0, 1, 4, 5}) {
        EXPECT_TRUE(Doc()->isSelectLine(Below(i))) << i;
        EXPECT_TRUE(Doc()->isSelectLine(Above(i))) << i;
    }
}

TEST_F(EdgeLoop, ARunStopsAtACornerWhereNoEdgeGoesForward)
{
    // The bottom border: at the grid's corners the run would turn by 90
    // degrees.
    Click(At(50, 0));
    EXPECT_EQ(Doc()->countSelectLine(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Line(i, 3)) << i;
}

TEST_F(EdgeLoop, AMissingObjectGoesToTheDebugLogQuietly)
{
    std::vector<std::pair<std::wstring, int>> log;
    SetDebugPrintSink([&](const wchar_t* text, int quiet) { log.push_back({text, quiet}); });
    // A drag step reads the press's pick, whose object may be gone.
    tool.view.pickEdge = MSelectLine{5, 0, 0};
    tool.OnLeftButtonMove();
    SetDebugPrintSink({});
    // The sink first receives the lines kept before it registered.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().first, L"Invalid object index in CommandSelectProcess::EdgeLoopDown()");
    EXPECT_EQ(log.back().second, 1);
    EXPECT_EQ(Row(), "000000");
}

class EdgeRing : public SelectToolTest {
protected:
    void SetUp() override
    {
        SelectToolTest::SetUp();
        BuildCylinder(scene, 2);
        tool.mode = CommandSelectProcess::kModeEdgeLoop;
    }
    // The ring at height 40 as sides of the faces below it (corner 2 runs
    // from (i + 1, 1) to (i, 1)).
    int RingSides() const
    {
        int n = 0;
        for (int i = 0; i < kAround; ++i)
            n += Line(i, 2) + Line(kAround + i, 0);
        return n;
    }
    // A point on the ring's edge between the angles 0 and 45 degrees.
    MPixelPoint RingEdge() const { return At(kRadius * 0.85f, 40); }
};

TEST_F(EdgeRing, AClosedRingIsCollectedOnce)
{
    drag.Press(RingEdge());
    EXPECT_EQ(tool.loopEdges.GetCount(), kAround);
    drag.Release(RingEdge());
    EXPECT_EQ(Doc()->countSelectLine(), kAround);
    EXPECT_EQ(RingSides(), kAround);
}

TEST_F(EdgeRing, CtrlOnARingOfFixedEdgesEndsAndRecordsEachSideOnce)
{
    MObject* cylinder = Object(0);
    for (int i = 0; i < kAround; ++i) {
        cylinder->faces[i].edgeSelect[2] = 3;          // selected and fixed
        cylinder->faces[kAround + i].edgeSelect[0] = 3;
    }
    tool.option.ctrlKey = 1;
    drag.Press(RingEdge());
    EXPECT_EQ(tool.loopEdges.GetCount(), 2 * kAround);
    drag.Release(RingEdge());
    EXPECT_EQ(RingSides(), 2 * kAround);  // fixed: still selected
}

} // namespace
