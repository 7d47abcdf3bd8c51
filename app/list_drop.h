#pragma once
// The arithmetic of the list panels' row drag: where a drop lands, how fast
// the list scrolls while the pointer rests at an edge, and how the dock
// splits its height between the object and the material panel.

// Bits of the keys sampled during a row drag.
enum : unsigned { kDropShift = 1, kDropCtrl = 4 };

// Row geometry of a list with fixed-height rows.
struct MListRows {
    int count = 0;
    int topRow = 0;
    int itemHeight = 20;
    int clientWidth = 0;
    int clientHeight = 0;
    // The selected row (the one being dragged).
    int selected = -1;
};

struct MListDrop {
    // -1: no target.
    int row = -1;
    bool between = false;
};

// The drop target of the point (x, y) in list client coordinates: the
// upper or lower 4 pixels of a row drop between rows (on the side away from
// the dragged row, so the row is the final place), the middle or Ctrl onto
// it, Shift between; below the last row between after it, or onto it with
// Ctrl. Outside the client area nothing.
MListDrop HitTestDrop(const MListRows& rows, int x, int y, unsigned keys);

// The milliseconds between two one-line scrolls with the pointer at client
// y; 0 when y lies in no edge zone (half a row at the top and the bottom).
// Never less than 50.
int AutoScrollDelay(int y, int clientHeight, int itemHeight);

// Whether the marker may be drawn and a drop made: a target row that is not
// the dragged one.
bool IsDropValid(const MListRows& rows, const MListDrop& target);

// The object panel's share of the dock's height with both docked.
int DockSplit(int dockHeight, float ratio = 0.5f);
