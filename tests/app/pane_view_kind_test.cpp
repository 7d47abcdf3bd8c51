/*
 * Checks that the zoom scales with the ratio of panel sizes, 5 * 200 / 400 = 2.5, and stays
 * untouched for an empty panel.
 */
#include "app/pane_view_kind.h"

#include <gtest/gtest.h>

namespace {

TEST(PaneViewKind, FixedViewZoomMatchesItsNeighbourAndSkipsAnEmptyPanel)
{
    float zoom = 5.0f;
    ASSERT_TRUE(MatchedFixedViewZoom(5.0f, 200, 300, 400, 400, &zoom));
    EXPECT_EQ(zoom, 2.5f);
    zoom = 5.0f;
    EXPECT_FALSE(MatchedFixedViewZoom(5.0f, 200, 300, 0, 400, &zoom));
    EXPECT_FALSE(MatchedFixedViewZoom(5.0f, 0, 0, 400, 400, &zoom));
    EXPECT_EQ(zoom, 5.0f);
}

} // namespace
