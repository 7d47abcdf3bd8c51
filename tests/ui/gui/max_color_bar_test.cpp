/*
 * Tests TMaxColorBar, a colour ramp with a triangular cursor that selects a position from 0 to 1.
 * Setters and the mouse both change the position, and the tests count OnChange and OnClick along
 * the way. The painting tests compare grabbed pixels with a ramp built by BuildColorRamp, once for
 * the horizontal bar and once for the vertical one. Both use a margin of 5 pixels at each end of
 * the ramp and the same width for the cursor strip.
 */
#include "ui/gui/max_color_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "ui/color_math.h"
#include "widget_test_support.h"

namespace {

TEST(MaxColorBar, SettersClampAndAlwaysRaiseOnChange)
{
    TMaxColorBar bar;
    EXPECT_EQ(bar.width(), 128);
    EXPECT_EQ(bar.height(), 20);
    int changes = 0;
    bar.OnChange = [&changes](QObject*) { ++changes; };
    bar.SetPosition(1.5);
    EXPECT_EQ(bar.GetPosition(), 1.0);
    bar.SetPosition(-0.5);
    EXPECT_EQ(bar.GetPosition(), 0.0);
    bar.SetPosition(0.0);  // no change, still an event: the colour panel refreshes through it
    bar.SetMaxColor(clWhite);
    bar.SetMinColor(RGB(255, 0, 0));
    // Three position calls and two colour calls, each counted whether or not the value changed.
    EXPECT_EQ(changes, 5);
    bar.SetPosition(0.5);
    // Halfway from red to white, green and blue are 255 * 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(bar.GetColor(), RGB(255, 128, 128));
}

TEST(MaxColorBar, StyleChangeTurnsTheBar)
{
    TMaxColorBar bar;
    bar.SetBarStyle(mbctVertical);
    EXPECT_EQ(bar.width(), 20);
    EXPECT_EQ(bar.height(), 128);
    // Setting the same style again must not swap width and height back.
    bar.SetBarStyle(mbctVertical);
    EXPECT_EQ(bar.width(), 20);
}

TEST(MaxColorBar, PressesAndDragsMoveTheCursor)
{
    TMaxColorBar bar;
    // With a width of 127 the cursor travels from x = 5 to x = 121, which is 116 pixels. A
    // position is (x - 5) / 116, so x = 63 gives 58 / 116 = 0.5.
    bar.resize(127, 16);
    bar.show();
    int changes = 0, clicks = 0;
    bar.OnChange = [&changes](QObject*) { ++changes; };
    bar.OnClick = [&clicks](QObject*) { ++clicks; };

    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(121, 8));
    EXPECT_EQ(bar.GetPosition(), 1.0);
    QTest::mouseMove(&bar, QPoint(63, 8));
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 58.0 / 116.0);
    // The drag goes on outside the widget, and the position is held at 0.
    QTest::mouseMove(&bar, QPoint(-40, 8));
    EXPECT_EQ(bar.GetPosition(), 0.0);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(-40, 8));
    // The press and the two moves; the release adds no change.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(clicks, 0) << "released outside";
    // With no button held, a move leaves the position alone.
    QTest::mouseMove(&bar, QPoint(100, 8));
    EXPECT_EQ(bar.GetPosition(), 0.0);

    bar.SetBarStyle(mbctVertical);  // 16 x 127
    // The vertical scale is reversed: y = 5 is the upper end with 1, and y = 121 the lower end
    // with 0.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(4, 5));
    EXPECT_EQ(bar.GetPosition(), 1.0);  // the top is 1
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(4, 121));
    EXPECT_EQ(bar.GetPosition(), 0.0);
    EXPECT_EQ(clicks, 2);
}

