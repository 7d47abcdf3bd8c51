#pragma once
// TDlgMapProperty: the floating window in which the user types the exact
// position, size and angle of the current material's projection. It never
// writes the material: Apply checks the sizes and hands over to the
// UV-mapping tool, which reads the values back. Its close button hides it.
#include <functional>

#include "paint/map_property_window.h"
#include "ui/gui/dlg_ok.h"

class QFrame;
class QGroupBox;
class TLabel;
class TMaxNumberEdit;

class TDlgMapProperty : public TDlgOK, public MMapPropertyWindow {
    Q_OBJECT
public:
    explicit TDlgMapProperty(QObject* owner);
    ~TDlgMapProperty() override;

    MPoint GetPosition() const override;
    MPoint GetSize() const override;
    ZRAngle GetAngle() const override;
    MPoint2 GetRepeat() const override;
    void SetPosition(const MPoint& position) override;
    void SetSize(const MPoint& size) override;
    void SetAngle(const ZRAngle& angle) override;
    void SetRepeat(const MPoint2& repeat) override;
    void SetApplyHandler(std::function<void()> apply) override { applyHandler = std::move(apply); }
    void ShowWindow() override;

    void OkBtnClick();

    QGroupBox* GroupTransform;
    TLabel* LabelX;
    TLabel* LabelY;
    TLabel* LabelZ;
    TLabel* LabelPosition;
    TLabel* LabelSize;
    TLabel* LabelAngle;
    TLabel* LabelHead;
    TLabel* LabelPich;
    TLabel* LabelBank;
    QFrame* Bevel1;
    TMaxNumberEdit* EditPosX;
    TMaxNumberEdit* EditPosY;
    TMaxNumberEdit* EditPosZ;
    TMaxNumberEdit* EditSizeX;
    TMaxNumberEdit* EditSizeY;
    TMaxNumberEdit* EditSizeZ;
    TMaxNumberEdit* EditHead;
    TMaxNumberEdit* EditPich;
    TMaxNumberEdit* EditBank;
    QGroupBox* GroupRepeat;
    TLabel* LabelRepeatU;
    TLabel* LabelRepeatV;
    TMaxNumberEdit* EditRepeatU;
    TMaxNumberEdit* EditRepeatV;

private:
    std::function<void()> applyHandler;
};
