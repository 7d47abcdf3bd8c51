// The invert-face tool.
#include "tools/modelling/command_invert_process.h"

#include "model/document.h"
#include "model/object.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/symmetry.h"

CommandInvertProcess* GetCommandInvertProcess()
{
    static CommandInvertProcess instance;
    return &instance;
}

void CommandInvertProcess::Activate(const MOptionChangeHandler&)
{
    ActivateFaceTool(14, GetLangText("InvMes", L"Ｌ：面を反転"));
}

void CommandInvertProcess::OnLeftButtonDown()
{
    MObject* object = PickEditableFace(option.frontOnly);
    if (!object)
        return;
    const int face = view.pickFace.face;
    // Found while the clicked face still runs its old way; a face that is its
    // own image is turned once.
    const int mirror = option.symmetry ? FindMirrorFace(object, face, nullptr, gIniInfo.SymmetryDistance) : -1;
    document->UpdateCurrentUndo(true);
    if (!object->InvertFace(face))
        return;
    if (mirror >= 0 && mirror != face)
        object->InvertFace(mirror);
    object->SetModified();
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}
