/*
 * Scales the zoom by the ratio of the smaller sides: 2 at 400 pixels becomes 4 at 200; on false
 * *zoom stays untouched.
 */
#include "app/pane_view_kind.h"

#include <algorithm>

bool MatchedFixedViewZoom(float otherZoom, int otherW, int otherH, int w, int h, float* zoom)
{
    const int otherSide = std::min(otherW, otherH);
    const int side = std::min(w, h);
    if (otherSide <= 0 || side <= 0)
        return false;
    *zoom = otherZoom * static_cast<float>(otherSide) / static_cast<float>(side);
    return true;
}
