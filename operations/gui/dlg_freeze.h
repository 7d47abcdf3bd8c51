#pragma once
// TDlgFreeze: which of the current object's patch, mirror and lathe
// settings to freeze, and whether into a new object. Only the settings the
// object has can be unchecked; the others are unchecked and disabled.
#include "ui/gui/dlg_ok.h"

class QCheckBox;
class QGroupBox;

class TDlgFreeze : public TDlgOK {
    Q_OBJECT
public:
    // available: 1 patch, 2 mirror, 4 lathe.
    TDlgFreeze(QObject* owner, int available, bool asNewObject);
    ~TDlgFreeze() override;

    int GetKinds() const;
    bool IsNewObject() const;

    QGroupBox* GroupAttr;
    QCheckBox* CheckPatch;
    QCheckBox* CheckMirror;
    QCheckBox* CheckLathe;
    QGroupBox* GroupObject;
    QCheckBox* CheckNewObject;
};
