// Moving the editable selection by a vector, mirror partners along.
#include "foundation/debug_print.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/selection_transform.h"

bool ComMoveDo(MDocument* document, const EditOption& option, EditCallbackInfo& result, const MPoint& delta)
{
    if (TransformSelection(document, option, result, [&](const MPoint& p) { return p + delta; }))
        return true;
    DebugPrint(L"Not enough memory in ComMoveDo.", 0);
    return false;
}
