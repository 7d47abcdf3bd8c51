/*
 * Keeps scroll values with Windows-style range and page rules in step with a QScrollBar. Setters
 * of TMaxControlScrollBar store a value and push that part to the attached window's bar; its
 * getters read the bar back while it is shown. UpdateScrollInfo turns a user's request into a new
 * position, which the bar then limits.
 */
#include "ui/gui/scroll_bar_wrapper.h"

#include <algorithm>
#include <cstdint>

TWindowScrollBar::TWindowScrollBar(QScrollBar& bar_) : bar(bar_)
{
    // A new QScrollBar has a range and page step of its own, so both are set to match the zero
    // fields here.
    bar.setRange(0, 0);
    bar.setPageStep(0);
}

void TWindowScrollBar::SetScrollInfo(unsigned mask, const TScrollInfo& info)
{
    if (mask & SIF_RANGE) {
        min = info.Min;
        max = info.Max;
    }
    if (mask & SIF_PAGE)
        page = info.Page;
    // The span counts both ends, so 0 to 100 holds 101 positions and a page of 200 is cut to 101.
    // A page of 10 puts the last position at 91, showing 91 to 100; a page of 101 leaves only
    // position 0 and disables the bar. The sums use 64 bits because a full int range would
    // overflow.
    const int64_t span = std::max<int64_t>(0, int64_t{max} - min + 1);
    page = static_cast<unsigned>(std::min<int64_t>(page, span));
    // The last position is the one whose page shows the end of the range.
    const int64_t last = std::max<int64_t>(min, int64_t{max} - std::max<int64_t>(int64_t{page} - 1, 0));
    bar.setRange(min, static_cast<int>(last));
    bar.setPageStep(static_cast<int>(std::min<unsigned>(page, INT32_MAX)));
    // Set after the range, because QScrollBar limits a value to the range it has at that moment.
    if (mask & SIF_POS)
        bar.setValue(info.Pos);
    bar.setEnabled(last > min);
}

TScrollInfo TWindowScrollBar::GetScrollInfo() const
{
    // While Qt delivers actionTriggered it has already moved the slider position but not the
    // value, so Pos is still the position before the action.
    return {min, max, page, bar.value(), bar.sliderPosition()};
}

TWindowScrollBar* TMaxControlScrollBar::Bar() const
{
    return window ? &window->WindowScrollBar(kind) : nullptr;
}

int TMaxControlScrollBar::GetMin()
{
    if (FVisible && window)
        FMin = Bar()->GetScrollInfo().Min;
    return FMin;
}

int TMaxControlScrollBar::GetMax()
{
    if (FVisible && window)
        FMax = Bar()->GetScrollInfo().Max;
    return FMax;
}

unsigned TMaxControlScrollBar::GetPage()
{
    if (FVisible && window)
        FPage = Bar()->GetScrollInfo().Page;
    return FPage;
}

int TMaxControlScrollBar::GetPosition()
{
    // The bar may have limited the value: after SetPosition(500) on a shown bar with range 0 to
    // 100 and page 10, this returns 91. The field takes over the result.
    if (FVisible && window)
        FPosition = Bar()->GetScrollInfo().Pos;
    return FPosition;
}

void TMaxControlScrollBar::SetMin(int value)
{
    FMin = value;
    Push(SIF_RANGE);
}

void TMaxControlScrollBar::SetMax(int value)
{
    FMax = value;
    Push(SIF_RANGE);
}

void TMaxControlScrollBar::SetPage(unsigned value)
{
    FPage = value;
    Push(SIF_PAGE);
}

void TMaxControlScrollBar::SetPosition(int value)
{
    FPosition = value;
    Push(SIF_POS);
}

void TMaxControlScrollBar::Push(unsigned part)
{
    // The mask matters, since FPosition can lag behind the bar after the user scrolls; a range or
    // page change must not send it along.
    if (TWindowScrollBar* bar = Bar())
        bar->SetScrollInfo(part | (FVisible ? SIF_DISABLENOSCROLL : 0u), {FMin, FMax, FPage, FPosition, 0});
}

void TMaxControlScrollBar::SetVisible(bool value)
{
    FVisible = value;
    SetScrollInfo();
}

void TMaxControlScrollBar::SetWindow(TScrollBarWindow* window_, int kind_)
{
    window = window_;
    kind = kind_;
    SetScrollInfo();
}

void TMaxControlScrollBar::SetScrollInfo()
{
    if (!window)
        return;
    // Values go in before the bar is shown, so it appears with the right range and thumb.
    if (FVisible)
        Push(SIF_RANGE | SIF_PAGE | SIF_POS);
    window->ShowScrollBar(kind, FVisible);
}

void TMaxControlScrollBar::UpdateScrollInfo(long, unsigned wParam)
{
    TWindowScrollBar* bar = Bar();
    if (!bar)
        return;
    const TScrollInfo info = bar->GetScrollInfo();
    const int64_t step = info.Page;
    int64_t position = info.Pos;
    // Steps start from the position before the action. From 30, a page of 10 moves down to 40;
    // with no page the increment is used, so the default of 8 gives 38. The 64-bit position cannot
    // overflow on the way.
    switch (wParam & 0xFFFF) {
    case SB_LINEUP: position -= FIncrement; break;
    case SB_LINEDOWN: position += FIncrement; break;
    case SB_PAGEUP: position -= step != 0 ? step : FIncrement; break;
    case SB_PAGEDOWN: position += step != 0 ? step : FIncrement; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = info.TrackPos; break;
    default: break;
    }
    // The bar keeps the position inside its range.
    position = std::clamp<int64_t>(position, INT32_MIN, INT32_MAX);
    // Only the position is named in the mask, so the zeros for range and page are ignored. Setting
    // the value also moves Qt's slider position, which replaces the step Qt had chosen itself.
    bar->SetScrollInfo(SIF_POS | SIF_DISABLENOSCROLL, {0, 0, 0, static_cast<int>(position), 0});
}
