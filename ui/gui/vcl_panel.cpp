/*
 * Paints a bevelled panel with a caption and an optional sunken edge, and shifts mouse positions
 * to match. ClientRect is the common base: Paint draws the edge outside it, then moves the painter
 * to its corner for PaintClient, and the mouse handlers subtract the same corner. Frame3D shrinks
 * the rectangle it is given, which is how edge, bevels and face nest.
 */
#include "ui/gui/vcl_panel.h"

#include <algorithm>

#include "ui/gui/vcl_font.h"

void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width)
{
    // As the VCL draws it: on the rectangle less its last row and column,
    // the top-left ring first and the bottom-right ring over its corners.
    --rect.Bottom;
    --rect.Right;
    for (; width > 0; --width) {
        canvas.Pen.Color = topColor;
        canvas.MoveTo(rect.Left, rect.Bottom);
        canvas.LineTo(rect.Left, rect.Top);
        canvas.LineTo(rect.Right, rect.Top);
        canvas.Pen.Color = bottomColor;
        canvas.LineTo(rect.Right, rect.Bottom);
        // One past the left edge, because GDI's LineTo leaves out its end point.
        canvas.LineTo(rect.Left - 1, rect.Bottom);
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
    // Undoes the decrements: {0, 0, 10, 10} with width 1 comes back as {1, 1, 9, 9}.
    ++rect.Bottom;
    ++rect.Right;
}

namespace {

TColor BevelTop(TBevelCut cut)
{
    // bvSpace is coloured like bvRaised; PaintClient sorts out bvNone before.
    return cut == bvLowered ? clBtnShadow : clBtnHighlight;
}

TColor BevelBottom(TBevelCut cut)
{
    return cut == bvLowered ? clBtnHighlight : clBtnShadow;
}

unsigned AlignmentFormat(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
    }
}

} // namespace

TPanel::TPanel(QWidget* parent, QObject* owner) : TControlOf<QWidget>(parent, owner)
{
    resize(185, 41);
}

void TPanel::SetCaption(const std::wstring& text)
{
    if (text == FCaption)
        return;
    FCaption = text;
    update();
}

void TPanel::SetHint(const std::wstring& hint)
{
    setToolTip(QString::fromStdWString(hint));
}

void TPanel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    update();
}

void TPanel::SetBevelOuter(TBevelCut value)
{
    FBevelOuter = value;
    update();
}

void TPanel::SetBevelInner(TBevelCut value)
{
    FBevelInner = value;
    update();
}

void TPanel::SetBevelWidth(int value)
{
    FBevelWidth = std::max(1, value);
    update();
}

void TPanel::SetBorderStyle(TBorderStyle value)
{
    // Moves the client area as well, since BorderWidth is derived from this.
    FBorderStyle = value;
    update();
}

TRect TPanel::ClientRect() const
{
    const int b = BorderWidth();
    // A 100 by 50 panel with bsSingle gives {2, 2, 98, 48}; max keeps a panel narrower than its
    // edges at width 0 rather than below.
    return {b, b, std::max(b, width() - b), std::max(b, height() - b)};
}

void TPanel::Paint(TCanvas& canvas)
{
    if (FBorderStyle == bsSingle) {
        TRect edge{0, 0, width(), height()};
        // Two rings of one pixel, which have to add up to BorderWidth.
        Frame3D(canvas, edge, clBtnShadow, clBtnHighlight, 1);
        Frame3D(canvas, edge, cl3DDkShadow, cl3DLight, 1);
    }
    const TRect client = ClientRect();
    QPainter& painter = canvas.Painter();
    painter.save();
    // Set before the translation, as the clip is given in widget coordinates.
    painter.setClipRect(client.Left, client.Top, client.Width(), client.Height());
    painter.translate(client.Left, client.Top);
    PaintClient(canvas);
    painter.restore();
}

void TPanel::PaintClient(TCanvas& canvas)
{
    const TRect client = ClientRect();
    TRect rect{0, 0, client.Width(), client.Height()};
    if (FBevelOuter != bvNone)
        Frame3D(canvas, rect, BevelTop(FBevelOuter), BevelBottom(FBevelOuter), FBevelWidth);
    if (FBevelInner != bvNone)
        Frame3D(canvas, rect, BevelTop(FBevelInner), BevelBottom(FBevelInner), FBevelWidth);
    canvas.Brush.Color = GetColor();
    canvas.FillRect(rect);
    if (FCaption.empty())
        return;
    // Keeps the face visible behind the letters; set back to solid below for later drawing.
    canvas.Brush.Style = bsClear;
    canvas.Font = FontOf(*this);
    const int fontHeight = canvas.TextHeight(L"W");
    // At 185 by 41 with a raised outer bevel, rect is {1, 1, 184, 40}; a text height of 13 gives
    // Top (40 + 1 - 13) / 2 = 14 and Bottom 27.
    rect.Top = (rect.Bottom + rect.Top - fontHeight) / 2;
    rect.Bottom = rect.Top + fontHeight;
    canvas.DrawText(FCaption, rect, AlignmentFormat(FAlignment));
    canvas.Brush.Style = bsSolid;
}

void TPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const TRect client = ClientRect();
    // With bsSingle, widget point (10, 10) becomes (8, 8), and points on the left or top edge turn
    // negative.
    TControlOf<QWidget>::MouseDown(button, shift, x - client.Left, y - client.Top);
}

void TPanel::MouseMove(TShiftState shift, int x, int y)
{
    const TRect client = ClientRect();
    TControlOf<QWidget>::MouseMove(shift, x - client.Left, y - client.Top);
}

void TPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const TRect client = ClientRect();
    TControlOf<QWidget>::MouseUp(button, shift, x - client.Left, y - client.Top);
}

void TPanel::resizeEvent(QResizeEvent*)
{
    OnResize(this);
}
