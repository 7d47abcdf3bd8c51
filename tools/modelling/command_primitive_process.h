#pragma once
// CommandPrimitiveProcess: places the primitive shapes of the primitive
// dialog. In preview mode a wire preview stands at the tool's position with
// a handle and a strip of four boxes ("Create", "Move", "Scale",
// "Segment"): the handle moves the position, scales the dialog's sizes or
// changes its segment counts. In direct mode a click creates the shape under
// the pointer and the drag before the release resizes it about its centre.
#include "foundation/mvector.h"
#include "tools/command_process.h"

class MPrimitiveToolDialog;

class CommandPrimitiveProcess : public CommandProcess {
public:
    // grabbedPart when a box of the strip took the press.
    static constexpr int kWindowPart = 0x8000;
    static constexpr int kModeMove = 0;
    static constexpr int kModeScale = 1;
    static constexpr int kModeSegment = 2;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void Deactivate() override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;

    void BuildWindow();
    int BuildPreviewObject();
    // partMaterials, when given, gets the materials of the centre and the
    // X, Y and Z parts.
    int BuildHandle(int* partMaterials);
    float GetReferenceSize() const;
    // Adds the shape to the document; false when nothing was added.
    bool CreateObject();
    float GetDragScale() const;
    void ResizeCreated();

    // The dialog the window installs; without one nothing is built.
    MPrimitiveToolDialog* dialog = nullptr;

    int primitiveType = 0;
    int handleMode = kModeMove;
    MPoint position;
    MPoint segmentAccum;
    float dragDepth = 0.0f;
    bool dragStarted = false;
    bool preview = true;
    int hoveredPart = 0;
    int grabbedPart = 0;
    int createdObject = -1;
    int firstNewVertex = 0;
    int endNewVertex = 0;
    int firstNewFace = 0;
    int endNewFace = 0;
    MVector<MPoint> unitOffsets;

private:
    void ShowPosition();
    // A creation by the strip or the panel: its undo level now.
    void ReportCreated();
    void BuildPreviewShape();
    // The preview, the handle and the strip anew.
    void RebuildDisplay(int partMaterials[4]);
    void DragHandle();
};

CommandPrimitiveProcess* GetCommandPrimitiveProcess();
