// The move tool.
#include "tools/modelling/command_move_process.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/handle_info.h"
#include "tools/modelling/selection_vertices.h"
#include "tools/option_panel.h"
#include "tools/symmetry.h"

namespace {

// Moves the selection by element drags, by a handle at its centre and by typed numbers, and welds
// a dragged vertex onto a near one. A press first tries the handle; grabbedPart then decides
// whether moves and the release are dealt with here or passed to CommandEditProcess, which handles
// picking and dragging. The shown ways of moving all end in ComMoveDo, while a weld edits the
// vertices directly and sets weldDone to end the press. The document's temporary objects of type 1
// are deleted before each rebuild of the handle, and the panel edits mirror the move or the first
// selected vertex, depending on mode.
constexpr int kRelativeButton = 0;
constexpr int kAbsoluteButton = 1;

const wchar_t* MoveMessage() { return GetLangText("MoveMes", L"Ｌ：選択・移動  Shift+Ｌ：複数選択"); }

// Gives null for an index out of range, so the -1 of an empty pick can be passed in directly;
// callers must test the result.
MObject* ObjectAt(MDocument* document, int index)
{
    return index >= 0 && index < document->objectCount ? document->getObject(index) : nullptr;
}

// A slot with refCount 0 is treated as empty, so an index within vertexSlots is not enough to name
// a vertex.
bool IsLiveVertex(const MObject* object, int vertex)
{
    return object && vertex >= 0 && vertex < object->vertexSlots && object->vertices[vertex].refCount != 0;
}

} // namespace

CommandMoveProcess* GetCommandMoveProcess()
{
    static CommandMoveProcess instance;
    return &instance;
}

bool CommandMoveProcess::BuildHandle(int materials[5])
{
    if (!showHandle)
        return false;
    const MBoundingBox box = SelectionBoundingBox(document, option, nullptr);
    if (!box.IsValid())
        return false;
    HandleInfo info;
    // The handle sits in the middle of the bounding box, not at the average of the vertices: a
    // selection spanning x 0 to 10 puts it at x 5 however its points are spread.
    InitHandleInfo(&info, document, (box.min + box.max) * 0.5f);
    info.activePart = hoveredPart;
    HideViewAlignedAxes(info);
    BuildMoveHandle(info, materials);
    return true;
}

void CommandMoveProcess::PrepareDraw(int*)
{
    // The previous handle has to go first, or a new one would be added beside it at each draw.
    document->deleteTempByType(1);
    int materials[5];
    BuildHandle(materials);
    if (gIniInfo.HighlightOver)
        BuildHighlight(nullptr, hoverVertex, hoverEdge, hoverFace);
}

