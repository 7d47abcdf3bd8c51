/*
 * Extrudes the selected faces by a size the user types, along one of two paths chosen by the
 * dialog's type; an empty selection only sets an error flag, and a cancelled dialog ends the
 * command with nothing changed.
 */
#include "tools/modelling/push_out_face.h"

#include "model/document.h"
#include "tools/edit_callback_info.h"
#include "tools/modelling/extrude_face_dialog.h"
#include "tools/modelling/extrude_faces.h"

bool ProcessPushOutFace::IsEnabled(MDocument*, int, int, int selectedFaces)
{
    return selectedFaces != 0;
}

void ProcessPushOutFace::Execute(MDocument* doc, ViewContext*, EditOption* option, EditCallbackInfo* info)
{
    if (!IsEnabled(doc, 0, 0, doc->countSelectFace())) {
        info->errorFlags |= EditCallbackInfo::kErrorNoFace;
        return;
    }
    const std::optional<ExtrudeFaceOptions> values = AskExtrudeFaceOptions(doc);
    if (!values)
        return;
    // Reached only with values in hand, so a cancel skips it, and placed before the extrusion
    // starts changing faces.
    doc->UpdateCurrentUndo(true);
    if (values->type == 0)
        ExtrudeFacesNormal(doc, option, info, values->size, values->selectSide);
    else if (values->type == 1)
        ExtrudeFacesBevel(doc, option, info, values->size, values->selectSide);
    // The engine reports only its failures; whatever it managed is a step.
    info->updateUndo = true;
    info->redrawMask = EditCallbackInfo::kRedrawAll;
}

ZR_OPERATION_GETTER(ProcessPushOutFace)
