/*
 * Converts colours between RGB and HSV and works out the pixels, picks and cursor positions of a
 * hue wheel and a value bar, as plain functions that share no state. BuildColorWheel takes its row
 * spans from ForEachDiscSpan and its colours from WheelPixel; WheelHSVAt turns a point into hue
 * and saturation, and WheelCursorCentre turns those back into a point. For the bar, BuildColorRamp
 * fills the gradient, while the cursor functions and their PositionAt counterparts undo each other
 * up to rounding. Wheel pixels are computed with y upward, control points with y downward.
 */
#include "ui/color_math.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Rounds half away from zero into a channel; out-of-range and NaN input
// cannot reach the integer conversion.
int RoundChannel(double value)
{
    // Negated so that NaN, for which the comparison is false, returns here too; converting NaN to
    // int is undefined behaviour.
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<int>(std::round(value));
}

// Cuts toward zero into a channel (the wheel's pixels are not rounded).
int CutChannel(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<int>(value);
}

// The angle of a wheel pixel in the bitmap's own frame, whose y grows upward.
double WheelPixelAngle(int dx, int dy)
{
    if (dx >= 1) {
        double a = std::atan(static_cast<double>(dy) / dx);
        return a < 0.0 ? a + 2.0 * kPi : a;
    }
    // atan covers only the right half plane, so the left half adds pi: dx -1, dy 1 gives -45 + 180
    // = 135 degrees.
    if (dx < 0)
        return std::atan(static_cast<double>(dy) / dx) + kPi;
    return dy > 0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
}

uint32_t WheelPixel(int radius, int dx, int dy)
{
    const double a = WheelPixelAngle(dx, dy);
    // Spans can reach past the radius, as at radius 1, where the corners lie sqrt(2) away, so the
    // saturation is capped.
    const double s = std::min(1.0, std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / radius);
    const double scaled = a * 6.0 / (2.0 * kPi);
    int sector = static_cast<int>(scaled);
    // For a = pi / 2, scaled is 1.5: sector 1, f 0.5, and at full saturation q is 127.5, cut to
    // 127.
    const double f = scaled - sector;
    // An angle a hair below 2 pi may still scale to 6.
    sector %= 6;
    const int p = CutChannel((1.0 - s) * 255.0);
    const int q = CutChannel((1.0 - s * f) * 255.0);
    const int t = CutChannel((1.0 - (1.0 - f) * s) * 255.0);
    switch (sector) {
    case 0: return PackRGB(255, t, p);
    case 1: return PackRGB(q, 255, p);
    case 2: return PackRGB(p, 255, t);
    case 3: return PackRGB(p, q, 255);
    case 4: return PackRGB(t, p, 255);
    default: return PackRGB(255, p, q);
    }
}

// The midpoint circle method: one call of span(row, x0, x1) per covered row
// span, rows counted from the bottom; a row may be visited more than once, the
// last visit counting.
template <typename Span>
void ForEachDiscSpan(int radius, Span&& span)
{
    const int c = radius;
    {
        // Rows from the centre outward, as far as the diagonal; x is the half width and shrinks
        // when d goes negative.
        int x = radius, y = 0, d = radius;
        while (y <= x) {
            span(c - y, c - x, c + x);
            if (y != 0)
                span(c + y, c - x, c + x);
            d -= 2 * y - 1;
            if (d < 0) {
                d += 2 * (x - 1);
                --x;
            }
            ++y;
        }
    }
    {
        // The outer rows. One is sent just before y drops, when x is its greatest half width:
        // radius 5 adds the rows 5 away from the centre, with half width 3.
        int x = 0, y = radius, d = radius;
        while (x < y) {
            d -= 2 * x - 1;
            if (d < 0) {
                span(c - y, c - x, c + x);
                span(c + y, c - x, c + x);
                d += 2 * (y - 1);
                --y;
            }
            ++x;
        }
    }
}

int Channel(uint32_t color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFF);
}

} // namespace

