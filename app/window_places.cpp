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

bool Overlap(const MRect& a, const MRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// left and top moved so that the window lies in the area, its top-left
// corner winning when it is larger.
MRect KeptInside(const MRect& area, int left, int top, int width, int height)
{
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
    const int width = std::min(areaWidth, std::max(minWidth, areaWidth * kFirstWindowPercent / 100));
    const int height = std::min(areaHeight, std::max(minHeight, areaHeight * kFirstWindowPercent / 100));
    return Sized(workArea.left + (areaWidth - width) / 2, workArea.top + (areaHeight - height) / 2, width, height);
}

MRect PlaceInFreeCorner(const MRect& free, int width, int height, bool bottom)
{
    const int left = free.right - kFreeMargin - width;
    const int top = bottom ? free.bottom - kFreeMargin - height : free.top + kFreeMargin;
    return KeptInside(free, left, top, width, height);
}

std::optional<MRect> FirstFit(const MRect& area, const std::vector<MRect>& taken, int width, int height, int gap,
                              bool fromRight)
{
    // A free place touches the area's edge or lies gap clear of a taken
    // window on each axis, so those lines are the only ones to try.
    std::vector<int> lefts = {area.left, area.right - width};
    std::vector<int> tops = {area.top};
    for (const MRect& t : taken) {
        lefts.push_back(t.right + gap);
        lefts.push_back(t.left - gap - width);
        tops.push_back(t.bottom + gap);
    }
    std::sort(tops.begin(), tops.end());
    std::sort(lefts.begin(), lefts.end());
    if (fromRight)
        std::reverse(lefts.begin(), lefts.end());
    for (int top : tops)
        for (int left : lefts) {
            const MRect r = Sized(left, top, width, height);
            if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom)
                continue;
            const auto clear = [&](const MRect& t) {
                return !Overlap(r, {t.left - gap, t.top - gap, t.right + gap, t.bottom + gap});
            };
            if (std::all_of(taken.begin(), taken.end(), clear))
                return r;
        }
    return std::nullopt;
}

MRect PlaceFloating(const MRect& owner, const MRect& free, const MRect& workArea, const std::vector<MRect>& taken,
                    int width, int height, bool right)
{
    const MRect beside = right ? MRect{owner.right, owner.top, workArea.right, workArea.bottom}
                               : MRect{workArea.left, owner.top, owner.left, workArea.bottom};
    if (const auto r = FirstFit(beside, taken, width, height, 0, !right))
        return *r;
    if (const auto r = FirstFit(Shrunk(free, kFreeMargin), taken, width, height, kFreeMargin, false))
        return *r;
    return KeptInside(workArea, free.left + kFreeMargin, free.top + kFreeMargin, width, height);
}
