#pragma once
// TDlgAlignVertex: the new position of the selected vertices on the axes
// the user checks. The minimum and maximum buttons of each axis put the
// selection's exact coordinate into its edit (they show it rounded).
#include <QString>

#include "foundation/point.h"
#include "ui/gui/dlg_ok.h"

class QCheckBox;
class QGroupBox;
class TLabel;
class TMaxNumberEdit;
class TSpeedButton;

class TDlgAlignVertex : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgAlignVertex(QObject* owner);
    ~TDlgAlignVertex() override;

    // The bounding box of the selection: the buttons, the middle in the
    // edits, and the axis of the smallest extent checked.
    void SetSelectionRange(const MPoint& min, const MPoint& max);
    // Bit 1 X, 2 Y, 4 Z.
    int GetAxisMask() const;
    MPoint GetAlignPoint() const;

    void CheckXClick();
    void CheckYClick();
    void CheckZClick();
    // Closes with mrOk when an axis is checked; otherwise warns and stays.
    void OkBtnClick();

    QGroupBox* GroupOption;
    TLabel* LabelX;
    TLabel* LabelY;
    TLabel* LabelZ;
    TSpeedButton* BtnMinX;
    TSpeedButton* BtnMaxX;
    TSpeedButton* BtnMinY;
    TSpeedButton* BtnMaxY;
    TSpeedButton* BtnMinZ;
    TSpeedButton* BtnMaxZ;
    TMaxNumberEdit* EditX;
    TMaxNumberEdit* EditY;
    TMaxNumberEdit* EditZ;
    QCheckBox* CheckX;
    QCheckBox* CheckY;
    QCheckBox* CheckZ;

private:
    // The coordinate an edit shows rounded, with the text it shows.
    void KeepExact(int axis, double value);

    MPoint rangeMin;
    MPoint rangeMax;
    double exact[3] = {};
    QString exactText[3];
};
