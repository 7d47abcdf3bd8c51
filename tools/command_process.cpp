// CommandProcess: construction, the button operations' dispatch to the view
// operations, Deactivate, grid snap and the include modifier.
#include "tools/command_process.h"

#include "model/document.h"
#include "settings/settings_record.h"

// Clears temporary objects on leaving a tool, turns button presses and drags into camera
// operations, and answers the snap and modifier questions of derived tools. A button's configured
// action code becomes a view kind through ViewKindOfAction, -1 for an unknown code, and goes to
// BeginViewOperation on the press and MoveViewOperation on each move. The right button also keeps
// viewOperation, so a drag knows which of its two settings it began with. The left button does
// nothing here and is left to derived tools.
int CommandProcess::ViewKindOfAction(int action)
{
    switch (action) {
    case kViewActionZoom: return kViewZoom;
    case kViewActionMove: return kViewMove;
    case kViewActionRotate: return kViewRotate;
    case kViewActionPerspective: return kViewPerspective;
    case kViewActionDolly: return kViewDolly;
    default: return -1;
    }
}

CommandProcess::CommandProcess() = default;

CommandProcess::~CommandProcess() = default;

void CommandProcess::Deactivate()
{
    // A redraw is asked for only when something was there to delete, so leaving a tool that
    // displayed nothing costs no repaint.
    if (document->tempObjects.GetCount() > 0) {
        document->deleteTempByType(1);
        if (document->findTemp("TempSelectRect"))
            document->deleteTemp("TempSelectRect");
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    if (document->tempMaterials.GetCount() > 0) {
        document->deleteTempMaterialByType(-1);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandProcess::OnLeftButtonDown() {}
void CommandProcess::OnLeftButtonMove() {}
void CommandProcess::OnLeftButtonUp() {}

void CommandProcess::OnRightButtonDown()
{
    if (option.leftButton) {
        viewOperation = 4;
        BeginViewOperation(ViewKindOfAction(gIniInfo.RightLeft));
    } else {
        viewOperation = 2;
        BeginViewOperation(ViewKindOfAction(gIniInfo.Right));
    }
}

// With the right button down viewOperation is 2; pressing the left one makes the next move run
// OnRightButtonDown, which sets 4 and begins the RightLeft action before its first move step.
void CommandProcess::OnRightButtonMove()
{
    // Pressing or releasing the left button during the drag switches the
    // operation, with its begin step.
    if ((option.leftButton && viewOperation == 2) || (!option.leftButton && viewOperation == 4))
        OnRightButtonDown();
    MoveViewOperation(ViewKindOfAction(option.leftButton ? gIniInfo.RightLeft : gIniInfo.Right));
}

void CommandProcess::OnRightButtonUp() {}

void CommandProcess::OnMiddleButtonDown() { BeginViewOperation(ViewKindOfAction(gIniInfo.Middle)); }

void CommandProcess::OnMiddleButtonMove() { MoveViewOperation(ViewKindOfAction(gIniInfo.Middle)); }

void CommandProcess::OnMiddleButtonUp() {}

void CommandProcess::OnViewOperationDown(int kind) { BeginViewOperation(kind); }

void CommandProcess::OnViewOperationMove(int kind) { MoveViewOperation(kind); }

void CommandProcess::OnViewOperationUp(int) {}

// An axes of -1 takes the user's grid axes; a value such as 5 snaps X and Z whatever the option
// says.
MPoint CommandProcess::SnapPosition(const MPoint& in, int axes) const
{
    return RoundToGrid(in, axes == -1 ? option.gridAxes : axes, option.gridSize);
}

bool CommandProcess::IsIncludeModifier() const
{
    if (gIniInfo.AltLeft != 0)
        return option.ctrlKey && option.shiftKey;
    return option.altKey != 0;
}

bool CommandProcess::UseObjectRubberBand() const
{
    return gIniInfo.OsVersion >= 0x600 && view.hardwareRenderer;
}
