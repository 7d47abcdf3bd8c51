/*
 * Carries an event through the current tool and back to the window. The result record is prepared,
 * the controls are read into an option, the tool borrows document, view and record for one slot,
 * and the record that comes back is applied to the window. view and callbackInfo live on between
 * events, and toolCallInProgress keeps option-panel events from starting a call inside another.
 * Switching tools makes two slot calls within one event, while installing a document runs two full
 * events around the change.
 */
#include "app/tool_protocol.h"

#include "model/document.h"
#include "platform/codepage.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/edit_option.h"

namespace {

// One message box for one error bit. A null captionKey means that caption is shown as it stands,
// without a language lookup.
struct ErrorBox {
    int bit;
    const char* captionKey;
    const wchar_t* caption;
    const char* textKey;
    const wchar_t* text;
};

// The order here is the order of the boxes: with several bits set, each gets its own box, one
// after the other.
const ErrorBox kErrorBoxes[] = {
    {EditCallbackInfo::kErrorNoObject, "ObjErr", L"オブジェクトエラー", "NoObject",
     L"オブジェクトが指定されていません"},
    {EditCallbackInfo::kErrorNoFace, "SelErr", L"選択エラー", "FaceErr", L"面が選択されていません"},
    {EditCallbackInfo::kErrorLocked, "ObjErr", L"オブジェクトエラー", "LockErr",
     L"カレントオブジェクトは保護されています"},
    {EditCallbackInfo::kErrorMemory, nullptr, L"Zorvane", "MemoryErr", L"メモリが不足しています。"},
};

bool HoldsCapture(int buttonState)
{
    return buttonState == 2 || buttonState == 4 || buttonState == 10 || buttonState == 12;
}

} // namespace

MToolProtocol::MToolProtocol(MToolWindow* window) : window(window) {}

void MToolProtocol::PrepareCallbackInfo()
{
    // Clearing comes first because the fields below are then filled with the present state. A tool
    // that leaves editPending and editPanel alone thus hands the same values back to
    // ProcessCallbackInfo.
    callbackInfo.Clear();
    callbackInfo.editPending = window->GetEditsPending();
    callbackInfo.axisMode = axisButtons.GetMode();
    callbackInfo.editPanel = window->GetEditPanelEnabled();
    window->GetDocument()->clearModified();
}

MEditControls MToolProtocol::ReadEditControls()
{
    // The buttons must be read before the copies below, or the option would carry the axis states
    // from before the user's last click.
    window->ReadAxisButtons(axisButtons);
    MEditControls controls = window->ReadEditControls();
    for (int i = 0; i < 3; ++i)
        controls.snapAxes[i] = axisButtons.axes[i].down;
    controls.snapWorld = axisButtons.world.down;
    controls.snapScreen = axisButtons.screen.down;
    controls.axisMode = axisButtons.GetMode();
    controls.xyzMemory = axisButtons.xyzMemory;
    controls.uvMemory = axisButtons.uvMemory;
    return controls;
}

void MToolProtocol::BuildEditOption(EditOption* out, uint16_t modifiers)
{
    ::BuildEditOption(out, ReadEditControls(), modifiers);
}

void MToolProtocol::CallToolSlot(CommandBasis* tool, const EditOption& option,
                                 const std::function<void(CommandBasis&)>& slot)
{
    tool->document = window->GetDocument();
    tool->view = view;
    tool->option = option;
    tool->result = callbackInfo;
    tool->optionPanel = window->GetOptionPanel();
    // A control the tool itself sets during the call (an angle shown as it
    // changes) must not start a call of its own over this one's record.
    const bool outer = toolCallInProgress;
    toolCallInProgress = true;
    slot(*tool);
    // The earlier value is restored rather than false. Inside SwitchTool the flag was already set,
    // and it has to stay set for the second slot call and for ProcessCallbackInfo.
    toolCallInProgress = outer;
    // Both members are replaced whole, so whatever is written to them directly while the slot runs
    // is lost; a tool has to change its own view and result.
    view = tool->view;
    callbackInfo = tool->result;
}

