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
