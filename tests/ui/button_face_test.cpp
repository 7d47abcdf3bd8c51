#include "ui/button_face.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonFace, SystemColoursAreLightenedPlainOnesKept)
{
    EXPECT_EQ(GradationBaseColor(clBtnFace), RGB(255, 255, 255));        // 240 + 60, capped
    EXPECT_EQ(GradationBaseColor(clBtnShadow), RGB(200, 200, 200));      // 160 + 40
    EXPECT_EQ(GradationBaseColor(cl3DDkShadow), RGB(131, 131, 131));     // 105 + 26
    EXPECT_EQ(GradationBaseColor(RGB(64, 64, 64)), RGB(64, 64, 64));
    EXPECT_EQ(GradationBaseColor(RGB(250, 3, 100)), RGB(250, 3, 100));
}

TEST(ButtonFace, ChannelsScaleInIntegers)
{
    // The raised face of a 16-pixel button: full colour at the top row,
    // two thirds further down.
    EXPECT_EQ(ScaleColor(RGB(255, 100, 7), 48, 48), RGB(255, 100, 7));
    EXPECT_EQ(ScaleColor(RGB(255, 100, 7), 48 - 12, 48), RGB(191, 75, 5));
    EXPECT_EQ(ScaleColor(RGB(255, 100, 7), 32, 48), RGB(170, 66, 4));
    EXPECT_EQ(ScaleColor(RGB(1, 2, 3), 1, 0), RGB(1, 2, 3));
}

} // namespace
