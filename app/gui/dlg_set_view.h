#pragma once
// TDlgSetView: the perspective camera by numbers: head, pitch and bank, and
// either the zoom with the sense of depth or the field of view with the
// camera distance. Every change goes to the scene at once and the first
// pane redraws; the caller puts the scene back on Cancel.
#include "foundation/angle.h"
#include "ui/gui/dlg_ok.h"

class MScene;
class QGroupBox;
class QRadioButton;
class TLabel;
class TMaxNumberEdit;
class TMaxTrack;

class TDlgSetView : public TDlgOK {
    Q_OBJECT
public:
    static constexpr int kModeZoom = 103;
    static constexpr int kModeFOV = 104;

    explicit TDlgSetView(QObject* owner);
    ~TDlgSetView() override;

    // Fills the dialog from the scene, which it then edits; no change
    // handler runs.
    void SetScene(MScene* scene);
    // The mantissa and the power of ten of the zoom.
    void ShowZoom(float zoom);
    // Within 10^-15 to 10^15; a product outside is clamped and the mantissa
    // rewritten to match.
    float GetZoom();
    // Degrees.
    ZRAngle GetAngles() const;
    float GetPersDistance() const;
    float GetFOVDistance() const;
    // Radians.
    float GetFOV() const;
    int GetMode() const { return mode; }

    void EditAngleChange();
    void EditZoomChange();
    void EditFOVChange();
    void RadioZoomClick();
    void RadioFOVClick();
    void OkBtnClick();

    QGroupBox* GroupOption;
    TLabel* LabelHead;
    TLabel* LabelPich;
    TLabel* LabelBank;
    TMaxNumberEdit* EditHead;
    TMaxNumberEdit* EditPich;
    TMaxNumberEdit* EditBank;
    QRadioButton* RadioZoom;
    TLabel* LabelZoom;
    TMaxNumberEdit* EditZoom;
    TLabel* LabelZoomDigit;
    TMaxNumberEdit* EditZoomDigit;
    TLabel* LabelPers;
    TMaxTrack* TrackPers;
    QRadioButton* RadioFOV;
    TLabel* LabelFOV;
    TMaxNumberEdit* EditFOV;
    TLabel* LabelDistance;
    TMaxTrack* TrackDistance;
    QWidget* PanelHint;
    TLabel* LabelHint1;
    TLabel* LabelHint2;
    TButton* BtnInit;

private:
    // The scene's zoom and camera distance from the zoom group.
    void ApplyZoom();
    void ShowFOV();
    void SetZoomGroup(bool enabled);
    static void Redraw();

    MScene* scene = nullptr;
    int mode = kModeFOV;
};
