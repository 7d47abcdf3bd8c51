#pragma once
// TDlgRotate: a turn of the selection by a typed angle about X, Y or Z,
// about a centre that starts at the selection's and can be reset to the
// origin or put on the current object's position.
#include "foundation/point.h"
#include "tools/modelling/command_rotate_process.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TButton;
class TLabel;
class TMaxNumberEdit;
class TSpeedButton;

class TDlgRotate : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgRotate(QObject* owner);
    ~TDlgRotate() override;

    // Stores both and shows the selection centre.
    void SetCentres(const MPoint& selection, const MPoint& local);
    // 1 X, 2 Y, 3 Z; 0 none.
    int GetAxis() const;
    float GetAngle() const;
    MPoint GetCentre() const;

    void BtnCenterZeroClick();
    void BtnCenterLocalClick();
    void BtnCenterSelectClick();

    QGroupBox* GroupOption;
    TSpeedButton* BtnAxisX;
    TSpeedButton* BtnAxisY;
    TSpeedButton* BtnAxisZ;
    TLabel* LabelAngle;
    TMaxNumberEdit* EditAngle;
    TLabel* LabelPos;
    TMaxNumberEdit* EditPosX;
    TMaxNumberEdit* EditPosY;
    TMaxNumberEdit* EditPosZ;
    TButton* BtnCenterZero;
    TButton* BtnCenterLocal;
    TButton* BtnCenterSelect;

private:
    void ShowCentre(const MPoint& centre);

    MPoint selectionCentre;
    MPoint localCentre;
};

// The rotate tool's dialog on screen: modal, owned by owner while it runs.
class MRotateDialogWindow : public MRotateDialog {
public:
    explicit MRotateDialogWindow(QObject* owner) : owner(owner) {}
    bool Ask(const MPoint& selectionCentre, const MPoint& localCentre, MRotateRequest* out) override;

private:
    QObject* owner;
};
