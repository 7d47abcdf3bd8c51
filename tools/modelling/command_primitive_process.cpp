// The primitive tool.
#include "tools/modelling/command_primitive_process.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/document.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "operations/primitive_creators.h"
#include "settings/language.h"
#include "tools/handle_info.h"
#include "tools/modelling/primitive_tool_dialog.h"
#include "tools/option_panel.h"
#include "ui/vcl_colors.h"

namespace {

// The values double as indices: a shape's speed button, its glyph and its creator in the dialog
// are all looked up by the same number, so the entries can't be reordered here alone.
enum PrimitiveType { kPlane, kBox, kSphere, kCylinder, kTorus, kTube, kCone, kRoundBox, kRoundCylinder };

constexpr int kPropButton = 9;

// The strip's boxes from the top: label and the label's height above the
// anchor.
struct StripBox {
    const wchar_t* label;
    float top;
};
// The order carries meaning: a pressed box k above 0 becomes handle mode k - 1, so Move gives 0,
// Scale 1 and Segment 2. Screen y grows upwards, so the first box is the highest.
constexpr StripBox kStrip[4] = {{L"Create", 100.1f}, {L"Move", 60.1f}, {L"Scale", 34.1f}, {L"Segment", 8.1f}};

} // namespace

CommandPrimitiveProcess* GetCommandPrimitiveProcess()
{
    static CommandPrimitiveProcess instance;
    return &instance;
}

void CommandPrimitiveProcess::ShowPosition()
{
    if (!optionPanel)
        return;
    const float xyz[3] = {position.x, position.y, position.z};
    for (int k = 0; k < 3; ++k)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(k)) {
            edit->SetPosition(xyz[k]);
            edit->Update();
        }
}

// Gives the distance from the centre that counts as size 1 while a new shape is dragged:
// CreateObject divides the vertex offsets by it and ResizeCreated multiplies them by the pointer's
// distance. A plane of 40 by 20 gives 20. Zero means no dialog, no creator or an unknown type, and
// must not be divided by.
float CommandPrimitiveProcess::GetReferenceSize() const
{
    PrimitiveCreator* creator = dialog ? dialog->GetCreator(-1) : nullptr;
    if (!creator)
        return 0.0f;
    const MPoint& s = creator->Size;
    switch (dialog->GetPrimitiveType()) {
    case kPlane: return 0.5f * std::max(s.x, s.z);
    case kBox:
    case kRoundBox: return 0.5f * std::max({s.x, s.y, s.z});
    case kSphere: return s.x;
    // The casts are unchecked, so the type the dialog reports must belong to the creator it
    // returned above.
    case kCylinder: return static_cast<CylinderCreator*>(creator)->Radius;
    case kCone: return static_cast<ConeCreator*>(creator)->Radius;
    case kRoundCylinder: return static_cast<RoundCylinderCreator*>(creator)->Radius;
    case kTorus: return static_cast<TorusCreator*>(creator)->OuterRadius;
    case kTube: return static_cast<TubeCreator*>(creator)->OuterRadius;
    default: return 0.0f;
    }
}

bool CommandPrimitiveProcess::CreateObject()
{
    createdObject = -1;
    if (!dialog)
        return false;
    document->clearSelect(15);
    MObject* receiver = nullptr;
    if (dialog->GetCheckNewObject()) {
        MObject* shape = dialog->CreatePrimitive(position, primitiveType);
        if (!shape)
            return false;
        document->setUniqueObjectName(shape, false);
        const int index = document->addObject(shape, nullptr, false);
        // A negative index means the document did not take the shape, so it is still owned here
        // and has to be deleted.
        if (index < 0) {
            delete shape;
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return false;
        }
        document->setCurrentObjectIndex(index);
        receiver = shape;
        firstNewVertex = firstNewFace = 0;
    } else {
        receiver = document->getCurrentObject();
        if (!receiver)
            return false;
        if (receiver->lock) {
            result.errorFlags |= EditCallbackInfo::kErrorLocked;
            return false;
        }
        // Compacting comes before the counts are read, because it may renumber the slots. The
        // merged shape is then expected behind the old elements: with 8 vertices before and 8 in
        // the shape, the new range is 8 up to but not including 16.
        receiver->Compact(false);
        firstNewVertex = receiver->vertexSlots;
        firstNewFace = receiver->faceSlots;
        MObject* shape = dialog->CreatePrimitive(position, primitiveType);
        if (!shape)
            return false;
        const bool merged = receiver->MergeObject(shape);
        delete shape;
        if (!merged) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return false;
        }
    }
    createdObject = document->getObjectIndex(receiver);
    endNewVertex = receiver->vertexSlots;
    endNewFace = receiver->faceSlots;

    const float size = GetReferenceSize();
    const float unit = size > 0.0f ? 1.0f / size : 1.0f;
    unitOffsets.SetCount(0);
    unitOffsets.Reserve(endNewVertex - firstNewVertex);
    for (int v = firstNewVertex; v < endNewVertex; ++v) {
        // Offsets are stored in vertex order, one for each new vertex, so that v - firstNewVertex
        // finds them again. With a reference size of 50, a vertex 50 from the centre gets an
        // offset of length 1.
        unitOffsets.Add((receiver->vertices[v].pos - position) * unit);
        document->addSelectVertex(MSelectVertex{createdObject, v}, false);
    }
    for (int f = firstNewFace; f < endNewFace; ++f) {
        document->addSelectFace(MSelectFace{createdObject, f}, false);
        if (dialog->GetCheckMaterial())
            receiver->faces[f].material = document->currentMaterial;
    }
    if (dialog->GetCheckLocal()) {
        float inverse[16];
        document->getGlobalInverseMatrix(inverse, document->getParentObject(receiver));
        ZRMatrix m;
        std::copy(inverse, inverse + 16, m.m);
        MPoint local;
        ZRMatrix::TransformPoint(local, m, position);
        receiver->SetTranslation(local);
    }
    receiver->SetModified();
    return true;
}

