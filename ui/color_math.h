#pragma once
// The colour picker's maths, kept apart from its widgets: RGB <-> HSV, the
// hue wheel's pixels and picking, and the value bar's ramp and cursor. Colours
// are 0x00BBGGRR words (red in the low byte) unless a name says DWord
// (0x00RRGGBB).
#include <cstdint>
#include <vector>

struct THSVColor {
    double H = 0.0;  // degrees, [0, 360)
    double S = 0.0;  // [0, 1]
    double V = 0.0;  // [0, 1]
};

THSVColor RGBToHSV(uint32_t color);
// Channels rounded half away from zero and kept within 0..255. Hues from 360
// up to 420 fall in a sixth sector read like the first (360 is red); a
// negative hue or one of 420 or more gives black.
uint32_t HSVToRGB(const THSVColor& hsv);

// Exchanges the low and the third byte: 0x00BBGGRR <-> 0x00RRGGBB.
uint32_t SwapRedBlue(uint32_t color);

inline uint8_t RedOf(uint32_t color) { return static_cast<uint8_t>(color); }
inline uint8_t GreenOf(uint32_t color) { return static_cast<uint8_t>(color >> 8); }
inline uint8_t BlueOf(uint32_t color) { return static_cast<uint8_t>(color >> 16); }
// Each channel clamped to 0..255.
uint32_t PackRGB(int red, int green, int blue);

// Any hue folded into [0, 360): -30 becomes 330. Not a number gives 0.
double WrapHue(double degrees);
// Clamped to [0, 1]; not a number gives 0.
double ClampUnit(double value);

// --- The hue and saturation wheel -----------------------------------------

struct WheelPoint {
    int x = 0;
    int y = 0;
};

// (the smaller side - 1) / 2; the wheel needs a radius of at least 1.
int ColorWheelRadius(int width, int height);

// The wheel as a top-down, row-major (2r + 1)^2 block of colours at full
// value: the hue runs counter-clockwise from 0 at the right, saturation from
// the centre to the rim; outside the disc the background. Channels are cut
// toward zero, not rounded. Empty for a radius below 1.
std::vector<uint32_t> BuildColorWheel(int radius, uint32_t background);

// The colour under a control point (screen y downward), V = 1. A point off
// the disc gives the rim colour in its direction; the centre gives hue 270.
THSVColor WheelHSVAt(int radius, int x, int y);

// Centre of the wheel's cursor for a hue and saturation.
WheelPoint WheelCursorCentre(int radius, double hue, double saturation);

// --- The value bar ---------------------------------------------------------

enum class RampOrder {
    StepThenStore,  // horizontal bar: its first column already one step on
    StoreThenStep,  // vertical bar, filled from the bottom: its first row is minColor
};

// A gradient of n entries from minColor toward maxColor by an integer DDA per
// channel; the last entry is maxColor exactly. Empty for n < 1.
std::vector<uint32_t> BuildColorRamp(uint32_t minColor, uint32_t maxColor, int n, RampOrder order);

// The colour at position p of [0, 1] between minColor and maxColor, each
// channel rounded half away from zero.
uint32_t BlendColor(uint32_t minColor, uint32_t maxColor, double p);

// The cursor tip of a bar of the given length (width when horizontal, height
// when vertical) along the bar's axis: position 0 lies at cursorSize from the
// start, 1 at cursorSize from the end. Vertical bars count from the top, with
// position 0 at the bottom.
int HorizontalBarCursorX(int width, int cursorSize, double position);
int VerticalBarCursorY(int height, int cursorSize, double position);
// The inverse of the cursor placement, not yet clamped; 0 for a bar with no
// room for its cursor travel.
double HorizontalBarPositionAt(int width, int cursorSize, int x);
double VerticalBarPositionAt(int height, int cursorSize, int y);
