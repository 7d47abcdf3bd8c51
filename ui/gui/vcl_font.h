#pragma once
// Fonts as the forms describe them: a face name, the VCL Height (negative:
// the character height in pixels; positive: the cell height, ascent plus
// descent), style bits and a colour. A widget carries the font in its QFont
// and the colour in its palette's text roles, so that Qt's font and palette
// inheritance stand in for ParentFont.
#include <string>

#include "settings/font_description.h"
#include "ui/vcl_colors.h"

class QFont;
class QWidget;

struct TFont {
    std::wstring Name = L"Tahoma";
    int Height = -11;
    int Style = 0;  // MFontStyle bits
    TColor Color = clWindowText;

    bool operator==(const TFont&) const = default;
};

QFont ToQFont(const TFont& font);
// The font a widget draws with, its colour from the palette's active
// WindowText (a disabled widget has the same font).
TFont FontOf(const QWidget& widget);
// Sets the widget's font and the colour of its text roles while enabled.
void SetFont(QWidget& widget, const TFont& font);
// Only the face name, keeping the widget's size, style and colour.
void SetFontName(QWidget& widget, const std::wstring& name);

// The font that the main window made from the settings (window text colour).
TFont FontFromDescription(const MFontDescription& description);
