#pragma once
// Small images for the effect filter tests. A pixel is one number: the
// palette index (1, 4, 8 bits, with a grey palette), the 5-5-5 word (16
// bits) or blue | green << 8 | red << 16 | fourth byte << 24 (24, 32 bits);
// pixels are given and read top row first whatever the storage order.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "image/dib_stream.h"
#include "image/image_file_io.h"

inline uint32_t PixelOf(const DibStream& image, int x, int y)
{
    const uint8_t* p = image.GetPixelPtr(x, y);
    switch (image.GetBitCount()) {
    case 1: return (*p >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? *p & 15 : *p >> 4;
    case 8: return *p;
    case 16: return uint32_t(p[0] | p[1] << 8);
    case 24: return uint32_t(p[0] | p[1] << 8 | p[2] << 16);
    default: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

inline void SetPixel(DibStream& image, int x, int y, uint32_t value)
{
    uint8_t* p = image.GetPixelPtr(x, y);
    switch (image.GetBitCount()) {
    case 1: {
        const int shift = 7 - (x & 7);
        *p = uint8_t((*p & ~(1 << shift)) | (value & 1) << shift);
        break;
    }
    case 4:
        *p = uint8_t((x & 1) ? (*p & 0xF0) | (value & 15) : (*p & 0x0F) | (value & 15) << 4);
        break;
    case 8: *p = uint8_t(value); break;
    default:
        for (int k = 0; k < image.GetBitCount() / 8; ++k)
            p[k] = uint8_t(value >> (8 * k));
        break;
    }
}

inline DibReference MakeImage(int depth, int width, int height, const std::function<uint32_t(int, int)>& value,
                              bool topDown = false)
{
    DibReference image(new DibStream);
    if (!image->Create(width, topDown ? -height : height, depth))
        return image;
    std::memset(image->GetBits(), 0, image->GetImageSize());
    if (depth <= 8)
        image->SetGrayPalette();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*image, x, y, value(x, y));
    return image;
}

inline std::vector<uint32_t> Pixels(const DibStream& image)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            out.push_back(PixelOf(image, x, y));
    return out;
}

// A pixel of the depth from a hash of its place and a seed, every bit in
// use (bit 15 of 16-bit words clear).
inline uint32_t NoisePixel(int depth, int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    switch (depth) {
    case 1: return h & 1;
    case 4: return h & 15;
    case 8: return h & 255;
    case 16: return h & 0x7FFF;
    case 24: return h & 0xFFFFFF;
    default: return h;
    }
}

inline DibReference MakeNoiseImage(int depth, int width, int height, uint32_t seed = 1, bool topDown = false)
{
    return MakeImage(depth, width, height, [&](int x, int y) { return NoisePixel(depth, x, y, seed); }, topDown);
}
