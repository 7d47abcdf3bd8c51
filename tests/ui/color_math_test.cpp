/*
 * Checks the arithmetic behind the colour pickers: HSV conversion, the hue and saturation wheel,
 * and the colour bars. Colours are 32-bit values with red in the low byte, built here by Rgb so
 * that the expected values don't come from the code under test. The wheel is a square of side 2r +
 * 1 centred on (r, r): BuildColorWheel paints it, WheelHSVAt reads a point and WheelCursorCentre
 * goes back from colour to point. The bars pair a cursor and a picking function in the same way
 * over positions from 0 to 1.
 */
#include "ui/color_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Channels must be 0 to 255. Nothing is masked, so a larger value would spill into the next
// channel; PackRGB is the one that clamps.
constexpr uint32_t Rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

TEST(ColorMath, RGBToHSVFollowsTheTable)
{
    struct Case {
        uint32_t color;
        double h, s, v;
    };
    // Worked example for (10, 20, 200): the largest channel is 200 and the smallest 10, so S = 190
    // / 200 = 0.95 and H = 240 + 60 * (10 - 20) / 190 = 236.84. A red maximum with more blue than
    // green gives a negative hue, hence the + 360. Greys have no spread between channels and get
    // hue 0.
    const Case cases[] = {
        {Rgb(255, 0, 0), 0.0, 1.0, 1.0},
        {Rgb(0, 255, 0), 120.0, 1.0, 1.0},
        {Rgb(0, 0, 255), 240.0, 1.0, 1.0},
        {Rgb(255, 255, 0), 60.0, 1.0, 1.0},
        {Rgb(255, 0, 128), (0.0 - 128.0 / 255.0) * 60.0 + 360.0, 1.0, 1.0},
        {Rgb(0, 0, 0), 0.0, 0.0, 0.0},
        {Rgb(128, 128, 128), 0.0, 0.0, 128.0 / 255.0},
        {Rgb(10, 20, 200), 236.8421052631579, 0.95, 200.0 / 255.0},
    };
    for (const Case& c : cases) {
        const THSVColor hsv = RGBToHSV(c.color);
        EXPECT_NEAR(hsv.H, c.h, 1e-9) << std::hex << c.color;
        EXPECT_NEAR(hsv.S, c.s, 1e-12) << std::hex << c.color;
        EXPECT_NEAR(hsv.V, c.v, 1e-12) << std::hex << c.color;
    }
    EXPECT_NEAR(RGBToHSV(Rgb(255, 0, 128)).H, 329.88235294117646, 1e-9);
}

TEST(ColorMath, HSVToRGBFollowsTheTable)
{
    struct Case {
        double h, s, v;
        uint32_t color;
    };
    // Worked example for (200, 0.5, 0.8): 200 / 60 is sector 3 with a fraction of 1/3. Blue is 0.8
    // * 255 = 204, red 204 * 0.5 = 102, and green 204 * (1 - 0.5 / 3) = 170. Hues beyond 0 to 360
    // are not wrapped here, so 420 is black and not yellow; WrapHue does the wrapping.
    const Case cases[] = {
        {0.0, 1.0, 1.0, Rgb(255, 0, 0)},
        {360.0, 1.0, 1.0, Rgb(255, 0, 0)},     // the sixth sector reads like the first
        {30.0, 1.0, 1.0, Rgb(255, 128, 0)},    // t = 127.5 rounds up
        {120.0, 1.0, 1.0, Rgb(0, 255, 0)},
        {240.0, 1.0, 1.0, Rgb(0, 0, 255)},
        {200.0, 0.5, 0.8, Rgb(102, 170, 204)},
        {300.0, 0.25, 1.0, Rgb(255, 191, 255)},
        {0.0, 0.0, 0.5, Rgb(128, 128, 128)},   // 127.5 rounds up
        {-30.0, 1.0, 1.0, 0},                  // out of every sector: black
        {420.0, 1.0, 1.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0, 0},
        {0.0, 1.0, 2.0, Rgb(255, 0, 0)},       // channels never leave a byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(HSVToRGB({c.h, c.s, c.v}), c.color) << c.h << " " << c.s << " " << c.v;
}

TEST(ColorMath, EveryColourSurvivesTheRoundTrip)
{
    // Steps of 3 hit both 0 and 255 and give 86 values a channel, about 636,000 colours, in place
    // of all 16.7 million.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3) {
                const uint32_t color = Rgb(r, g, b);
                // ASSERT ends the test at the first mismatch instead of reporting thousands.
                ASSERT_EQ(HSVToRGB(RGBToHSV(color)), color) << r << "," << g << "," << b;
            }
}

