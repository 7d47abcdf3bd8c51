#pragma once
// The user-interface font as the settings record keeps it. The core links no
// GUI library, so the main window describes here the font it made from the
// settings, and each window builds its own font object from the description.
#include "settings/fixed_text.h"

enum MFontStyle {
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
    kFontStyleUnderline = 4,
    kFontStyleStrikeOut = 8,
};

struct MFontDescription {
    static constexpr int kFaceNameCapacity = 64;

    wchar_t FaceName[kFaceNameCapacity] = {};
    int PixelHeight = 0;
    int Style = 0; // MFontStyle bits

    // Until the main window has made its font, windows keep their own.
    bool IsMade() const { return FaceName[0] != L'\0'; }
};
