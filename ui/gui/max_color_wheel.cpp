/*
 * Keeps one picked hue and saturation, draws them as a cursor over a cached wheel image and turns
 * mouse positions back into them. The setters store FH and FS and ask for a repaint; the mouse
 * handlers go through SetColorFromPosition, which also raises OnChange. Paint first lets
 * UpdateCircle rebuild the image if its size no longer fits the control, then draws the cursor on
 * top, so moving the cursor alone costs no rebuild.
 */
#include "ui/gui/max_color_wheel.h"

TMaxColorCircle::TMaxColorCircle(QWidget* parent, QObject* owner) : TControlOf<QWidget>(parent, owner)
{
    resize(127, 127);
}

void TMaxColorCircle::SetH(double value)
{
    FH = WrapHue(value);
    update();
}

void TMaxColorCircle::SetS(double value)
{
    FS = ClampUnit(value);
    update();
}

void TMaxColorCircle::SetCursorSize(int value)
{
    FCursorSize = value;
    update();
}

void TMaxColorCircle::SetHSV(const THSVColor& hsv)
{
    FH = hsv.H;
    FS = hsv.S;
    update();
}

THSVColor TMaxColorCircle::GetHSV() const
{
    return {FH, FS, 1.0};
}

// The value component is dropped on the way, since SetHSV stores hue and saturation only; GetColor
// then returns that hue and saturation at full value.
void TMaxColorCircle::SetColor(TColor color)
{
    SetHSV(RGBToHSV(ColorToRGB(color)));
}

void TMaxColorCircle::SetDWordColor(uint32_t color)
{
    SetColor(SwapRedBlue(color));
}

TColor TMaxColorCircle::GetColor() const
{
    return HSVToRGB(GetHSV());
}

uint32_t TMaxColorCircle::GetDWordColor() const
{
    return SwapRedBlue(GetColor());
}

THSVColor TMaxColorCircle::GetHSVFromPosition(int x, int y) const
{
    return WheelHSVAt(GetRadius(), x, y);
}

TColor TMaxColorCircle::GetRGBFromPosition(int x, int y) const
{
    return HSVToRGB(GetHSVFromPosition(x, y));
}

void TMaxColorCircle::SetColorFromPosition(int x, int y)
{
    SetHSV(GetHSVFromPosition(x, y));
    OnChange(this);
}

int TMaxColorCircle::GetRadius() const
{
    return ColorWheelRadius(width(), height());
}

void TMaxColorCircle::UpdateCircle(bool force)
{
    const int radius = GetRadius();
    // A centre pixel plus the radius on either side: radius 63 gives 127.
    const int size = 2 * radius + 1;
    if (force || wheelBitmap.width() != size || wheelBitmap.height() != size)
        CreateCircle(radius, size);
}

void TMaxColorCircle::UpdateColor()
{
    UpdateCircle(true);
    update();
}

void TMaxColorCircle::CreateCircle(int radius, int size)
{
    wheelBitmap = QImage();
    if (radius <= 0)
        return;
    // The qualified call is needed, because this class's own GetColor returns the picked colour,
    // not the background.
    const TColor background = ColorToRGB(TControlOf<QWidget>::GetColor());
    const std::vector<uint32_t> pixels = BuildColorWheel(radius, background);
    wheelBitmap = QImage(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(wheelBitmap.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const uint32_t c = pixels[static_cast<size_t>(y) * size + x];
            line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
}

void TMaxColorCircle::Paint(TCanvas& canvas)
{
    UpdateCircle(false);
    canvas.Draw(0, 0, wheelBitmap);
    const WheelPoint c = WheelCursorCentre(GetRadius(), FH, FS);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clWhite;
    // With the default size 3 the corners lie at c - 2 and c + 3, a span of 5 around the centre.
    canvas.Rectangle(c.x - (FCursorSize - 1), c.y - (FCursorSize - 1), c.x + FCursorSize, c.y + FCursorSize);
}

void TMaxColorCircle::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        dragging = true;
        SetColorFromPosition(x, y);
    }
    TControlOf<QWidget>::MouseDown(button, shift, x, y);
}

void TMaxColorCircle::MouseMove(TShiftState shift, int x, int y)
{
    // The flag rules out drags begun elsewhere, and ssLeft stops the picking if the button is up
    // although no release arrived here.
    if (dragging && (shift & ssLeft))
        SetColorFromPosition(x, y);
    TControlOf<QWidget>::MouseMove(shift, x, y);
}

void TMaxColorCircle::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        dragging = false;
    TControlOf<QWidget>::MouseUp(button, shift, x, y);
}
