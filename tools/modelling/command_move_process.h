#pragma once
// CommandMoveProcess: translates the selection by dragging a picked
// element, by the move handle (free at its centre knob, along one world
// axis at an arrow), by typed values on the option panel, and from the edit
// panel's move buttons. The right button during a vertex drag welds the
// vertex onto the nearest other one on screen; with symmetry every moved
// vertex carries its mirror partner.
#include "tools/command_edit_process.h"

class MScene;

class CommandMoveProcess : public CommandEditProcess {
public:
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

    // Numeric entry: 0 relative, 1 absolute.
    int mode = 0;
    // A weld ended the current press; its further moves do nothing.
    bool weldDone = false;
    bool showHandle = true;
    // The handle part of the current press and the one under the pointer:
    // 0 none, 1 centre knob, 2 X, 4 Y, 8 Z arrow.
    int grabbedPart = 0;
    int hoveredPart = 0;
    MSelectFace hoverFace{-1, -1};
    MSelectLine hoverEdge{-1, -1, -1};
    MSelectVertex hoverVertex{-1, -1};

private:
    // The handle at the centre of the selection; false when nothing is
    // selected or it is switched off.
    bool BuildHandle(int materials[5]);
    void MoveSelectedVertices(const MPoint& delta);
    bool WeldToNearestVertex();
    void SetMoveEdits(const MPoint& v);
    void ShowRelativeMove(const MPoint& v);
    void ShowAbsolutePosition();
    void ApplyNumericMove();
};

CommandMoveProcess* GetCommandMoveProcess();

// Moves the editable selection by delta, mirror partners along with
// symmetry; a failed allocation sets error bit 8. False when it failed.
bool ComMoveDo(MDocument* document, const EditOption& option, EditCallbackInfo& result, const MPoint& delta);

// The edit panel's move button: begin at the press, then one call per
// pointer move with the pixel travel on the button's axis; total is the
// world distance the panel shows, 0 at the press.
void EditPanelMoveBegin(MDocument* document, MScene* scene, const EditOption& option, EditCallbackInfo& result);
void EditPanelMove(MDocument* document, MScene* scene, const EditOption& option, EditCallbackInfo& result,
                   const MPoint& delta, float* total);
