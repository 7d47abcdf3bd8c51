/*
 * Works out where a dragged list row would land, how fast the list scrolls during a drag, and
 * where a dock is split. HitTestDrop turns pointer and keys into a target, which IsDropValid then
 * checks against the rows.
 */
#include "app/list_drop.h"

#include <algorithm>

MListDrop HitTestDrop(const MListRows& rows, int x, int y, unsigned keys)
{
    MListDrop target;
    if (y < 0 || y >= rows.clientHeight || x < 0 || x >= rows.clientWidth)
        return target;
    x = std::clamp(x, 0, rows.clientWidth - 1);
    const bool ctrl = keys & kDropCtrl;
    const bool shift = keys & kDropShift;
    int row = rows.topRow + y / rows.itemHeight;
    if (row >= rows.count) {
        if (rows.count == 0)
            return target;
        // Below the last row the target is that row.
        target.row = rows.count - 1;
        target.between = !ctrl;
        return target;
    }
    const int top = (row - rows.topRow) * rows.itemHeight;
    const int bottom = top + rows.itemHeight;
    // Within about four pixels of an edge the drop goes between rows. The row is the place after
    // the dragged one has left: with row 1 selected, the top edge of row 4 gives 3, as does the
    // bottom edge of row 3.
    if (!ctrl && y <= top + 4) {
        target.row = row > rows.selected ? row - 1 : row;
        target.between = true;
    } else if (!ctrl && y >= bottom - 4) {
        target.row = row < rows.selected ? row + 1 : row;
        target.between = true;
    } else {
        target.row = row;
        target.between = shift && !ctrl;
    }
    return target;
}

int AutoScrollDelay(int y, int clientHeight, int itemHeight)
{
    // The delay shrinks as the pointer moves outwards: for rows of 20, y = 9 gives 299 and y = 0
    // gives 290, down to 50 at least. Zero means no scrolling.
    const int half = itemHeight / 2;
    int delay = 0;
    if (y < half)
        delay = 300 + y - half;
    else if (y > clientHeight - half)
        delay = 300 - (y - (clientHeight - half));
    else
        return 0;
    return std::max(delay, 50);
}

bool IsDropValid(const MListRows& rows, const MListDrop& target)
{
    return target.row >= 0 && target.row < rows.count && target.row != rows.selected;
}

int DockSplit(int dockHeight, float ratio)
{
    return int(float(dockHeight) * ratio);
}
