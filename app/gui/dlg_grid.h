#pragma once
// TDlgGrid: the snap grid (its interval and the axes it applies to) and the
// mesh planes the views draw (their size and line interval, which can follow
// the grid size).
#include "ui/gui/dlg_ok.h"

class QCheckBox;
class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgGrid : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgGrid(QObject* owner);
    ~TDlgGrid() override;

    // axisBits: 1 X, 2 Y, 4 Z.
    void SetGrid(float size, int axisBits);
    double GetGridSize() const;
    int GetGridAxes() const;
    // With automatic on, the computed interval replaces the given one.
    void SetMesh(float size, float interval, bool automatic);
    void GetMesh(float& size, float& interval) const;
    bool GetMeshAuto() const;

    void CheckMeshAutoClick();
    void EditGridSizeChange();

    QGroupBox* GroupGrid;
    TLabel* LabelGridSize;
    TMaxNumberEdit* EditGridSize;
    QCheckBox* CheckX;
    QCheckBox* CheckY;
    QCheckBox* CheckZ;
    QGroupBox* GroupMesh;
    TLabel* LabelMeshSize;
    TMaxNumberEdit* EditMeshSize;
    TLabel* LabelMeshInterval;
    TMaxNumberEdit* EditMeshInterval;
    QCheckBox* CheckMeshAuto;

private:
    void UpdateAutoInterval();
};