void CommandMoveProcess::OnMouseMove()
{
    // The old hover state is kept only for comparison, so a redraw is asked for when something
    // changed and not at every pointer move.
    const int oldPart = hoveredPart;
    const MSelectVertex oldVertex = hoverVertex;
    const MSelectLine oldEdge = hoverEdge;
    const MSelectFace oldFace = hoverFace;
    hoveredPart = 0;
    hoverVertex = MSelectVertex{-1, -1};
    hoverEdge = MSelectLine{-1, -1, -1};
    hoverFace = MSelectFace{-1, -1};
    if (showHandle) {
        document->deleteTempByType(1);
        int materials[5];
        // The rotate bit is masked off because this tool has no rotation; a hit with nothing but
        // that bit counts as no hit.
        if (BuildHandle(materials))
            hoveredPart = HitTestHandle(materials, nullptr) & ~kHandleRotate;
        if (hoveredPart != oldPart)
            result.redrawMask = EditCallbackInfo::kRedrawActive;
        // The handle takes precedence over the model behind it. The hover ids were already reset
        // above, so no element stays highlighted while the pointer is on a part.
        if (hoveredPart != 0)
            return;
    }
    if (!gIniInfo.HighlightOver)
        return;
    MPoint hit;
    MEdgeHit edgeHit;
    float depth = 0.0f;
    PickElement(&hoverVertex, &hoverEdge, &hoverFace, &hit, &edgeHit, &depth);
    if (hoverVertex.object != oldVertex.object || hoverVertex.vertex != oldVertex.vertex ||
        hoverEdge.object != oldEdge.object || hoverEdge.face != oldEdge.face || hoverEdge.line != oldEdge.line ||
        hoverFace.object != oldFace.object || hoverFace.face != oldFace.face)
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandMoveProcess::OnLeftButtonDown()
{
    grabbedPart = 0;
    weldDone = false;
    // A press on the handle returns before the base class can pick anything, yet
    // WeldToNearestVertex reads these picks later. Without the reset it would use the element of
    // an earlier press.
    view.pickVertex = MSelectVertex{-1, -1};
    view.pickEdge = MSelectLine{-1, -1, -1};
    view.pickFace = MSelectFace{-1, -1};
    if (showHandle) {
        document->deleteTempByType(1);
        int materials[5];
        MPoint hit;
        const int part = BuildHandle(materials) ? HitTestHandle(materials, &hit) & ~kHandleRotate : 0;
        if (part != 0) {
            grabbedPart = part;
            MScene* scene = document->currentScene;
            // The drag starts from the point hit on the handle, taken back from screen to world,
            // with the depth of the hit kept for the moves that follow.
            InitDragInfo(&drag, scene->ViewToWorld(scene->ScreenToView(hit)), hit.z);
            drag.SnapToGrid(option);
            return;
        }
    }
    CommandEditProcess::OnLeftButtonDown();
    ShowAbsolutePosition();
}

void CommandMoveProcess::OnLeftButtonMove()
{
    // A weld ends the press: the vertex must not be dragged off its target by further moves while
    // the button is still down.
    if (weldDone)
        return;
    // When no target is in reach the weld returns false and the move continues as an ordinary
    // drag.
    if (option.rightButton && WeldToNearestVertex()) {
        weldDone = true;
        return;
    }
    if (grabbedPart == 0) {
        CommandEditProcess::OnLeftButtonMove();
        return;
    }
    // The axes are restricted on a copy, so the user's own axis settings survive the drag. The
    // centre knob keeps those settings; an arrow enables just its own axis, even one switched off
    // in the options.
    EditOption limited = option;
    if (grabbedPart != kHandleCenter) {
        limited.axisX = grabbedPart == kHandleAxisX;
        limited.axisY = grabbedPart == kHandleAxisY;
        limited.axisZ = grabbedPart == kHandleAxisZ;
    }
    const MPoint step =
        ComputeHandleMove(drag, document->currentScene, view.curPoint.x, view.curPoint.y, limited, 0);
    MoveSelectedVertices(step);
    SetMoveEdits(drag.offset);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandMoveProcess::OnLeftButtonUp()
{
    // The base class never saw the press of a handle drag, so its release handling is skipped as
    // well.
    if (grabbedPart != 0) {
        result.updateUndo = true;
        return;
    }
    // After a weld the undo step is already requested, so the state is only set back to idle
    // instead of running the base class release.
    if (weldDone)
        editState = kStateIdle;
    else
        CommandEditProcess::OnLeftButtonUp();
    result.SetMessage(MoveMessage());
}

// Finds the vertex to weld, searches the screen around it for the nearest other vertex, then
// merges the two within one object or moves the vertex to the target's position in another.
// Returns false, with no vertex changed, when there is nothing to weld, no target in reach or no
// projection.
bool CommandMoveProcess::WeldToNearestVertex()
{
    MSelectVertex welded = view.pickVertex;
    // A drag by the centre knob has no picked vertex; it can still weld when the selection comes
    // down to exactly one.
    if (welded.vertex < 0 && grabbedPart == kHandleCenter) {
        std::vector<MSelectVertex> list;
        SelectionBoundingBox(document, option, &list);
        if (list.size() == 1)
            welded = list[0];
    }
    MObject* object = ObjectAt(document, welded.object);
    if (!IsLiveVertex(object, welded.vertex))
        return false;
    MScene* scene = document->currentScene;
    // The reach is wider than the normal pick distance: a setting of 10 gives 18.
    const float radius = gIniInfo.SelectVertexDistance * 1.8f;
    const int n = object->vertexSlots;
    std::vector<unsigned char> mask(size_t(n), 1);
    // The vertex itself is masked out, since at distance 0 it would be its own nearest target.
    mask[size_t(welded.vertex)] = 0;
    if (!EnsureObjectProjection(object, scene, 10)) {
        result.errorFlags = EditCallbackInfo::kErrorMemory;
        return false;
    }
    const MPoint p = object->GetCurrentGeometry()->points[welded.vertex];
    float best = radius;
    int targetObject = welded.object;
    int target = GetNearVertex2D(object, p, &best, 7, mask.data());
    // Without a target in its own object, best goes back to the full radius, so the search of the
    // other objects does not depend on what the call left there.
    if (target < 0)
        best = radius;
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance()) {
        if (it.index == welded.object || !EnsureObjectProjection(it.GetObject(), scene, 10))
            continue;
        float r = radius;
        const int v = GetNearVertex2D(it.GetObject(), p, &r, 7, nullptr);
        // The comparison is strict, so on equal distances the earlier find stays and the vertex's
        // own object wins over the others.
        if (v >= 0 && (target < 0 || r < best)) {
            best = r;
            target = v;
            targetObject = it.index;
        }
    }
    if (target < 0)
        return false;

    int partnerA = -1, partnerB = -1, targetKind = 0;
    // The partners are looked up before any merge, while the vertex indices still describe the
    // unwelded object. A target on the mirror plane (kind 1) is its own partner; a target in
    // another object gets none.
    if (option.symmetry) {
        std::vector<SymmetryTable> table(static_cast<size_t>(n));
        FindSymmetryVertices(object, table.data(), nullptr, gIniInfo.SymmetryDistance);
        if (table[size_t(welded.vertex)].kind >= 2)
            partnerA = table[size_t(welded.vertex)].partner;
        if (targetObject == welded.object) {
            targetKind = table[size_t(target)].kind;
            partnerB = targetKind == 1 ? target : table[size_t(target)].partner;
        }
    }
    if (targetObject == welded.object) {
        // The position is copied out first, because the merges below change the vertices it is
        // read from.
        const MPoint at = object->vertices[target].pos;
        object->MergeVertex(welded.vertex, target, &at);
        if (targetKind == 1 && partnerA >= 0 && partnerA != target) {
            // A target on the plane: the mirror half welds onto it as well,
            // so the model stays symmetric.
            object->MergeVertex(welded.vertex, partnerA, &at);
        } else if (partnerA >= 0 && partnerB >= 0) {
            // The vertex was welded onto its own mirror image, so both halves are already one and
            // only need to lie on the plane. With the pair at x 2 and -2 the merge leaves it at x
            // -2, and this sets x to 0. Otherwise the mirror pair is merged in the same way as the
            // first.
            if (partnerA == target && partnerB == welded.vertex)
                object->SetVertexX(welded.vertex, 0.0f);
            else
                object->MergeVertex(partnerA, partnerB, &object->vertices[partnerB].pos);
        }
    } else {
        // Vertices of different objects are not merged; the welded one only takes the target's
        // position, and its partner the mirrored one. A target at (3, 1, 0) sends the partner to
        // (-3, 1, 0).
        const MPoint at = document->getObject(targetObject)->vertices[target].pos;
        object->SetVertexPos(welded.vertex, at);
        if (partnerA >= 0)
            object->SetVertexPos(partnerA, MPoint{-at.x, at.y, at.z});
    }
    object->SetModified();
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.SetMessage(MoveMessage());
    return true;
}

void CommandMoveProcess::OnDragBegin()
{
    std::wstring text;
    if (option.coordScreen)
        text = GetLangText("MoveDragMes", L"Ctrl+Ｌ：奥方向の移動  Shift+Ｌ：縦または横方向のみの移動");
    else if (gIniInfo.WorldGround == 0)
        text = GetLangText("MoveDragMes", L"Ctrl+Ｌ：Ｚ方向の移動  Shift+Ｌ：縦または横方向のみの移動");
    else
        text = GetLangText("MoveDragMes", L"Ctrl+Ｌ：Ｙ方向の移動  Shift+Ｌ：縦または横方向のみの移動");
    // The hint for the right button is shown only with a picked vertex, as a weld needs one.
    if (view.pickVertex.vertex >= 0)
        text += GetLangText("MoveVertMes", L"　Ｒ：他頂点へ吸着");
    else if (view.pickFace.face >= 0)
        text += GetLangText("MoveFaceMes", L"　Alt+Ｌ：面方向へ移動");
    result.SetMessage(text);
    ShowRelativeMove(MPoint{0.0f, 0.0f, 0.0f});
    ShowAbsolutePosition();
}

void CommandMoveProcess::OnDrag()
{
    // Leaving here keeps editPending unset, so a drag with nothing selected does not count as an
    // edit.
    if (document->countSelectVertex() == 0 && document->countSelectLine() == 0 &&
        document->countSelectFace() == 0)
        return;
    MPoint step;
    MObject* faceObject = ObjectAt(document, view.pickFace.object);
    // With the modifier held on a picked face the selection moves along that face's normal, driven
    // by horizontal pointer travel alone. At 0.5 world units per pixel, 8 pixels to the right give
    // the normal times 4, and travel to the left goes the other way. The axis limits still apply
    // to the result.
    if (IsIncludeModifier() && faceObject && view.pickFace.face >= 0) {
        MPoint normal;
        faceObject->GetFaceNormal(&normal, view.pickFace.face);
        const float e = PixelWorldLength(document->currentScene);
        step = ConstrainToAxes(drag, option, normal * (e * float(view.curPoint.x - view.prevPoint.x)), 0);
    } else {
        step = ComputeDragMove(document, view, option, drag);
    }
    MoveSelectedVertices(step);
    ShowRelativeMove(drag.offset);
    ShowAbsolutePosition();
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandMoveProcess::MoveSelectedVertices(const MPoint& delta) { ComMoveDo(document, option, result, delta); }

void CommandMoveProcess::SetMoveEdits(const MPoint& v)
{
    if (!optionPanel)
        return;
    const float c[3] = {v.x, v.y, v.z};
    // Edits the panel does not have are skipped, so this can run whatever controls the panel holds
    // at the moment.
    for (int k = 0; k < 3; ++k)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(k))
            edit->SetPosition(c[k]);
}

// In absolute mode the edits hold a position, which an offset must not overwrite.
void CommandMoveProcess::ShowRelativeMove(const MPoint& v)
{
    if (mode == 0)
        SetMoveEdits(v);
}

void CommandMoveProcess::ShowAbsolutePosition()
{
    if (mode != 1)
        return;
    // The first selected vertex stands for the whole selection. If there is no valid object for
    // it, the edits keep their former values.
    const MSelectVertex first = document->getSelectVertex(0);
    if (MObject* object = ObjectAt(document, first.object))
        SetMoveEdits(object->vertices[first.vertex].pos);
}

// Needs an option panel with its three number edits in place, as it uses them unchecked;
// OnOptionPanelEvent, its caller, tests the panel first.
void CommandMoveProcess::ApplyNumericMove()
{
    MOptionSpeedButton* relative = optionPanel->GetSpeedButton(kRelativeButton);
    MOptionSpeedButton* absolute = optionPanel->GetSpeedButton(kAbsoluteButton);
    MPoint typed;
    float* c[3] = {&typed.x, &typed.y, &typed.z};
    for (int k = 0; k < 3; ++k)
        *c[k] = float(optionPanel->GetNumberEdit(k)->GetPosition());
    MPoint delta = typed;
    if (absolute && absolute->GetDown()) {
        const MSelectVertex first = document->getSelectVertex(0);
        MObject* object = ObjectAt(document, first.object);
        if (!object)
            return;
        // The typed position is meant for the first selected vertex and the rest shifts by the
        // same amount, so the selection keeps its shape. With that vertex at x 10 and 25 typed,
        // everything moves by 15.
        delta = typed - object->vertices[first.vertex].pos;
    } else if (!relative || !relative->GetDown()) {
        return;
    }
    MoveSelectedVertices(delta);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandMoveProcess::OnOptionPanelEvent(MOptionControl* control)
{
    // Controls are told apart by comparing pointers, and a lookup may find no control; a null
    // control must not match such a result.
    if (!optionPanel || !control)
        return;
    if (control == optionPanel->GetSpeedButton(kRelativeButton)) {
        mode = 0;
        SetMoveEdits(MPoint{0.0f, 0.0f, 0.0f});
    } else if (control == optionPanel->GetSpeedButton(kAbsoluteButton)) {
        mode = 1;
        ShowAbsolutePosition();
    } else if (control == optionPanel->GetCheck(0)) {
        showHandle = optionPanel->GetCheck(0)->GetChecked();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    } else if (control == optionPanel->GetButton(0)) {
        ApplyNumericMove();
    }
}

void CommandMoveProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("MoveTitle", L"移動"), nullptr);
        MOptionSpeedButton* relative =
            panel.AddSpeedButton(GetLangText("MoveRel", L"相対"), nullptr, -1, 42, -1, -1, kRelativeButton);
        relative->SetHint(GetLangText("MoveRelHint", L"相対座標系での移動を行います"));
        const MControlRect r = relative->GetRect();
        // The second button starts where the first ends, on the same row: a first button at left 4
        // with width 42 puts it at 46.
        MOptionSpeedButton* absolute = panel.AddSpeedButton(GetLangText("MoveAbs", L"絶対"), relative, -1, 42,
                                                            r.top, r.left + r.width, kAbsoluteButton);
        absolute->SetHint(GetLangText("MoveAbsHint", L"絶対座標系での移動を行います"));
        (mode == 0 ? relative : absolute)->SetDown(true);
        MOptionCheck* check = panel.AddCheck(GetLangText("MoveHandle", L"ハンドル"));
        check->SetChecked(showHandle);
        const TColor colors[3] = {clRed, clGreen, RGB(0, 0, 255)};
        const wchar_t* names[3] = {L"X", L"Y", L"Z"};
        // The edits must be added in the order X, Y, Z, because SetMoveEdits and ApplyNumericMove
        // find them by index.
        for (int k = 0; k < 3; ++k) {
            MOptionLabel* label = nullptr;
            panel.AddLabeledNumberEdit(names[k], &label, nullptr);
            label->SetFontColor(colors[k]);
        }
        panel.AddOKButton();
        panel.FitToControls();
        // The handler comes last, so filling the controls reports nothing.
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
        if (mode == 0)
            SetMoveEdits(MPoint{0.0f, 0.0f, 0.0f});
        else
            ShowAbsolutePosition();
    }
    if (showHandle)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.axisMode = 1;
    result.symmetryButton = 1;
    result.cursor = 3;
    result.editPanel = true;
    result.SetMessage(MoveMessage());
}

