/*
 * Splits selected quads object by object and then selects the faces this added. The undo level is
 * refreshed before the first split, while the selection still belongs to the unsplit mesh.
 */
#include "operations/triangulate.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "model/object_spatial.h"
#include "operations/operation_support.h"
#include "tools/edit_callback_info.h"

bool ProcessTriangulate::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessTriangulate::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    doc->UpdateCurrentUndo(true);
    bool anySplit = false;
    for (MObjectIterator it(doc, EditableFilter(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        // Fixed before splitting: it keeps new faces out of the loop and marks where they begin.
        // With 10 slots before, faces from slot 10 on get selected.
        const int faceCount = object->faceSlots;
        bool split = false;
        for (int f = 0; f < faceCount; ++f)
            if (object->faces[f].numVertex == 4 && doc->isSelectFace({it.index, f}) &&
                TriangulateQuadFace(object, f))
                split = true;
        if (!split)
            continue;
        anySplit = true;
        for (int f = faceCount; f < object->faceSlots; ++f)
            doc->addSelectFace({it.index, f}, false);
    }
    // Reached, for example, when only triangles are selected; no undo level is asked for.
    if (!anySplit) {
        info->errorFlags |= EditCallbackInfo::kErrorNoFace;
        return;
    }
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessTriangulate)
