/*
 * Computes window rectangles as plain numbers; no window is touched. PlaceFloating works down from
 * the best place to a last resort: FirstFit and LeastCovering choose among the positions
 * Candidates lists, judged by the overlap Covered measures. The right and bottom of a rectangle
 * lie just outside it, so a width is right - left, and windows that merely touch do not overlap.
 */
#include "app/window_places.h"

#include <algorithm>

#include "settings/settings_record.h"

namespace {

constexpr int kFirstWindowPercent = 80;
// Between a tool window and the edges of the free area, and between two
// tool windows inside it.
constexpr int kFreeMargin = 8;

MRect Sized(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

// left and top moved so that the window lies in the area, its top-left
// corner winning when it is larger.
MRect KeptInside(const MRect& area, int left, int top, int width, int height)
{
    // The outer max has the last word. In an area from 0 to 100, left 90 with width 30 becomes 70;
    // with width 130 the min gives -30 and the max then 0.
    left = std::max(area.left, std::min(left, area.right - width));
    top = std::max(area.top, std::min(top, area.bottom - height));
    return Sized(left, top, width, height);
}

MRect Shrunk(const MRect& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

bool HasStoredPlaces(const MIniInfo& settings)
{
    return settings.WindowWidth > 0 && settings.WindowHeight > 0;
}

MRect FirstWindowRect(const MRect& workArea, int minWidth, int minHeight)
{
    const int areaWidth = workArea.right - workArea.left;
    const int areaHeight = workArea.bottom - workArea.top;
    // The minimum is applied first and the area last, so the area wins. An area 1000 wide gives
    // 800, or 900 with a minWidth of 900, or 1000 with a minWidth of 1200.
    const int width = std::min(areaWidth, std::max(minWidth, areaWidth * kFirstWindowPercent / 100));
    const int height = std::min(areaHeight, std::max(minHeight, areaHeight * kFirstWindowPercent / 100));
    return Sized(workArea.left + (areaWidth - width) / 2, workArea.top + (areaHeight - height) / 2, width, height);
}

MRect PlaceInFreeCorner(const MRect& free, int width, int height, bool bottom)
{
    const int left = free.right - kFreeMargin - width;
    const int top = bottom ? free.bottom - kFreeMargin - height : free.top + kFreeMargin;
    // The bounds here are those of free without the margin, so a window that is slightly too large
    // gives up the margin first: 95 wide in 0 to 100 starts at 0, not at -3.
    return KeptInside(free, left, top, width, height);
}

namespace {

// The places worth trying in area: a free place touches the area's edge or
// lies gap clear of a taken window on each axis. The highest first, then
// the leftmost (the rightmost with fromRight).
std::vector<MRect> Candidates(const MRect& area, const std::vector<MRect>& taken, int width, int height, int gap,
                              bool fromRight)
{
    std::vector<int> lefts = {area.left, area.right - width};
    std::vector<int> tops = {area.top, area.bottom - height};
    for (const MRect& t : taken) {
        // With a window taken from 100 to 200, gap 8 and width 50, the two lefts are 208 and 42,
        // each exactly gap away from it.
        lefts.push_back(t.right + gap);
        lefts.push_back(t.left - gap - width);
        tops.push_back(t.bottom + gap);
        tops.push_back(t.top - gap - height);
    }
    std::sort(tops.begin(), tops.end());
    std::sort(lefts.begin(), lefts.end());
    if (fromRight)
        std::reverse(lefts.begin(), lefts.end());
    std::vector<MRect> places;
    for (int top : tops)
        for (int left : lefts) {
            const MRect r = Sized(left, top, width, height);
            // Needed because places beside a taken window can reach past the area. When the window
            // is larger than the area nothing passes and the list stays empty.
            if (r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
                places.push_back(r);
        }
    return places;
}

long long Covered(const MRect& r, const std::vector<MRect>& taken, int gap)
{
    long long covered = 0;
    for (const MRect& t : taken) {
        // The taken window is grown by gap on each side, so a result of 0 means gap clear and not
        // just no overlap. With gap 8 and a taken left of 100, r may end at 92, while 95 counts as
        // 3 covered.
        const int w = std::min(r.right, t.right + gap) - std::max(r.left, t.left - gap);
        const int h = std::min(r.bottom, t.bottom + gap) - std::max(r.top, t.top - gap);
        if (w > 0 && h > 0)
            covered += (long long)w * h;
    }
    return covered;
}

} // namespace

std::optional<MRect> FirstFit(const MRect& area, const std::vector<MRect>& taken, int width, int height, int gap,
                              bool fromRight)
{
    for (const MRect& r : Candidates(area, taken, width, height, gap, fromRight))
        if (Covered(r, taken, gap) == 0)
            return r;
    return std::nullopt;
}

std::optional<MRect> LeastCovering(const MRect& area, const std::vector<MRect>& taken, int width, int height)
{
    std::optional<MRect> best;
    long long least = 0;
    for (const MRect& r : Candidates(area, taken, width, height, 0, false)) {
        const long long covered = Covered(r, taken, 0);
        // The strict comparison keeps the earlier candidate among equals, which is the higher one,
        // then the one further left.
        if (!best || covered < least) {
            best = r;
            least = covered;
        }
    }
    return best;
}

MRect PlaceFloating(const MRect& owner, const MRect& free, const MRect& workArea, const std::vector<MRect>& taken,
                    int width, int height, bool right)
{
    // The strip between the owner's side and the edge of the work area, from the owner's top down.
    // Passing !right as fromRight makes the search begin next to the owner on either side.
    const MRect beside = right ? MRect{owner.right, owner.top, workArea.right, workArea.bottom}
                               : MRect{workArea.left, owner.top, owner.left, workArea.bottom};
    if (const auto r = FirstFit(beside, taken, width, height, 0, !right))
        return *r;
    if (const auto r = FirstFit(Shrunk(free, kFreeMargin), taken, width, height, kFreeMargin, false))
        return *r;
    // Overlap is accepted now; this is empty only when the window does not fit into the shrunk
    // free area at all.
    if (const auto r = LeastCovering(Shrunk(free, kFreeMargin), taken, width, height))
        return *r;
    // For such a window the bounds widen from the free area to the whole work area.
    return KeptInside(workArea, free.left + kFreeMargin, free.top + kFreeMargin, width, height);
}
