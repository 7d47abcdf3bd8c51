#pragma once
// A DibStream on the screen: its pixels as an opaque Qt image in picture
// order (the fourth byte of 32-bit pixels is not drawn, as a device-
// independent bitmap draws on a window).
#include <QImage>

class DibStream;
class TCanvas;

// A null image when the bitmap is empty or its depth cannot be read.
QImage DibStreamImage(DibStream& dib);
// Draws the bitmap with its top-left corner at x, y.
void DrawDibStream(TCanvas& canvas, int x, int y, DibStream& dib);
// The whole bitmap into the rectangle from (x, y) by width and height, as
// StretchDIBits draws: nearest pixels, and a negative width or height runs
// back from the origin, mirroring the picture.
void DrawDibStreamStretch(TCanvas& canvas, int x, int y, int width, int height, DibStream& dib);
// The source rectangle (srcY counted from the top of the picture) into the
// destination rectangle, mirrored the same way.
void DrawDibStreamRect(TCanvas& canvas, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                       int srcHeight, DibStream& dib);
