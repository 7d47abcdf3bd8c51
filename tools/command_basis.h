#pragma once
// CommandBasis: the abstract tool. The main window holds one pointer to the
// current tool and talks to it only through these operations, in a fixed
// protocol: before each call it fills the input members (document, view
// context, a fresh EditOption, a prepared result record, the option panel),
// after the call it copies view, option and result back and acts on the
// result. Only PrepareDraw runs outside that protocol and sees the inputs of
// the previous call.
//
// The operations are declared in the order of the virtual table; every one
// does nothing here and the key operations return false.
#include <cstdint>
#include <functional>

#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/view_context.h"

class MDocument;
class MOptionControl;
class MOptionPanel;

// The main window's option-panel change handler, bound to the window.
using MOptionChangeHandler = std::function<void(MOptionControl* sender)>;

class CommandBasis {
public:
    CommandBasis() = default;
    CommandBasis(const CommandBasis&) = delete;
    CommandBasis& operator=(const CommandBasis&) = delete;

    // A control on the option panel changed.
    virtual void OnOptionPanelEvent(MOptionControl* control);
    // A shortcut bound to one of the tool's sub-modes.
    virtual void SetMode(int mode);
    // The tool becomes current: it builds its option panel, status text and
    // button states; callback is what the panel's controls report to.
    virtual void Activate(const MOptionChangeHandler& callback);
    // The shortcut of the tool that is already current: the next sub-mode.
    virtual void CycleMode(const MOptionChangeHandler& callback);
    // Before another tool becomes current or the document is replaced.
    virtual void Deactivate();
    virtual void OnCurrentObjectChanged();
    virtual void OnMaterialChanged();
    // The world or screen coordinate button was clicked.
    virtual void OnEditOptionChanged();
    // A result carried viewChanged; runs first in its handling.
    virtual void OnViewChanged();
    virtual void OnUndoRedo();
    // While one pane is drawn: the tool may change the pane's draw flags and
    // rebuild its temporary objects.
    virtual void PrepareDraw(int* drawFlags);
    virtual void OnLeftButtonDown();
    virtual void OnLeftButtonMove();
    virtual void OnLeftButtonUp();
    virtual void OnRightButtonDown();
    virtual void OnRightButtonMove();
    virtual void OnRightButtonUp();
    virtual void OnMiddleButtonDown();
    virtual void OnMiddleButtonMove();
    virtual void OnMiddleButtonUp();
    // The pointer moved with no button held.
    virtual void OnMouseMove();
    // delta as the wheel reports it, negated with [Mouse] WheelInverse.
    virtual void OnMouseWheel(int delta);
    // A button pressed with Alt where the setting binds that button to a
    // view operation; kind 0 zoom, 1 move, 2 rotate, 3 perspective, 4 dolly.
    virtual void OnViewOperationDown(int kind);
    virtual void OnViewOperationMove(int kind);
    virtual void OnViewOperationUp(int kind);
    // True consumes the key (virtual-key code) and the result is handled.
    virtual bool OnKeyDown(uint16_t key);
    virtual bool OnKeyUp(uint16_t key);

    // Tools derive and own storage of their own; none is deleted during the
    // run, but a destructor through the base must reach them.
    virtual ~CommandBasis();

    MDocument* document = nullptr;
    ViewContext view;
    EditOption option;
    EditCallbackInfo result;
    MOptionPanel* optionPanel = nullptr;
};

// The main window's current-tool pointer: constructed null, reset to null.
void InitToolPointer(CommandBasis** pointer);
void ResetToolPointer(CommandBasis** pointer);
