#pragma once
// TDlgFlatten: the weight by which the selected vertices move towards the
// average of their neighbours (1) or away from it (down to -1), previewed in
// every pane while it changes.
#include "ui/gui/dlg_ok.h"

class MFlattenEngine;
class QGroupBox;
class TLabel;
class TMaxNumberEdit;
class TMaxTrack;

class TDlgFlatten : public TDlgOK {
    Q_OBJECT
public:
    // Shows weight; each change of the edit or the track places the
    // engine's vertices and redraws the panes.
    TDlgFlatten(QObject* owner, MFlattenEngine* engine, float weight);
    ~TDlgFlatten() override;

    float GetWeight() const;
    void EditWeightChange();
    void TrackWeightChange();

    QGroupBox* GroupOption;
    TLabel* LabelWeight;
    TMaxNumberEdit* EditWeight;
    TMaxTrack* TrackWeight;
    TLabel* LabelRough;
    TLabel* LabelFlat;

private:
    void ApplyWeight();

    MFlattenEngine* engine;
};
