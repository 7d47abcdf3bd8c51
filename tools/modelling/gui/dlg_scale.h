#pragma once
// TDlgScale: the scale tool's modeless window. It shows the scale centre
// and the selection's size, and applies typed factors, or typed sizes over
// the size last shown; its apply and centre buttons report to the tool
// through the handler it is given.
#include <functional>

#include <QWidget>

#include "tools/modelling/command_scale_process.h"
#include "ui/gui/vcl_events.h"

class TButton;
class TLabel;
class TMaxNumberEdit;
class TSpeedButton;

class TDlgScale : public QWidget, public TVclComponent, public MScaleWindow {
    Q_OBJECT
public:
    using Handler = std::function<void(MScaleWindowButton)>;
    TDlgScale(QWidget* owner, Handler handler);
    ~TDlgScale() override;

    void ShowWindow() override { show(); }
    void HideWindow() override { hide(); }
    void SetScale(const MPoint& factors) override;
    void SetCentre(const MPoint& centre) override;
    void SetSize(const MPoint& size, bool force) override;
    MPoint GetScale() const override;
    MPoint GetCentre() const override;

    void BtnApplyClick();
    void BtnInitScaleClick();
    void BtnRateSizeClick();

    TLabel* LabelScale;
    TLabel* LabelPos;
    TMaxNumberEdit* EditScale[3];
    TMaxNumberEdit* EditSize[3];
    TMaxNumberEdit* EditPos[3];
    TSpeedButton* BtnRate;
    TSpeedButton* BtnSize;
    TButton* BtnInitScale;
    TButton* BtnCenterZero;
    TButton* BtnCenterLocal;
    TButton* BtnCenterSelect;
    TButton* BtnApply;

private:
    Handler handler;
    MPoint baseSize{0.0f, 0.0f, 0.0f};
};
