/*
 * Turns a DibStream into a QImage and paints it on a canvas. All three drawing functions first
 * convert the whole bitmap with DibStreamImage, so each call costs a full copy, and a null image
 * ends the call without drawing. The two stretching functions share DrawMirrored, which handles
 * negative sizes.
 */
#include "ui/gui/dib_draw.h"

#include <cstdlib>
#include <cstring>

#include <QPainter>

#include "image/dib_stream.h"
#include "ui/gui/canvas.h"

QImage DibStreamImage(DibStream& dib)
{
    if (!dib.GetInfo() || !dib.GetBits())
        return {};
    const int width = dib.GetWidth();
    const int height = dib.GetHeight();
    uint32_t* pixels = dib.ToBgra32();
    if (!pixels)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int stored = 0; stored < height; ++stored) {
        // Bottom-up bitmaps store the lowest row first: with height 3, stored row 0 goes to y = 2.
        const int y = dib.IsTopDown() ? stored : height - 1 - stored;
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memcpy(row, pixels + size_t(stored) * size_t(width), size_t(width) * 4);
        // Format_RGB32 expects the top byte to be 0xFF, so whatever the bitmap holds there is
        // overwritten.
        for (int x = 0; x < width; ++x)
            row[x] |= 0xFF000000u;
    }
    FreeDibBlock(pixels, kDibProcessHeap);
    return image;
}

void DrawDibStream(TCanvas& canvas, int x, int y, DibStream& dib)
{
    const QImage image = DibStreamImage(dib);
    if (!image.isNull())
        canvas.Draw(x, y, image);
}

namespace {

void DrawMirrored(TCanvas& canvas, QImage image, int x, int y, int width, int height)
{
    if (width == 0 || height == 0 || image.isNull())
        return;
    if (width < 0 || height < 0)
        image = image.mirrored(width < 0, height < 0);
    // A mirrored rectangle covers the |width| pixels that end at the origin.
    const int left = width < 0 ? x + width + 1 : x;
    // With y = 50 and height = -10 this gives 41, so rows 41 to 50 are covered.
    const int top = height < 0 ? y + height + 1 : y;
    QPainter& painter = canvas.Painter();
    // save and restore keep the changed render hint from reaching later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(left, top, std::abs(width), std::abs(height)), image);
    painter.restore();
}

} // namespace

void DrawDibStreamStretch(TCanvas& canvas, int x, int y, int width, int height, DibStream& dib)
{
    DrawMirrored(canvas, DibStreamImage(dib), x, y, width, height);
}

void DrawDibStreamRect(TCanvas& canvas, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                       int srcHeight, DibStream& dib)
{
    const QImage image = DibStreamImage(dib);
    if (image.isNull() || srcWidth <= 0 || srcHeight <= 0)
        return;
    const QRect source = QRect(srcX, srcY, srcWidth, srcHeight).intersected(image.rect());
    if (!source.isEmpty())
        DrawMirrored(canvas, image.copy(source), x, y, width, height);
}
