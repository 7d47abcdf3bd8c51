/*
 * Turns wheel deltas into whole-notch calls of the current tool. Early returns drop events not
 * meant for a tool before any state changes. The rest add to a remainder kept between calls, and
 * pane, options and view points are set before the first tool call.
 */
#include "viewinput/wheel_router.h"

#include "settings/settings_record.h"
#include "tools/command_basis.h"
#include "tools/edit_option.h"
#include "viewinput/pane_input_host.h"

namespace {

constexpr int kNotch = 120;

} // namespace

MWheelResult MWheelRouter::MouseWheel(const MWheelEvent& event)
{
    if (gIniInfo.Wheel == 0 || event.buttonHeld || event.morePending || event.target == MWheelTarget::None)
        return MWheelResult::NotTaken;
    if (event.target == MWheelTarget::ObjectList || event.target == MWheelTarget::MaterialList)
        return MWheelResult::ScrollList;
    // Tested after the lists, so a list still scrolls while buttonState is nonzero.
    if (host->GetView().buttonState != 0)
        return MWheelResult::NotTaken;
    if (!host->GetCurrentTool() || event.target != MWheelTarget::Pane)
        return MWheelResult::Taken;

    // What was left of a notch in another pane or the other way is dropped.
    if (event.pane != fractionPane || (fraction < 0) != (event.delta < 0))
        fraction = 0;
    fractionPane = event.pane;
    fraction += event.delta;
    // Division truncates toward zero, so the remainder keeps its direction: -180 gives -1 notch
    // and leaves -60.
    const int notches = fraction / kNotch;
    fraction -= notches * kNotch;

    // Reached with 0 notches too: a mere fraction already activates the pane and moves the view
    // points.
    host->SetActivePane(event.pane);
    EditOption option;
    host->BuildEditOption(&option, event.keys);
    ViewContext& view = host->GetView();
    view.curPoint = view.pressPoint = view.prevPoint = MPixelPoint{event.x, event.y};
    const int step = (notches < 0 ? -kNotch : kNotch) * (gIniInfo.WheelInverse ? -1 : 1);
    for (int n = notches < 0 ? -notches : notches, i = 0; i < n; ++i) {
        // Each notch is an event of its own, with a fresh result record.
        if (i > 0)
            host->SetActivePane(event.pane);
        host->CallTool(option, [step](CommandBasis& tool) { tool.OnMouseWheel(step); });
        host->ProcessCallbackInfo();
        host->GetView().prevPoint = host->GetView().curPoint;
    }
    return MWheelResult::Taken;
}
