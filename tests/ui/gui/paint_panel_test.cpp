/*
 * Checks a panel that leaves drawing to its OnPaint handler and carries two scroll bars. Settings
 * go in through the scroll bar objects and are read back from the real QScrollBar, while actions
 * on the QScrollBar are read back from the objects and from the OnScroll and OnPaint counts. The
 * canvas exists for the handler during a paint and is null again afterwards. Tests that count
 * paints need a panel that is really on screen, which the fixture provides.
 */
#include "ui/gui/paint_panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "widget_test_support.h"

namespace {

// A shown panel 200 x 150 whose OnPaint and OnScroll are counted.
struct PaintPanelFixture {
    PaintPanelFixture()
    {
        panel.resize(200, 150);
        // The handlers are set before the panel is shown, so the first paints count too. Tests
        // therefore compare with a count taken later instead of with 0.
        panel.OnPaint = [this](QObject*) { ++paints; };
        panel.OnScroll = [this](QObject*) { ++scrolls; };
        panel.show();
        // A constructor cannot use ASSERT_TRUE, which returns from the function on failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    TPaintPanel panel;
    int paints = 0;
    int scrolls = 0;
};

TEST(TPaintPanel, OnPaintDrawsInClientCoordinatesInsideEdgeAndBars)
{
    TPaintPanel panel;
    panel.resize(200, 150);
    panel.SetBorderStyle(bsSingle);
    panel.GetHorzScrollBar()->SetVisible(true);
    panel.GetVertScrollBar()->SetVisible(true);
    // The edge takes 2 pixels on each side and a bar 17 more, so the client area ends at 181 and
    // 131 and measures 179 x 129.
    EXPECT_EQ(panel.ClientRect(), (TRect{2, 2, 200 - 2 - 17, 150 - 2 - 17}));
    EXPECT_EQ(panel.ClientWidth(), 179);

    TRect drawnClient;
    panel.OnPaint = [&](QObject*) {
        TCanvas& canvas = *panel.GetCanvas();
        canvas.Brush.Color = RGB(250, 0, 0);
        canvas.FillRect({0, 0, 500, 500});  // clipped to the client area
        drawnClient = {0, 0, panel.ClientWidth(), panel.ClientHeight()};
    };
    const QImage image = Grab(panel);
    // The handler fills from (0, 0), which has to land on widget pixel (2, 2). The last client
    // pixel is (180, 130).
    EXPECT_EQ(PixelAt(image, 2, 2), RGB(250, 0, 0));
    EXPECT_EQ(PixelAt(image, 180, 130), RGB(250, 0, 0));
    EXPECT_EQ(PixelAt(image, 1, 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(PixelAt(image, 0, 1), ColorToRGB(clBtnShadow));
    EXPECT_NE(PixelAt(image, 181, 60), RGB(250, 0, 0)) << "the vertical bar";
    EXPECT_NE(PixelAt(image, 60, 131), RGB(250, 0, 0)) << "the horizontal bar";
    EXPECT_EQ(PixelAt(image, 190, 140), ColorToRGB(clBtnFace)) << "the corner between the bars";
    EXPECT_EQ(drawnClient, (TRect{0, 0, 179, 129}));
    EXPECT_EQ(panel.GetCanvas(), nullptr);
}

TEST(TPaintPanel, EraseBkGroundChoosesThePanelsOwnPainting)
{
    TPaintPanel panel;
    panel.resize(60, 40);
    panel.SetColor(RGB(0, 0, 200));
    bool drawn = false;
    panel.OnPaint = [&](QObject*) {
        TCanvas& canvas = *panel.GetCanvas();
        canvas.Brush.Color = RGB(0, 250, 0);
        canvas.FillRect({10, 10, 20, 20});
        drawn = true;
    };
    // The panel paints its bevel and face first and the handler draws over them, so only the
    // handler's small square is green.
    QImage image = Grab(panel);
    EXPECT_EQ(PixelAt(image, 0, 0), ColorToRGB(clBtnHighlight)) << "the bevel";
    EXPECT_EQ(PixelAt(image, 30, 30), RGB(0, 0, 200));
    EXPECT_EQ(PixelAt(image, 15, 15), RGB(0, 250, 0)) << "OnPaint after the panel";

    panel.SetEraseBkGround(false);
    panel.OnPaint = [&](QObject*) {
        TCanvas& canvas = *panel.GetCanvas();
        canvas.Brush.Color = RGB(0, 250, 0);
        // With erasing off the panel paints nothing itself, so the handler has to cover the whole
        // area.
        canvas.FillRect({0, 0, 60, 40});
    };
    image = Grab(panel);
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(0, 250, 0)) << "no bevel, no face";
    EXPECT_TRUE(drawn);
}

TEST(TPaintPanel, ScrollBarActionsScrollRaiseOnScrollAndPaint)
{
    PaintPanelFixture f;
    TMaxControlScrollBar& vert = *f.panel.GetVertScrollBar();
    vert.SetMax(1000);
    vert.SetVisible(true);
    QScrollBar& bar = f.panel.WindowScrollBar(SB_VERT).Bar();
    ASSERT_TRUE(bar.isVisible());
    // Left pending, this paint could be counted among those the actions below cause.
    QCoreApplication::processEvents();  // the paint the new bar asked for
    const int paintsBefore = f.paints;

    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);  // no page: by Increment
    EXPECT_EQ(vert.GetPosition(), 8);
    vert.SetPage(50);
    // The page now sets the distance: 8 + 50 = 58. The single step back then takes the Increment
    // of 8 off again.
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(vert.GetPosition(), 58);
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(vert.GetPosition(), 50);
    bar.setSliderPosition(300);  // a thumb drag
    EXPECT_EQ(vert.GetPosition(), 300);
    EXPECT_EQ(f.scrolls, 4);
    // No events are processed between the actions, so paints that were merely queued would be
    // missing from this count.
    EXPECT_EQ(f.paints - paintsBefore, 4) << "a tracking bar paints at once";

    vert.SetTracking(false);
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Without tracking the scroll is still reported, but no paint has happened by the time the
    // call returns.
    EXPECT_EQ(f.scrolls, 5);
    EXPECT_EQ(f.paints - paintsBefore, 4);
    vert.SetPosition(0);  // set from code: no scroll message
    EXPECT_EQ(f.scrolls, 5);
}

TEST(TPaintPanel, ClickingTheBarsTrackPagesDown)
{
    PaintPanelFixture f;
    TMaxControlScrollBar& vert = *f.panel.GetVertScrollBar();
    vert.SetMax(1000);
    vert.SetPage(100);
    vert.SetVisible(true);
    QScrollBar& bar = f.panel.WindowScrollBar(SB_VERT).Bar();
    // The thumb is at the top, so a point 30 pixels above the bar's lower end hits the track below
    // it and pages once, from 0 to 100.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, bar.height() - 30));
    EXPECT_EQ(vert.GetPosition(), 100);
    EXPECT_EQ(f.scrolls, 1);
}

TEST(TPaintPanel, TakesOverAnotherScrollBarObject)
{
    PaintPanelFixture f;
    auto* replacement = new TMaxControlScrollBar;
    // Max and visibility are set before the hand-over, so the panel has to bring its real bar up
    // to date with the object it receives.
    replacement->SetMax(10);
    replacement->SetVisible(true);
    f.panel.SetHorzScrollBar(replacement);
    // The panel keeps this very object, not a copy, and the test does not delete it.
    EXPECT_EQ(f.panel.GetHorzScrollBar(), replacement);
    QScrollBar& bar = f.panel.WindowScrollBar(SB_HORZ).Bar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(f.panel.ClientHeight(), 150 - 17);
    // Later changes to the object must still reach the panel: the bar goes and its 17 pixels
    // return to the client area.
    replacement->SetVisible(false);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(f.panel.ClientHeight(), 150);
}

TEST(TPaintPanel, RaisesEnterAndLeave)
{
    TPaintPanel panel;
    int enters = 0, leaves = 0;
    panel.OnMouseEnter = [&enters](QObject*) { ++enters; };
    panel.OnMouseLeave = [&leaves](QObject*) { ++leaves; };
    // One enter and one leave must raise one event each, with neither handler answering for the
    // other.
    Enter(panel);
    Leave(panel);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

} // namespace
