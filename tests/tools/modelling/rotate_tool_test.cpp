/*
 * Turns a square with the rotate tool by handle rings, free screen drags, the panel's OK button
 * and a dialog, and checks both the reported angle and where the vertices end up. Handle presses
 * are placed by the arm length read from the handle's own measurements. Each step clears the
 * result and then moves the mouse, so the flags tell about that one event. Angles are measured
 * from the press and not from the previous move.
 */
#include "tools/modelling/command_rotate_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/handle_info.h"

namespace {

// Radians in one degree: multiplying turns degrees into radians, dividing does the reverse.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// The front pane at one pixel per world unit; a selected square of side 40
// round the origin with the rotate handle at its centre.
class RotateTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        // Handle style and pick distance are global settings, fixed here so that other tests
        // cannot change what a press hits.
        gIniInfo.RotateHandle = 0;
        gIniInfo.SelectVertexDistance = 4.5f;
        EditOption& o = tool.option;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.showVertex = o.showEdge = o.showFace = 1;
        o.axisX = o.axisY = o.axisZ = 1;
        o.coordScreen = 1;
        tool.optionPanel = &panel;
        scene.Build({{-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}}, {{0, 1, 2, 3}});
        for (int i = 0; i < 4; ++i)
            scene.document->addSelectVertex(MSelectVertex{0, i}, false);
        HandleInfo info;
        InitHandleInfo(&info, scene.document.get(), MPoint{0, 0, 0});
        // Read from the handle instead of written as a number, so the presses below land on its
        // rings whatever its size.
        arm = info.axisLength[0];
    }
    MPoint At(int vertex) const { return scene.document->getObject(0)->vertices[vertex].pos; }
    MPixelPoint Pixel(const MPoint& p) const { return scene.PixelOf(p); }
    // One event under the protocol: a fresh result each time.
    void Step(MPixelPoint p)
    {
        tool.result.Clear();
        scene.InvalidateGeometry();
        drag.Move(p);
    }
    // The angle of vertex 2 round the origin in the X-Y plane, in degrees.
    float TurnOf(int vertex) const { return std::atan2(At(vertex).y, At(vertex).x) / kDegree; }

    ToolScene scene{2};
    CommandRotateProcess tool;
    RecordingOptionPanel panel;
    LeftDrag drag{tool};
    float arm = 0.0f;
};

TEST_F(RotateTool, ShiftOnARingTurnsInWholeStepsOfTheTravelSincePress)
{
    const MPixelPoint ring = Pixel(MPoint{arm, 0, 0});
    drag.Press(ring);
    ASSERT_EQ(tool.grabbedPart, kHandleAxisX);
    tool.option.shiftKey = 1;
    struct Case {
        int travel;  // leftwards
        float degrees;
        bool redraws;
    };
    // A step of 15 degrees takes 30 pixels, and parts of a step are cut off towards zero: 29 gives
    // 0, and -45, one and a half steps, gives -15. At 31 the angle is the same as at 30, so no
    // redraw is asked for.
    for (const Case& c : {Case{29, 0, false}, Case{30, 15, true}, Case{31, 15, false}, Case{-45, -15, true}}) {
        Step(MPixelPoint{ring.x - c.travel, ring.y});
        EXPECT_NEAR(tool.angle / kDegree, c.degrees, 1e-3f) << c.travel;
        EXPECT_EQ(tool.result.redrawMask != 0, c.redraws) << c.travel;
        // About X: vertex 2 keeps its x and turns from Y towards Z.
        EXPECT_FLOAT_EQ(At(2).x, 20.0f);
        // Vertex 2 starts at y = 20, z = 0, so this angle starts at zero and equals the turn
        // itself.
        EXPECT_NEAR(std::atan2(At(2).z, At(2).y) / kDegree, c.degrees, 1e-2f) << c.travel;
    }
    tool.result.Clear();
    tool.result.editPending = true;  // as the window hands the drag back
    drag.Release(MPixelPoint{ring.x + 45, ring.y});
    EXPECT_TRUE(tool.result.updateUndo);
    // Element 5 is the second diagonal entry, the cosine of a turn about X, so 1 means no turn is
    // left.
    EXPECT_EQ(tool.handleMatrix.m[5], 1.0f);  // the handle axis-aligned again
}