TEST(ColorMath, HuesWrapIntoOneTurn)
{
    struct Case {
        double in, out;
    };
    // Adding 360 to -1e-20 gives exactly 360 in a double, so the result has to be brought back to
    // 0 to stay below a full turn. Infinity and NaN have no remainder and give 0.
    const Case cases[] = {
        {-30.0, 330.0}, {390.0, 30.0}, {360.0, 0.0}, {-360.0, 0.0}, {720.5, 0.5},
        {-1e-20, 0.0}, {359.5, 359.5}, {std::numeric_limits<double>::infinity(), 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WrapHue(c.in), c.out) << c.in;
    EXPECT_EQ(ClampUnit(-0.5), 0.0);
    EXPECT_EQ(ClampUnit(1.5), 1.0);
    // NaN fails both range comparisons, so it needs an answer of its own: 0.
    EXPECT_EQ(ClampUnit(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(ColorMath, DWordColoursExchangeRedAndBlue)
{
    // The outer two of the three colour bytes trade places and the middle one stays, which is why
    // a second call restores the value.
    EXPECT_EQ(SwapRedBlue(0x00123456u), 0x00563412u);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x00ABCDEFu)), 0x00ABCDEFu);
    EXPECT_EQ(PackRGB(-4, 300, 7), Rgb(0, 255, 7));
}

TEST(ColorWheel, RadiusComesFromTheSmallerSide)
{
    // The results match (smaller side - 1) / 2 in integers, so the 2r + 1 pixels of the disc fit:
    // 127 and 128 both give 63.
    EXPECT_EQ(ColorWheelRadius(127, 127), 63);
    EXPECT_EQ(ColorWheelRadius(200, 128), 63);
    EXPECT_EQ(ColorWheelRadius(3, 3), 1);
    EXPECT_EQ(ColorWheelRadius(2, 2), 0);
    // Radius 0 gives an empty image, not a single pixel.
    EXPECT_TRUE(BuildColorWheel(0, 0).empty());
}

TEST(ColorWheel, DiscCoversTheCircleAndLeavesTheCornersToTheBackground)
{
    const uint32_t background = Rgb(0x12, 0x34, 0x56);  // no wheel pixel lacks a full channel
    for (int r : {1, 5, 63}) {
        const std::vector<uint32_t> wheel = BuildColorWheel(r, background);
        const int size = 2 * r + 1;
        // The loops index by size, so a wrong length must stop the test here.
        ASSERT_EQ(wheel.size(), static_cast<size_t>(size * size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int d2 = (x - r) * (x - r) + (y - r) * (y - r);
                const uint32_t pixel = wheel[static_cast<size_t>(y * size + x)];
                // Pixels within one of the rim are left unchecked, since either colour is
                // acceptable there. At r = 1 that leaves just the centre: a corner has d2 = 2,
                // which is not above 4.
                if (d2 <= (r - 1) * (r - 1)) {
                    EXPECT_NE(pixel, background) << "r " << r << " at " << x << "," << y;
                } else if (d2 > (r + 1) * (r + 1)) {
                    EXPECT_EQ(pixel, background) << "r " << r << " at " << x << "," << y;
                }
            }
    }
}

TEST(ColorWheel, PixelsShowTheHueCounterClockwiseAtFullValue)
{
    const int r = 63;
    const std::vector<uint32_t> wheel = BuildColorWheel(r, 0);
    // Rows run from top to bottom, so hue 90 is found at y = 0.
    const auto at = [&](int x, int y) { return wheel[static_cast<size_t>(y * (2 * r + 1) + x)]; };
    EXPECT_EQ(at(r, r), Rgb(255, 255, 255));  // the centre has no saturation
    EXPECT_EQ(at(2 * r, r), Rgb(255, 0, 0));  // hue 0 at the right
    EXPECT_EQ(at(r, 0), Rgb(127, 255, 0));    // hue 90 on top, 127.5 cut down
    EXPECT_EQ(at(0, r), Rgb(0, 255, 255));    // hue 180 at the left
}

TEST(ColorWheel, PickingAgreesWithThePaintedPixels)
{
    const int r = 40;
    const std::vector<uint32_t> wheel = BuildColorWheel(r, 0);
    for (int y = 0; y <= 2 * r; y += 3)
        for (int x = 0; x <= 2 * r; x += 3) {
            // Stays one pixel inside the rim, where painted pixels are sure to belong to the
            // wheel.
            if ((x - r) * (x - r) + (y - r) * (y - r) > (r - 1) * (r - 1))
                continue;
            const uint32_t painted = wheel[static_cast<size_t>(y * (2 * r + 1) + x)];
            const uint32_t picked = HSVToRGB(WheelHSVAt(r, x, y));
            // Compared channel by channel, because a difference of 1 in a packed value could not
            // be told from one in another channel.
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>((painted >> shift) & 0xFF);
                const int b = static_cast<int>((picked >> shift) & 0xFF);
                // The wheel cuts its channels where the picker rounds.
                EXPECT_LE(std::abs(a - b), 1) << x << "," << y << " shift " << shift;
            }
        }
}

TEST(ColorWheel, PointsGiveHueAndSaturation)
{
    const int r = 63;
    struct Case {
        int x, y;
        double h, s;
    };
    // y grows downwards, so r - 20 is above the centre and has hue 90. Saturation is distance over
    // radius: (10, -10) is sqrt(200) = 14.14 pixels away, which gives 0.224. Past the rim it stops
    // at 1. At the centre the hue is 270, which has no effect on the colour at saturation 0.
    const Case cases[] = {
        {r, r, 270.0, 0.0},           // the centre
        {r, r - 20, 90.0, 20.0 / r},  // straight above
        {r + 20, r, 0.0, 20.0 / r},   // to the right
        {r, r + 20, 270.0, 20.0 / r}, // below
        {r - 63, r, 180.0, 1.0},
        {r + 10, r - 10, 45.0, std::sqrt(200.0) / r},
        {r + 500, r, 0.0, 1.0},       // off the disc: the rim
    };
    for (const Case& c : cases) {
        const THSVColor hsv = WheelHSVAt(r, c.x, c.y);
        EXPECT_NEAR(hsv.H, c.h, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(hsv.S, c.s, 1e-12) << c.x << "," << c.y;
        EXPECT_EQ(hsv.V, 1.0);
    }
}

TEST(ColorWheel, CursorSitsWherePickingFindsTheColourAgain)
{
    const int r = 63;
    struct Case {
        double h, s;
        int x, y;
    };
    const Case cases[] = {
        {0.0, 1.0, 2 * r, r}, {90.0, 1.0, r, 0}, {0.0, 0.0, r, r},
        {180.0, 0.5, r - 32, r},  // -31.5 rounds away from zero
        {270.0, 1.0, r, 2 * r},
    };
    for (const Case& c : cases) {
        const WheelPoint p = WheelCursorCentre(r, c.h, c.s);
        EXPECT_EQ(p.x, c.x) << c.h << " " << c.s;
        EXPECT_EQ(p.y, c.y) << c.h << " " << c.s;
    }
    // The distance is 0.8 * 63 = 50.4, so the cursor lands at the rounded offset (-27, -42). Read
    // back, that is hue 122.7 and saturation 0.793, and the tolerances cover this loss to whole
    // pixels.
    const WheelPoint p = WheelCursorCentre(r, 123.0, 0.8);
    const THSVColor back = WheelHSVAt(r, p.x, p.y);
    EXPECT_NEAR(back.H, 123.0, 1.5);
    EXPECT_NEAR(back.S, 0.8, 0.02);
}

TEST(ColorBar, RampStepsEachChannelByAnIntegerDDA)
{
    struct Case {
        uint32_t from, to;
        int n;
        RampOrder order;
        std::vector<uint32_t> ramp;
    };
    // The last entry is exactly the end colour in both orders: with StoreThenStep the third entry
    // is 159 and the fourth jumps to 255. StepThenStore leaves out the start colour, unless it
    // equals the end. A length of 0 gives an empty ramp.
    const Case cases[] = {
        {0, Rgb(0, 255, 0), 4, RampOrder::StepThenStore,
         {Rgb(0, 95, 0), Rgb(0, 159, 0), Rgb(0, 222, 0), Rgb(0, 255, 0)}},
        {0, Rgb(0, 255, 0), 4, RampOrder::StoreThenStep,
         {Rgb(0, 0, 0), Rgb(0, 95, 0), Rgb(0, 159, 0), Rgb(0, 255, 0)}},
        // Falling channels step down like rising ones.
        {Rgb(255, 255, 255), 0, 4, RampOrder::StoreThenStep,
         {Rgb(255, 255, 255), Rgb(160, 160, 160), Rgb(96, 96, 96), 0}},
        {Rgb(9, 8, 7), Rgb(9, 8, 7), 3, RampOrder::StepThenStore, {Rgb(9, 8, 7), Rgb(9, 8, 7), Rgb(9, 8, 7)}},
        {0, Rgb(1, 2, 3), 1, RampOrder::StepThenStore, {Rgb(1, 2, 3)}},
        {0, Rgb(1, 2, 3), 0, RampOrder::StepThenStore, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildColorRamp(c.from, c.to, c.n, c.order), c.ramp) << std::hex << c.from << "->" << c.to;
}

TEST(ColorBar, LongRampsRiseSteadilyToTheirEnd)
{
    // Red rises and green falls by 255 over 117 entries, about 2.2 an entry, so no step may exceed
    // 3. Blue is equal at both ends and must not drift.
    const std::vector<uint32_t> ramp = BuildColorRamp(Rgb(0, 255, 40), Rgb(255, 0, 40), 117, RampOrder::StepThenStore);
    ASSERT_EQ(ramp.size(), 117u);
    for (size_t i = 1; i < ramp.size(); ++i) {
        EXPECT_GE(RedOf(ramp[i]), RedOf(ramp[i - 1]));
        EXPECT_LE(GreenOf(ramp[i]), GreenOf(ramp[i - 1]));
        EXPECT_EQ(BlueOf(ramp[i]), 40);
        EXPECT_LE(RedOf(ramp[i]) - RedOf(ramp[i - 1]), 3);
    }
    EXPECT_EQ(ramp.back(), Rgb(255, 0, 40));
}

TEST(ColorBar, BlendRoundsHalvesAwayFromZero)
{
    // 127.5 becomes 128 here, and 63.75 below becomes 64. Weights 0 and 1 return the first and the
    // second colour unchanged.
    EXPECT_EQ(BlendColor(0, Rgb(255, 255, 255), 0.5), Rgb(128, 128, 128));
    EXPECT_EQ(BlendColor(Rgb(10, 20, 30), Rgb(200, 100, 0), 0.0), Rgb(10, 20, 30));
    EXPECT_EQ(BlendColor(Rgb(10, 20, 30), Rgb(200, 100, 0), 1.0), Rgb(200, 100, 0));
    EXPECT_EQ(BlendColor(0, Rgb(255, 0, 0), 0.25), Rgb(64, 0, 0));
}

TEST(ColorBar, CursorAndPickingAreInverse)
{
    // A bar of 127 with a margin of 5 leaves 127 - 2 * 5 - 1 = 116 pixels of travel, from 5 to
    // 121; the middle is 5 + 58 = 63.
    EXPECT_EQ(HorizontalBarCursorX(127, 5, 0.0), 5);
    EXPECT_EQ(HorizontalBarCursorX(127, 5, 1.0), 121);
    EXPECT_EQ(HorizontalBarCursorX(127, 5, 0.5), 63);
    EXPECT_DOUBLE_EQ(HorizontalBarPositionAt(127, 5, 121), 1.0);
    EXPECT_DOUBLE_EQ(HorizontalBarPositionAt(127, 5, 5), 0.0);
    // Positions in the margin are not clamped, so x = 0 gives a value below 0.
    EXPECT_DOUBLE_EQ(HorizontalBarPositionAt(127, 5, 0), -5.0 / 116.0);

    EXPECT_EQ(VerticalBarCursorY(127, 5, 0.0), 121);  // position 0 at the bottom
    EXPECT_EQ(VerticalBarCursorY(127, 5, 1.0), 5);
    EXPECT_DOUBLE_EQ(VerticalBarPositionAt(127, 5, 121), 0.0);
    EXPECT_DOUBLE_EQ(VerticalBarPositionAt(127, 5, 5), 1.0);
    // Covers the whole travel: a cursor placed from a picked position must come back to the same
    // pixel.
    for (int x = 5; x <= 121; ++x)
        EXPECT_EQ(HorizontalBarCursorX(127, 5, HorizontalBarPositionAt(127, 5, x)), x);

    // No travel for the cursor: no division by zero.
    EXPECT_EQ(HorizontalBarPositionAt(11, 5, 7), 0.0);
    // Here the travel is 10 - 10 - 1 = -1, and a negative travel gives 0 just as none does.
    EXPECT_EQ(VerticalBarPositionAt(10, 5, 3), 0.0);
}

} // namespace
