/*
 * Computes places and sizes from plain rectangles, with no state and no window. New controls, the
 * OK button and the panel's height all build on one measure, the lowest visible bottom edge, which
 * is 0 when nothing is visible.
 */
#include "tools/option_panel_layout.h"

#include <algorithm>

namespace {

int LowestVisibleBottom(const std::vector<MControlRect>& controls)
{
    int bottom = 0;
    for (const MControlRect& c : controls)
        if (c.visible)
            bottom = std::max(bottom, c.Bottom());
    return bottom;
}

} // namespace

MPlace PlaceControl(const std::vector<MControlRect>& others, int left, int top)
{
    return {left < 0 ? kOptionMargin : left, top < 0 ? kOptionMargin + LowestVisibleBottom(others) : top};
}

MLabeledEditPlace PlaceBesideLabel(const MControlRect& label, int editHeight)
{
    MLabeledEditPlace place;
    place.edit = {label.Right() + kOptionMargin, label.top};
    // A label 13 high at top 8 beside an edit 20 high: 8 + 7 / 2 gives 11.
    place.labelTop = place.edit.top + (editHeight - label.height) / 2;
    return place;
}

MPlace PlaceInGroup(const MControlRect& groupButton, int left, int top)
{
    return {left >= 0 ? left : groupButton.left, top >= 0 ? top : groupButton.Bottom()};
}

MPlace PlaceOKButton(const std::vector<MControlRect>& others, int buttonWidth)
{
    int right = 0;
    for (const MControlRect& c : others)
        right = std::max(right, c.Right());
    // With right 148 and a button 64 wide, spare is 92 and left 46, which leaves 46 on both sides
    // of a panel 156 wide.
    const int spare = right + kOptionMargin - buttonWidth;
    return {spare / 2 >= 1 ? spare / 2 : 0, LowestVisibleBottom(others) + kOptionMargin};
}

MClientSize FitToControls(const std::vector<MControlRect>& controls)
{
    int right = 0;
    for (const MControlRect& c : controls)
        if (c.visible)
            right = std::max(right, c.Right());
    return {right + kOptionMargin, LowestVisibleBottom(controls) + kOptionMargin};
}

MPlace ClampIntoArea(int left, int top, int width, int height, int areaLeft, int areaTop, int areaRight,
                     int areaBottom)
{
    // The maximum is taken last, so a window 120 wide in an area from 0 to 100 gets 0, not -20.
    return {std::max(areaLeft, std::min(left, areaRight - width)),
            std::max(areaTop, std::min(top, areaBottom - height))};
}
