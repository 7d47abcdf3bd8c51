#pragma once
// TDlgJoinNearVertex: the distance within which vertices of the current
// object are joined, over all of them or the selection only.
#include "ui/gui/dlg_ok.h"

class QCheckBox;
class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgJoinNearVertex : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgJoinNearVertex(QObject* owner);
    ~TDlgJoinNearVertex() override;

    float GetDistance() const;
    bool IsSelectedOnly() const;

    QGroupBox* GroupParam;
    TLabel* LabelDistance;
    TMaxNumberEdit* EditDistance;
    QCheckBox* CheckSelectOnly;
};
