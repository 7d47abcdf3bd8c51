#include "app/tool_buttons.h"

#include <vector>

#include "tools/modelling/command_delete_process.h"
#include "tools/modelling/command_invert_process.h"
#include "tools/modelling/command_knife_process.h"
#include "tools/modelling/command_magnet_process.h"
#include "tools/modelling/command_material_process.h"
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
        {"BtnComDeleteFace", [] { return static_cast<CommandBasis*>(GetCommandDeleteProcess()); }},
        {"BtnComInvert", [] { return static_cast<CommandBasis*>(GetCommandInvertProcess()); }},
        {"BtnComMaterial", [] { return static_cast<CommandBasis*>(GetCommandMaterialProcess()); }},
        {"BtnComKnife", [] { return static_cast<CommandBasis*>(GetCommandKnifeProcess()); }},
    };
    return rows;
}
