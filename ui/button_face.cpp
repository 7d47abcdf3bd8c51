/*
 * Derives the shades of a button's gradient from a base colour, in integer arithmetic that drops
 * fractions.
 */
#include "ui/button_face.h"

#include <algorithm>

TColor GradationBaseColor(TColor color)
{
    if (!IsSystemColor(color))
        return color;
    const TColor rgb = ColorToRGB(color);
    // 200 gives 250; 220 would give 275 and stops at 255.
    const auto lighter = [](int c) { return std::min(255, c + c / 4); };
    return RGB(lighter(GetRValue(rgb)), lighter(GetGValue(rgb)), lighter(GetBValue(rgb)));
}

TColor ScaleColor(TColor base, int numerator, int denominator)
{
    if (denominator == 0)
        return base;
    const auto scale = [&](int c) { return c * numerator / denominator; };
    return RGB(scale(GetRValue(base)), scale(GetGValue(base)), scale(GetBValue(base)));
}
