// The extrude tool.
#include "tools/modelling/command_extrude_process.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/language.h"
#include "tools/modelling/extrude_faces.h"
#include "tools/modelling/hover_highlight.h"
#include "tools/option_panel.h"

namespace {

// Extrudes the selected faces by a horizontal drag, straight along the normal or bevelled.
// Selecting is left to the inherited button handling; OnDragBegin copies the selected faces into a
// preview object and sets editPending, and OnDrag only moves that copy. The document's own faces
// change in OnLeftButtonUp, which runs the real extrusion with the distance from the same
// DragDistance. dragFaces links the two objects: its order is the order of the preview's vertices.
const char* const kPreviewName = "TempExtrude";

} // namespace

CommandExtrudeProcess* GetCommandExtrudeProcess()
{
    static CommandExtrudeProcess instance;
    return &instance;
}

// Each button handler applies this first, because the inherited handling and the extrusion both
// read option.
void CommandExtrudeProcess::RestrictToFaces() { RestrictToKinds(option, false, false, true); }

void CommandExtrudeProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel)
        return;
    // The type constants double as the button ids given in Activate.
    for (int type : {kTypeNormal, kTypeBevel})
        if (control == optionPanel->GetSpeedButton(type))
            extrudeType = type;
}

void CommandExtrudeProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("ExtrdTitle", L"押し出し"), nullptr);
        MOptionSpeedButton* normal =
            panel.AddSpeedButton(GetLangText("ExtrdNormal", L"通常"), nullptr, -1, -1, -1, -1, kTypeNormal);
        const MControlRect r = normal->GetRect();
        MOptionSpeedButton* bevel = panel.AddSpeedButton(GetLangText("ExtrdBevel", L"ベベル"), normal, -1, -1,
                                                         r.top, r.left + r.width, kTypeBevel);
        (extrudeType == kTypeNormal ? normal : bevel)->SetDown(true);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    result.axisMode = 4;
    result.symmetryButton = 1;
    result.cursor = -1;
    result.editPanel = true;
    result.SetMessage(GetLangText("ExtrdMes", L"Ｌ+左右：面を押し出す"));
}

void CommandExtrudeProcess::CycleMode(const MOptionChangeHandler&)
{
    // Toggling this way relies on the two types being 0 and 1.
    extrudeType = (extrudeType + 1) % 2;
    if (optionPanel)
        if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(extrudeType))
            button->SetDown(true);
}

void CommandExtrudeProcess::OnUndoRedo()
{
    // The face index may no longer be valid after an undo, so the highlight is dropped.
    if (hoverFace.face >= 0) {
        hoverFace = MSelectFace{-1, -1};
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandExtrudeProcess::OnLeftButtonDown()
{
    RestrictToFaces();
    CommandEditProcess::OnLeftButtonDown();
}

void CommandExtrudeProcess::OnLeftButtonMove()
{
    RestrictToFaces();
    CommandEditProcess::OnLeftButtonMove();
}

float CommandExtrudeProcess::DragDistance() const
{
    const MScene* scene = document->currentScene;
    const MPoint centre = scene->rotationCenter;
    MPoint screen;
    // Measures how far one screen unit to the right reaches in the world at the depth of the
    // rotation centre, so the extrusion follows the zoom.
    scene->WorldToScreen(centre, nullptr, &screen);
    screen.x += 1.0f;
    const float pixel = (scene->ViewToWorld(scene->ScreenToView(screen)) - centre).Length();
    // Only sideways travel since the press counts, and its sign is kept: at 0.05 per pixel, 40
    // pixels right give 2 and 40 left give -2.
    return pixel * float(view.curPoint.x - view.pressPoint.x);
}

void CommandExtrudeProcess::OnLeftButtonUp()
{
    RestrictToFaces();
    // Without a started extrusion this was a plain click or selection, which the inherited handler
    // finishes.
    if (!result.editPending) {
        CommandEditProcess::OnLeftButtonUp();
        return;
    }
    // The inherited handler is not called on this path, so the state is reset here.
    editState = kStateIdle;
    const float distance = DragDistance();
    if (extrudeType == kTypeNormal)
        ExtrudeFacesNormal(document, &option, &result, distance, false);
    else
        ExtrudeFacesBevel(document, &option, &result, distance, false);
    dragFaces.SetCount(0);
    document->deleteTempByType(1);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandExtrudeProcess::OnMouseMove() { UpdateHoverHighlight(*this, nullptr, nullptr, &hoverFace); }

void CommandExtrudeProcess::OnDragBegin()
{
    dragFaces.SetCount(0);
    document->deleteTempByType(1);
    MObject* preview = document->createTemp(kPreviewName, 1);
    if (!preview)
        return;
    preview->visible = 2;
    // Leaving here keeps editPending unset, so the release extrudes nothing.
    const int selected = document->countSelectFace();
    if (selected == 0)
        return;
    preview->ResizeFaceBuffer(selected, false);
    // Room for the largest case, four corners per face: 3 faces reserve 12 vertices.
    preview->ResizeVertexBuffer(selected * 4, false);
    dragFaces.Reserve(selected);
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            // Points and lines have no area to extrude and are skipped even when selected.
            if (face.numVertex <= 2 || !document->isSelectFace(MSelectFace{it.index, f}))
                continue;
            int corners[4];
            // Every face gets its own vertices, even where faces share corners, so each can move
            // by its own offset.
            for (int i = 0; i < face.numVertex; ++i)
                corners[i] = preview->AddVertex(object->vertices[face.index[i]].pos);
            if (!dragFaces.Add(MSelectFace{it.index, f}) || preview->AddFace(face.numVertex, corners) < 0) {
                result.errorFlags |= EditCallbackInfo::kErrorMemory;
                return;
            }
        }
    }
    // Set only once all faces are copied; running out of memory above returns before it.
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandExtrudeProcess::OnDrag()
{
    MObject* preview = document->findTemp(kPreviewName);
    if (!preview || preview->CountVertex() == 0)
        return;
    const float distance = DragDistance();
    // Runs through the preview's vertices in the order OnDragBegin added them: a triangle followed
    // by a quad uses 0 to 2, then 3 to 6. Both loops must keep the same order.
    int next = 0;
    for (const MSelectFace& entry : dragFaces) {
        const MObject* object = document->getObject(entry.object);
        const MFace& face = object->faces[entry.face];
        const MPoint normal = ExtrudeNormalOffset(object, entry.face, distance, option);
        for (int i = 0; i < face.numVertex; ++i) {
            // A straight extrusion moves the whole face by one offset; a bevel needs one for each
            // corner.
            const MPoint offset = extrudeType == kTypeNormal
                                      ? normal
                                      : ExtrudeBevelOffset(object, entry.face, i, distance, option);
            // Starts from the original position each time, so repeated moves do not add up and
            // dragging back undoes the shift.
            preview->SetVertexPos(next++, object->vertices[face.index[i]].pos + offset);
        }
    }
    preview->SetModified();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}
