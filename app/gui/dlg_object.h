#pragma once
// TDlgObject: the settings of every object in one dialog: name,
// visibility, lock, own colour, patch, smoothing, mirror and lathe. It works
// on one record per slot (app/object_edit_records.h); choosing another
// object first checks the name and stores the controls into the record
// shown, and OK writes the records back. Cancel drops every edit.
#include <vector>

#include <QDialog>

#include "app/object_edit_records.h"
#include "ui/gui/vcl_events.h"

class MObject;
class QGroupBox;
class TButton;
class TLabel;
class TMaxCheck;
class TMaxEdit;
class TMaxListBox;
class TMaxNumberEdit;
class TPaintBox;
class TPanel;
class TRadioButton;
class TTextPanel;

class TDlgObject : public QDialog, public TVclComponent {
    Q_OBJECT
public:
    explicit TDlgObject(QObject* owner);
    ~TDlgObject() override;

    void LoadObjects(MObject* const* objects, int count, int currentIndex);
    void FillList(int currentIndex);
    void WriteBack(MObject* const* objects, int count) const;
    // Checks and stores the record shown, then shows the selected one;
    // false, the record kept on screen, when its name is refused.
    bool CommitAndSwitch();
    TModalResult ShowModal() { return exec(); }

    void BtnOkClick();
    void RadioPatchClick(TRadioButton* sender);
    void RadioMirrorClick(TRadioButton* sender);
    void RadioLatheClick(TRadioButton* sender);
    void CheckSmoothClick();
    void CheckLatheClick();
    void CheckMirrorDisClick();
    void PatchChange();
    void PaintColorClick();
    void PaintColorPaint();

    const std::vector<ObjectEditRecord>& Records() const { return records; }
    int ShownRecord() const { return shown; }

    TMaxListBox* ListBoxPalette;
    TPanel* PanelInfo;
    QGroupBox* GroupName;
    TMaxEdit* EditName;
    TPaintBox* PaintColor;
    TMaxCheck* CheckVisible;
    TMaxCheck* CheckLocking;
    QGroupBox* GroupPatch;
    TRadioButton* RadioPatchNone;
    TRadioButton* RadioPatchSpline1;
    TRadioButton* RadioPatchSpline2;
    TRadioButton* RadioPatchCatmull;
    TLabel* LabelPatchSeg;
    TMaxNumberEdit* EditPatchSeg;
    QGroupBox* GroupInfo;
    TTextPanel* PanelVertex;
    TTextPanel* PanelFace;
    TTextPanel* PanelFace2;
    TTextPanel* PanelFace3;
    TTextPanel* PanelFace4;
    TTextPanel* PanelFacePatch;
    QGroupBox* GroupSmooth;
    TMaxCheck* CheckSmooth;
    TLabel* LabelSmooth;
    TMaxNumberEdit* EditSmooth;
    QGroupBox* GroupMirror;
    TRadioButton* RadioMirrorNone;
    TRadioButton* RadioMirrorNormal;
    TRadioButton* RadioMirrorJoin;
    QGroupBox* GroupMirrorJoin;
    TMaxCheck* CheckMirrorDis;
    TLabel* LabelMirrorDis;
    TMaxNumberEdit* EditMirrorDis;
    TLabel* LabelMirrorAxis;
    TMaxCheck* CheckMirrorX;
    TMaxCheck* CheckMirrorY;
    TMaxCheck* CheckMirrorZ;
    TMaxCheck* CheckMirrorLocal;
    QGroupBox* GroupLathe;
    TMaxCheck* CheckLathe;
    TLabel* LabelLathe;
    TMaxNumberEdit* EditLathe;
    TRadioButton* RadioLatheX;
    TRadioButton* RadioLatheY;
    TRadioButton* RadioLatheZ;
    TButton* BtnOk;
    TButton* BtnCancel;
    TButton* BtnHelp;

private:
    void ShowRecord(const ObjectEditRecord& record);
    void ReadRecord(ObjectEditRecord& record) const;
    int GetPatchType() const;
    int GetPatchSegments() const;
    void SetPatchSegments(int segments);
    MObject* ShownObject() const;

    std::vector<ObjectEditRecord> records;
    std::vector<MObject*> objects;
    int shown = -1;
    int shownRow = -1;
    // Red in the low byte.
    unsigned color = 0xFFFFFFFF;
    bool ownColor = false;
};