void CommandPrimitiveProcess::ReportCreated()
{
    // These creations have no drag after them, so the undo level is requested at once. A shape
    // made by a click in direct mode waits for OnLeftButtonUp, so that creating and resizing it
    // form one step.
    result.updateUndo = true;
    if (dialog->GetCheckNewObject())
        result.currentObjectChanged = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Builds the handle for the current mode and returns the mask of its parts. HitTestHandle works
// from the materials passed back, so they must come from the same build as the handle being
// tested.
int CommandPrimitiveProcess::BuildHandle(int* partMaterials)
{
    HandleInfo info;
    InitHandleInfo(&info, document, position);
    info.activePart = hoveredPart;
    HideViewAlignedAxes(info);
    int materials[5] = {-1, -1, -1, -1, -1};
    switch (handleMode) {
    case kModeMove: BuildMoveHandle(info, materials); break;
    case kModeScale: BuildScaleHandle(info, materials); break;
    default: {
        info.rotateStyle = 0;
        info.parts &= ~kHandleRotate;
        if (primitiveType == kPlane) {
            const auto* plane = dialog ? dynamic_cast<FlatCreator*>(dialog->GetCreator(kPlane)) : nullptr;
            const int orientation = plane ? plane->Orientation : 0;
            // A plane has segments along two directions only, so the axis across it is hidden: Y
            // for orientation 0, Z for 1 and X for 2. Without a plane creator orientation 0 is
            // assumed.
            info.parts &= ~(orientation == 0 ? kHandleAxisY : orientation == 1 ? kHandleAxisZ : kHandleAxisX);
        } else if (primitiveType != kBox && primitiveType != kRoundBox) {
            info.parts &= ~kHandleAxisZ;
        }
        BuildRotateHandle(info, materials);
        break;
    }
    }
    if (partMaterials)
        std::copy(materials, materials + 4, partMaterials);
    return info.parts;
}

// The creator gets the tool's position just before building, so the preview follows the handle.
// The temporary object has type 1, which PrepareDraw and RebuildDisplay delete first; otherwise
// old previews would pile up.
void CommandPrimitiveProcess::BuildPreviewShape()
{
    PrimitiveCreator* creator = dialog ? dialog->GetCreator(primitiveType) : nullptr;
    MObject* shape = creator ? document->createTemp("PrimPreview", 1) : nullptr;
    if (!shape)
        return;
    shape->visible = 2;
    shape->renderFlagsOn |= 0x400002;
    creator->Position = position;
    creator->BuildPreview(shape);
}

int CommandPrimitiveProcess::BuildPreviewObject()
{
    BuildPreviewShape();
    return BuildHandle(nullptr);
}

// Draws the boxes as faces of one temporary object and the labels as string objects. The faces
// must be added in the order of kStrip, because OnLeftButtonDown reads the number of the face it
// hits as the box number.
void CommandPrimitiveProcess::BuildWindow()
{
    MScene* scene = document->currentScene;
    MPoint anchor, centre;
    if (!scene->WorldToScreen(position, nullptr, &anchor))
        return;
    scene->WorldToScreen(scene->rotationCenter, nullptr, &centre);
    MObject* strip = document->createTemp("PrimWindow", 1);
    if (!strip)
        return;
    strip->visible = 14;
    strip->shading = 0;
    strip->colorValid = 1;
    strip->color[0] = strip->color[1] = strip->color[2] = 0.0f;
    strip->renderFlagsOn |= 0xC10006;
    int grey = -1, yellow = -1;
    AddWindowMaterials(&grey, &yellow);
    for (int k = 0; k < 4; ++k) {
        const float u = anchor.x + 124.1f, v = anchor.y + kStrip[k].top;
        if (MStringObject* label = document->addStringObject()) {
            label->x = u;
            label->y = v;
            label->text = kStrip[k].label;
        }
        // With the anchor at (200, 300) the Move box has u = 324.1 and v = 360.1, so it spans x
        // from 318.1 to 380.1 and y from 343.1 to 362.1. Laying it out in screen units keeps its
        // size the same at any zoom.
        const float corners[4][2] = {{u - 6, v + 2}, {u + 56, v + 2}, {u + 56, v - 17}, {u - 6, v - 17}};
        int index[4];
        for (int c = 0; c < 4; ++c)
            index[c] = strip->AddVertex(
                scene->ViewToWorld(scene->ScreenToView(MPoint{corners[c][0], corners[c][1], centre.z})));
        // Clockwise on screen, y up: facing the viewer.
        const int f = strip->AddFace4(4, index[0], index[1], index[2], index[3]);
        if (f >= 0)
            strip->faces[f].material = k > 0 && handleMode == k - 1 ? yellow : grey;
    }
}

void CommandPrimitiveProcess::PrepareDraw(int*)
{
    // Removal comes before the preview test, so turning the preview off also takes the old handle,
    // strip and labels away.
    document->deleteTempByType(1);
    document->stringObjects.Clear();
    if (!preview)
        return;
    BuildPreviewObject();
    BuildWindow();
}

void CommandPrimitiveProcess::RebuildDisplay(int partMaterials[4])
{
    document->deleteTempByType(1);
    document->stringObjects.Clear();
    BuildPreviewShape();
    BuildHandle(partMaterials);
    BuildWindow();
}

void CommandPrimitiveProcess::OnMouseMove()
{
    if (!preview)
        return;
    const int old = hoveredPart;
    int materials[4];
    RebuildDisplay(materials);
    hoveredPart = HitTestHandle(materials, nullptr);
    if (hoveredPart != old)
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandPrimitiveProcess::OnLeftButtonDown()
{
    MScene* scene = document->currentScene;
    if (!preview) {
        MPoint centre;
        scene->WorldToScreen(scene->rotationCenter, nullptr, &centre);
        // The depth of the rotation centre fixes where along the line of sight the click lands. It
        // is kept so that ResizeCreated measures the pointer at the same depth.
        dragDepth = centre.z;
        position = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, dragDepth);
        if (option.gridAxes)
            position = SnapPosition(position, -1);
        ShowPosition();
        if (CreateObject()) {
            result.editPending = true;
            result.redrawMask = EditCallbackInfo::kRedrawAll;
        }
        dragStarted = false;
        return;
    }
    grabbedPart = 0;
    int materials[4];
    RebuildDisplay(materials);
    if (MObject* strip = document->findTemp("PrimWindow")) {
        // The strip is tested before the handle, so a box wins where the two overlap.
        EnsureObjectProjection(strip, scene, 10);
        const int box =
            GetFrontFace(strip, scene, scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f), nullptr, 7);
        if (box == 0) {
            grabbedPart = kWindowPart;
            if (CreateObject())
                ReportCreated();
            return;
        }
        if (box >= 1 && box <= 3) {
            grabbedPart = kWindowPart;
            handleMode = box - 1;
            result.redrawMask = EditCallbackInfo::kRedrawAll;
            return;
        }
    }
    MPoint hit;
    grabbedPart = HitTestHandle(materials, &hit);
    if (grabbedPart == 0)
        return;
    InitDragInfo(&drag, scene->ViewToWorld(scene->ScreenToView(hit)), hit.z);
    dragDepth = hit.z;
    if (const PrimitiveCreator* creator = dialog->GetCreator(primitiveType))
        segmentAccum = MPoint{float(creator->SegX), float(creator->SegY), float(creator->SegZ)};
}

