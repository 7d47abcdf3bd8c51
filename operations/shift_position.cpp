/*
 * Measures an object's bounding box, asks which point of it should go to 0, and subtracts that
 * point from the vertices. ShiftObjectPosition does the work and reports whether it shifted;
 * Execute asks for an undo level and a redraw only then.
 */
#include "operations/shift_position.h"

#include "foundation/bounding_box.h"
#include "model/object.h"
#include "operations/operation_dialogs.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

bool ShiftObjectPosition(MObject* object)
{
    MBoundingBox box;
    if (!object->GetBoundingBox(box) || !box.IsValid()) {
        ShowOperationBox("ShiftPos", L"位置合わせ", "NoVertex", L"頂点が存在しません");
        return false;
    }
    MShiftPosValues request;
    request.min = box.min;
    request.max = box.max;
    const auto answer = ShiftPosDialog().Run(request);
    if (!answer)
        return false;
    // For x from 2 to 6, action 1 subtracts 2 and gives 0 to 4, action 2 subtracts 6 and gives -4
    // to 0, and other values subtract 4 and give -2 to 2.
    const MPoint v = answer->action == 1   ? box.min
                     : answer->action == 2 ? box.max
                                           : (box.min + box.max) * 0.5f;
    for (int i = 0; i < object->vertexSlots; ++i) {
        const MVertex& vertex = object->vertices[i];
        if (vertex.refCount == 0)
            continue;
        // Bits 1, 2 and 4 choose x, y and z; an unchosen axis keeps its coordinate.
        if (answer->axes & 1)
            object->SetVertexX(i, vertex.pos.x - v.x);
        if (answer->axes & 2)
            object->SetVertexY(i, vertex.pos.y - v.y);
        if (answer->axes & 4)
            object->SetVertexZ(i, vertex.pos.z - v.z);
    }
    object->SetModified();
    return true;
}

void ProcessShiftPos::Execute(MDocument* doc, ViewContext*, EditOption*, EditCallbackInfo* info)
{
    MObject* object = UnlockedCurrentObject(doc, info);
    if (!object || !ShiftObjectPosition(object))
        return;
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessShiftPos)
