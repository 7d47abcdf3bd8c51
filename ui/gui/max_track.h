#pragma once
// TMaxTrack: a horizontal slider over a single-precision range, used beside
// the number edits. Max and Min are set before Position.
#include <QWidget>

#include "ui/gui/vcl_control.h"

class TMaxTrack : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TMaxTrack(QWidget* parent = nullptr, QObject* owner = nullptr);

    float GetMin() const { return FMin; }
    float GetMax() const { return FMax; }
    float GetPosition() const { return FPosition; }

    // Set a bound, moving the other bound and the position along when they
    // would fall outside (the position silently).
    void SetMax(float value);
    void SetMin(float value);
    // The Position setter: clamps, raises OnChange, repaints at once.
    void FSetPosition(float value);
    // The same without OnChange.
    void SetPosition(float value);

    TNotifyEvent OnChange;

protected:
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    float ValueAt(int x) const;
    void StorePosition(float value);

    float FMin = 0.0f;
    float FMax = 1.0f;
    float FPosition = 0.0f;
    bool dragging = false;
};
