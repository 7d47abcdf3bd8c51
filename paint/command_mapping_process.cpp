// The UV-mapping tool: its option panel, property window, fits and drags.
#include "paint/command_mapping_process.h"

#include <algorithm>

#include "foundation/bounding_box.h"
#include "foundation/mvector.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/material.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "paint/map_property_window.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "tools/modelling/command_primitive_process.h"
#include "tools/modelling/primitive_tool_dialog.h"
#include "tools/option_panel.h"
#include "tools/tool_services.h"

namespace {

// The primitive window's glyphs of the flat, cylinder and sphere buttons.
constexpr int kShapeGlyphs[3] = {0, 3, 2};

// A text key with the wording passed beside it to GetLangText. In both tables entry k belongs to
// mode kModeMove + k, and in kModeRows also to button kButtonMove + k.
struct MappingButtonRow {
    const char* key;
    const wchar_t* text;
};
constexpr MappingButtonRow kModeRows[3] = {{"MapMove", L"移動"}, {"MapRotate", L"回転"}, {"MapScale", L"拡大"}};
constexpr MappingButtonRow kModeMessages[3] = {{"MapMoveMes", L"Ｌ：移動  Ｌ+Ｒ：奥行き方向移動"},
                                               {"MapRotMes", L"Ｌ：回転"},
                                               {"MapScaleMes", L"Ｌ：拡大  Shift+Ｌ：等比拡大"}};

} // namespace

// The instance is built on the first call and shared by all callers, so mode and drag state
// outlast a single activation; callers must not delete it.
CommandMappingProcess* GetCommandMappingProcess()
{
    static CommandMappingProcess instance;
    return &instance;
}

// False without a document or a material, and for face UVs, which have no gizmo or handle.
// Drawing, presses and hovering all check this before they use the current material's projection.
bool CommandMappingProcess::HasProjection() const
{
    const MMaterial* material = document ? document->getCurrentMaterial() : nullptr;
    return material && material->projectionType >= MMaterial::kPlanar &&
           material->projectionType <= MMaterial::kSpherical;
}

// Must follow every change of projection scale, angle or position: both matrices are derived from
// these three values, and the changed flag is raised here too.
void CommandMappingProcess::Rebuild(MMaterial* material)
{
    material->projectionMatrix.SetTransform(material->projectionScale, material->projectionAngle,
                                            material->projectionPosition);
    material->projectionInverse.SetInverseTransform(material->projectionScale, material->projectionAngle,
                                                    material->projectionPosition);
    material->changed = true;
}

// Does nothing without a window or a material, so callers need not check for either. The angle is
// normalized in a copy: the window shows the tidy value while the material keeps the one it has.
void CommandMappingProcess::UpdatePropertyDialog()
{
    const MMaterial* material = document ? document->getCurrentMaterial() : nullptr;
    if (!propertyDialog || !material)
        return;
    ZRAngle angle = material->projectionAngle;
    angle.Normalize();
    propertyDialog->SetPosition(material->projectionPosition);
    propertyDialog->SetSize(material->projectionScale);
    propertyDialog->SetAngle(angle);
    propertyDialog->SetRepeat(material->uvScale);
}

void CommandMappingProcess::SyncProjectionButton()
{
    const MMaterial* material = document ? document->getCurrentMaterial() : nullptr;
    if (!material || !optionPanel)
        return;
    // Indexed by projection type, so the order must follow the type values 0 to 3; the range check
    // below has to come before the lookup.
    static constexpr int kButtonOfType[4] = {kButtonUV, kButtonFlat, kButtonCylinder, kButtonSphere};
    if (material->projectionType < 0 || material->projectionType > 3)
        return;
    if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(kButtonOfType[material->projectionType]))
        button->SetDown(true);
}

// Needed when the mode changes other than by its button, as with a press in the mode window, or
// when the panel has just been built.
void CommandMappingProcess::SyncModeButton()
{
    if (optionPanel && mode >= kModeMove && mode <= kModeScale)
        if (MOptionSpeedButton* button = optionPanel->GetSpeedButton(kButtonMove + mode - kModeMove))
            button->SetDown(true);
}

