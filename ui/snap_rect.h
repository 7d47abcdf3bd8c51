#pragma once
// Edge snapping of the tool windows that lie inside the main window: while
// one is dragged, an edge within 2 pixels of the parent's client edge or of
// a sibling tool window's facing edge jumps onto it, and the window is kept
// from leaving the client area at the left and top.
#include <vector>

struct MSnapRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const MSnapRect&) const = default;
};

// Where a window moves: the parent's client size and its other visible tool
// windows, in the order the program made them, all in client coordinates.
struct MSnapSite {
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<MSnapRect> siblings;
};

// The rectangle the window moves to instead of moving (client coordinates).
// Without a site (a top-level window) it moves freely. The parent's sides
// are tried first, so they win ties.
MSnapRect SnapMovingRect(const MSnapRect& moving, const MSnapSite* site);
