#include "app/list_drop.h"

#include <gtest/gtest.h>

namespace {

TEST(ListDrop, HitTestTable)
{
    // Five rows of 20 pixels from the top, row 2 dragged, 200 pixels high.
    const MListRows rows{5, 0, 20, 100, 200, 2};
    struct Case {
        int y;
        unsigned keys;
        int row;
        bool between;
    } cases[] = {
        {10, 0, 0, false},          // middle of row 0: onto
        {2, 0, 0, true},            // upper edge of a row above: before it
        {17, 0, 1, true},           // lower edge of a row above: after it
        {70, 0, 3, false},          // middle of row 3
        {61, 0, 2, true},           // upper edge of the row below: before it, so at 2
        {78, 0, 3, true},           // lower edge below
        {44, 0, 2, true},           // own upper edge: own place
        {56, 0, 2, true},           // own lower edge
        {2, kDropCtrl, 0, false},   // Ctrl onto, even on an edge
        {10, kDropShift, 0, true},  // Shift between in the middle
        {10, kDropShift | kDropCtrl, 0, false},
        {150, 0, 4, true},          // below the last row: after it
        {150, kDropCtrl, 4, false}, // with Ctrl onto it
        {-1, 0, -1, false},         // outside
        {200, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const MListDrop t = HitTestDrop(rows, 50, c.y, c.keys);
        EXPECT_EQ(t.row, c.row);
        if (c.row >= 0) {
            EXPECT_EQ(t.between, c.between);
        }
    }
    EXPECT_EQ(HitTestDrop(rows, -3, 10, 0).row, -1);
    // Own edges and the own row are no drop.
    EXPECT_FALSE(IsDropValid(rows, HitTestDrop(rows, 50, 44, 0)));
    EXPECT_FALSE(IsDropValid(rows, HitTestDrop(rows, 50, 61, 0)));
    EXPECT_TRUE(IsDropValid(rows, HitTestDrop(rows, 50, 78, 0)));
    // Scrolled by one row.
    const MListRows scrolled{5, 1, 20, 100, 60, 0};
    EXPECT_EQ(HitTestDrop(scrolled, 50, 10, 0).row, 1);
}

TEST(ListDrop, AutoScrollDelay)
{
    EXPECT_EQ(AutoScrollDelay(10 - 5, 200, 20), 295);
    EXPECT_EQ(AutoScrollDelay(10 - 250, 200, 20), 50);
    EXPECT_EQ(AutoScrollDelay(-1000, 200, 20), 50);
    EXPECT_EQ(AutoScrollDelay(100, 200, 20), 0);
    EXPECT_EQ(AutoScrollDelay(195, 200, 20), 295);
    EXPECT_EQ(AutoScrollDelay(500, 200, 20), 50);
}

TEST(ListDrop, DockSplitIsTheIntegerHalf)
{
    EXPECT_EQ(DockSplit(401), 200);
    EXPECT_EQ(DockSplit(400), 200);
    EXPECT_EQ(DockSplit(0), 0);
}

} // namespace
