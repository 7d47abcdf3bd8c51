#include "ui/snap_rect.h"

#include <cstdlib>

namespace {

constexpr int kSnapDistance = 3;  // distances below it snap

// One axis: the edges low and high of the moving window, the parent's
// extent, and the siblings' spans on this axis among those that overlap it
// on the other one.
struct Span {
    int low;
    int high;
};

void SnapAxis(int& low, int& high, int extent, const std::vector<Span>& siblings)
{
    const int size = high - low;
    int best = kSnapDistance;
    bool snapLow = false;
    bool found = false;
    int position = 0;
    auto consider = [&](int distance, int at, bool lowEdge) {
        if (distance < best) {
            best = distance;
            position = at;
            snapLow = lowEdge;
            found = true;
        }
    };
    consider(std::abs(low), 0, true);
    consider(std::abs(extent - high), extent, false);
    for (const Span& s : siblings) {
        consider(std::abs(s.high - low), s.high, true);
        consider(std::abs(s.low - high), s.low, false);
    }
    if (!found)
        return;
    if (snapLow) {
        low = position;
        high = low + size;
    } else {
        high = position;
        low = high - size;
    }
}

} // namespace

MSnapRect SnapMovingRect(const MSnapRect& moving, const MSnapSite* site)
{
    if (!site)
        return moving;
    MSnapRect r = moving;

    std::vector<Span> spans;
    for (const MSnapRect& s : site->siblings)
        if (s.top <= r.bottom && s.bottom >= r.top)
            spans.push_back({s.left, s.right});
    SnapAxis(r.left, r.right, site->clientWidth, spans);

    spans.clear();
    for (const MSnapRect& s : site->siblings)
        if (s.left <= r.right && s.right >= r.left)
            spans.push_back({s.top, s.bottom});
    SnapAxis(r.top, r.bottom, site->clientHeight, spans);

    // Back inside at the left and top; the right and bottom are not limited.
    if (r.left < 0) {
        r.right -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        r.bottom -= r.top;
        r.top = 0;
    }
    return r;
}
