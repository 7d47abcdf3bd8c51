#pragma once
// CommandExtrudeProcess: picks and selects faces, and a drag to the right
// or left pushes the selected faces out or in, along their normals or with
// bevelled sides. The drag shows the moved faces as a preview; the release
// runs the extrusion engine.
#include "foundation/mvector.h"
#include "tools/command_edit_process.h"

class CommandExtrudeProcess : public CommandEditProcess {
public:
    static constexpr int kTypeNormal = 0;
    static constexpr int kTypeBevel = 1;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void OnUndoRedo() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;
    void OnDragBegin() override;
    void OnDrag() override;

    // The faces copied into the preview, in the order of the copy.
    MVector<MSelectFace> dragFaces;
    int extrudeType = kTypeNormal;
    MSelectFace hoverFace{-1, -1};

private:
    void RestrictToFaces();
    // The extrusion distance of the pointer's travel since the press.
    float DragDistance() const;
};

CommandExtrudeProcess* GetCommandExtrudeProcess();
