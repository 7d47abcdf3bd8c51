#pragma once
// What the pane input routers ask of the main window: the pane activation,
// the current tool and the view context, one tool call under the calling
// protocol, the result handling and the mouse capture. The main window
// implements it over its tool protocol; tests record the calls.
#include <cstdint>
#include <functional>

class CommandBasis;
class ViewContext;
struct EditOption;

class MPaneInputHost {
public:
    virtual ~MPaneInputHost() = default;
    // The pane becomes active, the document's current view follows and the
    // result record is prepared.
    virtual void SetActivePane(int pane) = 0;
    virtual CommandBasis* GetCurrentTool() = 0;
    virtual ViewContext& GetView() = 0;
    // modifiers: MShiftBits.
    virtual void BuildEditOption(EditOption* out, uint16_t modifiers) = 0;
    // The hand-over to the current tool: inputs in, the slot, view and
    // result back.
    virtual void CallTool(const EditOption& option, const std::function<void(CommandBasis&)>& slot) = 0;
    virtual void ProcessCallbackInfo() = 0;
    // The right and middle drags hold the capture of the active pane.
    virtual void TakeMouseCapture() = 0;
    virtual void ReleaseMouseCapture() = 0;
};
