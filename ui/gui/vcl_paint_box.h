#pragma once
// TPaintBox: a control that leaves its drawing to OnPaint; GetCanvas is
// valid there. Invalidate asks for a paint later, Repaint paints at once.
#include "ui/gui/vcl_control.h"

class TPaintBox : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr, QObject* owner = nullptr);

    void Invalidate() { update(); }
    void Repaint() { repaint(); }

    TNotifyEvent OnPaint;

protected:
    void Paint(TCanvas& canvas) override;
};
