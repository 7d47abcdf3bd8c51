#pragma once
// TDlgShiftPos: the current object's extent per axis, and whether its
// centre, minimum or maximum goes to 0 on the checked axes.
#include "foundation/point.h"
#include "ui/gui/dlg_ok.h"

class QCheckBox;
class QGroupBox;
class TRadioGroup;
class TTextPanel;

class TDlgShiftPos : public TDlgOK {
    Q_OBJECT
public:
    TDlgShiftPos(QObject* owner, const MPoint& min, const MPoint& max);
    ~TDlgShiftPos() override;

    // 0 centre, 1 minimum, 2 maximum.
    int GetAction() const;
    // 1 X, 2 Y, 4 Z.
    int GetAxes() const;

    QGroupBox* GroupBoundingBox;
    TTextPanel* PanelBBoxMinX;
    TTextPanel* PanelBBoxMinY;
    TTextPanel* PanelBBoxMinZ;
    TTextPanel* PanelBBoxMaxX;
    TTextPanel* PanelBBoxMaxY;
    TTextPanel* PanelBBoxMaxZ;
    TTextPanel* PanelSizeX;
    TTextPanel* PanelSizeY;
    TTextPanel* PanelSizeZ;
    TRadioGroup* RadioAction;
    QGroupBox* GroupAxis;
    QCheckBox* CheckAxisX;
    QCheckBox* CheckAxisY;
    QCheckBox* CheckAxisZ;
};
