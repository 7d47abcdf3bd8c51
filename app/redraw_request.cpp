/*
 * Turns kinds 2 to 5 into single bits by a shift: kind 4 gives 1 << 2, pane 2.
 */
#include "app/redraw_request.h"

int PaneBitsOfRedrawKind(int kind)
{
    switch (kind) {
    case 0:
        return 15;
    case 1:
        return 0;
    case 2:
    case 3:
    case 4:
    case 5:
        return 1 << (kind - 2);
    default:
        return -1;
    }
}
