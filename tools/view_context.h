#pragma once
// ViewContext: the main window's view of the active pane as the tools and
// menu operations see it: the window, the pane's drawing surface, the pane
// sizes, the pointer positions of the drag in progress and the elements the
// last press picked. Every tool holds a copy, exchanged around each call, so
// what a tool writes here (the picks) reaches its next call.
#include "model/select_records.h"

class MPaneOverlay;

// Client pixels of a pane, y downwards.
struct MPixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MPixelPoint&) const = default;
};

class ViewContext {
public:
    struct PaneSize {
        bool visible = false;
        int width = 0;
        int height = 0;
    };

    // The main window (opaque).
    void* window = nullptr;
    // Drawing surface of the active pane; null while none is active.
    MPaneOverlay* dc = nullptr;
    // The active pane draws through OpenGL or Direct3D.
    bool hardwareRenderer = false;
    PaneSize panes[4];
    // 0 none, 1 left, 2 right, 4 middle; 8 added while the press runs a view
    // operation. Still 0 in the call that reports the press itself.
    int buttonState = 0;
    MPixelPoint prevPoint;
    MPixelPoint pressPoint;
    MPixelPoint curPoint;
    // -1 where nothing was picked.
    MSelectVertex pickVertex{-1, -1};
    MSelectLine pickEdge{-1, -1, -1};
    MSelectFace pickFace{-1, -1};
};