void CommandMoveProcess::CycleMode(const MOptionChangeHandler&)
{
    showHandle = !showHandle;
    // The check box follows showHandle, so the panel and the view agree after the handle is
    // toggled without the panel.
    if (optionPanel)
        if (MOptionCheck* check = optionPanel->GetCheck(0))
            check->SetChecked(showHandle);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandMoveProcess::OnCurrentObjectChanged() {}

void CommandMoveProcess::OnEditOptionChanged() { result.redrawMask = EditCallbackInfo::kRedrawAll; }

// The hovered elements may be gone after an undo or redo, and PrepareDraw would pass their stale
// ids to the highlight. They stay empty until the next pointer move finds new ones.
void CommandMoveProcess::OnUndoRedo()
{
    bool any = false;
    if (hoverVertex.object >= 0) {
        hoverVertex = MSelectVertex{-1, -1};
        any = true;
    }
    if (hoverEdge.object >= 0) {
        hoverEdge = MSelectLine{-1, -1, -1};
        any = true;
    }
    if (hoverFace.object >= 0) {
        hoverFace = MSelectFace{-1, -1};
        any = true;
    }
    if (any)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Nothing to prepare: EditPanelMove keeps no state between calls except the total its caller
// holds.
void EditPanelMoveBegin(MDocument*, MScene*, const EditOption&, EditCallbackInfo&) {}

void EditPanelMove(MDocument* document, MScene* scene, const EditOption& option, EditCallbackInfo& result,
                   const MPoint& delta, float* total)
{
    // Pixel travel becomes world distance at the view's present scale: 10 pixels at 0.5 units each
    // move the selection by 5, and the same amount is added to total, which may be null.
    const float p = PixelWorldLength(scene);
    ComMoveDo(document, option, result, delta * p);
    if (total)
        *total += DominantComponent(delta) * p;
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}
