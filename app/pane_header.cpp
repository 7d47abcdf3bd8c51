/*
 * Places 16-pixel icons at a pitch of 20, measured from the header's right end, so hits and cursor
 * returns use the same offsets.
 */
#include "app/pane_header.h"

int HeaderIconAt(int pane, int w, int x, int y)
{
    // Panes other than 0 lose the last 20 pixels, where rotate sits. At w = 200 zoom covers 140 to
    // 155, move 160 to 175 and rotate 180 to 195.
    if (y < 2 || y > 17 || x < w - 60 || x >= (pane == 0 ? w : w - 20))
        return kHeaderIconNone;
    if (x < w - 44)
        return kHeaderIconZoom;
    if (x >= w - 40 && x < w - 24)
        return kHeaderIconMove;
    if (x >= w - 20 && x < w - 4)
        return kHeaderIconRotate;
    return kHeaderIconNone;
}

int HeaderIconLeft(int actionCode, int w)
{
    if (actionCode == kHeaderIconRotate)
        return w - 20;
    if (actionCode == kHeaderIconMove)
        return w - 40;
    if (actionCode >= kHeaderIconZoom && actionCode <= 104)
        return w - 60;
    return -1;
}

int HeaderIconAction(int icon, int zoomIconAction)
{
    if (icon == kHeaderIconZoom)
        return zoomIconAction;
    if (icon == kHeaderIconMove || icon == kHeaderIconRotate)
        return icon;
    return 0;
}

bool HeaderCursorReturn(int actionCode, int cornerX, int cornerY, int* x, int* y)
{
    // Width 0 makes the result an offset from the right corner: rotate gives -20, so x ends at
    // cornerX - 12.
    const int left = HeaderIconLeft(actionCode, 0);
    if (actionCode < kHeaderIconRotate || actionCode > 104)
        return false;
    // 8 pixels into the icon, 10 below the header's top edge.
    *x = cornerX + left + 8;
    *y = cornerY + 10;
    return true;
}
