#pragma once
// The four effects computed by the paint code itself: brightness, the
// negative, mirroring and the fractal cloud. Each changes the image in place
// and returns false, image unchanged, for a depth or shape it does not take.
#include <cstdint>

class DibStream;

// factor > 1 moves each byte towards 255 by (1 - 1 / factor) of the way,
// factor < 1 scales it; 1 changes nothing. 8-bit images change every byte
// of their bits, the others go through the library's brightness.
bool BrightenImage(DibStream* image, float factor);
// Rows reversed (mirrorX: 8, 16, 24 and 32 bits) and the row order turned
// round (mirrorY: any depth).
bool MirrorImage(DibStream* image, bool mirrorX, bool mirrorY);
// A square n x n cloud of bytes, 0..255, by diamond-square with wrap-round
// from the seed; the first cell is strength x 255. A side that is not a
// power of two takes the top-left of the cloud at the next power of two.
void MakeFractalCloud(int n, float strength, uint32_t seed, uint8_t* cloud);
// The cloud blended over a square 8, 24 or 32-bit image in the colour
// (0x00BBGGRR); alpha untouched.
bool FractalCloud(DibStream* image, float strength, uint32_t color, uint32_t seed);
