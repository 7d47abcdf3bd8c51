#include <gtest/gtest.h>

#include <set>

#include "model/document.h"
#include "model/scene.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_process.h"

namespace {

class AreaSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        grid = BuildGrid(scene, 3, 20.0f);  // vertices (20i, 20j), i, j = 0..3
        tool.option.editVertex = 1;
    }
    // A rectangle from the world corner a to b.
    void Rect(const MPoint& a, const MPoint& b)
    {
        tool.view.pressPoint = scene.PixelOf(a);
        tool.view.curPoint = scene.PixelOf(b);
        tool.SelectRect();
    }
    // A rope through world points (closed by the tool).
    void Rope(const std::vector<MPoint>& world)
    {
        tool.ropePoints.SetCount(0);
        for (const MPoint& w : world) {
            MPoint s;
            scene.Scene()->WorldToScreen(w, nullptr, &s);
            tool.ropePoints.Add(MPoint2{s.x, s.y});
        }
        tool.EndRope();
    }
    std::set<int> SelectedVertices() const
    {
        std::set<int> out;
        for (int i = 0; i < grid->vertexSlots; ++i)
            if (scene.document->isSelectVertex({0, i}))
                out.insert(i);
        return out;
    }
    void Modifiers(bool shift, bool ctrl)
    {
        tool.option.shiftKey = shift;
        tool.option.ctrlKey = ctrl;
    }

    ToolScene scene{2};
    CommandProcess tool;
    MObject* grid = nullptr;
};

TEST_F(AreaSelect, TheRectangleWithShiftCtrlAndBoth)
{
    Rect({-5, -5, 0}, {25, 65, 0});  // columns 0 and 1
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 1, 4, 5, 8, 9, 12, 13}));
    EXPECT_EQ(tool.result.redrawMask, 15);

    Rect({65, 65, 0}, {-5, 55, 0});  // right to left, bottom to top: the top row
    EXPECT_EQ(SelectedVertices(), (std::set<int>{12, 13, 14, 15}));

    Modifiers(true, false);
    Rect({-5, -5, 0}, {5, 5, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 12, 13, 14, 15}));

    Modifiers(false, true);
    Rect({25, 55, 0}, {65, 65, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 12, 13}));

    Modifiers(true, true);
    Rect({-5, 55, 0}, {5, 65, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 13}));

    // A click-sized rectangle changes nothing, not even the clearing.
    Modifiers(false, false);
    Rect({40, 40, 0}, {40, 40, 0});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{0, 13}));
}

TEST_F(AreaSelect, FacesByAllCornersOrWithIncludeAnyAndNoEdgesBesideThem)
{
    tool.option.editVertex = 0;
    tool.option.editEdge = tool.option.editFace = 1;
    Rect({-5, -5, 0}, {45, 25, 0});  // the lower two rows of vertices, columns 0-2
    EXPECT_EQ(scene.document->countSelectFace(), 2);
    EXPECT_EQ(scene.document->countSelectLine(), 0);

    tool.option.altKey = 1;  // include with [Mouse] AltLeft 0
    Rect({-5, -5, 0}, {5, 5, 0});
    EXPECT_EQ(scene.document->countSelectFace(), 1);
    EXPECT_TRUE(scene.document->isSelectFace({0, 0}));

    tool.option.editFace = 0;
    tool.option.altKey = 0;
    Rect({-5, -5, 0}, {25, 5, 0});  // vertices 0 and 1: the bottom side of face 0
    EXPECT_EQ(scene.document->countSelectLine(), 1);
}

TEST_F(AreaSelect, TheRopeSelectsByTheEvenOddRule)
{
    // A figure eight round vertices 5 and 10, crossing between them.
    Rope({{15, 15, 0}, {25, 15, 0}, {35, 45, 0}, {45, 45, 0}, {45, 35, 0}, {15, 25, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{5, 10}));
    Rope({{15, 15, 0}, {25, 15, 0}, {35, 35, 0}, {45, 35, 0}, {45, 45, 0}, {35, 45, 0}, {25, 25, 0},
          {15, 25, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{5, 10}));

    // Twice round vertex 5: even, so outside.
    Rope({{15, 15, 0}, {25, 15, 0}, {25, 25, 0}, {15, 25, 0}, {14, 14, 0}, {26, 14, 0}, {26, 26, 0},
          {14, 26, 0}});
    EXPECT_TRUE(SelectedVertices().empty());

    // Two points: no selection at all, the old one kept.
    scene.document->addSelectVertex({0, 3}, false);
    Rope({{15, 15, 0}, {45, 45, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{3}));
    EXPECT_EQ(tool.ropePoints.GetCount(), 0);
}

TEST_F(AreaSelect, ARopeCornerLevelWithAVertexCountsOnlyWhereTheRopePassesThrough)
{
    // Vertex 5 at (20, 20): a diamond whose side corners lie level with it.
    Rope({{30, 20, 0}, {20, 10, 0}, {10, 20, 0}, {20, 30, 0}});
    EXPECT_EQ(SelectedVertices(), (std::set<int>{5}));
    // A triangle above it that turns back at a corner level with it.
    Rope({{30, 20, 0}, {40, 30, 0}, {22, 30, 0}});
    EXPECT_TRUE(SelectedVertices().empty());
}

TEST(AreaSelectBehindCamera, AVertexBehindAPerspectiveCameraNeverCounts)
{
    ToolScene scene(0);
    CommandProcess tool;
    scene.Attach(tool);
    MScene* s = scene.Scene();
    const MPoint eye = s->GetCameraPos(), ahead = s->GetLookAtPos();
    const MPoint behind = eye + (eye - ahead) * 0.5f;
    // Two triangles: one in front of the camera, one with a corner behind it.
    const MPoint a = ahead + MPoint{-10, -10, 0}, b = ahead + MPoint{10, -10, 0}, c = ahead + MPoint{0, 10, 0};
    scene.Build({a, b, c, behind}, {{0, 2, 1}, {0, 3, 1}});
    tool.option.editVertex = tool.option.editFace = 1;
    tool.option.altKey = 1;  // include: any corner would do
    tool.view.pressPoint = MPixelPoint{300, 220};
    tool.view.curPoint = MPixelPoint{340, 260};  // round the view centre, where 3 projects
    tool.SelectRect();
    EXPECT_FALSE(scene.document->isSelectVertex({0, 3}));
    EXPECT_TRUE(scene.document->isSelectFace({0, 0}));
    EXPECT_FALSE(scene.document->isSelectFace({0, 1}));
}

} // namespace