void MToolProtocol::CallCurrentTool(uint16_t modifiers, const std::function<void(CommandBasis&)>& slot)
{
    if (!currentTool)
        return;
    PrepareCallbackInfo();
    EditOption option;
    BuildEditOption(&option, modifiers);
    CallToolSlot(currentTool, option, slot);
    ProcessCallbackInfo();
}

// The hand-over is written out here instead of going through CallToolSlot, which takes view and
// result back whether or not the slot did anything.
bool MToolProtocol::CallCurrentToolKey(uint16_t modifiers, const std::function<bool(CommandBasis&)>& slot)
{
    if (!currentTool)
        return false;
    PrepareCallbackInfo();
    EditOption option;
    BuildEditOption(&option, modifiers);
    CommandBasis& tool = *currentTool;
    tool.document = window->GetDocument();
    tool.view = view;
    tool.option = option;
    tool.result = callbackInfo;
    tool.optionPanel = window->GetOptionPanel();
    // As in CallToolSlot.
    const bool outer = toolCallInProgress;
    toolCallInProgress = true;
    const bool handled = slot(tool);
    toolCallInProgress = outer;
    // For a key not handled, view keeps its value and callbackInfo stays as prepared, so nothing
    // is drawn or recorded for undo.
    if (!handled)
        return false;
    view = tool.view;
    callbackInfo = tool.result;
    ProcessCallbackInfo();
    return true;
}

void MToolProtocol::ReactivateTool()
{
    if (!currentTool)
        return;
    // The slot call guards only itself. Setting the flag here also covers ProcessCallbackInfo,
    // which runs after the slot has returned.
    toolCallInProgress = true;
    const MOptionChangeHandler handler = [this](MOptionControl* control) { ToolOptionChanged(control); };
    CallCurrentTool(0, [&](CommandBasis& t) { t.CycleMode(handler); });
    toolCallInProgress = false;
}

void MToolProtocol::ProcessCallbackInfo()
{
    // The tool is called a second time before anything is applied. It starts from the record of
    // the first call and its answer replaces it, so an error or message set in OnViewChanged is
    // shown below as well.
    if (callbackInfo.viewChanged && currentTool) {
        EditOption option;
        BuildEditOption(&option, 0);
        CallToolSlot(currentTool, option, [](CommandBasis& tool) { tool.OnViewChanged(); });
    }
    EditCallbackInfo& info = callbackInfo;
    for (const ErrorBox& box : kErrorBoxes) {
        if (!(info.errorFlags & box.bit))
            continue;
        // The drag ends before the modal box, so no pane stays captured.
        if (HoldsCapture(view.buttonState))
            window->ReleaseMouseCapture();
        // With the state at 0, a second box in the same event does not release the capture again.
        view.buttonState = 0;
        const std::wstring caption = box.captionKey ? GetLangText(box.captionKey, box.caption) : box.caption;
        ShowMessageBox(GetLangText(box.textKey, box.text), caption, MBoxIcon::Warning);
    }
    window->SetEditsPending(info.editPending);
    if (info.messageChanged)
        window->ShowStatusMessage(info.message);
    // -1 asks for the default cursor; the standard ones below it (a plug-in
    // tool's) pass as they are.
    if (gIniInfo.ChangeCursor == 1 && info.cursor != 0)
        window->SetPanesCursor(info.cursor == -1 ? 0 : info.cursor);
    SetEditAxisMode(info.axisMode);
    // Values other than 0 and 1 leave the button as it is.
    if (info.symmetryButton == 0 || info.symmetryButton == 1)
        window->SetSymmetryButtonEnabled(info.symmetryButton == 1);
    MDocument* document = window->GetDocument();
    // Flags from the tool and from the document count alike, and however many are set, one undo
    // level is recorded.
    if (info.updateUndo || info.currentObjectChanged || info.materialChanged || document->objectListChanged ||
        document->materialListChanged) {
        window->RecordUndo(info.currentObjectChanged, MultiByteToWide(CodePage::Ansi, info.undoName));
    }
    if (info.materialChanged || document->materialListChanged)
        window->UpdateMaterialTextures();
    window->SetEditPanelEnabled(info.editPanel);

    int mask = info.redrawMask;
    // Changed faces replace the mask the tool asked for. The test on the current object comes
    // later and therefore wins over both.
    if (info.changedFaces.GetCount() > 0)
        mask = EditCallbackInfo::kRedrawActive;
    const MEditControls controls = window->ReadEditControls();
    if (info.currentObjectChanged && (controls.menuFaceCurrent || controls.menuLineUncurrentDark ||
                                      controls.menuLineUncurrentHidden))
        mask = EditCallbackInfo::kRedrawAll;
    if (mask == 0)
        return;
    // With currentView 2 the active bit is 1 << 2 = 4, and the others are 15 & ~4 = 11.
    const int active = 1 << document->currentView;
    if (mask & EditCallbackInfo::kRedrawActive)
        mask |= active;
    if (mask & EditCallbackInfo::kRedrawOthers)
        mask |= 15 & ~active;
    if (mask & 15)
        window->DrawPanes(mask & 15, info);
}

