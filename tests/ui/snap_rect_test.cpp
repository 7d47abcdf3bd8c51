#include "ui/snap_rect.h"

#include <gtest/gtest.h>

namespace {

MSnapRect Rect(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

} // namespace

TEST(SnapRect, Table)
{
    // A client of 400 x 300 with one sibling tool window at 100,50, 80 x 120.
    const MSnapSite site{400, 300, {Rect(100, 50, 80, 120)}};
    struct Case {
        const char* what;
        MSnapRect moving;
        MSnapRect expected;
    };
    const Case cases[] = {
        {"2 px right of the sibling's right edge snaps", Rect(182, 60, 50, 40), Rect(180, 60, 50, 40)},
        {"3 px does not", Rect(183, 60, 50, 40), Rect(183, 60, 50, 40)},
        {"right edge 2 px before the sibling's left edge", Rect(48, 60, 50, 40), Rect(50, 60, 50, 40)},
        {"below the sibling's bottom edge", Rect(120, 171, 50, 40), Rect(120, 170, 50, 40)},
        {"parent's right side", Rect(348, 200, 50, 40), Rect(350, 200, 50, 40)},
        {"parent's bottom side", Rect(300, 262, 50, 40), Rect(300, 260, 50, 40)},
        {"1 px from the parent's left, 2 px from nothing else", Rect(1, 60, 50, 40), Rect(0, 60, 50, 40)},
        {"no overlap in height: the sibling is not near", Rect(182, 200, 50, 40), Rect(182, 200, 50, 40)},
        {"past the left and top edges: pushed back", Rect(-30, -10, 50, 40), Rect(0, 0, 50, 40)},
        {"past the right and bottom edges: left there", Rect(380, 280, 50, 40), Rect(380, 280, 50, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapMovingRect(c.moving, &site), c.expected) << c.what;
}

TEST(SnapRect, SmallerDistanceWinsAndTheParentWinsTies)
{
    // Parent's left 1 px away, a sibling's right edge 2 px away: the parent.
    MSnapSite site{400, 300, {Rect(-50, 0, 53, 100)}};
    EXPECT_EQ(SnapMovingRect(Rect(1, 20, 50, 40), &site), Rect(0, 20, 50, 40));
    // Equal distances: the parent's side, tried first.
    site.siblings = {Rect(-50, 0, 52, 100)};
    EXPECT_EQ(SnapMovingRect(Rect(1, 20, 50, 40), &site), Rect(0, 20, 50, 40));
    // The sibling nearer: the sibling.
    site.siblings = {Rect(-50, 0, 53, 100)};
    EXPECT_EQ(SnapMovingRect(Rect(2, 20, 50, 40), &site), Rect(3, 20, 50, 40));
    // Of two siblings at one distance the first in the list.
    site.siblings = {Rect(200, 0, 10, 100), Rect(220, 0, 10, 100)};
    EXPECT_EQ(SnapMovingRect(Rect(211, 20, 8, 40), &site), Rect(210, 20, 8, 40));
}

TEST(SnapRect, VerticalPassUsesTheSnappedHorizontalPlace)
{
    // Snapped left onto x 180 the window touches the sibling's right edge,
    // so it overlaps it horizontally and snaps below it too.
    const MSnapSite site{400, 300, {Rect(100, 50, 80, 120)}};
    EXPECT_EQ(SnapMovingRect(Rect(182, 169, 50, 40), &site), Rect(180, 170, 50, 40));
    // Two pixels further right it overlaps nothing after the pass.
    EXPECT_EQ(SnapMovingRect(Rect(184, 169, 50, 40), &site), Rect(184, 169, 50, 40));
}

TEST(SnapRect, WithoutAParentNothingSnaps)
{
    EXPECT_EQ(SnapMovingRect(Rect(1, -5, 50, 40), nullptr), Rect(1, -5, 50, 40));
}
