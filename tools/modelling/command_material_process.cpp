// The material tool.
#include "tools/modelling/command_material_process.h"

#include "model/document.h"
#include "model/object.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/symmetry.h"

// Assigns the document's current material to the faces the pointer presses or strokes over. Press
// and drag both go through PaintFace, which picks the face, paints it and its mirror image, and
// records them in result. The release then turns the pending edit into one undo step, so it
// depends on PaintFace having set editPending.
CommandMaterialProcess* GetCommandMaterialProcess()
{
    static CommandMaterialProcess instance;
    return &instance;
}

void CommandMaterialProcess::Activate(const MOptionChangeHandler&)
{
    ActivateFaceTool(11, GetLangText("MatMes", L"Ｌ：面に材質を割り当てる  Shift+Ｌ：面の材質を取得"));
}

void CommandMaterialProcess::OnLeftButtonDown() { PaintFace(true); }

void CommandMaterialProcess::OnLeftButtonMove() { PaintFace(false); }

void CommandMaterialProcess::OnLeftButtonUp()
{
    // Shift clicks, misses and locked objects leave PaintFace before editPending is set, so on
    // their own they add no undo step.
    if (result.editPending) {
        result.updateUndo = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandMaterialProcess::PaintFace(bool pressed)
{
    // Faces seen from behind are never painted, front-only or not.
    if (!PickClickedFace(true))
        return;
    const MSelectFace picked = view.pickFace;
    MObject* object = document->getObject(picked.object);
    const int material = object->faces[picked.face].material;
    // This comes before the lock test, so the material of a locked object can still be taken.
    if (option.shiftKey) {
        if (pressed && material != document->currentMaterial) {
            document->setCurrentMaterialIndex(material);
            result.materialChanged = true;
        }
        return;
    }
    if (object->lock)
        return;
    if (material != document->currentMaterial) {
        if (!result.editPending)
            document->UpdateCurrentUndo(true);
        object->faces[picked.face].material = document->currentMaterial;
        const int mirror =
            option.symmetry ? FindMirrorFace(object, picked.face, nullptr, gIniInfo.SymmetryDistance) : -1;
        // A face that is its own mirror image counts as having none; otherwise it would enter
        // changedFaces twice.
        const bool hasMirror = mirror >= 0 && mirror != picked.face;
        if (hasMirror)
            object->faces[mirror].material = document->currentMaterial;
        object->SetModified();
        result.redrawMask |= EditCallbackInfo::kRedrawActive;
        // A face left out of the list for want of memory is still painted.
        result.changedFaces.Add(picked);
        if (hasMirror)
            result.changedFaces.Add(MSelectFace{picked.object, mirror});
    }
    result.editPending = true;
}