TEST_F(RotateTool, TheOuterRingSnapsTheSweptAngleToFifteenDegrees)
{
    // The point (r, r) lies at distance arm in the 45 degree direction, on the outer ring but well
    // away from the ends of the axes.
    const float r = arm / std::sqrt(2.0f);
    const MPixelPoint start = Pixel(MPoint{r, r, 0});
    drag.Press(start);
    ASSERT_EQ(tool.grabbedPart, kHandleRotate);
    tool.option.shiftKey = 1;
    const float before = TurnOf(2);
    // Swept 20 and then 25 degrees (screen y down): 15, then 30.
    for (float swept : {20.0f, 25.0f}) {
        // The sweep runs clockwise from 45 degrees, so 20 swept ends at 25 and 25 swept at 20.
        const float a = (45.0f - swept) * kDegree;
        Step(Pixel(MPoint{arm * std::cos(a), arm * std::sin(a), 0}));
        // The outer ring rounds to the nearest step, unlike the axis ring: 20 is below the
        // midpoint of 22.5 and gives 15, 25 is above it and gives 30. Only the size of the angle
        // is compared.
        const float expected = swept < 22.5f ? 15.0f : 30.0f;
        EXPECT_NEAR(std::fabs(tool.angle) / kDegree, expected, 1e-3f) << swept;
        EXPECT_NEAR(std::fabs(TurnOf(2) - before), expected, 0.05f) << swept;
    }
}

TEST_F(RotateTool, CtrlMovesThePivotAlongTheGrabbedAxisOnly)
{
    tool.option.ctrlKey = 1;
    const MPixelPoint ring = Pixel(MPoint{arm, 0, 0});
    drag.Press(ring);
    ASSERT_TRUE(tool.pivotMove);
    // One pixel is one unit, so the pivot goes 20 along X. The 10 pixels upwards are dropped
    // because the X ring was grabbed, and the vertices stay put.
    Step(MPixelPoint{ring.x + 20, ring.y - 10});
    EXPECT_NEAR(tool.centreOffset.x, 20.0f, 0.05f);
    EXPECT_FLOAT_EQ(tool.centreOffset.y, 0.0f);
    EXPECT_EQ(At(2), (MPoint{20, 20, 0}));
    drag.Release(MPixelPoint{ring.x + 20, ring.y - 10});
    // The pivot keeps its offset: the knob is now right of the square's centre.
    tool.option.ctrlKey = 0;
    // Finding the centre knob here shows that the offset outlasts the drag that made it.
    drag.Press(Pixel(MPoint{20, 0, 0}));
    EXPECT_EQ(tool.grabbedPart, kHandleCenter);
}

TEST_F(RotateTool, TheScreenModeTurnsAboutThePressPointAndKeepsDepths)
{
    // A tilted quad so that the depths differ.
    scene.document->getObject(0)->SetVertexPos(2, MPoint{20, 20, 15});
    // Pressing on a vertex must pick that vertex as the pivot, without a handle part getting in
    // the way.
    tool.showHandle = false;
    tool.SetRotateMode(CommandRotateProcess::kModeScreen);
    float depth[4];
    for (int i = 0; i < 4; ++i)
        depth[i] = DepthOf(scene, At(i));
    // Taken before the drag, while vertex 0 is where the press expects it.
    const MPixelPoint p = Pixel(At(0));
    drag.Press(p);
    ASSERT_EQ(tool.view.pickVertex.vertex, 0);
    Step(MPixelPoint{p.x + 20, p.y});
    Step(MPixelPoint{p.x + 40, p.y});
    // A turn about the view direction moves points only across the screen, so each keeps the depth
    // it had, the raised vertex 2 included.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(DepthOf(scene, At(i)), depth[i], 1e-3f) << i;
    // The pressed vertex is the pivot; the square turns by 0.0125 rad a pixel.
    EXPECT_NEAR(At(0).x, -20.0f, 0.05f);
    EXPECT_NEAR(At(0).y, -20.0f, 0.05f);
    const MPoint d = At(1) - At(0);
    // The edge from vertex 0 to 1 starts out pointing straight up, at a quarter turn. Forty pixels
    // at 0.0125 make 0.5 radians, taken off because a drag to the right turns clockwise.
    EXPECT_NEAR(std::atan2(d.y, d.x), std::numbers::pi_v<float> / 2.0f - 0.5f, 1e-3f);
}

