#pragma once
// The pictures made from a rendering image: the preview of each channel tab
// and the bitmaps the render dialog saves. Float values become bytes rounded
// to the nearest (halves up) and clamped to 0..255; the toon mask darkens
// the colour towards black.
#include <cstdint>
#include <string>

class DibStream;
class MSLRenderingImage;

// Channel tabs of the render dialog.
enum MSLRenderChannel { kChannelRGB = 0, kChannelAlpha = 1, kChannelDepth = 2, kChannelNormal = 3 };

// background is a TColor (red in the lowest byte).
// The client-sized preview (black outside the image) of the image part
// starting at (sx, sy): 24 bits for RGB and normals, 8-bit grey for alpha and
// depth. Null when the bitmap cannot be made.
DibStream* MakeRenderPreview(const MSLRenderingImage& image, int channel, uint32_t background, int sx, int sy,
                             int clientWidth, int clientHeight);

// The bitmap to save for a file of extension (without the dot): the RGB tab
// gives 24 bits over the background for bmp, straight-alpha 32 bits for png
// and tga, colour premultiplied by alpha for the others; the alpha tab 8-bit
// grey. Null for the depth and normal tabs (nothing is saved) or when the
// bitmap cannot be made.
DibStream* MakeRenderSaveBitmap(const MSLRenderingImage& image, int channel, uint32_t background,
                                const std::wstring& extension);
