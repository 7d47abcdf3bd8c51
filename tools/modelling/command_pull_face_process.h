#pragma once
// CommandPullFaceProcess: grows quads out of the selected edges. Dragging
// one of them pulls every selected edge along the drag into a quad joining
// it to its moved copy; a line becomes a quad facing the camera. With the
// right button held, an end that comes near another vertex is welded onto
// it and the pull is applied at once. With symmetry the mirrored edges get
// the mirrored quads.
#include "tools/command_edit_process.h"

class CommandPullFaceProcess : public CommandEditProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    void OnUndoRedo() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;
    void OnDragBegin() override;
    void OnDrag() override;

    // The pull along the current drag; with snap only when an end of the
    // picked edge lands near another vertex, which it is welded to. False
    // when nothing was pulled.
    bool Pull(bool snap);

    // A snap applied the current drag; the rest of it is ignored.
    bool pullDone = false;
    MSelectLine hoverEdge{-1, -1, -1};

private:
    void RestrictToEdges();
    MPoint DragVector() const;
    // The vertex an end of the picked edge is welded to: welded gets the
    // end's vertex and target the found one; false when none is near.
    bool FindSnap(const MPoint& d, int* welded, int* target);
};

CommandPullFaceProcess* GetCommandPullFaceProcess();
