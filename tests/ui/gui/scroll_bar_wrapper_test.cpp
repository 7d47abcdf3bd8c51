/*
 * Tests a scroll bar object that keeps its own range, page and position and passes them to a
 * window's bar while it is visible. FakeWindow supplies real Qt bars and notes each request to
 * show one. While shown, the position is read from the window; while hidden or without a window,
 * the object answers from its own values.
 */
#include "ui/gui/scroll_bar_wrapper.h"

#include <gtest/gtest.h>

namespace {

// A window with one real scroll bar of each kind that records showing.
class FakeWindow : public TScrollBarWindow {
public:
    TWindowScrollBar& WindowScrollBar(int kind) override { return kind == SB_VERT ? vert : horz; }
    void ShowScrollBar(int kind, bool show) override { shown[kind] = show; }

    // The bars are declared before their wrappers because members are built in this order and each
    // wrapper is given its bar.
    QScrollBar horzBar{Qt::Horizontal};
    QScrollBar vertBar{Qt::Vertical};
    TWindowScrollBar horz{horzBar};
    TWindowScrollBar vert{vertBar};
    bool shown[2] = {false, false};
};

TEST(MaxControlScrollBar, KeepsItsValuesUntilAWindowShowsThem)
{
    TMaxControlScrollBar bar;
    EXPECT_EQ(bar.GetIncrement(), 8);
    EXPECT_EQ(bar.GetMax(), 100);
    bar.SetMax(500);
    bar.SetPage(50);
    bar.SetPosition(100);
    // There is no window yet, so this is only remembered; SetWindow below does the showing and
    // hands over the values.
    bar.SetVisible(true);
    EXPECT_EQ(bar.GetPosition(), 100);

    FakeWindow window;
    bar.SetWindow(&window, SB_VERT);
    EXPECT_TRUE(window.shown[SB_VERT]);
    const TScrollInfo info = window.vert.GetScrollInfo();
    EXPECT_EQ(info.Min, 0);
    EXPECT_EQ(info.Max, 500);
    EXPECT_EQ(info.Page, 50u);
    EXPECT_EQ(info.Pos, 100);
    // The largest position is Max - Page + 1, here 500 - 50 + 1 = 451.
    EXPECT_EQ(window.vertBar.maximum(), 451) << "the last page ends at Max";

    bar.SetPosition(1000);  // the window keeps it within its range
    EXPECT_EQ(bar.GetPosition(), 451);
    // A page is cut to the whole range, 500 - 0 + 1 = 501, which leaves 0 as the only position.
    bar.SetPage(9999);
    EXPECT_EQ(bar.GetPage(), 501u);
    EXPECT_FALSE(window.vertBar.isEnabled()) << "nothing left to scroll";
}

TEST(MaxControlScrollBar, AHiddenBarAnswersWithItsOwnValues)
{
    FakeWindow window;
    TMaxControlScrollBar bar;
    bar.SetWindow(&window, SB_HORZ);
    bar.SetPosition(40);
    EXPECT_FALSE(window.shown[SB_HORZ]);
    window.horzBar.setValue(70);  // moved in the window
    EXPECT_EQ(bar.GetPosition(), 40);
    // Showing writes the object's own 40 over the 70 that the window's bar had reached meanwhile.
    bar.SetVisible(true);
    EXPECT_TRUE(window.shown[SB_HORZ]);
    EXPECT_EQ(bar.GetPosition(), 40);
    window.horzBar.setValue(70);
    EXPECT_EQ(bar.GetPosition(), 70);
    // Hiding keeps the last position seen in the window, so the later move to 10 goes unnoticed.
    bar.SetVisible(false);
    window.horzBar.setValue(10);
    EXPECT_EQ(bar.GetPosition(), 70);
}

TEST(MaxControlScrollBar, ScrollRequestsMoveThePosition)
{
    struct Case {
        unsigned page;
        unsigned request;
        int from;
        int to;
    };
    // A line moves by the increment of 8 and a page by the page size, or by 8 when the page is 0.
    // Results stay in range: 3 - 8 gives 0 and 997 + 8 gives 1000. Top, bottom and end requests
    // move nothing.
    const Case cases[] = {
        {0, SB_PAGEDOWN, 100, 108}, {50, SB_PAGEDOWN, 100, 150}, {0, SB_PAGEUP, 100, 92},
        {50, SB_PAGEUP, 100, 50},   {50, SB_LINEDOWN, 100, 108}, {50, SB_LINEUP, 100, 92},
        {50, SB_LINEUP, 3, 0},      {0, SB_PAGEDOWN, 997, 1000}, {50, SB_TOP, 100, 100},
        {50, SB_BOTTOM, 100, 100},  {50, SB_ENDSCROLL, 100, 100},
        {50, SB_PAGEDOWN | (7u << 16), 100, 150},  // the high word plays no part
    };
    for (const Case& c : cases) {
        FakeWindow window;
        TMaxControlScrollBar bar;
        // Puts the largest position at 1000 for either page: 1049 - 50 + 1 with a page of 50, and
        // plain 1000 without one.
        bar.SetMax(1000 + static_cast<int>(c.page) - (c.page ? 1 : 0));
        bar.SetPage(c.page);
        bar.SetPosition(c.from);
        bar.SetVisible(true);
        bar.SetWindow(&window, SB_VERT);
        bar.UpdateScrollInfo(0, c.request);
        EXPECT_EQ(bar.GetPosition(), c.to) << "page " << c.page << " request " << c.request;
    }
}

TEST(MaxControlScrollBar, ThumbRequestsTakeTheTrackPosition)
{
    FakeWindow window;
    TMaxControlScrollBar bar;
    bar.SetVisible(true);
    bar.SetWindow(&window, SB_VERT);
    // Without tracking, Qt moves the slider position and leaves the value alone, so the two differ
    // until a thumb request arrives.
    window.vertBar.setTracking(false);
    window.vertBar.setSliderPosition(77);  // the thumb is being dragged
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.UpdateScrollInfo(0, SB_THUMBTRACK);
    EXPECT_EQ(bar.GetPosition(), 77);
    window.vertBar.setSliderPosition(33);
    bar.UpdateScrollInfo(0, SB_THUMBPOSITION);
    EXPECT_EQ(bar.GetPosition(), 33);

    TMaxControlScrollBar detached;
    detached.UpdateScrollInfo(0, SB_LINEDOWN);  // no window: nothing to answer
    EXPECT_EQ(detached.GetPosition(), 0);
}

} // namespace
