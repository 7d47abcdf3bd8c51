#pragma once
// The 24 x 24 button glyphs of the primitive shapes, drawn by the program:
// 0..8 by type code, 9 the clay tool's pyramid.
#include <QPixmap>

QPixmap DrawPrimitiveGlyph(int index);