TEST_F(RotateTool, TheOkButtonTurnsOnlyInTheAxisModes)
{
    tool.Activate(nullptr);
    EXPECT_EQ(tool.result.axisMode, 2);
    EXPECT_EQ(tool.result.cursor, 5);
    EXPECT_EQ(panel.GetButton(0)->GetRect().height, 20);
    EXPECT_EQ(panel.GetButton(0)->GetRect().top,
              panel.GetNumberEdit(0)->GetRect().top + panel.GetNumberEdit(0)->GetRect().height);
    for (int mode = 0; mode <= 4; ++mode) {
        // The event is sent straight to the tool and not through a click, so the button has to be
        // put down by hand first.
        panel.GetSpeedButton(mode)->SetDown(true);
        tool.OnOptionPanelEvent(panel.GetSpeedButton(mode));
        // Modes 0 and 1 have no axis to turn about, so a typed angle means nothing there and the
        // OK button must leave the square and the undo flag alone.
        EXPECT_EQ(panel.GetNumberEdit(0)->GetEnabled(), mode >= 2) << mode;
        const MPoint before = At(2);
        panel.GetNumberEdit(0)->SetPosition(90);
        tool.result.Clear();
        tool.OnOptionPanelEvent(panel.GetButton(0));
        EXPECT_EQ(tool.result.updateUndo, mode >= 2) << mode;
        const MPoint after = At(2);
        // From (20, 20, 0) a quarter turn about the mode's axis; a positive
        // angle about Z takes +Y towards +X.
        const MPoint expected[5] = {before, before, {20, 0, -20}, {0, 20, 20}, {20, -20, 0}};
        EXPECT_NEAR((after - expected[mode]).Length(), 0.0f, 1e-3f) << mode;
        // Each mode starts from the same square, so the turns do not add up from one pass to the
        // next.
        scene.document->getObject(0)->SetVertexPos(2, MPoint{20, 20, 0});
        for (int i : {0, 1, 3})
            scene.document->getObject(0)->SetVertexPos(
                i, MPoint{i == 3 ? 20.0f : -20.0f, i == 1 ? 20.0f : -20.0f, 0.0f});
    }
}

// Gives a prepared answer and records the centres it was offered. The request is written even when
// ok is false, so the tool has to go by the return value to notice a cancel. The recorded centres
// start at -1, which keeps a dialog that was not asked from looking like one offered the origin.
class FakeRotateDialog : public MRotateDialog {
public:
    bool Ask(const MPoint& selection, const MPoint& local, MRotateRequest* out) override
    {
        shownCentre = selection;
        localCentre = local;
        *out = answer;
        return ok;
    }
    MRotateRequest answer;
    bool ok = true;
    MPoint shownCentre{-1, -1, -1}, localCentre{-1, -1, -1};
};

TEST_F(RotateTool, TheDialogTurnsAboutItsCentreUnlessCancelled)
{
    FakeRotateDialog dialog;
    tool.rotateDialog = &dialog;
    tool.Activate(nullptr);
    dialog.answer = MRotateRequest{3, 90.0f, MPoint{20, 20, 0}};
    dialog.ok = false;
    tool.OnOptionPanelEvent(panel.GetSpeedButton(5));
    EXPECT_EQ(dialog.shownCentre, (MPoint{0, 0, 0}));
    EXPECT_EQ(At(0), (MPoint{-20, -20, 0}));
    dialog.ok = true;
    tool.OnOptionPanelEvent(panel.GetSpeedButton(5));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(At(2), (MPoint{20, 20, 0}));
    // Relative to the centre (20, 20), vertex 0 lies at (-40, -40). A positive quarter turn takes
    // (x, y) to (y, -x), here (-40, 40), which is (-20, 60) in the world. Vertex 2 is the centre
    // itself and stays exactly where it was.
    EXPECT_NEAR((At(0) - MPoint{-20, 60, 0}).Length(), 0.0f, 1e-3f);
}

} // namespace
