#pragma once
// The view icons at the right end of a pane header: where they sit, which
// one a point hits, and where the parked cursor comes back after a drag.

inline constexpr int kHeaderIconNone = -1;
inline constexpr int kHeaderIconRotate = 100;
inline constexpr int kHeaderIconMove = 101;
inline constexpr int kHeaderIconZoom = 102;

// The icon under (x, y) of a frame w wide: kHeaderIconZoom, Move, Rotate
// (pane 0 only) or kHeaderIconNone, also in the gaps between them.
int HeaderIconAt(int pane, int w, int x, int y);

// The left edge of the icon that an action code drags: rotate 100, move 101,
// zoom 102 to 104; -1 for any other code.
int HeaderIconLeft(int actionCode, int w);

// The action a press on an icon starts; 0 for none. The zoom icon takes
// zoomIconAction ([Mouse] ZoomIconAction).
int HeaderIconAction(int icon, int zoomIconAction);

// The cursor's return point after a drag, from the screen position of the
// frame's top-right corner; false for a code no icon drags.
bool HeaderCursorReturn(int actionCode, int cornerX, int cornerY, int* x, int* y);
