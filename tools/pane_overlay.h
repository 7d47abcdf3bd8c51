#pragma once
// What a tool draws straight onto the active pane in place of inverting
// pixels on its device context: rubber bands and preview lines over the
// rendered picture. Toggled marks come and go in pairs (the same mark twice
// removes it) and stay over the picture when the pane renders again, so an
// erase after a redraw leaves no stale band; plain lines last until the
// pane's next render.
#include <cstdint>

class MPaneOverlay {
public:
    virtual ~MPaneOverlay() = default;
    // A bar of pixels from (x, y), width by height, in pane pixels.
    virtual void ToggleBar(int x, int y, int width, int height) = 0;
    // A one-pixel line from (x0, y0) to (x1, y1), both ends included.
    virtual void ToggleLine(int x0, int y0, int x1, int y1) = 0;
    // color 0x00BBGGRR.
    virtual void DrawLine(int x0, int y0, int x1, int y1, uint32_t color) = 0;
};
