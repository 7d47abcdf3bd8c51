/*
 * Turns mouse presses, moves and releases in a pane into slot calls on the current tool. An event
 * normally runs Prologue, one CallTool and then Epilogue, which has the result handled and moves
 * prevPoint up. Between events the drag lives in the view's buttonState: 0 when idle, else the
 * button's value, plus a bit when Alt turned the drag into a view operation. Header events go to
 * the view operation slots and leave buttonState alone.
 */
#include "viewinput/pane_mouse_router.h"

#include "app/edit_controls.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"
#include "tools/edit_option.h"
#include "viewinput/pane_input_host.h"

namespace {

// Combined with the button's value, so an Alt drag with the right button has state 2 | 8 = 10, and
// state & 7 gives the button back.
constexpr int kViewOperationBit = 8;

int StateOf(MPaneButton button)
{
    switch (button) {
    case MPaneButton::Left: return 1;
    case MPaneButton::Right: return 2;
    default: return 4;
    }
}

int AltActionOf(int state)
{
    switch (state & 7) {
    case 1: return gIniInfo.AltLeft;
    case 2: return gIniInfo.AltRight;
    default: return gIniInfo.AltMiddle;
    }
}

int KindOf(int state) { return CommandProcess::ViewKindOfAction(AltActionOf(state)); }

bool Held(int state, uint16_t shift)
{
    switch (state & 7) {
    case 1: return (shift & kShiftLeft) != 0;
    case 2: return (shift & kShiftRight) != 0;
    case 4: return (shift & kShiftMiddle) != 0;
    default: return false;
    }
}

bool IsDragState(int state)
{
    switch (state) {
    case 1: case 2: case 4: case 9: case 10: case 12: return true;
    default: return false;
    }
}

// The move slot of a drag: its button's, or the view operation's.
void DragMove(CommandBasis& tool, int state)
{
    if (state & kViewOperationBit) {
        tool.OnViewOperationMove(KindOf(state));
        return;
    }
    switch (state) {
    case 1: tool.OnLeftButtonMove(); break;
    case 2: tool.OnRightButtonMove(); break;
    default: tool.OnMiddleButtonMove(); break;
    }
}

} // namespace

// Fills curPoint and option before a slot runs. On false, with no current tool, the callers leave
// without Epilogue, so prevPoint keeps its old value.
bool MPaneMouseRouter::Prologue(const MPaneMouseEvent& event, EditOption& option)
{
    host->SetActivePane(event.pane);
    ViewContext& view = host->GetView();
    view.curPoint = MPixelPoint{event.x, event.y};
    host->BuildEditOption(&option, event.shift);
    return host->GetCurrentTool() != nullptr;
}

// prevPoint moves up last, so a move slot can still compare it with curPoint.
void MPaneMouseRouter::Epilogue()
{
    host->ProcessCallbackInfo();
    ViewContext& view = host->GetView();
    view.prevPoint = view.curPoint;
}

