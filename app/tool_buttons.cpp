#include "app/tool_buttons.h"

#include <vector>

#include "tools/command_twist_process.h"
#include "tools/command_wire_process.h"
#include "tools/modelling/command_magnet_process.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/command_rotate_process.h"
#include "tools/modelling/command_scale_process.h"

std::span<const MToolButtonRow> ToolButtonRows()
{
    // One row per tool, in the order of the command panel.
    static const std::vector<MToolButtonRow> rows = {
        {"BtnComMove", [] { return static_cast<CommandBasis*>(GetCommandMoveProcess()); }},
        {"BtnComRotate", [] { return static_cast<CommandBasis*>(GetCommandRotateProcess()); }},
        {"BtnComScale", [] { return static_cast<CommandBasis*>(GetCommandScaleProcess()); }},
        {"BtnComMagnet", [] { return static_cast<CommandBasis*>(GetCommandMagnetProcess()); }},
        {"BtnComTwist", [] { return static_cast<CommandBasis*>(GetCommandTwistProcess()); }},
        {"BtnComWire", [] { return static_cast<CommandBasis*>(GetCommandWireProcess()); }},
    };
    return rows;
}
