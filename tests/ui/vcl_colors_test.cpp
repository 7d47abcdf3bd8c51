/*
 * Checks that system colour constants resolve to fixed RGB values, that plain colours pass
 * through, and that unknown system indexes give black.
 */
#include "ui/vcl_colors.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemColors, ResolveThroughTheFixedPalette)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clBtnHighlight), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(160, 160, 160));
    EXPECT_EQ(ColorToRGB(clWindowText), RGB(0, 0, 0));
    EXPECT_EQ(ColorToRGB(RGB(64, 32, 16)), RGB(64, 32, 16));
    EXPECT_EQ(ColorToRGB(0x01102030u), 0x00102030u);  // a palette-index flag byte is dropped
    EXPECT_EQ(ColorToRGB(kSystemColorFlag | 200), clBlack);
    // Cut to a byte this index would be 0x0F; it must count as out of range instead.
    EXPECT_EQ(ColorToRGB(kSystemColorFlag | 0x10F), clBlack);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

} // namespace
