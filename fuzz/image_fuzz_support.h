#pragma once
// What the image file fuzz targets share: the input as a stream, the
// picture as colours, and a round trip through a writer and its reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/dib_stream.h"

// The input as a read-only stream; never null.
inline FILE* OpenInput(const uint8_t* data, size_t size)
{
    static uint8_t empty[1];
    FILE* file = fmemopen(size ? const_cast<uint8_t*>(data) : empty, size, "rb");
    if (!file)
        std::abort();
    return file;
}

inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every pixel as blue, green, red, alpha, top row first; an index past the
// image's table reads black, as the library's conversions read it.
inline std::vector<uint8_t> PixelColours(DibStream& image)
{
    std::vector<uint8_t> out;
    const int depth = image.GetBitCount();
    uint8_t* wide = depth == 16 ? image.ToBgr24() : nullptr;
    if (depth == 16)
        Check(wide != nullptr);
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint8_t* p = image.GetPixelPtr(x, y);
            uint8_t c[4] = {0, 0, 0, 255};
            if (depth <= 8) {
                const int index = depth == 1   ? (*p >> (7 - (x & 7))) & 1
                                  : depth == 4 ? ((x & 1) ? *p & 15 : *p >> 4)
                                               : *p;
                if (index < image.GetColorCount()) {
                    const RGBQUAD e = image.GetColorTable()[index];
                    c[0] = e.rgbBlue, c[1] = e.rgbGreen, c[2] = e.rgbRed;
                }
            } else if (depth == 16) {
                const int row = image.IsTopDown() ? y : image.GetHeight() - 1 - y;
                const uint8_t* q = wide + (size_t(row) * size_t(image.GetWidth()) + size_t(x)) * 3;
                c[0] = q[0], c[1] = q[1], c[2] = q[2];
            } else {
                c[0] = p[0], c[1] = p[1], c[2] = p[2];
                if (depth == 32)
                    c[3] = p[3];
            }
            out.insert(out.end(), c, c + 4);
        }
    }
    if (wide)
        FreeDibBlock(wide, kDibProcessHeap);
    return out;
}

// Only pictures this small are written back, to keep each run short.
constexpr int64_t kRoundTripPixels = 1 << 20;

// Writes the picture with write into memory and reads it back with read:
// both must succeed and give the same colours.
template <typename Write, typename Read>
void CheckRoundTrip(DibStream& image, Write write, Read read)
{
    if (int64_t(image.GetWidth()) * image.GetHeight() > kRoundTripPixels)
        return;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    Check(out != nullptr);
    Check(write(out, image));
    Check(std::fclose(out) == 0);
    FILE* in = OpenInput(reinterpret_cast<uint8_t*>(buffer), size);
    DibStream back;
    Check(read(in, back));
    std::fclose(in);
    std::free(buffer);
    Check(back.GetWidth() == image.GetWidth() && back.GetHeight() == image.GetHeight());
    Check(PixelColours(back) == PixelColours(image));
}
