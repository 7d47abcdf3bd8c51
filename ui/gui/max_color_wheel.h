#pragma once
// TMaxColorCircle: the picker's hue and saturation wheel, drawn at full value
// with a square cursor; a left press or drag picks the colour under the mouse.
// GetColor and SetColor are the picked colour; the background around the
// wheel is the control's Color, TControlOf::GetColor and SetColor.
#include <QImage>
#include <QWidget>

#include "ui/color_math.h"
#include "ui/gui/vcl_control.h"

class TMaxColorCircle : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TMaxColorCircle(QWidget* parent = nullptr, QObject* owner = nullptr);

    double GetH() const { return FH; }
    double GetS() const { return FS; }
    // Any hue is folded into [0, 360).
    void SetH(double value);
    // Clamped to [0, 1].
    void SetS(double value);
    int GetCursorSize() const { return FCursorSize; }
    void SetCursorSize(int value);

    // H and S taken as given (V ignored); no OnChange.
    void SetHSV(const THSVColor& hsv);
    // The cursor's colour at full value.
    THSVColor GetHSV() const;
    void SetColor(TColor color);
    void SetDWordColor(uint32_t color);
    TColor GetColor() const;
    uint32_t GetDWordColor() const;

    THSVColor GetHSVFromPosition(int x, int y) const;
    TColor GetRGBFromPosition(int x, int y) const;
    // Picks the colour under the point, then OnChange.
    void SetColorFromPosition(int x, int y);

    int GetRadius() const;
    void UpdateCircle(bool force);
    // Rebuilds the wheel (to take a new background) and repaints.
    void UpdateColor();

    // The wheel as last built: (2r + 1) pixels square, empty for r < 1.
    const QImage& WheelBitmap() const { return wheelBitmap; }

    TNotifyEvent OnChange;

protected:
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void CreateCircle(int radius, int size);

    double FH = 0.0;
    double FS = 0.0;
    int FCursorSize = 3;
    QImage wheelBitmap;
    bool dragging = false;
};
