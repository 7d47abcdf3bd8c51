#pragma once
// Packing of float colours (r, g, b in 0..1) into 32-bit pixel words. The
// channels are not clamped: callers pass values within 0..1.
#include <cstdint>

// Red in the low byte, as GDI and the settings keep colours; bits 24-31 zero.
uint32_t ColorToRGB32(const float rgb[3]);
// ColorToRGB32 with an opaque alpha byte.
uint32_t ColorToRGBA32(const float rgb[3]);
// The inverse of ColorToRGB32: red from the low byte, each byte / 255.
void RGB32ToColor(uint32_t color, float rgb[3]);
// Blue in the low byte, opaque: the software rasterizer's drawing colour.
uint32_t ColorToBGRA32(const float rgb[3]);
