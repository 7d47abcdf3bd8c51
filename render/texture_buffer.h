#pragma once
// Texel buffers of texture maps for the hardware renderers: a colour image
// (32 bits) and an alpha image (8 bits) merged into w x h texels of four
// bytes, sized for the device and stretched by nearest neighbour.
#include <cstdint>

class DibStream;

// The smallest power of two from start up that is at least size, at most
// 4096; start itself when size is smaller.
int NextTextureSize(int size, int start);

// Texels R, G, B, A (RGBA) or B, G, R, A (BGRA), rows in image order; null,
// with w and h unset, when both images are missing or empty, or when memory
// is short (reported to the debug log). Free with HeapFreeBytes.
uint8_t* CreateRGBATextureBuffer(const DibStream* color, const DibStream* alpha, int& w, int& h, int maxSize,
                                 bool nonPowerOfTwo);
uint8_t* CreateBGRATextureBuffer(const DibStream* color, const DibStream* alpha, int& w, int& h, int maxSize,
                                 bool nonPowerOfTwo);
