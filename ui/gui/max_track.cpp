/*
 * Maps mouse positions along a groove to a value between FMin and FMax and paints a thumb at that
 * value. A left press jumps to the point and starts a drag; both press and drag go through ValueAt
 * and FSetPosition, which clamps, raises OnChange and repaints. Setting the position or a bound
 * from code stays silent.
 */
#include "ui/gui/max_track.h"

TMaxTrack::TMaxTrack(QWidget* parent, QObject* owner) : TControlOf<QWidget>(parent, owner)
{
    resize(64, 13);
}

// At width 64 the span is 58, so x = 31 gives 29 / 58, the middle of the range. Points outside the
// groove give values outside the bounds, which StorePosition clamps.
float TMaxTrack::ValueAt(int x) const
{
    // The groove runs from x = 2 over W - 6 pixels.
    const long double span = static_cast<long double>(width() - 6);
    if (span == 0)
        return FMin;
    return static_cast<float>(FMin + (x - 2) / span * (static_cast<long double>(FMax) - FMin));
}

void TMaxTrack::StorePosition(float value)
{
    FPosition = value;
    if (FPosition > FMax)
        FPosition = FMax;
    if (FPosition < FMin)
        FPosition = FMin;
}

// The clamped value is stored before OnChange, so the handler can read it with GetPosition.
void TMaxTrack::FSetPosition(float value)
{
    StorePosition(value);
    OnChange(this);
    repaint();
}

void TMaxTrack::SetPosition(float value)
{
    StorePosition(value);
    repaint();
}

// A maximum below FMin takes FMin along, which keeps the range ordered for the clamp in
// StorePosition.
void TMaxTrack::SetMax(float value)
{
    if (FMin > value)
        FMin = value;
    FMax = value;
    if (FPosition > FMax)
        SetPosition(FMax);
    else
        repaint();
}

void TMaxTrack::SetMin(float value)
{
    if (FMax < value)
        FMax = value;
    FMin = value;
    if (FPosition < FMin)
        SetPosition(FMin);
    else
        repaint();
}

void TMaxTrack::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        dragging = true;
        FSetPosition(ValueAt(x));
    }
    TControlOf::MouseDown(button, shift, x, y);
}

void TMaxTrack::MouseMove(TShiftState shift, int x, int y)
{
    // The flag limits dragging to presses that began on this track.
    if ((shift & ssLeft) && dragging)
        FSetPosition(ValueAt(x));
    TControlOf::MouseMove(shift, x, y);
}

void TMaxTrack::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        dragging = false;
    TControlOf::MouseUp(button, shift, x, y);
}

void TMaxTrack::Paint(TCanvas& canvas)
{
    const int w = width();
    const int h = height();
    canvas.Brush.Color = GetColor();
    canvas.FillRect({0, 0, w, h});

    const int c = h / 2;
    const auto line = [&canvas](TColor color, int x0, int y0, int x1, int y1) {
        canvas.Pen.Color = color;
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
    };
    line(clBtnShadow, 2, c - 3, w - 2, c - 3);
    line(clBtnShadow, 2, c - 3, 2, c + 4);
    line(clBtnHighlight, 2, c + 3, w - 2, c + 3);
    line(clBtnHighlight, w - 3, c - 3, w - 3, c + 4);
    line(cl3DDkShadow, 3, c - 2, w - 3, c - 2);
    line(cl3DDkShadow, 3, c - 2, 3, c + 3);
    line(clBtnFace, 3, c + 2, w - 3, c + 2);
    line(clBtnFace, w - 4, c - 2, w - 4, c + 3);

    // Equal bounds would divide by zero, so the thumb then stands at 0. At FMax its left edge is w
    // - 6, and its 6 pixels end at the right edge.
    const int x = FMax == FMin ? 0 : static_cast<int>((FPosition - FMin) * (w - 6) / (FMax - FMin));
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect({x, 0, x + 6, h});
    line(clBtnHighlight, x, 0, x + 6, 0);
    line(clBtnHighlight, x, 0, x, h);
    line(clBtnShadow, x, h - 1, x + 6, h - 1);
    line(clBtnShadow, x + 5, 0, x + 5, h);
}
