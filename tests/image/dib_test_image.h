#pragma once
// Small pictures for the image tests, addressed from the top row whatever
// the storage order.
#include "image/dib_stream.h"

#include <array>
#include <cstdint>
#include <vector>

struct Bgr {
    uint8_t blue, green, red;
    bool operator==(const Bgr&) const = default;
};

inline Bgr Rgb(int red, int green, int blue)
{
    return Bgr{uint8_t(blue), uint8_t(green), uint8_t(red)};
}

inline void PutBgr(DibStream& image, int x, int y, Bgr colour)
{
    uint8_t* p = image.GetPixelPtr(x, y);
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
}

inline Bgr GetBgr(const DibStream& image, int x, int y)
{
    const uint8_t* p = image.GetPixelPtr(x, y);
    return Bgr{p[0], p[1], p[2]};
}

// A 24-bit (or 32-bit) picture of the rows given, top row first.
inline void MakePicture(DibStream& image, const std::vector<std::vector<Bgr>>& rows, int bitCount = 24,
                        bool topDown = false)
{
    const int height = int(rows.size());
    const int width = int(rows[0].size());
    image.Create(width, topDown ? -height : height, bitCount);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PutBgr(image, x, y, rows[y][x]);
            if (bitCount == 32)
                image.GetPixelPtr(x, y)[3] = 255;
        }
    }
}

// The colour index of pixel (x, y) of a 1-, 4- or 8-bit image.
inline int IndexAt(const DibStream& image, int x, int y)
{
    const uint8_t byte = *image.GetPixelPtr(x, y);
    switch (image.GetBitCount()) {
    case 1: return (byte >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? byte & 15 : byte >> 4;
    default: return byte;
    }
}

inline Bgr PaletteColour(const DibStream& image, int index)
{
    const RGBQUAD entry = image.GetColorTable()[index];
    return Bgr{entry.rgbBlue, entry.rgbGreen, entry.rgbRed};
}

// The bytes of the header block and of every row's pixels, to see that a
// failed call changed nothing.
inline std::vector<uint8_t> Snapshot(const DibStream& image)
{
    std::vector<uint8_t> bytes;
    if (!image.header)
        return bytes;
    const auto* header = reinterpret_cast<const uint8_t*>(image.header);
    bytes.assign(header, header + sizeof(BITMAPINFOHEADER) + 4 * size_t(image.GetColorCount()));
    const size_t rowBytes = (size_t(image.GetWidth()) * image.GetBitCount() + 7) / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
        bytes.insert(bytes.end(), image.GetRowPtr(y), image.GetRowPtr(y) + rowBytes);
    return bytes;
}
