#pragma once
// Where the main window and its tool windows open while the settings hold no
// places for them (the first start): the main window at a size made for the
// screen, the tool windows where they cover no control of it and no other
// tool window. Places stored at a close always win over these.
#include <optional>
#include <vector>

#include "app/window_settings.h"

class MIniInfo;

// Whether the settings hold the places of an earlier run: every close stores
// the main window's rectangle together with the tool windows' places.
bool HasStoredPlaces(const MIniInfo& settings);

// The main window: 80 % of the work area each way, at least minWidth x
// minHeight but never more than the work area, centred in it.
MRect FirstWindowRect(const MRect& workArea, int minWidth, int minHeight);

// A tool window inside the main window, in a right-hand corner of free (the
// part of the client area that no control covers), a margin in from its
// edges: the top corner, or the bottom one with bottom. A window larger than
// free keeps its top-left corner in free.
MRect PlaceInFreeCorner(const MRect& free, int width, int height, bool bottom);

// The first place in area for a window of width x height that overlaps none
// of taken, gap pixels clear of them: the highest, then the leftmost (the
// rightmost with fromRight). None when nothing fits.
std::optional<MRect> FirstFit(const MRect& area, const std::vector<MRect>& taken, int width, int height, int gap,
                              bool fromRight);

// The place in area for a window of width x height that covers the least
// of taken, the highest and leftmost of equals. None when the window is
// larger than area.
std::optional<MRect> LeastCovering(const MRect& area, const std::vector<MRect>& taken, int width, int height);

// A floating window of the main window (owner, its frame) that has no place
// yet, clear of taken (the tool windows placed already): beside owner on its
// free side (the right with right) where the work area has room, else in
// free (the part of owner no control covers, on the screen), else where it
// covers the least of taken in free, else at free's top-left corner; always
// within the work area.
MRect PlaceFloating(const MRect& owner, const MRect& free, const MRect& workArea, const std::vector<MRect>& taken,
                    int width, int height, bool right);
