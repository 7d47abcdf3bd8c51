// The face-click tools' shared hover highlight and face pick.
#include "tools/modelling/command_face_base_process.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/option_panel.h"

// Undo or redo can change the mesh the stored indices point into, so the hover is dropped. A
// redraw is asked for just when a highlight was showing.
void CommandFaceBaseProcess::OnUndoRedo()
{
    if (hoverFace.face >= 0) {
        hoverFace = MSelectFace{-1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

// Deletes the temporary objects of type 1 before building the new highlight, so highlights do not
// pile up from one redraw to the next.
void CommandFaceBaseProcess::PrepareDraw(int*)
{
    if (!gIniInfo.HighlightOver)
        return;
    document->deleteTempByType(1);
    BuildHighlight(nullptr, MSelectVertex{-1, -1}, MSelectLine{-1, -1, -1}, hoverFace);
}

void CommandFaceBaseProcess::OnMouseMove()
{
    // The old hover is kept for the comparison below, so moves within one face cause no redraw.
    // PrepareDraw builds the highlight itself from hoverFace.
    const MSelectFace old = hoverFace;
    hoverFace = MSelectFace{-1, -1};
    if (!gIniInfo.HighlightOver)
        return;
    option.editVertex = option.editEdge = 0;
    option.editFace = 1;
    MSelectVertex vertex{-1, -1};
    MSelectLine edge{-1, -1, -1};
    PickElement(&vertex, &edge, &hoverFace, nullptr, nullptr, nullptr);
    if (hoverFace.object != old.object || hoverFace.face != old.face)
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandFaceBaseProcess::ActivateFaceTool(int cursor, const wchar_t* message)
{
    if (optionPanel)
        optionPanel->Init(L"", nullptr);
    result.axisMode = 0;
    result.symmetryButton = 1;
    result.cursor = cursor;
    result.editPanel = true;
    result.SetMessage(message);
}

bool CommandFaceBaseProcess::PickClickedFace(bool frontOnly)
{
    view.pickFace = MSelectFace{-1, -1};
    MScene* scene = document->currentScene;
    const int flags = 2 | 4 | (scene->pickClipped ? 8 : 0) | (frontOnly ? 1 : 0);
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    // Holds no depth until pickFace is set, so the loop tests pickFace.face before it compares
    // with best.
    float best = 0.0f;
    const int filter = kIterateVisible | (option.currentObjectOnly ? kIterateCurrent : 0);
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        if (!EnsureObjectProjection(object, scene, frontOnly ? 10 : 2))
            continue;
        MPoint hit;
        const int face = GetFrontFace(object, scene, p, &hit, flags);
        // A smaller z wins and equal depths keep the earlier object: after a hit at 0.4, one at
        // 0.4 is skipped and one at 0.3 replaces it.
        if (face < 0 || (view.pickFace.face >= 0 && !(hit.z < best)))
            continue;
        best = hit.z;
        view.pickFace = MSelectFace{it.index, face};
    }
    if (view.pickFace.face < 0)
        return false;
    // The limit to the current object applies after the pick, so another object's face in front
    // blocks the click instead of letting it through. pickFace stays set although the result is
    // false.
    return !option.faceCurrentOnly || view.pickFace.object == document->currentObject;
}

MObject* CommandFaceBaseProcess::PickEditableFace(bool frontOnly)
{
    if (!PickClickedFace(frontOnly))
        return nullptr;
    MObject* object = document->getObject(view.pickFace.object);
    if (object->lock) {
        result.errorFlags |= EditCallbackInfo::kErrorLocked;
        return nullptr;
    }
    return object;
}
