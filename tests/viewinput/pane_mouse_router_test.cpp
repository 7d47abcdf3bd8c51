/*
 * Feeds an MPaneMouseRouter hand-made press, move and release events and checks what reaches the
 * tool and the window. The router asks a RecordingHost for the current tool and view, and slot
 * calls land in a RecordingTool, so a test compares logged slot names, capture counts and the
 * button state left in host.view. That state carries a drag from one event to the next, so the
 * order of events within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/edit_controls.h"
#include "settings/settings_record.h"
#include "tests/viewinput/recording_host.h"
#include "viewinput/pane_mouse_router.h"

namespace {

constexpr uint16_t kL = kShiftLeft, kR = kShiftRight, kM = kShiftMiddle, kAlt = kShiftAlt;
using B = MPaneButton;

class PaneMouseRouterTest : public ::testing::Test {
protected:
    void SetUp() override { host.tool = &tool; }

    MPaneMouseEvent At(int x, int y, uint16_t shift, int pane = 0) { return MPaneMouseEvent{pane, false, shift, x, y}; }
    // The tool calls since the last look, and the state now.
    std::vector<std::string> Calls()
    {
        // The tool's list is not cleared between looks; seen marks where the last one ended. After
        // a lone LeftDown it is 1, so the next look starts at index 1.
        std::vector<std::string> out(tool.calls.begin() + long(seen), tool.calls.end());
        seen = tool.calls.size();
        return out;
    }
    // Counts over the whole log since the test began, unlike Calls(), which starts from the last
    // look.
    int Captures() const { return int(std::count(host.log.begin(), host.log.end(), "Capture")); }
    int Releases() const { return int(std::count(host.log.begin(), host.log.end(), "Release")); }

    // Declared first, so it reads the settings before a test changes them and puts them back after
    // the other members are gone.
    SavedInputSettings saved;
    RecordingTool tool;
    RecordingHost host;
    MPaneMouseRouter router{&host};
    size_t seen = 0;
};

using V = std::vector<std::string>;

TEST_F(PaneMouseRouterTest, LeftDragGoesToTheLeftSlotsAndPointsFollow)
{
    gIniInfo.AltLeft = 0;
    router.MouseDown(At(10, 20, kL | kAlt), B::Left);  // Alt with AltLeft 0: an ordinary press
    EXPECT_EQ(Calls(), V{"LeftDown"});
    EXPECT_EQ(tool.states.back(), 0);  // still 0 during the press call
    EXPECT_EQ(host.view.buttonState, 1);
    EXPECT_EQ(tool.view.pressPoint, (MPixelPoint{10, 20}));
    EXPECT_EQ(tool.view.prevPoint, (MPixelPoint{10, 20}));

    router.MouseMove(At(10, 20, kL));  // the same place: dropped
    EXPECT_EQ(Calls(), V{});
    router.MouseMove(At(15, 25, kL));
    EXPECT_EQ(Calls(), V{"LeftMove"});
    // tool.view is the copy the slot worked on and still holds the point before the move;
    // host.view shows prevPoint advanced to 15, 25 after the slot returned.
    EXPECT_EQ(tool.view.prevPoint, (MPixelPoint{10, 20}));
    EXPECT_EQ(tool.view.curPoint, (MPixelPoint{15, 25}));
    EXPECT_EQ(host.view.prevPoint, (MPixelPoint{15, 25}));

    // Right during the left drag: a left move with the right button set.
    router.MouseDown(At(16, 25, kL | kR), B::Right);
    router.MouseUp(At(17, 25, kL), B::Right);
    EXPECT_EQ(Calls(), (V{"LeftMove", "LeftMove"}));
    // Second from the end is the move made from the right press, whose modifiers held kR; the last
    // one comes from the release, which held only kL.
    EXPECT_TRUE(tool.options[tool.options.size() - 2].rightButton);
    EXPECT_EQ(host.view.buttonState, 1);
    EXPECT_EQ(Captures(), 0);

    router.MouseUp(At(17, 26, 0), B::Left);
    EXPECT_EQ(Calls(), V{"LeftUp"});
    EXPECT_EQ(host.view.buttonState, 0);
    // Counted before the stray release, so an equal count afterwards shows that no result was
    // processed for it.
    const int results = int(std::count(host.log.begin(), host.log.end(), "Result"));
    router.MouseUp(At(18, 26, 0), B::Left);  // released in state 0: nothing
    EXPECT_EQ(Calls(), V{});
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "Result"), results);
}

TEST_F(PaneMouseRouterTest, AltRightRunsTheBoundViewOperationWithTheCapture)
{
    gIniInfo.AltRight = kViewActionDolly;
    router.MouseDown(At(5, 5, kR | kAlt), B::Right);
    EXPECT_EQ(host.view.buttonState, 10);
    EXPECT_EQ(Captures(), 1);
    router.MouseMove(At(6, 9, kR));  // Alt let go: the state alone decides
    router.MouseUp(At(6, 10, 0), B::Right);
    EXPECT_EQ(Calls(), (V{"ViewDown4", "ViewMove4", "ViewUp4"}));
    EXPECT_EQ(Releases(), 1);
    EXPECT_EQ(host.view.buttonState, 0);
}

TEST_F(PaneMouseRouterTest, ASecondButtonInAViewOperationContinuesIt)
{
    gIniInfo.AltLeft = kViewActionRotate;
    router.MouseDown(At(5, 5, kL | kAlt), B::Left);
    router.MouseDown(At(6, 5, kL | kR), B::Right);
    router.MouseUp(At(7, 5, kL), B::Right);
    router.MouseUp(At(8, 5, 0), B::Left);
    EXPECT_EQ(Calls(), (V{"ViewDown2", "ViewMove2", "ViewMove2", "ViewUp2"}));
    // Neither count can be negative, so a sum of 0 means no capture and no release, unlike the
    // right-button operation above.
    EXPECT_EQ(Captures() + Releases(), 0);
}

TEST_F(PaneMouseRouterTest, PressOfTheDragButtonAgainClosesTheDrag)
{
    router.MouseDown(At(1, 1, kM), B::Middle);
    router.MouseMove(At(2, 2, 0));  // the release was lost: a hover
    router.MouseDown(At(3, 3, kM), B::Middle);
    // The second press arrives as MiddleUp, not as a new MiddleDown, so the capture taken by the
    // first press is released once and not taken again.
    EXPECT_EQ(Calls(), (V{"MiddleDown", "Hover", "MiddleUp"}));
    EXPECT_EQ(host.view.buttonState, 0);
    EXPECT_EQ(Captures(), 1);
    EXPECT_EQ(Releases(), 1);
}

TEST_F(PaneMouseRouterTest, EveryEventActivatesItsPaneAlsoWithoutATool)
{
    router.MouseMove(At(4, 4, 0, 2));
    EXPECT_EQ(host.activePane, 2);
    EXPECT_EQ(Calls(), V{"Hover"});
    // CallTool of the recording host dereferences its tool, so the router has to see the null from
    // GetCurrentTool and stop before calling a slot.
    host.tool = nullptr;
    router.MouseDown(At(5, 5, kL, 3), B::Left);
    EXPECT_EQ(host.activePane, 3);
    EXPECT_EQ(host.view.buttonState, 0);
}

TEST_F(PaneMouseRouterTest, HeaderIconDragsRunTheirViewOperation)
{
    MPaneMouseEvent e{0, true, kL, 100, 8};
    router.headerViewAction = kViewActionMove;
    router.MouseDown(e, B::Left);
    e.x = 110;
    router.MouseMove(e);
    // The release is at the same point as the move before it and still ends the operation: a
    // repeated place drops moves, not releases.
    router.MouseUp(e, B::Left);
    EXPECT_EQ(Calls(), (V{"ViewDown1", "ViewMove1", "ViewUp1"}));
    EXPECT_EQ(host.view.buttonState, 0);

    router.headerViewAction = 7;  // kind -1: nothing after the prologue
    e.x = 120;
    router.MouseDown(e, B::Left);
    EXPECT_EQ(Calls(), V{});
}

} // namespace
