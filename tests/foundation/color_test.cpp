/*
 * Checks how three float channels are packed into 32-bit values: the place of each channel, the
 * top byte, and the rounding to bytes.
 */
#include "foundation/color.h"

#include <gtest/gtest.h>

namespace {

TEST(Color, ChannelOrders)
{
    const float red[3] = {1, 0, 0};
    const float blue[3] = {0, 0, 1};
    const float mixed[3] = {1, 0.5f, 0};
    // The RGB32 form leaves the top byte 0, while the RGBA32 and BGRA32 forms fill it with FF.
    EXPECT_EQ(ColorToRGB32(red), 0x000000FFu);
    EXPECT_EQ(ColorToRGBA32(red), 0xFF0000FFu);
    EXPECT_EQ(ColorToBGRA32(red), 0xFFFF0000u);
    EXPECT_EQ(ColorToRGBA32(blue), 0xFFFF0000u);
    EXPECT_EQ(ColorToBGRA32(blue), 0xFF0000FFu);
    EXPECT_EQ(ColorToRGB32(mixed), 0x000080FFu);
    EXPECT_EQ(ColorToBGRA32(mixed), 0xFFFF8000u);
}

TEST(Color, ChannelsRoundHalfToEven)
{
    struct Case {
        float c;
        uint32_t byte;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 128},             // 127.5
        {0x1.414142p-7f, 2},     // exactly 2.5 after the float product
        {0x1.111112p-5f, 8},     // exactly 8.5
        {0.2f, 51},
    };
    // Ties go to the even byte, so 2.5 gives 2 and 127.5 gives 128.
    for (const Case& c : cases) {
        const float rgb[3] = {c.c, c.c, c.c};
        EXPECT_EQ(ColorToRGB32(rgb), c.byte | c.byte << 8 | c.byte << 16) << c.c;
    }
}

} // namespace
