#pragma once
// TMaxControlScrollBar drives one of a window's standard scroll bars (the
// horizontal or the vertical one) and keeps its own copy of the values while
// no window is attached or the bar is hidden. TWindowScrollBar is the window
// system's side: a standard scroll bar with the range, page and position
// rules of its scroll-info calls, shown by a QScrollBar.
#include <QScrollBar>

// Scroll-bar kinds.
enum : int { SB_HORZ = 0, SB_VERT = 1 };
// Scroll requests, the low word of a scroll message's wParam.
enum : unsigned {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};
// Parts of a scroll-info call.
enum : unsigned {
    SIF_RANGE = 0x1,
    SIF_PAGE = 0x2,
    SIF_POS = 0x4,
    SIF_DISABLENOSCROLL = 0x8,
    SIF_TRACKPOS = 0x10,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

struct TScrollInfo {
    int Min = 0;
    int Max = 0;
    unsigned Page = 0;
    int Pos = 0;
    int TrackPos = 0;
};

class TWindowScrollBar {
public:
    explicit TWindowScrollBar(QScrollBar& bar);

    // Takes the parts named by mask. The page is kept within the range and
    // the position within [Min, Max - Page + 1]. A bar with nothing to
    // scroll is disabled.
    void SetScrollInfo(unsigned mask, const TScrollInfo& info);
    // Pos is the bar's position, TrackPos where the thumb is being dragged.
    TScrollInfo GetScrollInfo() const;

    QScrollBar& Bar() { return bar; }

private:
    QScrollBar& bar;
    int min = 0;
    int max = 0;
    unsigned page = 0;
};

// A window with standard scroll bars.
class TScrollBarWindow {
public:
    virtual ~TScrollBarWindow() = default;
    virtual TWindowScrollBar& WindowScrollBar(int kind) = 0;
    virtual void ShowScrollBar(int kind, bool show) = 0;
};

class TMaxControlScrollBar {
public:
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    // Read from the window's bar while one is attached and shown.
    int GetMin();
    int GetMax();
    unsigned GetPage();
    int GetPosition();
    void SetMin(int value);
    void SetMax(int value);
    void SetPage(unsigned value);
    void SetPosition(int value);
    // Read by the paint panel: repaint at once after each scroll message.
    bool GetTracking() const { return FTracking; }
    void SetTracking(bool value) { FTracking = value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);

    void SetWindow(TScrollBarWindow* window, int kind);
    // Pushes every value to the window's bar when shown, and shows or hides it.
    void SetScrollInfo();
    // Answers one scroll message of the bar; lParam is not used.
    void UpdateScrollInfo(long lParam, unsigned wParam);

private:
    void Push(unsigned part);
    TWindowScrollBar* Bar() const;

    int FIncrement = 8;
    int FMin = 0;
    int FMax = 100;
    unsigned FPage = 0;
    int FPosition = 0;
    bool FTracking = true;
    bool FVisible = false;
    TScrollBarWindow* window = nullptr;
    int kind = SB_HORZ;
};
