/*
 * Drives the mouse handlers of CommandProcess against a ToolScene and checks the cameras, the
 * current view and the redraw mask that come out. Use builds a fresh scene and tool for one pane
 * and attaches them. Press and Step then write pointer positions straight into tool->view without
 * calling a handler, so a test moves the pointer first and calls the handler after it. Keys and
 * buttons go into tool->option before the handler that should see them, and settings go into the
 * global gIniInfo after Use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/scene.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_process.h"

namespace {

class ViewNavigation : public ::testing::Test {
protected:
    // The perspective pane unless a test picks another.
    void Use(int pane)
    {
        // Both objects are replaced, so a test that loops over panes or keys starts each pass with
        // a new document, tool and result.
        scene = std::make_unique<ToolScene>(pane);
        tool = std::make_unique<CommandProcess>();
        scene->Attach(*tool);
    }
    void SetUp() override { Use(0); }

    // One move event of the right (or another) button by (dx, dy).
    void Step(int dx, int dy)
    {
        // prevPoint has to take the old position before curPoint moves; the other way round the
        // event would show no movement.
        tool->view.prevPoint = tool->view.curPoint;
        tool->view.curPoint = MPixelPoint{tool->view.curPoint.x + dx, tool->view.curPoint.y + dy};
    }
    // The three points coincide, so the drag starts with no movement. Step leaves pressPoint
    // alone, which lets the distance since the press build up over several events.
    void Press(MPixelPoint p) { tool->view.pressPoint = tool->view.prevPoint = tool->view.curPoint = p; }

    // Declared before tool, so the tool attached to it is destroyed first.
    std::unique_ptr<ToolScene> scene;
    std::unique_ptr<CommandProcess> tool;
};

TEST_F(ViewNavigation, PressingTheLeftButtonDuringARightDragSwitchesItsOperation)
{
    MScene* s = scene->Scene();
    Press({300, 200});
    tool->OnRightButtonDown();
    EXPECT_EQ(tool->viewOperation, 2);
    Step(10, 0);
    tool->OnRightButtonMove();
    const float head = s->head, distance = s->GetCameraDistance();
    EXPECT_NE(head, 0.0f);  // Right: rotate

    // Just the flag changes and no button-down handler is called, so the move handler itself has
    // to notice the second button.
    tool->option.leftButton = 1;
    Step(0, 20);
    tool->OnRightButtonMove();
    EXPECT_EQ(tool->viewOperation, 4);
    // Exact equality: the move that switches the operation must not rotate a last time.
    EXPECT_EQ(s->head, head);  // RightLeft: dolly
    EXPECT_GT(s->GetCameraDistance(), distance);

    tool->option.leftButton = 0;
    Step(10, 0);
    tool->OnRightButtonMove();
    EXPECT_EQ(tool->viewOperation, 2);
    EXPECT_NE(s->head, head);
}

TEST_F(ViewNavigation, ShiftRotationWaitsForFourPixelsThenKeepsToOneAxisAtReducedSpeed)
{
    MScene* s = scene->Scene();
    tool->option.shiftKey = 1;
    Press({300, 200});
    tool->OnRightButtonDown();
    // Axis 1 is the waiting state after a press with shift; the move that passes the threshold
    // turns it into 2, horizontal.
    EXPECT_EQ(tool->viewDragAxis, 1);
    Step(3, 3);
    tool->OnRightButtonMove();
    EXPECT_EQ(s->head, 0.0f);
    EXPECT_EQ(s->pitch, 0.0f);
    EXPECT_FALSE(tool->result.viewChanged);
    Step(1, 5);  // 4 across, 8 down since the press: across wins first
    tool->OnRightButtonMove();
    EXPECT_EQ(tool->viewDragAxis, 2);
    // The last event alone turns the head by its 1 pixel, not by the 4 gathered since the press: 1
    // * 0.0035 * 0.01 * 100 = 0.0035.
    EXPECT_FLOAT_EQ(s->head, 1.0f * 0.0035f * 0.01f * 100.0f);
    EXPECT_EQ(s->pitch, 0.0f);
}

TEST_F(ViewNavigation, PitchStopsAtTheRightAngleUnlessItLoops)
{
    MScene* s = scene->Scene();
    Press({300, 0});
    tool->OnRightButtonDown();
    // 40 moves of 10 pixels, 400 in total, are more than enough to reach the limit. The pitch then
    // equals the limit exactly, since it is held there and not merely near it.
    for (int i = 0; i < 40; ++i) {
        Step(0, 10);
        tool->OnRightButtonMove();
    }
    EXPECT_EQ(s->pitch, 1.5707964f);
    // Twice as many moves as before, because the pitch has to cross the whole range from the upper
    // limit to the lower one.
    for (int i = 0; i < 80; ++i) {
        Step(0, -10);
        tool->OnRightButtonMove();
    }
    EXPECT_EQ(s->pitch, -1.5707964f);
    gIniInfo.LoopPich = true;
    for (int i = 0; i < 40; ++i) {
        Step(0, -10);
        tool->OnRightButtonMove();
    }
    // Starting from the lower limit, another 400 pixels have to carry the pitch more than one
    // radian beyond it.
    EXPECT_LT(s->pitch, -1.5707964f - 1.0f);
}

TEST_F(ViewNavigation, MovingTheFrontPaneCarriesTheHorizontalToTheTopPane)
{
    for (bool ctrl : {false, true}) {
        Use(2);
        MDocument* d = scene->document.get();
        // Read after Use, since each pass has its own document.
        const MPoint top = d->scenes[1]->cameraOffset, left = d->scenes[3]->cameraOffset;
        tool->option.ctrlKey = ctrl;
        Press({300, 200});
        tool->OnMiddleButtonDown();  // Middle: move
        Step(30, 0);
        tool->OnMiddleButtonMove();
        // The new offset serves as the distance moved, which relies on the pane starting at x = 0.
        const float dx = d->scenes[2]->cameraOffset.x;
        EXPECT_GT(std::fabs(dx), 1.0f);
        EXPECT_EQ(d->scenes[3]->cameraOffset, left);
        EXPECT_EQ(d->currentView, 2);
        if (ctrl) {
            EXPECT_EQ(d->scenes[1]->cameraOffset, top);
            // Bit n of the mask stands for pane n: 4 is the front pane alone, and 4 | 2 below adds
            // the top pane that followed it.
            EXPECT_EQ(tool->result.redrawMask, 4);
        } else {
            EXPECT_FLOAT_EQ(d->scenes[1]->cameraOffset.x, top.x + dx);
            EXPECT_EQ(tool->result.redrawMask, 4 | 2);
        }
    }
}

TEST_F(ViewNavigation, ZoomInAFixedViewZoomsEveryFixedPaneUnlessCtrl)
{
    for (bool ctrl : {false, true}) {
        Use(2);
        // Set before the button goes down, so that the press already finds zoom as the middle
        // button's action.
        gIniInfo.Middle = kViewActionZoom;
        MDocument* d = scene->document.get();
        tool->option.ctrlKey = ctrl;
        Press({300, 200});
        tool->OnMiddleButtonDown();
        Step(0, -10);  // up: in
        tool->OnMiddleButtonMove();
        const float in = d->scenes[2]->zoom;
        EXPECT_GT(in, 5.0f);
        // The perspective pane keeps its starting zoom of 5 with and without ctrl.
        EXPECT_EQ(d->scenes[0]->zoom, 5.0f);
        EXPECT_EQ(d->scenes[1]->zoom, ctrl ? 5.0f : in);
        EXPECT_EQ(d->scenes[3]->zoom, ctrl ? 5.0f : in);
        // Without ctrl the bits of panes 1 to 3 are set. With ctrl the mask is 0x10 and not the
        // pane's own bit 4.
        EXPECT_EQ(tool->result.redrawMask, ctrl ? 0x10 : 2 | 4 | 8);
        EXPECT_EQ(d->currentView, 2);
    }
}

TEST_F(ViewNavigation, TheWheelByViewAndSetting)
{
    struct Case {
        int pane;
        int wheel;
        int delta;
        bool button;
        float zoom;      // expected factor of the zoom
        float distance;  // expected factor of the camera distance
    };
    // One notch of 120 multiplies by 1.6 and one of -120 divides by it. Dolly changes both values
    // in opposite directions: zoom * 1.6 and distance / 1.6.
    const float f = 1.6f;
    const Case cases[] = {
        {2, kViewActionPerspective, 120, false, f, 1.0f},  // fixed views always zoom
        {2, kViewActionNone, -120, false, 1.0f / f, 1.0f},
        {0, kViewActionZoom, 120, false, f, 1.0f},
        {0, kViewActionPerspective, 120, false, 1.0f, f},
        {0, kViewActionDolly, 120, false, f, 1.0f / f},
        {0, kViewActionNone, 120, false, 1.0f, 1.0f},
        {0, kViewActionZoom, 120, true, 1.0f, 1.0f},  // a button held
    };
    for (const Case& c : cases) {
        Use(c.pane);
        gIniInfo.Wheel = c.wheel;
        tool->option.middleButton = c.button;
        MScene* s = scene->Scene();
        // The checks compare ratios with these values, so they don't depend on the zoom and
        // distance a pane starts with.
        const float zoom = s->zoom, distance = s->GetCameraDistance();
        tool->OnMouseWheel(c.delta);
        EXPECT_NEAR(s->zoom / zoom, c.zoom, 1e-5) << c.pane << " " << c.wheel;
        EXPECT_NEAR(s->GetCameraDistance() / distance, c.distance, 1e-5) << c.pane << " " << c.wheel;
    }
}

TEST_F(ViewNavigation, DollyInAnOrthographicViewZoomsTheOtherWay)
{
    scene->Scene()->SetOrtho(true, true);
    scene->Scene()->InitSize(ToolScene::kWidth, ToolScene::kHeight);
    const float zoom = scene->Scene()->zoom, distance = scene->Scene()->GetCameraDistance();
    Press({300, 200});
    // The operation is passed directly, so no button setting takes part.
    tool->OnViewOperationDown(CommandProcess::kViewDolly);
    Step(0, 100);
    tool->OnViewOperationMove(CommandProcess::kViewDolly);
    EXPECT_EQ(scene->Scene()->GetCameraDistance(), distance);
    // Dragging 100 pixels down halves the zoom, while the camera distance stays exactly as it was.
    EXPECT_NEAR(scene->Scene()->zoom, zoom / 2.0f, 1e-4);
}

TEST_F(ViewNavigation, SnapRoundsHalvesAwayFromZeroAndRefusesAnUnusableStep)
{
    tool->option.gridAxes = 7;
    tool->option.gridSize = 10.0f;
    // In steps of 10, 14.9 is 1.49 and goes to 10, 15 is 1.5 and goes to 20, and -15 goes to -20.
    // With -1 the three axes snap.
    const MPoint snapped = tool->SnapPosition({14.9f, 15.0f, -15.0f}, -1);
    EXPECT_EQ(snapped, (MPoint{10.0f, 20.0f, -20.0f}));
    // With 2 just y snaps; x and z come back unrounded.
    EXPECT_EQ(tool->SnapPosition({14.9f, 15.0f, 3.3f}, 2), (MPoint{14.9f, 20.0f, 3.3f}));
    // A step that is zero, negative, NaN or infinite returns the position unchanged.
    for (float step : {0.0f, -10.0f, NAN, INFINITY}) {
        tool->option.gridSize = step;
        EXPECT_EQ(tool->SnapPosition({14.9f, 15.0f, -15.0f}, -1), (MPoint{14.9f, 15.0f, -15.0f})) << step;
    }
}

TEST_F(ViewNavigation, TheIncludeModifierFollowsAltLeft)
{
    struct Case {
        int altLeft;
        bool shift, ctrl, alt;
        bool include;
    };
    // With AltLeft 0 the alt key decides. With 100 it takes shift and ctrl together; alt alone or
    // shift alone is not enough.
    const Case cases[] = {
        {0, false, false, true, true},  {0, true, true, false, false}, {100, false, false, true, false},
        {100, true, true, false, true}, {100, true, false, false, false},
    };
    // The tool is shared by the rows, so each row sets the three keys and leaves nothing over from
    // the one before.
    for (const Case& c : cases) {
        gIniInfo.AltLeft = c.altLeft;
        tool->option.shiftKey = c.shift;
        tool->option.ctrlKey = c.ctrl;
        tool->option.altKey = c.alt;
        EXPECT_EQ(tool->IsIncludeModifier(), c.include);
    }
}

TEST_F(ViewNavigation, DeactivateClearsTheToolsTemporariesOnlyWhenThereAreAny)
{
    tool->Deactivate();
    EXPECT_EQ(tool->result.redrawMask, 0);
    ASSERT_TRUE(scene->document->createTemp("Highlight", 1));
    ASSERT_TRUE(scene->document->createTemp("TempSelectRect", 2));
    ASSERT_TRUE(scene->document->createTemp("Keep", 4));
    tool->Deactivate();
    // 15 is 1 | 2 | 4 | 8, the bits of the four panes. "Keep" outlives the call because clearing
    // goes by name.
    EXPECT_EQ(tool->result.redrawMask, 15);
    EXPECT_EQ(scene->document->findTemp("Highlight"), nullptr);
    EXPECT_EQ(scene->document->findTemp("TempSelectRect"), nullptr);
    EXPECT_NE(scene->document->findTemp("Keep"), nullptr);
}

} // namespace
