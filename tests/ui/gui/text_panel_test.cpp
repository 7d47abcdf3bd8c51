/*
 * Paints text panels into images and checks single pixels for the bevel and face, and the extent
 * of the dark pixels for the text. An unresized panel is 96 by 17 pixels, which the expected
 * coordinates rely on. Text positions are tested within a few pixels, because glyphs do not fill
 * their cells exactly.
 */
#include "ui/gui/text_panel.h"

#include <gtest/gtest.h>

#include <QImage>

#include "widget_test_support.h"

namespace {

// The box around the dark (text) pixels inside the one-pixel border.
TRect Ink(const QImage& image)
{
    // Starts inside out so that the first dark pixel sets all four sides. An image without text
    // returns it unchanged, with Right and Bottom at -1.
    TRect box{image.width(), image.height(), -1, -1};
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (GetRValue(PixelAt(image, x, y)) < 128) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                // Right and Bottom lie one past the last dark pixel, so their difference from Left
                // and Top is the size.
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

TEST(TTextPanel, BevelsFrameTheFace)
{
    const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    struct Case {
        TBevelCut bevel;
        TColor topLeft, bottomRight;
    };
    // The two bevels are the same drawing with the colours swapped.
    for (const Case& c : {Case{bvLowered, shadow, light}, Case{bvRaised, light, shadow}}) {
        TTextPanel panel;
        panel.SetColor(RGB(0, 0, 200));
        panel.SetBevelInner(c.bevel);
        const QImage image = Grab(panel);
        EXPECT_EQ(PixelAt(image, 0, 0), c.topLeft);
        EXPECT_EQ(PixelAt(image, 40, 0), c.topLeft);
        EXPECT_EQ(PixelAt(image, 0, 8), c.topLeft);
        // Both the top and the right line cross this corner, so its colour shows their order.
        EXPECT_EQ(PixelAt(image, 95, 0), c.bottomRight) << "the right line is drawn last";
        EXPECT_EQ(PixelAt(image, 0, 16), c.bottomRight);
        EXPECT_EQ(PixelAt(image, 95, 8), c.bottomRight);
        EXPECT_EQ(PixelAt(image, 40, 16), c.bottomRight);
        EXPECT_EQ(PixelAt(image, 1, 1), RGB(0, 0, 200));
    }
}

TEST(TTextPanel, WithoutBevelTheParentShowsAroundTheFace)
{
    QWidget form;
    form.resize(120, 40);
    // Makes the form paint its own red, which has to show through the panel's outer line.
    form.setAutoFillBackground(true);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, QColor(250, 0, 0));
    form.setPalette(palette);
    TTextPanel panel(&form);
    panel.move(10, 10);
    panel.SetColor(RGB(0, 0, 200));
    panel.SetBevelInner(bvNone);
    const QImage image = Grab(form);
    EXPECT_EQ(PixelAt(image, 10, 10), RGB(250, 0, 0));
    // The panel covers 10 to 105 across and 10 to 26 down, so this is its last pixel, and the face
    // ends one short of it.
    EXPECT_EQ(PixelAt(image, 105, 26), RGB(250, 0, 0));
    EXPECT_EQ(PixelAt(image, 11, 11), RGB(0, 0, 200));
    EXPECT_EQ(PixelAt(image, 104, 25), RGB(0, 0, 200));
}

TEST(TTextPanel, HorizontalTextKeepsItsMargin)
{
    TTextPanel panel;
    panel.SetCaption(L"8888");
    panel.SetAlignment(taRightJustify);
    TRect ink = Ink(Grab(panel));
    EXPECT_LE(ink.Right, 96 - 5) << "ends 5 pixels from the right edge";
    // The lower bound leaves room for the blank space beside the last glyph.
    EXPECT_GE(ink.Right, 96 - 8);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 17 / 2.0, 2.0) << "centred vertically";

    panel.SetAlignment(taLeftJustify);
    ink = Ink(Grab(panel));
    EXPECT_GE(ink.Left, 5);
    EXPECT_LE(ink.Left, 7);
    panel.SetTextMargin(20);
    // The text starts behind the margin and the one-pixel border: 20 + 1 = 21.
    EXPECT_GE(Ink(Grab(panel)).Left, 21);

    panel.SetAlignment(taCenter);
    ink = Ink(Grab(panel));
    // Half of the 96 pixels, even with the wider margin still set.
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 48.0, 2.0);
}

TEST(TTextPanel, VerticalTextRunsDownTheMiddle)
{
    TTextPanel panel;
    panel.resize(21, 120);
    panel.SetTextStyle(tptsVertical);
    panel.SetCaption(L"8888");
    panel.SetAlignment(taCenter);
    TRect ink = Ink(Grab(panel));
    // Four digits in a row are much longer than they are high, so a tall box means that the text
    // was turned.
    EXPECT_GT(ink.Height(), 2 * ink.Width()) << "the text runs down";
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 60.0, 2.0) << "centred on the middle row";
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 10.5, 2.5);

    // For vertical text, left means the top end and right the bottom end.
    panel.SetAlignment(taLeftJustify);
    ink = Ink(Grab(panel));
    EXPECT_GE(ink.Top, 4);
    EXPECT_LE(ink.Top, 7) << "starts at the margin";
    panel.SetAlignment(taRightJustify);
    ink = Ink(Grab(panel));
    EXPECT_LE(ink.Bottom, 120 - 4);
    EXPECT_GE(ink.Bottom, 120 - 7) << "ends at the margin";
}

TEST(TTextPanel, OnPaintComesLastWithTheCanvas)
{
    TTextPanel panel;
    // The canvas is used inside the handler, while the panel is painting. The corner is chosen
    // because the bevel has already coloured it.
    panel.OnPaint = [&panel](QObject*) { panel.GetCanvas()->SetPixel(0, 0, RGB(0, 250, 0)); };
    const QImage image = Grab(panel);
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(0, 250, 0)) << "over the bevel";
}

} // namespace
