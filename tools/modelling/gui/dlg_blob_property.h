#pragma once
// TDlgBlobProperty: one clay shape's values for the user to type: its kind,
// position, size, angles, the ring weight of a torus or tube, and its
// density. A size of 0 is refused with a warning and the dialog stays.
#include <optional>

#include "foundation/angle.h"
#include "foundation/point.h"
#include "tools/modelling/command_blob_process.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class TLabel;
class TMaxNumberEdit;
class TTextPanel;

class TDlgBlobProperty : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgBlobProperty(QObject* owner);
    ~TDlgBlobProperty() override;

    // 1 to 9 shows the shape's name; other values leave the panel as it is.
    void SetType(int type);
    void SetPosition(float x, float y, float z);
    void GetPosition(float& x, float& y, float& z) const;
    void SetSize(float x, float y, float z);
    void GetSize(float& x, float& y, float& z) const;
    void SetAngle(const ZRAngle& angle);
    ZRAngle GetAngle() const;
    // Every field at once; without a weight its label and edit are greyed.
    void SetValues(const BlobPropertyValues& values);
    // shown with the typed fields; the weight only where there is one.
    BlobPropertyValues GetValues(const BlobPropertyValues& shown) const;
    void OkBtnClick();

    QGroupBox* GroupType;
    TTextPanel* PanelType;
    QGroupBox* GroupPlace;
    TLabel* LabelX;
    TLabel* LabelY;
    TLabel* LabelZ;
    TLabel* LabelPos;
    TLabel* LabelSize;
    TMaxNumberEdit* EditPosX;
    TMaxNumberEdit* EditPosY;
    TMaxNumberEdit* EditPosZ;
    TMaxNumberEdit* EditSizeX;
    TMaxNumberEdit* EditSizeY;
    TMaxNumberEdit* EditSizeZ;
    TLabel* LabelHead;
    TLabel* LabelPich;
    TLabel* LabelBank;
    TMaxNumberEdit* EditHead;
    TMaxNumberEdit* EditPich;
    TMaxNumberEdit* EditBank;
    TLabel* LabelWeight;
    TMaxNumberEdit* EditWeight;
    QGroupBox* GroupSetting;
    TLabel* LabelDensity;
    TMaxNumberEdit* EditDensity;
    TLabel* LabelNote1;
    TLabel* LabelNote2;
};

// The dialog shown modally over owner with the shape's values; the typed
// values on OK.
std::optional<BlobPropertyValues> AskBlobProperty(QObject* owner, const BlobPropertyValues& values);