void CommandMappingProcess::UpdateAxisMode()
{
    result.axisMode = mode == kModeMove ? 4 : mode == kModeRotate ? 5 : 0;
}

// A mode outside the three leaves the previous message standing.
void CommandMappingProcess::UpdateStatusText()
{
    if (mode >= kModeMove && mode <= kModeScale) {
        const MappingButtonRow& row = kModeMessages[mode - kModeMove];
        result.SetMessage(GetLangText(row.key, row.text));
    }
}

// Builds the property window and the panel, then brings the buttons into line with the material
// and the mode. The two sync calls must come after the panel is filled, since they look the
// buttons up by the ids given there.
void CommandMappingProcess::Activate(const MOptionChangeHandler& callback)
{
    if (makePropertyDialog) {
        propertyDialog = makePropertyDialog();
        // The handler holds its own copy of callback because it runs long after this call has
        // returned. The null control it sends is what OnOptionPanelEvent takes as an apply from
        // the property window.
        if (propertyDialog)
            propertyDialog->SetApplyHandler([callback] {
                if (callback)
                    callback(nullptr);
            });
        UpdatePropertyDialog();
    }
    MPrimitiveToolDialog* primitive = GetCommandPrimitiveProcess()->dialog;
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("MapTitle", L"マッピング"), nullptr);
        // The first shape button is passed to the other three so that they form one group. Flat,
        // cylinder and sphere sit side by side (left 8, 36 and 64 at a width of 28), with UV one
        // row below.
        MOptionSpeedButton* shapes = panel.AddSpeedButton(L"", nullptr, 28, 28, -1, 8, kButtonFlat);
        const int top = shapes->GetRect().top;
        panel.AddSpeedButton(L"", shapes, 28, 28, top, 36, kButtonCylinder);
        panel.AddSpeedButton(L"", shapes, 28, 28, top, 64, kButtonSphere);
        panel.AddSpeedButton(L"", shapes, 28, 28, top + 28, 8, kButtonUV)->SetGlyph(ToolGlyph("BMP_MAPPING_UV"));
        // The loop uses k as button id, so the flat, cylinder and sphere ids must stay 0 to 2, in
        // the order of kShapeGlyphs. Without the primitive tool's dialog these buttons get no
        // glyph.
        if (primitive)
            for (int k = 0; k < 3; ++k)
                panel.GetSpeedButton(k)->SetGlyph(primitive->GetGlyph(kShapeGlyphs[k]));
        // Null for the first mode button, which then becomes the group of the other two; the modes
        // are thereby pressed independently of the shapes.
        MOptionSpeedButton* modes = nullptr;
        for (int k = 0; k < 3; ++k) {
            const std::wstring caption = GetLangText(kModeRows[k].key, kModeRows[k].text);
            MOptionSpeedButton* b = panel.AddSpeedButton(caption, modes, -1, 84, top + 64 + kSpeedButtonHeight * k, 8,
                                                         kButtonMove + k);
            if (!modes)
                modes = b;
        }
        MOptionSpeedButton* invertU =
            panel.AddSpeedButton(GetLangText("MapInvertU", L"U反転"), nullptr, -1, 42, -1, 8, kButtonInvertU);
        panel.AddSpeedButton(GetLangText("MapInvertV", L"V反転"), nullptr, -1, 42, invertU->GetRect().top, 50,
                             kButtonInvertV);
        panel.AddSpeedButton(GetLangText("MapFitSel", L"選択面にフィット"), nullptr, -1, 84, -1, 8,
                             kButtonFitSelection);
        panel.AddSpeedButton(GetLangText("MapFitObj", L"現物にフィット"), nullptr, -1, 84, -1, 8, kButtonFitObject);
        panel.AddSpeedButton(GetLangText("MapProp", L"詳細設定"), nullptr, -1, 84, -1, 8, kButtonProperty);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    SyncProjectionButton();
    SyncModeButton();
    result.symmetryButton = 0;
    result.cursor = 6;
    UpdateAxisMode();
    result.editPanel = true;
    UpdateStatusText();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// The labels are cleared here because no later draw of this tool will do it; a redraw is asked for
