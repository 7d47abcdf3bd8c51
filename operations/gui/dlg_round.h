#pragma once
// TDlgRound: how far the split vertices of rounded corners move into their
// faces, previewed in every pane while it changes. It opens at 10 each time.
#include "ui/gui/dlg_ok.h"

class MRoundEngine;
class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgRound : public TDlgOK {
    Q_OBJECT
public:
    TDlgRound(QObject* owner, MRoundEngine* engine, float length);
    ~TDlgRound() override;

    float GetLength() const;
    void EditLengthChange();

    QGroupBox* GroupOption;
    TLabel* LabelLength;
    TMaxNumberEdit* EditLength;

private:
    MRoundEngine* engine;
};
