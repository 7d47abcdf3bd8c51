#pragma once
// TDlgMirror: the coordinate plane a mirror copy of the selected faces is
// made across. The plane chosen with OK is kept for the run.
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TSpeedButton;

class TDlgMirror : public TDlgOK {
    Q_OBJECT
public:
    // Presses the button of the plane (0 YZ, 1 ZX, 2 XY).
    TDlgMirror(QObject* owner, int plane);
    ~TDlgMirror() override;

    // The plane of the pressed button, read by OK.
    int GetPlane() const { return plane; }
    void OkBtnClick();

    QGroupBox* GroupPlane;
    TSpeedButton* BtnYZ;
    TSpeedButton* BtnZX;
    TSpeedButton* BtnXY;

private:
    int plane;
};
