#pragma once
// The back buffer of a view pane drawn by the GDI lines or the software
// renderer: a draw renders into the image, and the client panel shows it.
#include <cstdint>

#include <QImage>

#include "rasterizer/zrrend.h"

class TPaneBuffer {
public:
    // The image at the pane's size, kept when the size is the same.
    QImage& Image(int width, int height);
    const QImage& Image() const { return image; }
    // The software renderer's target, copying each frame into the image.
    ZrrBlitTarget Target();

    // Set by a draw outside a paint event; the next paint only shows.
    bool fresh = false;

private:
    static int32_t Blit(void* context, const ZrrFrame* frame, int32_t x, int32_t y, int32_t width, int32_t height);

    QImage image;
};
