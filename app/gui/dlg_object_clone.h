#pragma once
// TDlgObjectClone: how many copies of the current object to make and where:
// offset by a step, at the origin or mirrored. The mode confirmed by OK is
// remembered for the rest of the run; the count and offset start afresh.
#include "app/object_commands.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;
class TRadioButton;

class TDlgObjectClone : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgObjectClone(QObject* owner);

    int GetCount() const;
    int GetMode() const;
    MPoint GetOffset() const;
    // The answers as the clone command takes them.
    MCloneRequest GetRequest() const { return {GetCount(), GetMode(), GetOffset()}; }

    void RadioOffsetClick();
    void RadioCenterClick();
    void RadioMirrorClick();
    void OkBtnClick();

    QGroupBox* GroupCount;
    TMaxNumberEdit* EditCount;
    QGroupBox* GroupPosition;
    TRadioButton* RadioOffset;
    TLabel* LabelPosX;
    TLabel* LabelPosY;
    TLabel* LabelPosZ;
    TMaxNumberEdit* EditX;
    TMaxNumberEdit* EditY;
    TMaxNumberEdit* EditZ;
    TRadioButton* RadioCenter;
    TRadioButton* RadioMirror;
};
