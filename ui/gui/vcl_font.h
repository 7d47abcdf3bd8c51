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
class QString;
class QWidget;

struct TFont {
    std::wstring Name = L"Tahoma";
    int Height = -11;
    int Style = 0;  // MFontStyle bits
    TColor Color = clWindowText;

    bool operator==(const TFont&) const = default;
};

// A missing Windows face is drawn with its stand-in (font_stand_ins.h).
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

// GDI puts a line's baseline the selected font's ascent below the line's
// top, whichever face draws a glyph; Qt lets a line grow with the faces it
// falls back to (the Japanese one is taller, and its glyphs would sink below
// a control sized for the font). How far the first line that Qt lays out in
// an area of that height with these alignment flags must move to sit on
// GDI's baseline.
int GdiBaselineShift(const QFont& font, const QString& text, int flags, int areaHeight);
