#pragma once
// TDlgScroll: how far the texture paint window scrolls its image, across
// and down; the caller sets the edits' ranges and values and reads them.
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgScroll : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgScroll(QObject* owner);
    ~TDlgScroll() override;

    QGroupBox* GroupScroll;
    TLabel* LabelX;
    TLabel* LabelY;
    TMaxNumberEdit* EditX;
    TMaxNumberEdit* EditY;
    TLabel* LabelNote1;
    TLabel* LabelNote2;
};