void MPaneMouseRouter::MouseDown(const MPaneMouseEvent& event, MPaneButton button)
{
    EditOption option;
    if (!Prologue(event, option))
        return;
    ViewContext& view = host->GetView();
    if (event.header) {
        const int kind = CommandProcess::ViewKindOfAction(headerViewAction);
        if (kind < 0)
            return;
        view.pressPoint = view.prevPoint = view.curPoint;
        host->CallTool(option, [kind](CommandBasis& tool) { tool.OnViewOperationDown(kind); });
        Epilogue();
        return;
    }
    const int state = view.buttonState;
    const int pressed = StateOf(button);
    if (state == 0) {
        view.pressPoint = view.prevPoint = view.curPoint;
        // With an action of 0, Alt makes no difference here and the press goes to the tool's own
        // button slot.
        const int action = option.altKey ? AltActionOf(pressed) : 0;
        int next = pressed;
        if (action != 0) {
            next |= kViewOperationBit;
            const int kind = CommandProcess::ViewKindOfAction(action);
            host->CallTool(option, [kind](CommandBasis& tool) { tool.OnViewOperationDown(kind); });
        } else {
            host->CallTool(option, [button](CommandBasis& tool) {
                switch (button) {
                case MPaneButton::Left: tool.OnLeftButtonDown(); break;
                case MPaneButton::Right: tool.OnRightButtonDown(); break;
                case MPaneButton::Middle: tool.OnMiddleButtonDown(); break;
                }
            });
        }
        // Stored after the down slot has returned, so the router has not yet marked the drag while
        // that slot runs.
        host->GetView().buttonState = next;
        if (button != MPaneButton::Left)
            host->TakeMouseCapture();
        Epilogue();
        return;
    }
    if (!IsDragState(state))
        return;
    // The drag's own button again: its release was lost, so this press
    // closes the drag.
    if ((state & 7) == pressed) {
        // MouseUp runs its own Prologue and Epilogue, so this path must not add another Epilogue.
        MouseUp(event, button);
        return;
    }
    // A second button during a drag starts nothing of its own: with state 1, a right press calls
    // OnLeftButtonMove.
    host->CallTool(option, [state](CommandBasis& tool) { DragMove(tool, state); });
    Epilogue();
}

void MPaneMouseRouter::MouseMove(const MPaneMouseEvent& event)
{
    // Queued moves the window system compresses; a move to the last
    // handled place changes nothing.
    if (host->GetView().prevPoint == MPixelPoint{event.x, event.y})
        return;
    EditOption option;
    if (!Prologue(event, option))
        return;
    if (event.header) {
        const int kind = CommandProcess::ViewKindOfAction(headerViewAction);
        if (kind < 0)
            return;
        host->CallTool(option, [kind](CommandBasis& tool) { tool.OnViewOperationMove(kind); });
        Epilogue();
        return;
    }
    const int state = host->GetView().buttonState;
    // When the event's flags no longer show the drag's button, the tool gets a plain move and
    // buttonState stays as it is, so a later press of that button still closes the drag.
    if (IsDragState(state) && Held(state, event.shift))
        host->CallTool(option, [state](CommandBasis& tool) { DragMove(tool, state); });
    else
        host->CallTool(option, [](CommandBasis& tool) { tool.OnMouseMove(); });
    Epilogue();
}

void MPaneMouseRouter::MouseUp(const MPaneMouseEvent& event, MPaneButton button)
{
    EditOption option;
    if (!Prologue(event, option))
        return;
    if (event.header) {
        const int kind = CommandProcess::ViewKindOfAction(headerViewAction);
        if (kind < 0)
            return;
        host->CallTool(option, [kind](CommandBasis& tool) { tool.OnViewOperationUp(kind); });
        Epilogue();
        return;
    }
    const int state = host->GetView().buttonState;
    if (!IsDragState(state))
        return;
    if ((state & 7) != StateOf(button)) {
        // Another button than the drag's: one more step of the drag. A view
        // operation stays one, so no button slot sees a drag it never began.
        host->CallTool(option, [state](CommandBasis& tool) { DragMove(tool, state); });
        Epilogue();
        return;
    }
    if (button != MPaneButton::Left)
        host->ReleaseMouseCapture();
    // Decided by the stored state and not by Alt, so letting go of Alt during the drag does not
    // change which slot ends it.
    if (state & kViewOperationBit) {
        const int kind = KindOf(state);
        host->CallTool(option, [kind](CommandBasis& tool) { tool.OnViewOperationUp(kind); });
    } else {
        host->CallTool(option, [button](CommandBasis& tool) {
            switch (button) {
            case MPaneButton::Left: tool.OnLeftButtonUp(); break;
            case MPaneButton::Right: tool.OnRightButtonUp(); break;
            case MPaneButton::Middle: tool.OnMiddleButtonUp(); break;
            }
        });
    }
    // Cleared once the up slot is done; from here the next press can begin a new drag.
    host->GetView().buttonState = 0;
    Epilogue();
}
