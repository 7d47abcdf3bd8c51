/*
 * Keeps a view pane's picture in a 32-bit image and copies rendered frames into it. Target gives
 * the renderer a static callback with this object as context, and Blit converts each frame pixel
 * by pixel. Image must have made a buffer of the pane's size beforehand, because Blit clips to the
 * existing one.
 */
#include "app/gui/pane_buffer.h"

#include <algorithm>

QImage& TPaneBuffer::Image(int width, int height)
{
    // A new image has undefined pixels until something is drawn. Negative sizes become 0.
    if (image.width() != width || image.height() != height)
        image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    return image;
}

ZrrBlitTarget TPaneBuffer::Target()
{
    return {&TPaneBuffer::Blit, this};
}

namespace {

QRgb FramePixel(const ZrrFrame& frame, const uint8_t* row, int x)
{
    switch (frame.bitsPerPixel) {
    case 32:
    case 24: {
        const uint8_t* p = row + x * (frame.bitsPerPixel / 8);
        return qRgb(p[2], p[1], p[0]);
    }
    case 16: {
        // 5-5-5, as a 16-bit device-independent bitmap without masks.
        const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
        // Stretches five bits to eight: 31 gives 255, and 16 gives 4080 / 31 = 131.
        return qRgb((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    case 8: {
        if (!frame.colorTable)
            return qRgb(0, 0, 0);
        const uint8_t* c = frame.colorTable + 4 * row[x];
        return qRgb(c[2], c[1], c[0]);
    }
    default:
        return qRgb(0, 0, 0);
    }
}

} // namespace

int32_t TPaneBuffer::Blit(void* context, const ZrrFrame* frame, int32_t x, int32_t y, int32_t width, int32_t height)
{
    QImage& target = static_cast<TPaneBuffer*>(context)->image;
    // A frame 100 wide placed at x 250 in an image 300 wide copies 50 columns.
    const int columns = std::min({width, frame->width, target.width() - x});
    const int rows = std::min({height, frame->height, target.height() - y});
    if (x < 0 || y < 0 || columns <= 0 || rows <= 0)
        return 0;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* source = frame->bits + static_cast<size_t>(r) * frame->stride;
        auto* dest = reinterpret_cast<QRgb*>(target.scanLine(y + r)) + x;
        for (int c = 0; c < columns; ++c)
            dest[c] = FramePixel(*frame, source, c);
    }
    return rows;
}