// tool must not be null, as Activate is called on it without a test.
void MToolProtocol::SwitchTool(CommandBasis* tool)
{
    toolCallInProgress = true;
    PrepareCallbackInfo();
    EditOption option;
    BuildEditOption(&option, 0);
    if (currentTool)
        CallToolSlot(currentTool, option, [](CommandBasis& t) { t.Deactivate(); });
    currentTool = nullptr;
    // The edit panel is off unless Activate turns it on in the result; the former tool's setting
    // does not carry over.
    callbackInfo.editPanel = false;
    currentTool = tool;
    const MOptionChangeHandler handler = [this](MOptionControl* control) { ToolOptionChanged(control); };
    CallToolSlot(currentTool, option, [&](CommandBasis& t) { t.Activate(handler); });
    // The result is applied once, after both calls, so what Deactivate left in the record reaches
    // the new tool and is handled together with its own.
    ProcessCallbackInfo();
    toolCallInProgress = false;
}

void MToolProtocol::InstallDocument(const std::function<void()>& install)
{
    // As in a switch, controls firing while the tool rebuilds its panel
    // reach nobody.
    toolCallInProgress = true;
    // This is a complete event, so the old tool's result is applied to the old document before
    // install replaces it. Without a current tool both calls do nothing and install still runs.
    CallCurrentTool(0, [](CommandBasis& t) { t.Deactivate(); });
    install();
    const MOptionChangeHandler handler = [this](MOptionControl* control) { ToolOptionChanged(control); };
    CallCurrentTool(0, [&](CommandBasis& t) { t.Activate(handler); });
    toolCallInProgress = false;
}

void MToolProtocol::ToolOptionChanged(MOptionControl* control)
{
    if (toolCallInProgress || !currentTool)
        return;
    toolCallInProgress = true;
    CallCurrentTool(0, [control](CommandBasis& t) { t.OnOptionPanelEvent(control); });
    toolCallInProgress = false;
}

void MToolProtocol::EditOptionChanged()
{
    CallCurrentTool(0, [](CommandBasis& t) { t.OnEditOptionChanged(); });
}

void MToolProtocol::SetEditAxisMode(int mode)
{
    if (mode == axisButtons.GetMode())
        return;
    // The down states are read first; otherwise showing the buttons below would undo clicks made
    // since they were last read.
    window->ReadAxisButtons(axisButtons);
    axisButtons.SetEditAxisMode(mode);
    window->ShowEditAxisButtons(axisButtons);
}

void MToolProtocol::SetActivePane(int pane, MPaneOverlay* dc, bool hardwareRenderer)
{
    // Panes are numbered 0 to 3, since ProcessCallbackInfo shifts 1 by the current view and keeps
    // four bits.
    activePane = pane;
    window->GetDocument()->setCurrentView(pane);
    PrepareCallbackInfo();
    view.dc = dc;
    view.hardwareRenderer = hardwareRenderer;
}
