#pragma once
// Drawing a DibStream on a canvas, as StretchDIBits draws a device-
// independent bitmap: nearest pixels, and a negative width or height
// mirrors the picture.
#include <QImage>

class DibStream;
class TCanvas;

// The picture as an image, top row first: 1 bit Mono, 4 and 8 bits
// Indexed8 with the colour table, 16 RGB555, 24 BGR888, 32 RGB32. A null
// image for a bitmap without pixels.
QImage DibStreamToQImage(const DibStream& dib);

// The whole picture 1:1 with its top-left corner at (x, y).
void DibStreamDraw(const DibStream& dib, TCanvas& canvas, int x, int y);
// The whole picture into the rectangle from (x, y) by width and height.
void DibStreamDrawStretch(const DibStream& dib, TCanvas& canvas, int x, int y, int width, int height);
// The source rectangle (srcY from the top of the picture) into the
// destination rectangle.
void DibStreamDrawRect(const DibStream& dib, TCanvas& canvas, int x, int y, int width, int height, int srcX,
                       int srcY, int srcWidth, int srcHeight);