// only if there were labels to remove.
void CommandMappingProcess::Deactivate()
{
    propertyDialog.reset();
    CommandProcess::Deactivate();
    if (document->stringObjects.GetCount() > 0) {
        document->stringObjects.Clear();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

void CommandMappingProcess::OnMaterialChanged()
{
    UpdatePropertyDialog();
    SyncProjectionButton();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// The shape button needs no call here, as PrepareDraw sets it from the material at each draw.
void CommandMappingProcess::OnUndoRedo()
{
    UpdatePropertyDialog();
}

// The matrices come out the same, since only the type differs; Rebuild is called for the changed
// flag as well, and one undo step is requested at once.
void CommandMappingProcess::SetProjectionType(MMaterial* material, int type)
{
    material->projectionType = type;
    Rebuild(material);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Copies every value of the property window into the current material. By the last Rebuild, scale,
// position and angle are all new, so the matrices end up matching all three.
void CommandMappingProcess::ApplyPropertyDialog()
{
    MMaterial* material = document->getCurrentMaterial();
    if (!material || !propertyDialog)
        return;
    material->projectionScale = propertyDialog->GetSize();
    Rebuild(material);
    material->projectionPosition = propertyDialog->GetPosition();
    Rebuild(material);
    material->projectionAngle = propertyDialog->GetAngle();
    Rebuild(material);
    // The repeat is not part of the projection matrices. It has its own transform and inverse,
    // which must be recomputed together, and the material's offset is kept.
    material->uvScale = propertyDialog->GetRepeat();
    material->uvTransform.SetScaleOffset(material->uvScale, material->uvOffset);
    material->uvInverse.SetInverseScaleOffset(material->uvScale, material->uvOffset);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Handles both the panel's buttons and, with a null control, the property window's apply. Without
// a panel a control maps to -1 and no branch runs except the two updates at the end.
void CommandMappingProcess::OnOptionPanelEvent(MOptionControl* control)
{
    MMaterial* material = document->getCurrentMaterial();
    const int k = control && optionPanel ? optionPanel->SpeedButtonIndex(control, kButtonCount) : -1;
    if (!control) {
        ApplyPropertyDialog();
    } else if (k >= kButtonFlat && k <= kButtonSphere) {
        if (material) {
            // Only leaving face UVs asks first; changing between flat, cylinder and sphere goes
            // straight through. On a refusal the UV button is put down again, because the
            // material's type has not changed.
            const bool ask = material->projectionType == MMaterial::kFaceUV;
            if (!ask || AskQuestion(GetLangText("MapLoseUV", L"UVマッピングは失われますがいいですか？"), L"Zorvane",
                                    MBoxButtons::YesNo) == MBoxAnswer::Yes)
                SetProjectionType(material, MMaterial::kPlanar + k);
            else if (MOptionSpeedButton* uv = optionPanel->GetSpeedButton(kButtonUV))
                uv->SetDown(true);
        }
    } else if (k == kButtonUV) {
        // The faces keep the UVs the projection wrote last.
        if (material)
            SetProjectionType(material, MMaterial::kFaceUV);
    } else if (k >= kButtonMove && k <= kButtonScale) {
        mode = kModeMove + k - kButtonMove;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    } else if (k == kButtonInvertU || k == kButtonInvertV) {
        if (material) {
            // Mirroring is a negative scale: U flips x and V flips y, so 2 becomes -2 and a second
            // press restores it.
            float& s = k == kButtonInvertU ? material->projectionScale.x : material->projectionScale.y;
            s = -s;
            Rebuild(material);
            UpdatePropertyDialog();
            result.redrawMask = EditCallbackInfo::kRedrawAll;
        }
    } else if (k == kButtonFitSelection) {
        FitToSelection();
    } else if (k == kButtonFitObject) {
        FitToObject();
    } else if (k == kButtonProperty) {
        // Filled before it is shown, so that it opens with the material's present values.
        UpdatePropertyDialog();
        if (propertyDialog)
            propertyDialog->ShowWindow();
    }
    // Run after every branch, which is why the mode branch sets only the mode and the redraw.
    UpdateAxisMode();
    UpdateStatusText();
}

// Expects the box in the projection's unrotated frame, as both fits supply it. A box that is not
// valid returns false and leaves the material as it was.
bool CommandMappingProcess::FitToBox(MMaterial* material, const MBoundingBox& box)
{
    if (!box.IsValid())
        return false;
    const MPoint half = (box.max - box.min) * 0.5f;
    // The scale is the half size, held to at least 0.001 so that a flat selection gives no zero
    // scale, which could not be inverted. A box from (-1, 0, 2) to (3, 0, 4) gives (2, 0.001, 1).
    // The results are positive, so a fit also drops an earlier U or V flip.
    material->projectionScale = MPoint{std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)};
    ZRMatrix r;
    r.SetRotation(material->projectionAngle);
    // The box's centre is turned back into world space by the same angle; in the example above (1,
    // 0, 3) is rotated to become the position.
    ZRMatrix::TransformVector(material->projectionPosition, r, (box.min + box.max) * 0.5f);
    Rebuild(material);
    UpdatePropertyDialog();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    return true;
}

// Turns the corners of the selected faces by the inverse of the projection's angle, so that a
// plain axis-aligned box measures them along the projection's axes. The angle itself is kept;
// FitToBox sets scale and position.
void CommandMappingProcess::FitToSelection()
{
    MMaterial* material = document->getCurrentMaterial();
    if (!material)
        return;
    ZRMatrix r, inverse;
    r.SetRotation(material->projectionAngle);
    ZRMatrix::GetRigidInverse(r, inverse);
    MBoundingBox box;
    MVector<unsigned char> selected(document);
    // Hidden and locked objects are left out either way; the option only narrows the fit to the
    // current object.
    const int filter = option.currentObjectOnly ? kIterateCurrent | kIterateVisible | kIterateUnlocked
                                                : kIterateVisible | kIterateUnlocked;
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        if (object->faceSlots == 0)
            continue;
        // The buffer is sized anew for each object. If that fails the whole fit is given up with a
        // memory error, before the material has been touched.
        if (!selected.SetCount(object->faceSlots)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return;
        }
        document->getSelectFaceArray(it.index, selected.GetItems(), object->faceSlots, 4);
        for (int f = 0; f < object->faceSlots; ++f) {
            if (!selected[f])
                continue;
            const MFace& face = object->faces[f];
            // A vertex shared by several selected faces is added more than once, which does not
            // change the box.
            for (int c = 0; c < face.numVertex; ++c) {
                MPoint p;
                ZRMatrix::TransformVector(p, inverse, object->vertices[face.index[c]].pos);
                box.Extend(p);
            }
        }
    }
    FitToBox(material, box);
}

// The same fit over the whole current object, whatever is selected.
void CommandMappingProcess::FitToObject()
{
    MMaterial* material = document->getCurrentMaterial();
    const MObject* object = document->getCurrentObject();
    if (!material || !object)
        return;
    ZRMatrix r, inverse;
    r.SetRotation(material->projectionAngle);
    ZRMatrix::GetRigidInverse(r, inverse);
    MBoundingBox box;
    // Slots with no references are skipped: they belong to no face, and their positions would
    // stretch the box.
    for (int v = 0; v < object->vertexSlots; ++v)
        if (object->vertices[v].refCount > 0) {
            MPoint p;
            ZRMatrix::TransformVector(p, inverse, object->vertices[v].pos);
            box.Extend(p);
        }
    FitToBox(material, box);
}

// Tests the mode window before the handle, so a row wins where the two overlap. A hit on a row
// only switches the mode; otherwise a hit on the handle starts a drag.
void CommandMappingProcess::OnLeftButtonDown()
{
    if (!HasProjection() || mode < kModeMove || mode > kModeScale)
        return;
    int materials[4];
    MPoint centre;
    // Rebuilt first, because both tests below need the temporary objects in place and
    // HitTestHandle needs the part materials of this very build.
    RebuildHandle(materials, &centre);
    MScene* scene = document->currentScene;
    if (MObject* window = document->findTemp("TempMappingWindow")) {
        EnsureObjectProjection(window, scene, 10);
        const int row =
            GetFrontFace(window, scene, scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f), nullptr, 7);
        // The face index is the row: 0, 1 and 2 give move, rotate and scale. No panel event is
        // involved, so button, axis mode and message are updated here by hand.
        if (row >= 0 && row <= 2) {
            mode = kModeMove + row;
            result.redrawMask = EditCallbackInfo::kRedrawAll;
            SyncModeButton();
            UpdateAxisMode();
            UpdateStatusText();
            // Zero means no part, so moves made before the release change nothing in the
            // projection.
            draggedPart = 0;
            return;
        }
    }
    // The ring's hit gives no point: the drag then starts at the centre.
    MPoint hit;
    scene->WorldToScreen(centre, nullptr, &hit);
    draggedPart = HitTestHandle(materials, &hit);
    if (draggedPart == 0)
        return;
    // The hit's screen depth goes back with it to world space, so the drag starts on the grabbed
    // part, or at the handle's centre if the hit gave no point.
    InitDragInfo(&drag, scene->ViewToWorld(scene->ScreenToView(hit)), hit.z);
    BeginDrag(centre);
}

// DragMove returns the step to add for this move, so the position builds up over the drag.
void CommandMappingProcess::DragPosition()
{
    MMaterial* material = document->getCurrentMaterial();
    if (draggedPart == 0 || !material)
        return;
    material->projectionPosition += DragMove(draggedPart);
    Rebuild(material);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandMappingProcess::DragAngle()
{
    MMaterial* material = document->getCurrentMaterial();
    if (draggedPart == 0 || !material)
        return;
    // DragRotate changes the material's angle in place; when it returns false, the matrices are
    // left alone and no redraw is asked for.
    if (!DragRotate(draggedPart, &material->projectionAngle))
        return;
    Rebuild(material);
    result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandMappingProcess::DragSize()
{
    MMaterial* material = document->getCurrentMaterial();
    if (draggedPart == 0 || !material)
        return;
    // As with the angle, the scale is written directly into the material, and Rebuild must follow
    // before the matrices are used.
    if (!DragScale(draggedPart, &material->projectionScale))
        return;
    Rebuild(material);
    result.redrawMask = EditCallbackInfo::kRedrawActive;
}

void CommandMappingProcess::OnLeftButtonMove()
{
    switch (mode) {
    case kModeMove: DragPosition(); break;
    case kModeRotate: DragAngle(); break;
    case kModeScale: DragSize(); break;
    default: break;
    }
    // Keeps the numbers in an open property window in step with the drag.
    UpdatePropertyDialog();
    result.editPending = true;
}

void CommandMappingProcess::OnLeftButtonUp()
{
    if (mode < kModeMove || mode > kModeScale)
        return;
    // However many moves the drag had, editPending leads to a single undo request on release; a
    // click without a move requests none.
    if (result.editPending) {
        result.editPending = false;
        result.updateUndo = true;
    }
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Finds the handle part under the pointer so that BuildHandle can mark it as active. The handle is
// rebuilt on each move for the hit test, but a redraw is requested only when the part changes.
void CommandMappingProcess::OnMouseMove()
{
    if (!HasProjection() || mode < kModeMove || mode > kModeScale)
        return;
    int materials[4];
    RebuildHandle(materials, nullptr);
    // The release leaves the last dragged part set; it is dropped here before the hover test.
    draggedPart = 0;
    const int part = HitTestHandle(materials, nullptr);
    if (part != hoveredPart) {
        hoveredPart = part;
        result.redrawMask = EditCallbackInfo::kRedrawActive;
    }
}
