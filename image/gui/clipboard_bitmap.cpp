#include "image/gui/clipboard_bitmap.h"

#include <algorithm>
#include <cstring>

#include <QImage>

#include "image/dib_stream.h"

namespace {

// The picture in the format of its depth, top row first, colour table kept.
QImage FormatKeepingImage(const DibStream& dib)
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
        const int row = dib.IsTopDown() ? y : height - 1 - y;
        const uint8_t* source = dib.GetBits() + static_cast<size_t>(row) * stride;
        uchar* out = image.scanLine(y);
        if (dib.GetBitCount() == 4) {
            for (int x = 0; x < width; ++x)
                out[x] = (x & 1) ? (source[x / 2] & 0x0F) : (source[x / 2] >> 4);
        } else {
            std::memcpy(out, source, std::min<size_t>(size_t(stride), size_t(image.bytesPerLine())));
        }
    }
    if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) {
        const int count = dib.GetColorCount();
        const RGBQUAD* table = dib.GetColorTable();
        QList<QRgb> colors;
        const int entries = dib.GetBitCount() == 1 ? 2 : 256;
        for (int i = 0; i < entries; ++i)
            colors.append(i < count && table ? qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue)
                                              : qRgb(i, i, i));
        image.setColorTable(colors);
    }
    return image;
}

} // namespace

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
    QImage copy = FormatKeepingImage(*image);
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
        if (DepthOf(source.format()) == 0)
            source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    const int depth = DepthOf(source.format());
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
        for (int i = 0; i < entries && i < image->GetColorCount(); ++i) {
            const QRgb c = i < colors.size() ? colors[i] : qRgb(0, 0, 0);
            table[i] = {uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), 0};
        }
    }
    const int stride = image->GetStride();
    const size_t bytes = std::min<size_t>(size_t(stride), size_t(source.bytesPerLine()));
    for (int r = 0; r < height; ++r)
        std::memcpy(image->GetBits() + size_t(height - 1 - r) * stride, source.constScanLine(r), bytes);
    return true;
}
