/*
 * Sends wheel events to an MWheelRouter and checks both its answer and the calls that reach the
 * tool. Over a pane, deltas gather until they make a notch of 120, and each notch becomes one
 * OnMouseWheel call; other targets and states are told apart by the MWheelResult alone. The router
 * keeps the gathered fraction between events, so earlier events in a test affect later ones.
 */
#include <gtest/gtest.h>

#include "tests/viewinput/recording_host.h"
#include "viewinput/wheel_router.h"

namespace {

class WheelRouterTest : public ::testing::Test {
protected:
    // Runs after saved has been constructed, so the values set here are not the ones restored at
    // the end.
    void SetUp() override
    {
        host.tool = &tool;
        gIniInfo.Wheel = kViewActionDolly;
        gIniInfo.WheelInverse = false;
    }
    MWheelEvent Over(int pane, int delta, int x = 30, int y = 40)
    {
        MWheelEvent e;
        e.delta = delta;
        e.target = MWheelTarget::Pane;
        e.pane = pane;
        e.x = x;
        e.y = y;
        return e;
    }

    SavedInputSettings saved;
    RecordingTool tool;
    RecordingHost host;
    MWheelRouter router{&host};
};

using V = std::vector<std::string>;

TEST_F(WheelRouterTest, OverAPaneItBecomesActiveAndTheToolSeesThePointer)
{
    // Starts on another pane, so the change to 0 can only come from the wheel event.
    host.activePane = 1;
    EXPECT_EQ(router.MouseWheel(Over(0, 120, 12, 34)), MWheelResult::Taken);
    EXPECT_EQ(host.activePane, 0);
    EXPECT_EQ(tool.calls, V{"Wheel120"});
    EXPECT_EQ(tool.view.curPoint, (MPixelPoint{12, 34}));
    EXPECT_EQ(tool.view.pressPoint, (MPixelPoint{12, 34}));
    EXPECT_EQ(tool.view.prevPoint, (MPixelPoint{12, 34}));

    gIniInfo.WheelInverse = true;
    router.MouseWheel(Over(0, 120));
    EXPECT_EQ(tool.calls.back(), "Wheel-120");
}

TEST_F(WheelRouterTest, FractionsOfANotchAddUpToOneCallPerNotch)
{
    // Seven events make 105 and call nothing; the eighth reaches 120 and gives the single call.
    for (int i = 0; i < 8; ++i)
        router.MouseWheel(Over(0, 15));
    EXPECT_EQ(tool.calls, V{"Wheel120"});
    router.MouseWheel(Over(0, 60));
    router.MouseWheel(Over(0, -60));  // the other way: the half notch is dropped
    EXPECT_EQ(tool.calls.size(), 1u);
    // One event of two notches gives two calls of -120, not one of -240.
    router.MouseWheel(Over(0, -240));
    EXPECT_EQ(tool.calls, (V{"Wheel120", "Wheel-120", "Wheel-120"}));
}

TEST_F(WheelRouterTest, WhatTheWheelDoesElsewhere)
{
    struct Case {
        const char* what;
        int wheel;
        bool buttonHeld;
        bool morePending;
        MWheelTarget target;
        int buttonState;
        bool withTool;
        MWheelResult result;
    };
    // Each row sends a full notch of 120, so an empty call list comes from the row's condition and
    // not from a fraction still waiting. The first row shows that a wheel setting of 0 wins even
    // over a list.
    const Case cases[] = {
        {"wheel off, also over a list", 0, false, false, MWheelTarget::ObjectList, 0, true, MWheelResult::NotTaken},
        {"a button held", 104, true, false, MWheelTarget::Pane, 0, true, MWheelResult::NotTaken},
        {"a newer wheel waiting", 104, false, true, MWheelTarget::Pane, 0, true, MWheelResult::NotTaken},
        {"nothing under the pointer", 104, false, false, MWheelTarget::None, 0, true, MWheelResult::NotTaken},
        {"the object list scrolls", 104, false, false, MWheelTarget::ObjectList, 1, true, MWheelResult::ScrollList},
        {"the material list scrolls", 104, false, false, MWheelTarget::MaterialList, 0, false,
         MWheelResult::ScrollList},
        {"a pane drag open", 104, false, false, MWheelTarget::Pane, 2, true, MWheelResult::NotTaken},
        {"no tool", 104, false, false, MWheelTarget::Pane, 0, false, MWheelResult::Taken},
        {"the command panel swallows it", 104, false, false, MWheelTarget::Other, 0, true, MWheelResult::Taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gIniInfo.Wheel = c.wheel;
        // The router and host are shared by the rows, so each row sets the button state and the
        // tool again.
        host.view.buttonState = c.buttonState;
        host.tool = c.withTool ? &tool : nullptr;
        MWheelEvent e = Over(0, 120);
        e.buttonHeld = c.buttonHeld;
        e.morePending = c.morePending;
        e.target = c.target;
        EXPECT_EQ(router.MouseWheel(e), c.result);
        // The calls are not cleared between rows, so one stray call also fails the rows after it.
        EXPECT_TRUE(tool.calls.empty());
    }
}

} // namespace
