/*
 * Keeps one program-wide factory pointer and makes label bitmaps through it on request.
 */
#include "image/text_bitmap.h"

namespace {
MTextBitmapFactory gFactory = nullptr;
}

void SetTextBitmapFactory(MTextBitmapFactory factory)
{
    gFactory = factory;
}

std::unique_ptr<MTextBitmap> CreateTextBitmap()
{
    return gFactory ? gFactory() : nullptr;
}
