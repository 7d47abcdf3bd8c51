/*
 * Draws DibStream pictures on a TCanvas by way of a QImage. Each draw call converts the bitmap
 * anew, cuts out a source rectangle if one is asked for, and ends in DrawMirrored, which deals
 * with negative sizes and paints through the canvas's QPainter. A bitmap that cannot be converted
 * becomes a null QImage, and that draws nothing. No state is kept between calls.
 */
#include "image/gui/dib_stream_draw.h"

#include <QPainter>

#include "image/dib_stream.h"
#include "ui/gui/canvas.h"

QImage DibStreamToQImage(const DibStream& dib)
{
    if (!dib.header || !dib.HasBits() || dib.GetWidth() <= 0 || dib.GetHeight() <= 0)
        return {};
    QImage::Format format;
    switch (dib.GetBitCount()) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 4:
    case 8:
        format = QImage::Format_Indexed8;
        break;
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {};
    }
    const int width = dib.GetWidth();
    const int height = dib.GetHeight();
    QImage image(width, height, format);
    if (image.isNull())
        return {};
    const int stride = dib.GetStride();
    for (int y = 0; y < height; ++y) {
        // A bottom-up bitmap stores its last row first: with a height of 3, output row 0 reads
        // stored row 2.
        const int row = dib.IsTopDown() ? y : height - 1 - y;
        const uint8_t* source = dib.GetBits() + static_cast<size_t>(row) * stride;
        uchar* out = image.scanLine(y);
        // QImage has no 4-bit format, so each half byte is widened to a byte of its own, high half
        // first: 0xA3 gives index 10 for x = 0 and 3 for x = 1.
        if (dib.GetBitCount() == 4) {
            for (int x = 0; x < width; ++x)
                out[x] = (x & 1) ? (source[x / 2] & 0x0F) : (source[x / 2] >> 4);
        } else {
            // The shorter of the two row lengths limits the copy, as the padding of DIB and QImage
            // rows need not agree.
            std::memcpy(out, source, std::min<size_t>(size_t(stride), size_t(image.bytesPerLine())));
        }
    }
    if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) {
        const int count = dib.GetColorCount();
        const RGBQUAD* table = dib.GetColorTable();
        QList<QRgb> colors;
        // A 4-bit picture gets 256 entries too, because its pixels are Indexed8 bytes by now.
        // Entries the bitmap has no colour for become (i, i, i).
        const int entries = dib.GetBitCount() == 1 ? 2 : 256;
        for (int i = 0; i < entries; ++i)
            colors.append(i < count && table ? qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue)
                                              : qRgb(i, i, i));
        image.setColorTable(colors);
    }
    return image;
}

namespace {

// Negative sizes run from the given edge backwards, mirroring the picture.
void DrawMirrored(TCanvas& canvas, QImage image, int x, int y, int width, int height)
{
    if (width == 0 || height == 0 || image.isNull())
        return;
    if (width < 0 || height < 0)
        image = image.mirrored(width < 0, height < 0);
    // StretchDIBits takes the rectangle from the origin over |width|
    // pixels; a mirrored one ends at the origin.
    const int left = width < 0 ? x + width + 1 : x;
    // With y = 10 and height = -4 the top is 7, so rows 7 to 10 are painted and the last one is y
    // itself.
    const int top = height < 0 ? y + height + 1 : y;
    QPainter& painter = canvas.Painter();
    // The painter is the canvas's own, so the changed render hint must not last beyond this
    // picture.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(left, top, std::abs(width), std::abs(height)), image);
    painter.restore();
}

} // namespace

void DibStreamDraw(const DibStream& dib, TCanvas& canvas, int x, int y)
{
    if (dib.header)
        DibStreamDrawStretch(dib, canvas, x, y, dib.GetWidth(), dib.GetHeight());
}

void DibStreamDrawStretch(const DibStream& dib, TCanvas& canvas, int x, int y, int width, int height)
{
    DrawMirrored(canvas, DibStreamToQImage(dib), x, y, width, height);
}

void DibStreamDrawRect(const DibStream& dib, TCanvas& canvas, int x, int y, int width, int height, int srcX,
                       int srcY, int srcWidth, int srcHeight)
{
    const QImage image = DibStreamToQImage(dib);
    if (image.isNull() || srcWidth <= 0 || srcHeight <= 0)
        return;
    // QImage::copy would fill any area outside the picture with blank pixels. For a picture 10
    // wide, srcX = 6 and srcWidth = 8 leave columns 6 to 9.
    const QRect source = QRect(srcX, srcY, srcWidth, srcHeight).intersected(image.rect());
    if (source.isEmpty())
        return;
    DrawMirrored(canvas, image.copy(source), x, y, width, height);
}
