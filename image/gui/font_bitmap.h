#pragma once
// TFontBitmap: a text rendered white on black at 24 bits per pixel, exactly
// as large as the text, for the labels the software renderer draws into the
// views. Arial at 12 pixels, without smoothing.
#include <QFont>
#include <QImage>

#include "image/text_bitmap.h"

class TFontBitmap : public MTextBitmap {
public:
    TFontBitmap();

    bool SetText(const std::wstring& text) override;
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    const uint8_t* GetRow(int y) const override { return bitmap.constScanLine(y); }

    // Blue, green, red per pixel.
    QImage bitmap;
    int width = 0;
    int height = 0;

private:
    QFont font;
};

// Makes TFontBitmap the text bitmap of the core's renderers.
void InstallFontBitmap();
