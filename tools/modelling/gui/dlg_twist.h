#pragma once
// TDlgTwist: the twist tool's axis as six numbers, the start and the end
// point, for the user to type.
#include <optional>

#include "foundation/point.h"
#include "tools/command_twist_process.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgTwist : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgTwist(QObject* owner);
    ~TDlgTwist() override;

    void SetBegin(float x, float y, float z);
    void SetEnd(float x, float y, float z);
    MPoint GetBegin() const;
    MPoint GetEnd() const;

    QGroupBox* GroupOption;
    TLabel* LabelX;
    TLabel* LabelY;
    TLabel* LabelZ;
    TLabel* LabelBegin;
    TLabel* LabelEnd;
    TMaxNumberEdit* EditBeginX;
    TMaxNumberEdit* EditBeginY;
    TMaxNumberEdit* EditBeginZ;
    TMaxNumberEdit* EditEndX;
    TMaxNumberEdit* EditEndY;
    TMaxNumberEdit* EditEndZ;
};

// The dialog shown modally over owner with the axis; the typed axis on OK.
std::optional<MTwistAxis> AskTwistAxis(QObject* owner, const MTwistAxis& axis);
