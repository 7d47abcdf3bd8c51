#pragma once
// The scroll indicator beside the command panel: the thumb's span for the
// part of the command groups that is in view.

struct MScrollThumb {
    bool empty = true;
    // Thumb from y = from up to y = to (exclusive).
    int from = 0;
    int to = 0;
};

// top <= 0 and bottom >= the panel's height: the scrollable area of the
// panel's content relative to the panel; height the indicator's height.
MScrollThumb CommandScrollThumb(int top, int bottom, int height);
