/*
 * Lets router tests run without a window or a real tool. A router reaches the tool through
 * CallTool, which lends it a copy of the host's view and takes the copy back afterwards, so both
 * sides see each other's changes only at those two moments. What happened is kept as strings and
 * snapshots for the test to compare. The routers also read global settings, which
 * SavedInputSettings guards for the length of a test.
 */
#pragma once
// A pane-input host that records what the routers ask of the window, with a
// tool that records every slot it is called in.
#include <string>
#include <vector>

#include "settings/settings_record.h"
#include "tools/command_basis.h"
#include "tools/edit_option.h"
#include "viewinput/pane_input_host.h"

class RecordingTool : public CommandBasis {
public:
    void OnLeftButtonDown() override { Log("LeftDown"); }
    void OnLeftButtonMove() override { Log("LeftMove"); }
    void OnLeftButtonUp() override { Log("LeftUp"); }
    void OnRightButtonDown() override { Log("RightDown"); }
    void OnRightButtonMove() override { Log("RightMove"); }
    void OnRightButtonUp() override { Log("RightUp"); }
    void OnMiddleButtonDown() override { Log("MiddleDown"); }
    void OnMiddleButtonMove() override { Log("MiddleMove"); }
    void OnMiddleButtonUp() override { Log("MiddleUp"); }
    void OnMouseMove() override { Log("Hover"); }
    void OnMouseWheel(int delta) override { Log("Wheel" + std::to_string(delta)); }
    void OnViewOperationDown(int kind) override { Log("ViewDown" + std::to_string(kind)); }
    void OnViewOperationMove(int kind) override { Log("ViewMove" + std::to_string(kind)); }
    void OnViewOperationUp(int kind) override { Log("ViewUp" + std::to_string(kind)); }
    void SetMode(int mode) override { Log("SetMode" + std::to_string(mode)); }

    // The three lists grow together, so one index describes one call: its name, the options it was
    // given and the button state at that time, before any later change by the router.
    void Log(const std::string& call)
    {
        calls.push_back(call);
        options.push_back(option);
        states.push_back(view.buttonState);
    }
    std::vector<std::string> calls;
    std::vector<EditOption> options;
    std::vector<int> states;
};

class RecordingHost : public MPaneInputHost {
public:
    void SetActivePane(int pane) override
    {
        activePane = pane;
        log.push_back("Active" + std::to_string(pane));
    }
    CommandBasis* GetCurrentTool() override { return tool; }
    ViewContext& GetView() override { return view; }
    // Starts from a default EditOption, so nothing is carried over from an earlier event. For
    // example, modifiers 0x0A sets altKey (0x02) and leftButton (0x08) and leaves the other four
    // off.
    void BuildEditOption(EditOption* out, uint16_t modifiers) override
    {
        *out = EditOption{};
        out->shiftKey = (modifiers & 0x01) != 0;
        out->altKey = (modifiers & 0x02) != 0;
        out->ctrlKey = (modifiers & 0x04) != 0;
        out->leftButton = (modifiers & 0x08) != 0;
        out->rightButton = (modifiers & 0x10) != 0;
        out->middleButton = (modifiers & 0x20) != 0;
    }
    // Needs a tool: callers check GetCurrentTool first. The view and option must be copied in
    // before the slot runs, since Log reads both from the tool.
    void CallTool(const EditOption& option, const std::function<void(CommandBasis&)>& slot) override
    {
        tool->view = view;
        tool->option = option;
        slot(*tool);
        view = tool->view;
    }
    void ProcessCallbackInfo() override { log.push_back("Result"); }
    void TakeMouseCapture() override { log.push_back("Capture"); }
    void ReleaseMouseCapture() override { log.push_back("Release"); }

    // Not owned; the fixture points it at its own tool, and null plays a window with no current
    // tool.
    RecordingTool* tool = nullptr;
    ViewContext view;
    int activePane = -1;
    std::vector<std::string> log;
};

// The mouse and key settings the routers read, put back after each test.
class SavedInputSettings {
public:
    SavedInputSettings()
        : values{gIniInfo.AltLeft,   gIniInfo.AltRight,  gIniInfo.AltMiddle, gIniInfo.Wheel,
                 gIniInfo.WheelInverse, gIniInfo.KeyViewF1, gIniInfo.KeyViewF2, gIniInfo.KeyViewF3}
    {
    }
    ~SavedInputSettings()
    {
        // Same order as values. The null at index 4 keeps the later fields in step with their
        // values; WheelInverse is kept there as 0 or 1 and restored on its own after the loop.
        int* fields[] = {&gIniInfo.AltLeft, &gIniInfo.AltRight,  &gIniInfo.AltMiddle, &gIniInfo.Wheel, nullptr,
                         &gIniInfo.KeyViewF1, &gIniInfo.KeyViewF2, &gIniInfo.KeyViewF3};
        for (int i = 0; i < 8; ++i)
            if (fields[i])
                *fields[i] = values[i];
        gIniInfo.WheelInverse = values[4] != 0;
    }

private:
    int values[8];
};