TEST(MaxColorBar, HorizontalBarPaintsTheRampAndTheCursorBelow)
{
    TMaxColorBar bar;
    bar.resize(127, 16);
    // The qualified call sets the control's background colour, which is separate from the colour
    // that GetColor takes from the ramp.
    bar.TControlOf<QWidget>::SetColor(RGB(10, 20, 30));  // the cursor strip
    bar.SetMaxColor(RGB(0, 200, 255));
    bar.SetPosition(1.0);
    const QImage image = Grab(bar);
    const int c = 5, h = 16;
    // Holds 117 entries, one for each column from 5 to 121. StepThenStore steps before storing, so
    // the last entry is MaxColor and the first is already one step from black.
    const std::vector<uint32_t> ramp = BuildColorRamp(0, RGB(0, 200, 255), 127 - 2 * c, RampOrder::StepThenStore);
    for (int x = c; x < 127 - c; x += 7)
        for (int y : {0, h - c - 2})
            EXPECT_EQ(PixelAt(image, x, y), ramp[static_cast<size_t>(x - c)]) << x << "," << y;
    EXPECT_EQ(PixelAt(image, 127 - c - 1, 0), RGB(0, 200, 255));  // the last column is MaxColor exactly
    EXPECT_EQ(PixelAt(image, 0, h - 1), RGB(10, 20, 30));          // the cursor strip
    EXPECT_EQ(PixelAt(image, 126, h - c - 1), RGB(10, 20, 30));
    // The triangle: tip at (121, 10), base from 116 to 126 on the last row.
    EXPECT_EQ(PixelAt(image, 121, h - c - 1), clBlack);
    // Inside the outline the triangle is white; its tip and base are black.
    EXPECT_EQ(PixelAt(image, 121, h - 3), clWhite);
    EXPECT_EQ(PixelAt(image, 121, h - 1), clBlack);
    // Left of where the base starts, so the strip is still visible.
    EXPECT_EQ(PixelAt(image, 110, h - 1), RGB(10, 20, 30));
}

TEST(MaxColorBar, VerticalBarFadesFromBottomToTop)
{
    TMaxColorBar bar;
    bar.SetBarStyle(mbctVertical);  // 20 x 128
    bar.TControlOf<QWidget>::SetColor(RGB(10, 20, 30));  // the cursor strip
    bar.SetMinColor(clWhite);
    bar.SetMaxColor(clBlack);
    bar.SetPosition(0.0);
    const QImage image = Grab(bar);
    const int c = 5, w = 20, h = 128;
    EXPECT_EQ(PixelAt(image, 0, h - c - 1), clWhite);  // bottom row: MinColor
    EXPECT_EQ(PixelAt(image, w - c - 2, c), clBlack);  // top row: MaxColor
    // StoreThenStep stores first, so entry 0 is MinColor itself. It belongs to the bottom row, y =
    // 122, and higher entries go upwards.
    const std::vector<uint32_t> ramp = BuildColorRamp(clWhite, clBlack, h - 2 * c, RampOrder::StoreThenStep);
    for (int row = 0; row < h - 2 * c; row += 9)
        EXPECT_EQ(PixelAt(image, 3, h - c - 1 - row), ramp[static_cast<size_t>(row)]) << row;
    // Going up, no row may be brighter than the one below it, as the bar runs from white to black.
    for (int y = h - c - 2; y > c; --y)
        EXPECT_GE(GetRValue(PixelAt(image, 3, y)), GetRValue(PixelAt(image, 3, y - 1))) << y;
    EXPECT_EQ(PixelAt(image, w - 1, 0), RGB(10, 20, 30));
    // Position 0 puts the tip at the bottom of the travel.
    EXPECT_EQ(PixelAt(image, w - c - 1, h - 1 - c), clBlack);
    // The triangle lies on its side here, with its tip at x = 14 and its base on the last column,
    // 19.
    EXPECT_EQ(PixelAt(image, w - 1, h - 1 - c), clBlack);
    EXPECT_EQ(PixelAt(image, w - 3, h - 1 - c), clWhite);
}

} // namespace
