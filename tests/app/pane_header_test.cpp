/*
 * Checks the geometry of the icons in a pane header and the actions behind them. Icon positions
 * are counted from the right edge, so the hit test, the icon's left edge and the cursor's return
 * point must agree on the same offsets.
 */
#include "app/pane_header.h"

#include <gtest/gtest.h>

namespace {

TEST(PaneHeader, HitTestFindsIconsAndNothingInTheGaps)
{
    // Icons are 16 pixels square with gaps of 4. At width 300 zoom covers x 240 to 255, move 260
    // to 275 and rotate 280 to 295, with y from 2 to 17.
    const int w = 300;
    const struct {
        int pane, x, y, icon;
    } cases[] = {
        {0, w - 60, 2, kHeaderIconZoom},
        {0, w - 45, 17, kHeaderIconZoom},
        {0, w - 44, 9, kHeaderIconNone},
        {0, w - 41, 9, kHeaderIconNone},
        {0, w - 40, 9, kHeaderIconMove},
        {0, w - 25, 9, kHeaderIconMove},
        {0, w - 24, 9, kHeaderIconNone},
        {0, w - 20, 9, kHeaderIconRotate},
        {0, w - 5, 9, kHeaderIconRotate},
        {0, w - 4, 9, kHeaderIconNone},
        {0, w - 61, 9, kHeaderIconNone},
        {0, w - 30, 1, kHeaderIconNone},
        {0, w - 30, 18, kHeaderIconNone},
        // The rotate icon is the perspective header's only.
        {1, w - 10, 9, kHeaderIconNone},
        {1, w - 30, 9, kHeaderIconMove},
        {2, w - 50, 9, kHeaderIconZoom},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderIconAt(c.pane, w, c.x, c.y), c.icon) << c.pane << " " << c.x << "," << c.y;
}

TEST(PaneHeader, ZoomIconTakesTheSettingAndTheCursorReturnsBesideTheDraggedIcon)
{
    // Only the zoom icon passes the setting on; move and rotate have fixed actions.
    EXPECT_EQ(HeaderIconAction(kHeaderIconZoom, 104), 104);
    EXPECT_EQ(HeaderIconAction(kHeaderIconZoom, 100), 100);
    EXPECT_EQ(HeaderIconAction(kHeaderIconMove, 104), 101);
    EXPECT_EQ(HeaderIconAction(kHeaderIconRotate, 104), 100);
    EXPECT_EQ(HeaderIconAction(kHeaderIconNone, 104), 0);

    // The cursor returns 8 pixels into the icon: rotate starts 20 left of the edge, and -20 + 8 =
    // -12. The three zoom actions share one icon.
    const struct {
        int action, dx;
    } cases[] = {{100, -12}, {101, -32}, {102, -52}, {103, -52}, {104, -52}};
    for (const auto& c : cases) {
        int x = 0, y = 0;
        ASSERT_TRUE(HeaderCursorReturn(c.action, 500, 40, &x, &y)) << c.action;
        EXPECT_EQ(x, 500 + c.dx) << c.action;
        EXPECT_EQ(y, 50) << c.action;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(HeaderCursorReturn(0, 500, 40, &x, &y));
    EXPECT_FALSE(HeaderCursorReturn(105, 500, 40, &x, &y));
    EXPECT_EQ(HeaderIconLeft(103, 300), 240);
    // An action without an icon gives -1.
    EXPECT_EQ(HeaderIconLeft(99, 300), -1);
}

} // namespace
