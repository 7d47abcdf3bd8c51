#pragma once
// How the main window drives the current tool: it prepares its result
// record, builds a fresh EditOption, hands its state to the tool for one
// call, takes view context and result back and applies the result once per
// event. MToolProtocol holds the window's side of that exchange (its view
// context, result record, axis buttons, current tool and the switch
// between tools); the window itself is reached through
// MToolWindow, which the Qt main window implements and tests fake.
#include <cstdint>
#include <functional>
#include <string>

#include "app/edit_axis_buttons.h"
#include "app/edit_controls.h"
#include "tools/command_basis.h"

class MDocument;
class MOptionControl;
class MOptionPanel;

class MToolWindow {
public:
    virtual ~MToolWindow() = default;
    virtual MDocument* GetDocument() = 0;
    virtual MOptionPanel* GetOptionPanel() = 0;
    // The controls as they are now, the active pane's display buttons
    // included; the axis part is the protocol's own and is overwritten.
    virtual MEditControls ReadEditControls() = 0;
    virtual bool GetEditPanelEnabled() = 0;
    virtual void SetEditPanelEnabled(bool enabled) = 0;
    // A drag of the right or middle button held the capture.
    virtual void ReleaseMouseCapture() = 0;
    // The status panel's text, painted at once.
    virtual void ShowStatusMessage(const std::wstring& text) = 0;
    // 1 to 16 the pane cursors, -22 to -2 the standard ones, 0 the default
    // one.
    virtual void SetPanesCursor(int cursor) = 0;
    // The down states of the axis and coordinate buttons into buttons, as
    // the user may have changed them since they were shown.
    virtual void ReadAxisButtons(MEditAxisButtons& buttons) = 0;
    // The axis and coordinate buttons as the protocol's state says.
    virtual void ShowEditAxisButtons(const MEditAxisButtons& buttons) = 0;
    virtual void SetSymmetryButtonEnabled(bool enabled) = 0;
    // The window's edits-since-the-last-undo-level flag.
    virtual bool GetEditsPending() = 0;
    virtual void SetEditsPending(bool pending) = 0;
    // Records an undo level under name, forced, and clears the flag; objects
    // when the object list or the current object changed (the object panel
    // is refreshed then).
    virtual void RecordUndo(bool objects, const std::wstring& name) = 0;
    // Materials changed: the material panel and the textures follow.
    virtual void UpdateMaterialTextures() = 0;
    // Draws the panes of bits 1, 2, 4, 8 with the result record.
    virtual void DrawPanes(int paneBits, const EditCallbackInfo& info) = 0;
};

class MToolProtocol {
public:
    explicit MToolProtocol(MToolWindow* window);
    MToolProtocol(const MToolProtocol&) = delete;
    MToolProtocol& operator=(const MToolProtocol&) = delete;

    // The result record of the next call: cleared, then the undo-pending
    // flag, the axis mode and the edit panel's state; the document's change
    // flags are cleared.
    void PrepareCallbackInfo();
    // The controls with the protocol's axis state, and the options of a
    // call with that modifier set.
    MEditControls ReadEditControls();
    void BuildEditOption(EditOption* out, uint16_t modifiers);
    // The hand-over: document, view context, option, result record and
    // option panel into the tool, the call, view and result back.
    void CallToolSlot(CommandBasis* tool, const EditOption& option, const std::function<void(CommandBasis&)>& slot);
    // PrepareCallbackInfo, BuildEditOption, the hand-over to the current
    // tool and ProcessCallbackInfo: one whole event. Nothing without a tool.
    void CallCurrentTool(uint16_t modifiers, const std::function<void(CommandBasis&)>& slot);
    // A key slot of the current tool: the whole event only when the slot
    // reports the key handled; otherwise nothing comes back. False without
    // a tool.
    bool CallCurrentToolKey(uint16_t modifiers, const std::function<bool(CommandBasis&)>& slot);
    // The shortcut of the tool that is already current: its CycleMode, with
    // option events dropped meanwhile.
    void ReactivateTool();
    // Applies the result record, in the order: view changed, error boxes,
    // undo-pending flag, message, cursor, axis mode, symmetry button, undo
    // level, materials, edit panel, redraw.
    void ProcessCallbackInfo();

    // The switch to tool (the current one again re-activates it): the old
    // tool deactivated, the new one activated with the option-panel
    // handler, then the result handled. Option events during it are dropped.
    void SwitchTool(CommandBasis* tool);
    // A new document: install runs between the current tool's Deactivate
    // and Activate, each under the whole protocol.
    void InstallDocument(const std::function<void()>& install);
    // The option panel's change handler: drops events while a switch or
    // another option event runs.
    void ToolOptionChanged(MOptionControl* control);
    // The world or screen button was clicked.
    void EditOptionChanged();
    // The mode the tool leaves in its result, shown on the buttons.
    void SetEditAxisMode(int mode);
    // The pane becomes active: the document's current view follows, the
    // result record is prepared, and the view context takes the pane's
    // drawing surface.
    void SetActivePane(int pane, MPaneOverlay* dc, bool hardwareRenderer);

    CommandBasis* GetCurrentTool() const { return currentTool; }
    bool IsToolCallInProgress() const { return toolCallInProgress; }
    int GetActivePane() const { return activePane; }

    ViewContext view;
    EditCallbackInfo callbackInfo;
    MEditAxisButtons axisButtons;

private:
    MToolWindow* window;
    CommandBasis* currentTool = nullptr;
    bool toolCallInProgress = false;
    int activePane = 0;
};