THSVColor RGBToHSV(uint32_t color)
{
    const double r = RedOf(color) / 255.0;
    const double g = GreenOf(color) / 255.0;
    const double b = BlueOf(color) / 255.0;
    double max = r > g ? r : g;
    if (b > max)
        max = b;
    double min = r <= g ? r : g;
    if (b < min)
        min = b;

    THSVColor hsv;
    hsv.V = max;
    hsv.S = max == 0.0 ? 0.0 : (max - min) / max;
    const double range = max - min;
    // Greys have no hue: H stays 0, and the divisions by range are avoided.
    if (range == 0.0)
        return hsv;
    double h;
    // Exact comparison works because max is a copy of one of the channels. Magenta gives (0 - 1) /
    // 1 = -1, so -60, which becomes 300.
    if (r == max)
        h = (g - b) / range;
    else if (g == max)
        h = (b - r) / range + 2.0;
    else
        h = (r - g) / range + 4.0;
    h *= 60.0;
    if (h < 0.0)
        h += 360.0;
    hsv.H = h;
    return hsv;
}

uint32_t HSVToRGB(const THSVColor& hsv)
{
    const double scaled = hsv.H / 60.0;
    if (!(scaled >= 0.0 && scaled < 7.0))
        return 0;
    const int sector = static_cast<int>(scaled);
    const double f = scaled - sector;
    const double value = hsv.V * 255.0;
    const int v = RoundChannel(value);
    // As f goes from 0 to 1, q falls from v to p and t rises from p to v. Hue 90 at full S and V
    // has f 0.5, so q is 127.5, rounded to 128.
    const int p = RoundChannel((1.0 - hsv.S) * value);
    const int q = RoundChannel((1.0 - hsv.S * f) * value);
    const int t = RoundChannel((1.0 - (1.0 - f) * hsv.S) * value);
    switch (sector) {
    case 0:
    case 6: return PackRGB(v, t, p);
    case 1: return PackRGB(q, v, p);
    case 2: return PackRGB(p, v, t);
    case 3: return PackRGB(p, q, v);
    case 4: return PackRGB(t, p, v);
    default: return PackRGB(v, p, q);
    }
}

