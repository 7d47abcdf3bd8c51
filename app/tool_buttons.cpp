/*
 * Maps button names of the command panel to functions that hand out the tool behind each button.
 * The rows hold functions, not tools, so reading the table fetches no tool; that happens when a
 * caller runs a row's getter. The table is built once, on the first call, and later calls return a
 * view of the same rows. The first 23 names follow the order of the tool buttons in
 * kShortcutLabelButtons; BtnComBackImage at the end has no entry there.
 */
#include "app/tool_buttons.h"

#include <vector>

#include "paint/command_back_image_process.h"
#include "paint/command_map_paint_process.h"
#include "paint/command_mapping_process.h"
#include "tools/command_rect_process.h"
#include "tools/command_rope_process.h"
#include "tools/command_select_process.h"
#include "tools/command_twist_process.h"
#include "tools/command_view_process.h"
#include "tools/command_wire_process.h"
#include "tools/modelling/command_bevel_process.h"
#include "tools/modelling/command_blob_process.h"
#include "tools/modelling/command_create_process.h"
#include "tools/modelling/command_delete_process.h"
#include "tools/modelling/command_extrude_process.h"
#include "tools/modelling/command_invert_process.h"
#include "tools/modelling/command_knife_process.h"
#include "tools/modelling/command_magnet_process.h"
#include "tools/modelling/command_material_process.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/command_primitive_process.h"
#include "tools/modelling/command_pull_face_process.h"
#include "tools/modelling/command_rotate_process.h"
#include "tools/modelling/command_scale_process.h"
#include "tools/modelling/command_sculpt_process.h"

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// MToolButtonRow; one with a capture would not compile here. The cast gives each lambda the exact
// return type CommandBasis*, also where a getter returns its own tool class. That conversion needs
// the complete class, so a new row needs the include of its tool's header too.
std::span<const MToolButtonRow> ToolButtonRows()
{
    // One row per tool, in the order of the command panel.
    static const std::vector<MToolButtonRow> rows = {
        {"BtnComSelect", [] { return static_cast<CommandBasis*>(GetCommandSelectProcess()); }},
        {"BtnComRect", [] { return static_cast<CommandBasis*>(GetCommandRectProcess()); }},
        {"BtnComRope", [] { return static_cast<CommandBasis*>(GetCommandRopeProcess()); }},
        {"BtnComMove", [] { return static_cast<CommandBasis*>(GetCommandMoveProcess()); }},
        {"BtnComScale", [] { return static_cast<CommandBasis*>(GetCommandScaleProcess()); }},
        {"BtnComRotate", [] { return static_cast<CommandBasis*>(GetCommandRotateProcess()); }},
        {"BtnComMapping", [] { return static_cast<CommandBasis*>(GetCommandMappingProcess()); }},
        {"BtnComPrimitive", [] { return static_cast<CommandBasis*>(GetCommandPrimitiveProcess()); }},
        {"BtnComCreate", [] { return static_cast<CommandBasis*>(GetCommandCreateProcess()); }},
        {"BtnComDeleteFace", [] { return static_cast<CommandBasis*>(GetCommandDeleteProcess()); }},
        {"BtnComInvert", [] { return static_cast<CommandBasis*>(GetCommandInvertProcess()); }},
        {"BtnComExtrude", [] { return static_cast<CommandBasis*>(GetCommandExtrudeProcess()); }},
        {"BtnComMaterial", [] { return static_cast<CommandBasis*>(GetCommandMaterialProcess()); }},
        {"BtnComPullFace", [] { return static_cast<CommandBasis*>(GetCommandPullFaceProcess()); }},
        {"BtnComBevel", [] { return static_cast<CommandBasis*>(GetCommandBevelProcess()); }},
        {"BtnComMagnet", [] { return static_cast<CommandBasis*>(GetCommandMagnetProcess()); }},
        {"BtnComTwist", [] { return static_cast<CommandBasis*>(GetCommandTwistProcess()); }},
        {"BtnComWire", [] { return static_cast<CommandBasis*>(GetCommandWireProcess()); }},
        {"BtnComKnife", [] { return static_cast<CommandBasis*>(GetCommandKnifeProcess()); }},
        {"BtnComSculpt", [] { return static_cast<CommandBasis*>(GetCommandSculptProcess()); }},
        {"BtnComMapPaint", [] { return static_cast<CommandBasis*>(GetCommandMapPaintProcess()); }},
        {"BtnComBlob", [] { return static_cast<CommandBasis*>(GetCommandBlobProcess()); }},
        {"BtnComView", [] { return static_cast<CommandBasis*>(GetCommandViewProcess()); }},
        {"BtnComBackImage", [] { return static_cast<CommandBasis*>(GetCommandBackImageProcess()); }},
    };
    // The span owns nothing and points into the static vector. It stays valid after the return
    // because the vector outlives the call and, being const, is never resized.
    return rows;
}
