#pragma once
// The redraw requests of the main window: kind 0 all four panes, 1 the
// active pane, 2 to 5 pane 0 to 3.

// The pane bits to draw (1, 2, 4, 8 for panes 0 to 3; 0 the active pane),
// or -1 for a kind that draws nothing.
int PaneBitsOfRedrawKind(int kind);
