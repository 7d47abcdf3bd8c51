#pragma once
// The view tool: the left button drives one of the five view operations
// (zoom, move, rotate, perspective, dolly) chosen on the option panel, and
// the panes with a fixed view show the first pane's camera.
#include "tools/command_process.h"

// A tool whose left button runs the view operation of kind mode.
class CommandViewBaseProcess : public CommandProcess {
public:
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;

    // A view-operation kind: 0 zoom, 1 move, 2 rotate, 3 perspective, 4 dolly.
    int mode = kViewZoom;
};

class CommandViewProcess : public CommandViewBaseProcess {
public:
    static constexpr int kModeCount = 5;

    void OnOptionPanelEvent(MOptionControl* control) override;
    void SetMode(int mode) override;
    void Activate(const MOptionChangeHandler& callback) override;
    void CycleMode(const MOptionChangeHandler& callback) override;
    void OnViewChanged() override;
    void PrepareDraw(int* drawFlags) override;

    void ShowModeMessage();
};

CommandViewProcess* GetCommandViewProcess();
