#pragma once
// CommandRotateProcess: turns the selection about a centre: by dragging a
// picked element in one of five modes (ball, screen, about X, Y or Z), by
// the rotate handle (trackball centre knob, axis rings, the outer ring
// about the viewing direction; Shift snaps to 15 degrees, Ctrl moves the
// handle's centre), by a typed angle or the rotate dialog, and from the
// edit panel's rotate buttons. Mirror partners follow as in moving.
#include "foundation/matrix.h"
#include "tools/command_edit_process.h"

class MScene;
struct MBoundingBox;

// What the rotate dialog returns on OK.
struct MRotateRequest {
    // 1 X, 2 Y, 3 Z; 0 none.
    int axis = 0;
    float degrees = 0.0f;
    MPoint centre;
};

// The modal rotate dialog as the tool asks it: it opens showing the
// selection centre and offers the local centre; false when cancelled.
class MRotateDialog {
public:
    virtual ~MRotateDialog() = default;
    virtual bool Ask(const MPoint& selectionCentre, const MPoint& localCentre, MRotateRequest* out) = 0;
};

class CommandRotateProcess : public CommandEditProcess {
public:
    static constexpr int kModeBall = 0;
    static constexpr int kModeScreen = 1;
    static constexpr int kModeX = 2;
    static constexpr int kModeY = 3;
    static constexpr int kModeZ = 4;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void OnCurrentObjectChanged() override;
    void OnEditOptionChanged() override;
    void OnUndoRedo() override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;
    void OnDragBegin() override;
    void OnDrag() override;

    void SetRotateMode(int value);

    int mode = kModeBall;
    // Shift was held when the element drag began.
    bool snapDrag = false;
    bool showHandle = true;
    // Radians turned by the current drag.
    float angle = 0.0f;
    // 0 none, 1 centre knob, 2 X, 4 Y, 8 Z ring, 16 outer ring.
    int grabbedPart = 0;
    // Ctrl at the grab: the drag moves the handle's centre.
    bool pivotMove = false;
    MPoint grabCentre;
    // The handle centre's offset from the middle of the selection.
    MPoint centreOffset;
    ZRMatrix handleMatrix;
    int hoveredPart = 0;
    MSelectFace hoverFace{-1, -1};
    MSelectLine hoverEdge{-1, -1, -1};
    MSelectVertex hoverVertex{-1, -1};
    // Set by the main window; null leaves the numeric button without effect.
    MRotateDialog* rotateDialog = nullptr;

private:
    // The handle at its centre; false when it is off or nothing is selected.
    bool BuildRotateHandleObjects(MBoundingBox* box, int materials[5]);
    void DragHandle();
    void RotateSelectionInScreen();
    void ApplyNumericRotate();
    void OpenRotateDialog();
    void ShowAngle();
};

CommandRotateProcess* GetCommandRotateProcess();

// Turns the editable selection by the 3x3 part of rotation about centre.
bool RotateSelection(MDocument* document, const EditOption& option, EditCallbackInfo& result,
                     const ZRMatrix& rotation, const MPoint& centre);

// The edit panel's rotate buttons: the delta in degrees about X, Y and Z;
// total, in degrees, sums the dominant components.
void EditPanelRotateBegin(MDocument* document, MScene* scene, const EditOption& option, EditCallbackInfo& result);
void EditPanelRotate(MDocument* document, MScene* scene, const EditOption& option, EditCallbackInfo& result,
                     const MPoint& delta, float* total);
