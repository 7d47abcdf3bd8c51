#pragma once
// MBackImage: a reference picture behind the model in one view pane, placed
// as a rectangle in the pane's plane coordinates. Its scene owns it; copies
// of a scene share the bitmap by reference instead of copying the pixels.
#include <string>

#include "foundation/bounding_box.h"

class DibStream;

class MBackImage {
public:
    MBackImage() = default;
    MBackImage(const MBackImage&) = delete;
    MBackImage& operator=(const MBackImage&) = delete;
    // Drops its bitmap reference.
    ~MBackImage();

    // Reads the picture as 24-bit top-down pixels and centres it on the plane
    // origin at one unit per pixel. On failure the image is left without a
    // bitmap; the file name, size and placement keep their values.
    bool Load(const std::wstring& path);
    // The same bitmap (one more reference), file name, size and placement.
    MBackImage* Clone() const;

    // Null before a successful load.
    DibStream* bitmap = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    // Minimum x, minimum y, maximum x, maximum y in the plane.
    MBoundingBox2 placement{0.0f, 0.0f, 0.0f, 0.0f};
    // Held whole, whatever its length.
    std::wstring imageFile;
};
