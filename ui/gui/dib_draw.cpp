#include "ui/gui/dib_draw.h"

#include <cstring>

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
        const int y = dib.IsTopDown() ? stored : height - 1 - stored;
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memcpy(row, pixels + size_t(stored) * size_t(width), size_t(width) * 4);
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
