/*
 * Paints a two-colour ramp with a triangular cursor and turns mouse points into a position. A
 * press or drag goes through SetColorFromPosition to SetPosition, which stores the value,
 * schedules a paint and raises OnChange. The ramp is inset by FCursorSize at both ends, half the
 * width of the cursor's base, and the cursor has a strip FCursorSize + 1 thick beside it. Painting
 * and hit testing use the same size and inset, so they must change together.
 */
#include "ui/gui/max_color_bar.h"

#include <algorithm>

#include <QImage>

#include "ui/color_math.h"

namespace {

// A COLORREF keeps red in its low byte and QRgb keeps blue there, so the channels are repacked
// rather than copied.
QRgb ToQRgb(uint32_t c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

TMaxColorBar::TMaxColorBar(QWidget* parent, QObject* owner) : TControlOf<QWidget>(parent, owner)
{
    resize(128, 20);
}

void TMaxColorBar::SetBarStyle(TMaxColorBarStyle style)
{
    if (style == FBarStyle)
        return;
    FBarStyle = style;
    // Both arguments are read before the resize, so 128 by 20 becomes 20 by 128. Setting the
    // current style again must not get here, or it would turn the control back.
    resize(height(), width());
    update();
}

void TMaxColorBar::SetCursorSize(int value)
{
    if (value == FCursorSize)
        return;
    FCursorSize = value;
    update();
}

void TMaxColorBar::SetMinColor(TColor color)
{
    if (color != FMinColor) {
        FMinColor = color;
        update();
    }
    OnChange(this);
}

void TMaxColorBar::SetMaxColor(TColor color)
{
    if (color != FMaxColor) {
        FMaxColor = color;
        update();
    }
    OnChange(this);
}

void TMaxColorBar::SetPosition(double value)
{
    if (value != FPosition) {
        FPosition = ClampUnit(value);
        update();
    }
    OnChange(this);
}

TColor TMaxColorBar::GetColor() const
{
    // ColorToRGB first resolves system colours to real channel values, which blending needs.
    return BlendColor(ColorToRGB(FMinColor), ColorToRGB(FMaxColor), FPosition);
}

void TMaxColorBar::SetColorFromPosition(int x, int y)
{
    if (FBarStyle == mbctHorizonal)
        SetPosition(HorizontalBarPositionAt(width(), FCursorSize, x));
    else
        SetPosition(VerticalBarPositionAt(height(), FCursorSize, y));
}

void TMaxColorBar::Paint(TCanvas& canvas)
{
    PaintBar(canvas);
    PaintCursor(canvas);
}

void TMaxColorBar::PaintBar(TCanvas& canvas)
{
    if (FBarStyle == mbctHorizonal)
        PaintHorizonalBar(canvas);
    else if (FBarStyle == mbctVertical)
        PaintVerticalBar(canvas);
}

void TMaxColorBar::PaintCursor(TCanvas& canvas)
{
    if (FBarStyle == mbctHorizonal)
        PaintHorizonalCursor(canvas);
    else if (FBarStyle == mbctVertical)
        PaintVerticalCursor(canvas);
}

void TMaxColorBar::PaintHorizonalBar(TCanvas& canvas)
{
    // At 128 by 20 with a cursor size of 5, the ramp has 118 columns and 14 rows, and the cursor
    // strip starts at row 14, directly below.
    const int w = width(), h = height(), c = FCursorSize;
    const int n = w - 2 * c;
    const int rows = h - c - 1;
    if (h < c || n < 1 || rows < 1)
        return;
    const std::vector<uint32_t> ramp =
        BuildColorRamp(ColorToRGB(FMinColor), ColorToRGB(FMaxColor), n, RampOrder::StepThenStore);
    QImage bar(n, rows, QImage::Format_RGB32);
    // One row is computed and copied to the others. The image is not shared, so later scanLine
    // calls do not detach it and first stays valid.
    auto* first = reinterpret_cast<QRgb*>(bar.scanLine(0));
    for (int x = 0; x < n; ++x)
        first[x] = ToQRgb(ramp[static_cast<size_t>(x)]);
    for (int y = 1; y < rows; ++y)
        std::copy(first, first + n, reinterpret_cast<QRgb*>(bar.scanLine(y)));
    canvas.Draw(c, 0, bar);
}

void TMaxColorBar::PaintHorizonalCursor(TCanvas& canvas)
{
    const int w = width(), h = height(), c = FCursorSize;
    if (h < c)
        return;
    // The qualified call gets the control's background; plain GetColor here would give the colour
    // at the cursor. Filling the strip also removes the previous cursor.
    canvas.Brush.Color = TControlOf<QWidget>::GetColor();
    canvas.FillRect({0, h - c - 1, w, h});
    const int x = HorizontalBarCursorX(w, c, FPosition);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clWhite;
    canvas.Polygon({{x, h - c - 1}, {x - c, h - 1}, {x + c, h - 1}});
}

void TMaxColorBar::PaintVerticalBar(TCanvas& canvas)
{
    const int w = width(), h = height(), c = FCursorSize;
    const int columns = w - c - 1;
    const int m = h - 2 * c;
    if (h < c || m < 1 || columns < 1)
        return;
    // Entry 0 of the ramp is the bottom row.
    const std::vector<uint32_t> ramp =
        BuildColorRamp(ColorToRGB(FMinColor), ColorToRGB(FMaxColor), m, RampOrder::StoreThenStep);
    QImage bar(columns, m, QImage::Format_RGB32);
    for (int row = 0; row < m; ++row) {
        // Image rows count from the top, so row 0 of the ramp goes to scan line m - 1, which puts
        // FMinColor at the bottom.
        auto* line = reinterpret_cast<QRgb*>(bar.scanLine(m - 1 - row));
        std::fill(line, line + columns, ToQRgb(ramp[static_cast<size_t>(row)]));
    }
    canvas.Draw(0, c, bar);
}

void TMaxColorBar::PaintVerticalCursor(TCanvas& canvas)
{
    const int w = width(), h = height(), c = FCursorSize;
    if (h < c)
        return;
    canvas.Brush.Color = TControlOf<QWidget>::GetColor();
    canvas.FillRect({w - c - 1, 0, w, h});
    const int y = VerticalBarCursorY(h, c, FPosition);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clWhite;
    canvas.Polygon({{w - c - 1, y}, {w - 1, y - c}, {w - 1, y + c}});
}

void TMaxColorBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        dragging = true;
        SetColorFromPosition(x, y);
    }
    TControlOf<QWidget>::MouseDown(button, shift, x, y);
}

void TMaxColorBar::MouseMove(TShiftState shift, int x, int y)
{
    // Both tests are needed: dragging shows that the press began here, and ssLeft stops the drag
    // if the release never arrived.
    if (dragging && (shift & ssLeft))
        SetColorFromPosition(x, y);
    TControlOf<QWidget>::MouseMove(shift, x, y);
}

void TMaxColorBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        dragging = false;
    TControlOf<QWidget>::MouseUp(button, shift, x, y);
}
