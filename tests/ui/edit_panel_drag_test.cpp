/*
 * Checks how a sideways mouse drag on an edit button becomes a delta per axis, and what value and
 * text a new drag starts with. Each test calls Press, which records where the mouse went down, and
 * then Move, which fills three deltas. Move measures from the last position it took, so the later
 * steps of a test depend on the earlier ones.
 */
#include "ui/edit_panel_drag.h"

#include <gtest/gtest.h>

TEST(EditPanelDrag, PressStartsTheValueOfItsKind)
{
    struct Case {
        int kind;
        float value;
        const wchar_t* format;
        const wchar_t* text;
    };
    const Case cases[] = {
        {kEditDragMove, 0.0f, L"0.##", L"0"},
        {kEditDragScale, 1.0f, L"0.###", L"1"},
        {kEditDragRotate, 0.0f, L"#0", L"0"},
    };
    for (const Case& c : cases) {
        MEditPanelDrag drag;
        // A leftover value, so the check shows that Press overwrites it.
        drag.value = 42.0f;
        drag.Press(c.kind, 10, 5);
        EXPECT_EQ(drag.value, c.value);
        EXPECT_EQ(drag.format, c.format);
        EXPECT_EQ(drag.ValueText(), c.text);
        EXPECT_EQ(drag.startX, 10);
        EXPECT_EQ(drag.lastY, 5);
    }
}

TEST(EditPanelDrag, TravelGoesToTheButtonsAxis)
{
    MEditPanelDrag drag;
    drag.Press(kEditDragMove, 10, 5);
    float delta[3];
    // 17 - 10 = 7 goes to Y; the vertical travel from 5 to 30 adds nothing.
    ASSERT_TRUE(drag.Move(kEditDragMove, false, 17, 30, kEditDragY, delta));
    EXPECT_EQ(delta[0], 0.0f);
    EXPECT_EQ(delta[1], 7.0f);
    EXPECT_EQ(delta[2], 0.0f);
    // Measured from 17, where the last Move ended: 12 - 17 = -5.
    ASSERT_TRUE(drag.Move(kEditDragMove, false, 12, 30, kEditDragZ, delta));
    EXPECT_EQ(delta[2], -5.0f);
    EXPECT_EQ(drag.lastX, 12);
    ASSERT_TRUE(drag.Move(kEditDragScale, false, 15, 0, kEditDragAllAxes, delta));
    EXPECT_EQ(delta[0], 3.0f);
    EXPECT_EQ(delta[1], 3.0f);
    EXPECT_EQ(delta[2], 3.0f);
}

TEST(EditPanelDrag, ShiftRotateMovesInFifteenPixelSteps)
{
    MEditPanelDrag drag;
    drag.Press(kEditDragRotate, 100, 0);
    float delta[3];
    // 14 pixels are short of a step, so lastX stays at 100 and the travel still counts next time.
    EXPECT_FALSE(drag.Move(kEditDragRotate, true, 114, 0, kEditDragX, delta));
    EXPECT_EQ(drag.lastX, 100);
    ASSERT_TRUE(drag.Move(kEditDragRotate, true, 115, 0, kEditDragX, delta));
    EXPECT_EQ(delta[0], 15.0f);
    // 147 is 47 past the press, three whole steps, so the position becomes 145 and the delta 145 -
    // 115.
    ASSERT_TRUE(drag.Move(kEditDragRotate, true, 147, 0, kEditDragX, delta));
    EXPECT_EQ(delta[0], 30.0f);  // to 145, not 147
    EXPECT_EQ(drag.lastX, 145);
    // Back past the press: steps toward zero, so -14 is step 0 again.
    ASSERT_TRUE(drag.Move(kEditDragRotate, true, 86, 0, kEditDragX, delta));
    EXPECT_EQ(delta[0], -45.0f);
    EXPECT_EQ(drag.lastX, 100);
    // -15 is a whole step back, from 100 to 85.
    ASSERT_TRUE(drag.Move(kEditDragRotate, true, 85, 0, kEditDragX, delta));
    EXPECT_EQ(delta[0], -15.0f);
    // Without Shift every pixel counts.
    ASSERT_TRUE(drag.Move(kEditDragRotate, false, 86, 0, kEditDragX, delta));
    EXPECT_EQ(delta[0], 1.0f);
}
