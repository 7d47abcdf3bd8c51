#pragma once
// CommandTwistProcess: turns the selected vertices about an axis placed in
// the views, by an angle that grows from nothing at the axis start to the
// full angle at its end and beyond. The end points are dragged (or typed in
// the twist dialog), a sideways drag on the ring round the start twists
// (Shift snaps the total to 15 degrees), and the option panel applies an
// exact angle.
#include "foundation/matrix.h"
#include "tools/command_process.h"
#include "tools/tool_services.h"

// The axis the twist dialog shows and returns.
struct MTwistAxis {
    MPoint begin;
    MPoint end;
};

// Rows 0-2 of m become the frame of axis: X' and Y' across it, Z' along
// it; the other entries stay. A zero axis gives Z' = 0 and Y' = world Y.
void MakeAxisFrame(const MPoint& axis, ZRMatrix& m);

class CommandTwistProcess : public CommandProcess {
public:
    static constexpr int kModeIdle = 0;
    static constexpr int kModeAxis = 1;
    static constexpr int kModeTwist = 2;

    CommandTwistProcess();

    void OnOptionPanelEvent(MOptionControl* control) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;

    // The four display objects of the axis, rebuilt for each pane drawn.
    void BuildDisplay();
    // Twists the editable selection by angle (radians) at the axis end.
    void ApplyTwist(float angle);
    // kind 1 an end point (index 0 or 1), 2 the ring, 0 nothing.
    bool HitTest(int* kind, int* index);
    void ShowModeMessage();

    int mode = kModeIdle;
    int hoverKind = 0;
    int hoverIndex = -1;
    // Start and end, in world coordinates; kept for the whole run.
    MPoint axisPoint[2];
    float pickDepth = 0.0f;
    int lastMouseX = 0;
    int lastMouseY = 0;
    // Degrees applied so far by the current twist drag.
    float twistAngle = 0.0f;
    // The numeric dialog; the main window installs the desktop's.
    MToolDialog<MTwistAxis> twistDialog;

private:
    void MoveAxisPoint();
    void DragTwist();
    void ShowTwistAngle();
    void OpenTwistDialog();
};

CommandTwistProcess* GetCommandTwistProcess();
