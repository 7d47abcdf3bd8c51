#pragma once
// TDlgDocInfo: the counts of a document and its lighting, the ambient colour
// and up to three directional lights, edited in the dialog: a light's
// direction by a click on the shaded sphere, its colour in the colour
// dialog. OK writes the lighting into the document; Cancel changes nothing.
#include <memory>

#include <QDialog>

#include "ui/gui/vcl_events.h"

class DibStream;
class MDocument;
class QCheckBox;
class TButton;
class TLabel;
class TMaxButton;
class TMaxColorPanel;
class TMaxGroupBox;
class TPaintBox;
class TSpeedButton;
class TTextPanel;

class TDlgDocInfo : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgDocInfo(QObject* owner);
    ~TDlgDocInfo() override;

    // Copies the document's lighting into the dialog (after SetFormFont,
    // before ShowModal).
    void SetDocument(MDocument* doc);
    TModalResult ShowModal() { return exec(); }

    void FormShow();
    void UpdateLightControls();
    void PaintLightPaint();
    // Left button down or dragging: the current light points at the click
    // on the sphere, keeping the side it lies on; outside nothing.
    void PaintLightMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void CheckBackLightClick();
    void ColorPanelChange();
    void BtnColorLibraryClick();
    void BtnLightColorClick();
    void BtnLightAddClick();
    void BtnLightDeleteClick();
    void BtnLightBackClick();
    void BtnLightNextClick();
    void OkBtnClick();

    // The dialog's lighting.
    int GetLightCount() const { return lightCount; }
    int GetCurrentLight() const { return currentLight; }
    const float* GetLightDirection(int light) const { return directions[light]; }
    const float* GetLightColor(int light) const { return colors[light]; }
    const float* GetAmbient() const { return ambient; }

    TMaxGroupBox* GroupStandard;
    TTextPanel* PanelObject;
    TTextPanel* PanelMaterial;
    TTextPanel* PanelUsedMat;
    TMaxGroupBox* GroupObject;
    TTextPanel* PanelVertex;
    TTextPanel* PanelFace;
    TTextPanel* PanelFace2;
    TTextPanel* PanelFace3;
    TTextPanel* PanelFace4;
    TTextPanel* PanelFacePatch;
    TMaxGroupBox* GroupAmbient;
    TSpeedButton* BtnColorLibrary;
    TMaxColorPanel* ColorPanel;
    TMaxGroupBox* GroupLight;
    TPaintBox* PaintLight;
    TMaxButton* BtnLightAdd;
    TMaxButton* BtnLightDelete;
    TMaxButton* BtnLightBack;
    TMaxButton* BtnLightNext;
    TMaxButton* BtnLightColor;
    TTextPanel* PanelLightNum;
    QCheckBox* CheckBackLight;
    TButton* OkBtn;
    TButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<DibStream> ball;
    MDocument* document = nullptr;
    int currentLight = 0;
    int lightCount = 1;
    float directions[3][3] = {};
    float colors[3][3] = {};
    float ambient[3] = {};
};