uint32_t SwapRedBlue(uint32_t color)
{
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

uint32_t PackRGB(int red, int green, int blue)
{
    // Clamping before the shifts keeps a channel from spilling into its neighbour's byte.
    const auto clamp = [](int c) { return static_cast<uint32_t>(std::clamp(c, 0, 255)); };
    return clamp(red) | (clamp(green) << 8) | (clamp(blue) << 16);
}

double WrapHue(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    // fmod keeps the sign of its input: -390 leaves -30, which becomes 330.
    double h = std::fmod(degrees, 360.0);
    if (h < 0.0)
        h += 360.0;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    return h >= 360.0 ? 0.0 : h;
}

double ClampUnit(double value)
{
    if (!(value > 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

int ColorWheelRadius(int width, int height)
{
    // The wheel is 2r + 1 pixels wide, so a side of 100 gives radius 49 and 99 pixels.
    return (std::min(width, height) - 1) / 2;
}

std::vector<uint32_t> BuildColorWheel(int radius, uint32_t background)
{
    if (radius < 1)
        return {};
    const int size = 2 * radius + 1;
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, background);
    ForEachDiscSpan(radius, [&](int row, int x0, int x1) {
        assert(row >= 0 && row < size && x0 >= 0 && x1 < size);
        // Rows count from the bottom but the block is top-down, so row 0 goes to the last line.
        uint32_t* line = pixels.data() + static_cast<size_t>(size - 1 - row) * size;
        const int dy = row - radius;
        // Writes the full row, background included, so that a later, narrower span replaces a
        // wider one instead of merging with it.
        for (int x = 0; x < size; ++x)
            line[x] = (x < x0 || x > x1) ? background : WheelPixel(radius, x - radius, dy);
    });
    return pixels;
}

THSVColor WheelHSVAt(int radius, int x, int y)
{
    THSVColor hsv;
    hsv.V = 1.0;
    const int dx = x - radius;
    const int dy = y - radius;
    double a;
    if (dx >= 1) {
        // Negated because screen y grows downward while the hue runs counter-clockwise.
        a = -std::atan(static_cast<double>(dy) / dx);
        if (a < 0.0)
            a += 2.0 * kPi;
    } else if (dx < 0) {
        a = kPi - std::atan(static_cast<double>(dy) / dx);
    } else {
        a = dy < 0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
    }
    hsv.H = WrapHue(a * 180.0 / kPi);
    // Below radius 1 the saturation stays 0, which avoids dividing by zero.
    if (radius >= 1)
        hsv.S = std::min(1.0, std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / radius);
    return hsv;
}

WheelPoint WheelCursorCentre(int radius, double hue, double saturation)
{
    const double theta = hue * kPi / 180.0;
    const double length = radius * saturation;
    // Radius 49, hue 90 and saturation 1 give (49, 0), the top of the wheel.
    return {radius + static_cast<int>(std::round(std::cos(theta) * length)),
            radius - static_cast<int>(std::round(std::sin(theta) * length))};
}

std::vector<uint32_t> BuildColorRamp(uint32_t minColor, uint32_t maxColor, int n, RampOrder order)
{
    if (n < 1)
        return {};
    int value[3], acc[3], delta[3];
    for (int c = 0; c < 3; ++c) {
        value[c] = Channel(minColor, 8 * c);
        delta[c] = Channel(maxColor, 8 * c) - value[c];
        // Starting at half the difference centres the steps. Going from 0 to 4 with n = 4,
        // StepThenStore gives 1, 2, 3, 4 and StoreThenStep gives 0, 1, 2, 4.
        acc[c] = delta[c] / 2;
    }
    const auto step = [&] {
        for (int c = 0; c < 3; ++c) {
            if (delta[c] > 0) {
                acc[c] += delta[c];
                // A loop, since a difference larger than n moves the channel several levels per
                // entry.
                while (acc[c] > n) {
                    acc[c] -= n;
                    ++value[c];
                }
            } else if (delta[c] < 0) {
                acc[c] += delta[c];
                while (acc[c] < -n) {
                    acc[c] += n;
                    --value[c];
                }
            }
        }
    };
    std::vector<uint32_t> ramp(static_cast<size_t>(n));
    for (int i = 0; i < n - 1; ++i) {
        if (order == RampOrder::StepThenStore)
            step();
        ramp[static_cast<size_t>(i)] = PackRGB(value[0], value[1], value[2]);
        if (order == RampOrder::StoreThenStep)
            step();
    }
    // Set directly, because the steps need not land on maxColor; the mask clears the top byte, as
    // PackRGB does.
    ramp[static_cast<size_t>(n - 1)] = maxColor & 0xFFFFFFu;
    return ramp;
}

uint32_t BlendColor(uint32_t minColor, uint32_t maxColor, double p)
{
    int rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = RoundChannel(Channel(minColor, 8 * c) * (1.0 - p) + Channel(maxColor, 8 * c) * p);
    return PackRGB(rgb[0], rgb[1], rgb[2]);
}

int HorizontalBarCursorX(int width, int cursorSize, double position)
{
    // Width 111 and cursorSize 5 leave 100 pixels of travel, so position 0.25 gives 25 + 5 = 30.
    return static_cast<int>(std::round((width - 1 - 2 * cursorSize) * position)) + cursorSize;
}

int VerticalBarCursorY(int height, int cursorSize, double position)
{
    // With the same numbers as a height, 0.25 gives 110 - 25 - 5 = 80.
    return height - 1 - static_cast<int>(std::round((height - 1 - 2 * cursorSize) * position)) - cursorSize;
}

double HorizontalBarPositionAt(int width, int cursorSize, int x)
{
    const int travel = width - 1 - 2 * cursorSize;
    return travel > 0 ? static_cast<double>(x - cursorSize) / travel : 0.0;
}

double VerticalBarPositionAt(int height, int cursorSize, int y)
{
    const int travel = height - 1 - 2 * cursorSize;
    return travel > 0 ? static_cast<double>(height - 1 - cursorSize - y) / travel : 0.0;
}
