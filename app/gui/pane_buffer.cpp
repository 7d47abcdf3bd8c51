#include "app/gui/pane_buffer.h"

#include <algorithm>

#include <QPainter>

QImage& TPaneBuffer::Image(int width, int height)
{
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

void TPaneBuffer::Rendered()
{
    lines.clear();
}

void TPaneBuffer::Show(QPainter& painter) const
{
    if (toggled.empty() && lines.empty()) {
        painter.drawImage(0, 0, image);
        return;
    }
    QImage shown = image.copy();
    QPainter over(&shown);
    for (const Mark& m : lines) {
        over.setPen(QColor(m.color & 0xFF, m.color >> 8 & 0xFF, m.color >> 16 & 0xFF));
        over.drawLine(m.x0, m.y0, m.x1, m.y1);
    }
    // Toggled marks invert what lies under them, as the inverting pen did.
    over.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const Mark& m : toggled) {
        if (m.bar)
            over.fillRect(m.x0, m.y0, m.x1, m.y1, Qt::white);
        else {
            over.setPen(Qt::white);
            over.drawLine(m.x0, m.y0, m.x1, m.y1);
        }
    }
    over.end();
    painter.drawImage(0, 0, shown);
}

void TPaneBuffer::Toggle(const Mark& mark)
{
    const auto found = std::find(toggled.begin(), toggled.end(), mark);
    if (found != toggled.end())
        toggled.erase(found);
    else
        toggled.push_back(mark);
}

void TPaneBuffer::ToggleBar(int x, int y, int width, int height)
{
    Toggle({true, x, y, width, height, 0});
}

void TPaneBuffer::ToggleLine(int x0, int y0, int x1, int y1)
{
    Toggle({false, x0, y0, x1, y1, 0});
}

void TPaneBuffer::DrawLine(int x0, int y0, int x1, int y1, uint32_t color)
{
    lines.push_back({false, x0, y0, x1, y1, color});
}
