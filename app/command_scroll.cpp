/*
 * Scales the visible part of the content to the indicator: top -100, bottom 300, height 200 give
 * 50 to 150.
 */
#include "app/command_scroll.h"

MScrollThumb CommandScrollThumb(int top, int bottom, int height)
{
    MScrollThumb thumb;
    const int total = bottom - top;
    if (total <= 0)
        return thumb;
    thumb.empty = false;
    thumb.from = height * -top / total;
    thumb.to = height * (height - top) / total;
    return thumb;
}