// Turns the pointer step since the last event into a factor, using the larger of the horizontal
// and upward movement. Ten pixels right and four up give 1.005^10, about 1.05; three right and
// eight down give 1.005^-8, about 0.96.
float CommandPrimitiveProcess::GetDragScale() const
{
    const int dx = view.curPoint.x - view.prevPoint.x, dy = view.prevPoint.y - view.curPoint.y;
    return std::pow(1.005f, float(std::abs(dx) > std::abs(dy) ? dx : dy));
}

void CommandPrimitiveProcess::DragHandle()
{
    EditOption limited = option;
    limited.coordWorld = 0;
    limited.coordScreen = 1;
    if (grabbedPart != kHandleCenter) {
        limited.axisX = grabbedPart == kHandleAxisX;
        limited.axisY = grabbedPart == kHandleAxisY;
        limited.axisZ = grabbedPart == kHandleAxisZ;
    }
    const MPoint axis{grabbedPart != kHandleAxisY && grabbedPart != kHandleAxisZ ? 1.0f : 0.0f,
                      grabbedPart != kHandleAxisX && grabbedPart != kHandleAxisZ ? 1.0f : 0.0f,
                      grabbedPart != kHandleAxisX && grabbedPart != kHandleAxisY ? 1.0f : 0.0f};
    switch (handleMode) {
    case kModeMove:
        position += ComputeHandleMove(drag, document->currentScene, view.curPoint.x, view.curPoint.y, limited, 0);
        ShowPosition();
        break;
    case kModeScale: {
        const float f = GetDragScale();
        MPoint size = dialog->GetPrimitiveSize();
        size.x *= axis.x > 0 ? f : 1.0f;
        size.y *= axis.y > 0 ? f : 1.0f;
        size.z *= axis.z > 0 ? f : 1.0f;
        dialog->SetPrimitiveSize(size);
        break;
    }
    default: {
        PrimitiveCreator* creator = dialog->GetCreator(primitiveType);
        if (!creator)
            return;
        // Right and up add, left and down subtract, and 25 pixels make one segment.
        const float m = float((view.curPoint.x - view.prevPoint.x) + (view.prevPoint.y - view.curPoint.y)) * 0.04f;
        MPoint step = axis * m;
        if (const auto* plane = dynamic_cast<const FlatCreator*>(creator)) {
            // The plane's creator takes its two counts in SegX and SegZ whatever its orientation.
            // The Y handle therefore feeds SegX for orientation 2 and SegZ for orientation 1.
            const float a = plane->Orientation == 2 ? step.y : step.x;
            const float b = plane->Orientation == 1 ? step.y : step.z;
            step = MPoint{a, 0.0f, b};
        }
        // Collecting the fractions lets slow drags count. Starting at 8, moves of 3 pixels add
        // 0.12 each: after four the sum is 8.48 and still rounds to 8, after five it is 8.6 and
        // gives 9.
        segmentAccum += step;
        const int counts[3] = {int(std::lround(segmentAccum.x)), int(std::lround(segmentAccum.y)),
                               int(std::lround(segmentAccum.z))};
        if (counts[0] == creator->SegX && counts[1] == creator->SegY && counts[2] == creator->SegZ)
            return;
        creator->SegX = counts[0];
        creator->SegY = counts[1];
        creator->SegZ = counts[2];
        dialog->SetControlsFromCreator(primitiveType);
        break;
    }
    }
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandPrimitiveProcess::OnLeftButtonMove()
{
    if (!preview) {
        ResizeCreated();
        return;
    }
    if (grabbedPart == 0 || grabbedPart == kWindowPart || !dialog)
        return;
    DragHandle();
}

// Places the vertices from the stored unit offsets each time, so rounding errors do not add up
// over a drag. The shape's reference size becomes the distance from the centre to the pointer: at
// distance 30 an offset of (0, 1, 0) ends up 30 along y from the position.
void CommandPrimitiveProcess::ResizeCreated()
{
    if (createdObject < 0 || view.curPoint == view.pressPoint)
        return;
    if (!dragStarted) {
        // A press needs 3 pixels of movement, horizontal plus vertical, before it counts as a
        // drag, so a plain click keeps the dialog's size. Once passed, the threshold no longer
        // applies and the pointer may come back near the start.
        if (std::abs(view.curPoint.x - view.pressPoint.x) + std::abs(view.curPoint.y - view.pressPoint.y) < 3)
            return;
        dragStarted = true;
    }
    MObject* object = document->getObject(createdObject);
    // The ranges were recorded at creation. If the object has gone or shrunk since, or the offsets
    // no longer match the range, nothing is touched.
    if (!object || endNewVertex > object->vertexSlots || unitOffsets.GetCount() != endNewVertex - firstNewVertex)
        return;
    const MPoint w = document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, dragDepth);
    const float r = (position - w).Length();
    for (int v = firstNewVertex; v < endNewVertex; ++v)
        object->SetVertexPos(v, position + unitOffsets[v - firstNewVertex] * r);
    object->SetModified();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandPrimitiveProcess::OnLeftButtonUp()
{
    if (!result.editPending || preview || !dialog)
        return;
    unitOffsets.SetCount(0);
    result.updateUndo = true;
    if (dialog->GetCheckNewObject())
        result.currentObjectChanged = true;
}

// A null control stands for a change made in the dialog; the callback installed in Activate passes
// it. The type then flows from the dialog to the panel, otherwise from the panel to the dialog.
void CommandPrimitiveProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!dialog)
        return;
    if (!control) {
        // The dialog's own change.
        primitiveType = dialog->GetPrimitiveType();
        if (optionPanel)
            if (MOptionSpeedButton* b = optionPanel->GetSpeedButton(primitiveType))
                b->SetDown(true);
        if (preview)
            result.redrawMask = EditCallbackInfo::kRedrawAll;
        return;
    }
    if (!optionPanel)
        return;
    MOptionPanel& panel = *optionPanel;
    if (const int k = panel.SpeedButtonIndex(control, 9); k >= 0) {
        primitiveType = k;
        dialog->SetPrimitiveType(k);
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
    if (control == panel.GetSpeedButton(kPropButton))
        dialog->ShowWindow();
    if (control == panel.GetButton(0)) {
        float xyz[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            if (MOptionNumberEdit* edit = panel.GetNumberEdit(k))
                xyz[k] = float(edit->GetPosition());
        position = MPoint{xyz[0], xyz[1], xyz[2]};
        ShowPosition();
        if (CreateObject())
            ReportCreated();
    }
    if (control == panel.GetCheck(0)) {
        preview = panel.GetCheck(0)->GetChecked();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandPrimitiveProcess::Activate(const MOptionChangeHandler& callback)
{
    // The handler is captured by value, since the dialog may call it long after this method has
    // returned.
    if (dialog)
        dialog->SetChangeCallback([callback] {
            if (callback)
                callback(nullptr);
        });
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("PrimTitle", L"基本図形"), nullptr);
        MOptionSpeedButton* group = nullptr;
        for (int k = 0; k < 9; ++k) {
            // The first button founds the group and gives the grid its top; the rest fall into
            // three columns at a pitch of 28. Button 4 lands 28 below that top with its left at
            // 36.
            const int top = group ? group->GetRect().top + 28 * (k / 3) : -1;
            MOptionSpeedButton* b = panel.AddSpeedButton(L"", group, 28, 28, top, 8 + 28 * (k % 3), k);
            if (!group)
                group = b;
            if (dialog)
                b->SetGlyph(dialog->GetGlyph(k));
        }
        MOptionCheck* check = panel.AddCheck(GetLangText("PrimPreview", L"プレビュー"));
        check->SetWidth(84);
        check->SetChecked(preview);
        panel.AddSpeedButton(GetLangText("PrimProp", L"詳細設定"), nullptr, -1, 84, -1, -1, kPropButton);
        const TColor colours[3] = {clRed, clGreen, RGB(0, 0, 255)};
        const wchar_t* captions[3] = {L"X", L"Y", L"Z"};
        for (int k = 0; k < 3; ++k) {
            MOptionLabel* label = nullptr;
            panel.AddLabeledNumberEdit(captions[k], &label, nullptr);
            if (label)
                label->SetFontColor(colours[k]);
        }
        panel.AddOKButton()->SetCaption(GetLangText("PrimCreate", L"作成"));
        if (MOptionSpeedButton* b = panel.GetSpeedButton(primitiveType))
            b->SetDown(true);
        ShowPosition();
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    result.axisMode = 4;
    result.symmetryButton = 0;
    result.cursor = -1;
    result.editPanel = true;
    result.SetMessage(GetLangText("PrimMes", L"Ｌ：基本図形の配置"));
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandPrimitiveProcess::CycleMode(const MOptionChangeHandler&)
{
    if (dialog)
        dialog->ShowWindow();
}

void CommandPrimitiveProcess::Deactivate()
{
    if (dialog)
        dialog->HideWindow();
    CommandProcess::Deactivate();
    // The strip's labels are kept in the document's own list, apart from the temporary objects, so
    // they are cleared here. A redraw is requested only if there were some.
    if (document->stringObjects.GetCount() > 0) {
        document->stringObjects.Clear();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}
