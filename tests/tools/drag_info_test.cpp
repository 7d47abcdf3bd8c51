/*
 * Drives the drag arithmetic with pixel positions and compares the resulting moves and scale
 * factors with expected values. The fixture starts one point, one view and one drag record at the
 * same pixel; its MoveTo feeds a pointer position through ComputeDragMove and adds the returned
 * step, so later steps build on earlier ones. The grid and world-mode tests start a fresh drag
 * record instead.
 */
#include "tools/drag_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/scene.h"
#include "tests/tools/tool_scene.h"
#include "tools/edit_option.h"
#include "tools/view_context.h"

namespace {

class DragMaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        option.axisX = option.axisY = option.axisZ = 1;
        option.coordScreen = 1;
        // All three pointer positions start on the point's own pixel, so the first step is
        // measured from the point itself.
        view.pressPoint = view.prevPoint = view.curPoint = scene.PixelOf(start);
        InitDragInfo(&drag, start, DepthOf(scene, start));
    }
    // Moves the pointer and applies the step to the point as a tool would.
    void MoveTo(MPixelPoint p)
    {
        view.prevPoint = view.curPoint;
        view.curPoint = p;
        point += ComputeDragMove(scene.document.get(), view, option, drag);
    }

    ToolScene scene{2};
    const MPoint start{10.0f, 20.0f, 0.0f};
    MPoint point = start;
    EditOption option;
    ViewContext view;
    DragInfo drag;
};

TEST_F(DragMaths, ScreenModeKeepsThePointUnderThePointerOnTheAllowedAxes)
{
    for (MPixelPoint p : {MPixelPoint{350, 200}, MPixelPoint{301, 260}, MPixelPoint{420, 100}})
        MoveTo(p);
    const MPoint under = scene.Scene()->PixelToWorld(420, 100, drag.depth);
    EXPECT_NEAR(point.x, under.x, 1e-3);
    EXPECT_NEAR(point.y, under.y, 1e-3);
    EXPECT_EQ(drag.start + drag.offset, point);

    // y is locked in mid-drag: it keeps the value reached at pixel (420, 100), not the one in
    // start.
    option.axisY = 0;
    MoveTo({380, 300});
    EXPECT_NEAR(point.x, scene.Scene()->PixelToWorld(380, 300, drag.depth).x, 1e-3);
    EXPECT_NEAR(point.y, under.y, 1e-3);
}

TEST_F(DragMaths, ShiftFollowsTheDominantDirectionSinceThePress)
{
    option.shiftKey = 1;
    const MPixelPoint press = view.pressPoint;
    MoveTo({press.x + 30, press.y - 10});
    EXPECT_NEAR(point.y, start.y, 1e-3);
    MoveTo({press.x + 30, press.y - 50});  // now mostly vertical: back onto the vertical line
    // Measured from the press it is now 30 across against 50 up, so the x gained in the first step
    // has to be taken back.
    EXPECT_NEAR(point.x, start.x, 1e-3);
    EXPECT_GT(point.y, start.y + 10.0f);
}

TEST_F(DragMaths, TheGridKeepsThePointOrTheOffsetOnMultiples)
{
    option.gridAxes = 1;
    option.gridSize = 10.0f;
    struct Case {
        float from, to;
        int snapMode;
        float expected;  // x of the point after the step
    };
    // Mode 0 rounds the point: 14.9 goes to 10 and 15.0 to 20. Mode 1 rounds the offset: 17 - 3 =
    // 14 becomes 10, giving 13, and 19 - 3 = 16 becomes 20, giving 23.
    const Case cases[] = {{3.0f, 14.9f, 0, 10.0f}, {3.0f, 15.0f, 0, 20.0f}, {3.0f, 17.0f, 1, 13.0f},
                          {3.0f, 19.0f, 1, 23.0f}};
    for (const Case& c : cases) {
        DragInfo d;
        InitDragInfo(&d, MPoint{c.from, 0.0f, 0.0f}, 0.0f);
        const MPoint m = ConstrainToAxes(d, option, MPoint{c.to - c.from, 0.0f, 0.0f}, c.snapMode);
        EXPECT_FLOAT_EQ(c.from + m.x, c.expected) << c.to << " mode " << c.snapMode;
        EXPECT_FLOAT_EQ(d.start.x + d.offset.x, c.expected);
    }
    // A step that cannot snap leaves the move as it is instead of NaN.
    for (float step : {0.0f, -5.0f, NAN}) {
        // NaN fails every ordered comparison, so a check for step <= 0 alone would let it through.
        option.gridSize = step;
        DragInfo d;
        InitDragInfo(&d, MPoint{3.0f, 0.0f, 0.0f}, 0.0f);
        EXPECT_EQ(ConstrainToAxes(d, option, MPoint{11.9f, 0.0f, 0.0f}, 0).x, 11.9f);
        d.SnapToGrid(option);
        EXPECT_EQ(d.start.x, 3.0f);
    }
}

TEST_F(DragMaths, WorldModeOnTheGroundTurnsShiftMovesWithTheView)
{
    option.coordScreen = 0;
    option.coordWorld = 1;
    option.shiftKey = 1;
    gIniInfo.WorldGround = 1;
    ToolScene perspective(0);
    perspective.Scene()->SetAngle(std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f);
    perspective.Scene()->InitSize(ToolScene::kWidth, ToolScene::kHeight);
    view.pressPoint = view.prevPoint = MPixelPoint{300, 200};
    view.curPoint = MPixelPoint{340, 205};
    DragInfo d;
    InitDragInfo(&d, start, 0.5f);
    // 40 pixels right outweigh 5 down, and with the view turned a quarter turn that movement lies
    // along z.
    const MPoint m = ComputeDragMove(perspective.document.get(), view, option, d);
    EXPECT_EQ(m.x, 0.0f);
    EXPECT_EQ(m.y, 0.0f);
    EXPECT_GT(m.z, 0.0f);
}

TEST_F(DragMaths, ScaleFactorsArePowersOfOnePointZeroZeroFive)
{
    view.prevPoint = view.pressPoint = MPixelPoint{100, 100};
    view.curPoint = MPixelPoint{200, 100};
    MPoint s = ComputeDragScale(view, option);
    // 1.005 to the power of 100 pixels is about 1.6467.
    EXPECT_NEAR(s.x, 1.6467f, 1e-3);
    EXPECT_EQ(s.y, 1.0f);
    EXPECT_EQ(s.z, 1.0f);

    option.shiftKey = 1;
    view.curPoint = MPixelPoint{110, 90};  // |dx| = |dy|: dy (upwards 10) wins
    s = ComputeDragScale(view, option);
    EXPECT_FLOAT_EQ(s.x, std::pow(1.005f, 10.0f));
    view.curPoint = MPixelPoint{110, 110};
    EXPECT_FLOAT_EQ(ComputeDragScale(view, option).z, std::pow(1.005f, -10.0f));

    option.shiftKey = 0;
    option.rightButton = 1;
    option.axisZ = 0;
    // The pointer is still 10 pixels off in both directions, but with the right button held and z
    // locked no factor changes.
    EXPECT_EQ(ComputeDragScale(view, option), (MPoint{1.0f, 1.0f, 1.0f}));
}

} // namespace
