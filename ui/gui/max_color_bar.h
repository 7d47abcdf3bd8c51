#pragma once
// TMaxColorBar: a gradient from MinColor to MaxColor with a triangular cursor
// at Position (0 to 1), horizontal (left to right) or vertical (bottom to
// top); a left press or drag moves the cursor. GetColor is the colour at the
// cursor (PosColor); the cursor strip's background is the control's Color,
// TControlOf::GetColor and SetColor.
//
// OnChange is raised by every call of SetPosition, SetMinColor and
// SetMaxColor, also when nothing changed: the colour panel refreshes its
// fields through it.
#include <QWidget>

#include "ui/gui/vcl_control.h"

enum TMaxColorBarStyle { mbctHorizonal = 0, mbctVertical = 1 };

class TMaxColorBar : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TMaxColorBar(QWidget* parent = nullptr, QObject* owner = nullptr);

    TMaxColorBarStyle GetBarStyle() const { return FBarStyle; }
    // Exchanges width and height when the style changes.
    void SetBarStyle(TMaxColorBarStyle style);
    int GetCursorSize() const { return FCursorSize; }
    void SetCursorSize(int value);
    TColor GetMinColor() const { return FMinColor; }
    void SetMinColor(TColor color);
    TColor GetMaxColor() const { return FMaxColor; }
    void SetMaxColor(TColor color);
    double GetPosition() const { return FPosition; }
    // Clamped to [0, 1].
    void SetPosition(double value);

    // PosColor: the colour at Position.
    TColor GetColor() const;
    // Moves the cursor to the point, then OnChange.
    void SetColorFromPosition(int x, int y);

    TNotifyEvent OnChange;

protected:
    // PaintBar, then PaintCursor.
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void PaintBar(TCanvas& canvas);
    void PaintCursor(TCanvas& canvas);
    void PaintHorizonalBar(TCanvas& canvas);
    void PaintHorizonalCursor(TCanvas& canvas);
    void PaintVerticalBar(TCanvas& canvas);
    void PaintVerticalCursor(TCanvas& canvas);

    TMaxColorBarStyle FBarStyle = mbctHorizonal;
    int FCursorSize = 5;
    TColor FMinColor = clBlack;
    TColor FMaxColor = clWhite;
    double FPosition = 0.0;
    bool dragging = false;
};
