/*
 * Converts a DibStream to a QImage and back. The way out leaves the pixels to DibStreamToQImage;
 * the way in first brings the QImage to a format DepthOf knows, then creates the DIB at that depth
 * and copies colour table and rows. Both directions report failure by returning false.
 */
#include "image/gui/clipboard_bitmap.h"

#include <cstring>

#include <QImage>

#include "image/dib_stream.h"
#include "image/gui/dib_stream_draw.h"

bool CopyDibToBitmap(QImage* bitmap, const DibStream* image)
{
    if (!image || !image->header)
        return false;
    switch (image->GetBitCount()) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    QImage copy = DibStreamToQImage(*image);
    if (copy.isNull())
        return false;
    *bitmap = copy;
    return true;
}

namespace {

int DepthOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
        return 1;
    case QImage::Format_Indexed8:
        return 8;
    case QImage::Format_RGB555:
        return 16;
    case QImage::Format_BGR888:
        return 24;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return 32;
    default:
        return 0;
    }
}

} // namespace

bool CopyBitmapToDib(DibStream* image, const QImage* bitmap)
{
    if (!image || !bitmap || bitmap->isNull())
        return false;
    QImage source = *bitmap;
    switch (source.format()) {
    case QImage::Format_MonoLSB:
        // Format_Mono keeps the leftmost pixel in the high bit, as a 1-bit DIB does. MonoLSB rows
        // copied as they are would reverse each group of eight pixels.
        source = source.convertToFormat(QImage::Format_Mono);
        break;
    // 5-6-5 read as 5-5-5 would show wrong colours.
    case QImage::Format_RGB16:
        source = source.convertToFormat(QImage::Format_RGB555);
        break;
    case QImage::Format_RGB888:
        source = source.convertToFormat(QImage::Format_BGR888);
        break;
    default:
        // Depth 0 marks a format whose rows cannot be copied directly. Format_Grayscale8, for
        // example, has no alpha channel and so becomes RGB32.
        if (DepthOf(source.format()) == 0)
            source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    const int depth = DepthOf(source.format());
    // convertToFormat returns a null image when it fails, so the test comes after the conversions
    // and before Create touches the target.
    if (depth == 0 || source.isNull())
        return false;
    const int width = source.width();
    const int height = source.height();
    if (!image->Create(width, height, depth))
        return false;
    if (depth <= 8) {
        const QList<QRgb> colors = source.colorTable();
        RGBQUAD* table = image->GetColorTable();
        const int entries = 1 << depth;
        // A QImage may carry fewer colours than its depth can index; the remaining entries turn
        // black.
        for (int i = 0; i < entries && i < image->GetColorCount(); ++i) {
            const QRgb c = i < colors.size() ? colors[i] : qRgb(0, 0, 0);
            table[i] = {uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), 0};
        }
    }
    const int stride = image->GetStride();
    // The two row lengths may differ in padding, and the smaller one keeps the copy inside both
    // rows.
    const size_t bytes = std::min<size_t>(size_t(stride), size_t(source.bytesPerLine()));
    // Row 0 of the QImage is the top one and goes to the last stored row: with a height of 3, rows
    // 0, 1, 2 land in 2, 1, 0.
    for (int r = 0; r < height; ++r)
        std::memcpy(image->GetBits() + size_t(height - 1 - r) * stride, source.constScanLine(r), bytes);
    return true;
}
