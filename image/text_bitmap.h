#pragma once
// Text rendered into a bitmap for the views' labels: white letters on black,
// 24 bits per pixel. The GUI installs the implementation over its fonts
// (TFontBitmap); headless callers and tests install their own or get none.
#include <cstdint>
#include <memory>
#include <string>

class MTextBitmap {
public:
    virtual ~MTextBitmap() = default;
    // Renders text, replacing what the bitmap held; empty text gives width 0.
    // False when the bitmap cannot be made.
    virtual bool SetText(const std::wstring& text) = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Row y from the top: GetWidth() pixels of blue, green, red.
    virtual const uint8_t* GetRow(int y) const = 0;
};

using MTextBitmapFactory = std::unique_ptr<MTextBitmap> (*)();
// Null takes the factory away again.
void SetTextBitmapFactory(MTextBitmapFactory factory);
// Null while no factory is installed or it cannot make one.
std::unique_ptr<MTextBitmap> CreateTextBitmap();
