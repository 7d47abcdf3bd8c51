#pragma once
// MSLRenderingImage: the result of an offline render as four parallel
// per-pixel buffers, row-major from the top row down without padding: colour
// with alpha (blue, green, red, alpha floats, colour not premultiplied), the
// nearest surface's unit normal, its view-space depth and the toon-edge mask.
// Either all four buffers exist or none does.
#include <cstdint>

// The depth of a pixel that no surface covers.
constexpr float EmptyDepth = 1.0e30f;

class MSLRenderingImage {
public:
    // Bytes per pixel over the four buffers.
    static constexpr uint64_t kBytesPerPixel = 16 + 12 + 4 + 1;

    MSLRenderingImage() = default;
    MSLRenderingImage(const MSLRenderingImage&) = delete;
    MSLRenderingImage& operator=(const MSLRenderingImage&) = delete;
    virtual ~MSLRenderingImage();

    // Frees, then allocates four zero-filled buffers of width x height.
    // False, with the image empty, for a size that is not positive, more
    // bytes than the system has available, or a failed allocation.
    bool Allocate(int width, int height);
    void Free();

    int width = 0;
    int height = 0;
    // Floats per row: 4 x width and 3 x width.
    int rgbaStride = 0;
    int normalStride = 0;
    float* rgba = nullptr;
    float* normal = nullptr;
    float* depth = nullptr;
    uint8_t* mask = nullptr;
};
