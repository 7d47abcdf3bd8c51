/*
 * Measures a text with the font's metrics, draws it into an image of just that size, and registers
 * a factory that hands such bitmaps to the core's renderers.
 */
#include "image/gui/font_bitmap.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/gui/vcl_qt.h"

TFontBitmap::TFontBitmap() : font(QStringLiteral("Arial"))
{
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
}

bool TFontBitmap::SetText(const std::wstring& text)
{
    const QString string = QString::fromStdWString(text);
    const QFontMetrics metrics(font);
    width = string.isEmpty() ? 0 : metrics.horizontalAdvance(string);
    height = metrics.height();
    // Text without any advance still succeeds: the image is null and width 0, while height keeps
    // the font's line height.
    if (width <= 0) {
        width = 0;
        bitmap = QImage();
        return true;
    }
    bitmap = QImage(width, height, QImage::Format_BGR888);
    if (bitmap.isNull()) {
        width = height = 0;
        return false;
    }
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // drawText takes the baseline, so the ascent puts the line's top at row 0.
    painter.drawText(0, metrics.ascent(), string);
    return true;
}

void InstallFontBitmap()
{
    SetTextBitmapFactory([]() -> std::unique_ptr<MTextBitmap> { return std::make_unique<TFontBitmap>(); });
}
