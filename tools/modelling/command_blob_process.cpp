// The clay tool.
#include "tools/modelling/command_blob_process.h"

#include <cmath>
#include <memory>

#include "foundation/debug_print.h"
#include "foundation/matrix.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/modelling/primitive_tool_dialog.h"
#include "tools/option_panel.h"

namespace {

// Speed buttons are numbered in one run: 0 to 8 place a shape, 9 to 14 are the actions, and 15 and
// 16 are the two commands that do not change the mode. The first 15 map one to one onto modes, so
// kModeButtons serves both as their count and as the index of the first command button.
constexpr int kShapeButtons = 9;
constexpr int kModeButtons = 15;
constexpr int kPolygoniseButton = 15;
constexpr int kConfigButton = 16;

// The primitive dialog's glyph of each shape button, in mode order.
constexpr int kShapeGlyphs[kShapeButtons] = {2, 3, 1, 4, 6, 9, 5, 7, 8};

// One action button: the key and the text are both handed to GetLangText for its caption.
struct ActionButton {
    const char* key;
    const wchar_t* text;
};
// Entry k becomes button 9 + k, which ModeOfButton turns into kModeDelete + k. The order here must
// therefore follow the mode values from kModeDelete to kModeProperty.
constexpr ActionButton kActionButtons[kModeButtons - kShapeButtons] = {
    {"BlobDel", L"削除"},  {"BlobCopy", L"複製"},  {"BlobMove", L"移動"},
    {"BlobRot", L"回転"},  {"BlobScale", L"拡大"}, {"BlobProp", L"詳細設定"},
};

// The speed button index of a mode, -1 for none.
int ButtonOfMode(int mode)
{
    if (mode >= CommandBlobProcess::kModePlace && mode < CommandBlobProcess::kModePlace + kShapeButtons)
        return mode - CommandBlobProcess::kModePlace;
    // Relies on the action modes being consecutive. For example kModeDelete + 2 gives button 9 + 2
    // = 11.
    if (mode >= CommandBlobProcess::kModeDelete && mode <= CommandBlobProcess::kModeProperty)
        return kShapeButtons + mode - CommandBlobProcess::kModeDelete;
    return -1;
}

// The inverse of ButtonOfMode for buttons 0 to 14. It checks no range, so the caller must rule out
// -1 and the command buttons first.
int ModeOfButton(int button)
{
    return button < kShapeButtons ? CommandBlobProcess::kModePlace + button
                                  : CommandBlobProcess::kModeDelete + button - kShapeButtons;
}

// Makes a shape the caller owns, or null for a number outside 0 to 8. The cases must stay in step
// with the shape buttons, since the number is the mode less kModePlace.
MBlob* NewShape(int shape)
{
    switch (shape) {
    case 0: return new MBlobSphere;
    case 1: return new MBlobCylinder;
    case 2: return new MBlobBox;
    case 3: return new MBlobTorus;
    case 4: return new MBlobCone;
    case 5: return new MBlobPyramid;
    case 6: return new MBlobTube;
    case 7: return new MBlobRoundCube;
    case 8: return new MBlobRoundCylinder;
    default: return nullptr;
    }
}

// Points into the shape itself, so a write through it edits the shape; null means the shape has no
// weight to edit.
float* WeightOf(MBlob* blob)
{
    if (auto* torus = dynamic_cast<MBlobTorus*>(blob))
        return &torus->weight;
    if (auto* tube = dynamic_cast<MBlobTube*>(blob))
        return &tube->weight;
    return nullptr;
}

void ShowClayWarning(const char* key, const wchar_t* text)
{
    ShowMessageBox(GetLangText(key, text), GetLangText("Blob", L"粘土"), MBoxIcon::Warning);
}

} // namespace

// The instance is made on the first call and kept, so the chosen mode outlives a switch to another
// tool.
CommandBlobProcess* GetCommandBlobProcess()
{
    static CommandBlobProcess instance;
    return &instance;
}

// Hit-tests the proxy mesh of each shape under the cursor and gives the slot of the one with the
// smallest z there, or -1 when none is hit.
int CommandBlobProcess::PickBlob()
{
    MBlobObject* blobs = document->blobs;
    if (!blobs)
        return -1;
    MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    int found = -1;
    float best = 0.0f;
    for (int i = 0; i < blobs->CountSlots(); ++i) {
        MBlob* blob = blobs->GetBlob(i);
        if (!blob)
            continue;
        // The proxy is read only after this call, and it must be projected with the current view
        // before its front faces can be tested.
        blob->BuildProxy();
        MObject* proxy = blob->proxy;
        if (!proxy)
            continue;
        proxy->SetCurrentView(document->currentView);
        if (!scene->ProjectObject(proxy))
            continue;
        UpdateFront(proxy);
        MPoint hit;
        // The first hit is taken whatever its depth, because best holds no real depth until then.
        // On equal depths the lower slot stays.
        if (GetFrontFace(proxy, scene, p, &hit, 7) >= 0 && (found < 0 || hit.z < best)) {
            found = i;
            best = hit.z;
        }
    }
    return found;
}

// Stores the index before looking the shape up, so a missed pick of -1 replaces the old selection
// and the drag that follows finds nothing to change.
void CommandBlobProcess::SelectBlob(int index)
{
    selectedBlob = index;
    const MBlob* blob = document->blobs ? document->blobs->GetBlob(index) : nullptr;
    if (!blob)
        return;
    MScene* scene = document->currentScene;
    // The drag starts from the point under the cursor at the shape's own depth, so pixel movement
    // is measured in the plane the shape lies in.
    if (option.coordScreen) {
        MPoint s;
        scene->WorldToScreen(blob->position, nullptr, &s);
        const MPoint w = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, s.z);
        InitDragInfo(&drag, SnapPosition(w, -1), s.z);
    } else if (option.coordWorld) {
        InitDragInfo(&drag, MPoint{0.0f, 0.0f, 0.0f}, 0.0f);
    }
}

// Reflects the point in the plane x = 0 and gives the slot nearest to that reflection, or -1 if
// none is within the tolerance. With point (50, 10, 0) and tolerance 1, a shape at (-50.5, 10, 0)
// is 0.5 away and matches.
int CommandBlobProcess::FindMirrorBlob(const MPoint& point, MBlobObject* blobs, int excluded,
                                       float tolerance) const
{
    if (!blobs)
        return -1;
    const MPoint mirror{-point.x, point.y, point.z};
    // Distances are compared squared, which avoids a square root. Starting at the squared
    // tolerance makes the limit itself count as a match; on a tie the later slot wins.
    float best = tolerance * tolerance;
    int found = -1;
    for (int i = 0; i < blobs->CountSlots(); ++i) {
        const MBlob* blob = blobs->GetBlob(i);
        if (!blob || i == excluded)
            continue;
        const MPoint& b = blob->position;
        // Shapes on the same side are never partners. Without this, shapes at x = 0.2 and x = 0.3
        // would pass the next test with tolerance 1, as the sum is only 0.5. A shape exactly on
        // the plane passes from either side.
        if ((point.x > 0.0f && b.x > 0.0f) || (point.x < 0.0f && b.x < 0.0f))
            continue;
        // The sum is the x distance to the reflection, so this drops far shapes before the full
        // distance is worked out.
        if (std::fabs(point.x + b.x) > tolerance)
            continue;
        const MPoint d = b - mirror;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance <= best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

void CommandBlobProcess::CreateDown()
{
    MBlobObject* blobs = document->blobs;
    if (!blobs) {
        DebugPrint(L"No blob manager in CommandBlobProcess::CreateDown()", 1);
        return;
    }
    std::unique_ptr<MBlob> blob(NewShape(clayMode - kModePlace));
    if (!blob)
        return;
    MScene* scene = document->currentScene;
    MPoint centre;
    // A click gives no depth, so the new shape takes that of the view's rotation centre.
    scene->WorldToScreen(scene->rotationCenter, nullptr, &centre);
    MPoint pos = scene->PixelToWorld(view.curPoint.x, view.curPoint.y, centre.z);
    if (option.gridAxes != 0)
        pos = SnapPosition(pos, -1);
    blob->scale = MPoint{100.0f, 100.0f, 100.0f};
    blob->position = pos;
    // Called ahead of the first change to the document, an order the other edits here keep too.
    document->UpdateCurrentUndo(true);
    std::unique_ptr<MBlob> mirror;
    // At x = 0 the mirror shape would lie exactly on the first, so none is made. Otherwise a click
    // at (30, 5, 0) also places a clone at (-30, 5, 0).
    if (option.symmetry && pos.x != 0.0f) {
        mirror.reset(blob->Clone());
        mirror->position = MPoint{-pos.x, pos.y, pos.z};
    }
    // AddBlob is given a borrowed pointer and ownership is released only once it reports a slot.
    // On failure the unique_ptr still deletes the shape.
    if (blobs->AddBlob(blob.get()) < 0) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    blob.release();
    if (mirror) {
        // If only the mirror fails, the first shape stays and the edit is still reported below,
        // together with the memory error.
        if (blobs->AddBlob(mirror.get()) < 0)
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
        else
            mirror.release();
    }
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBlobProcess::DeleteDown()
{
    const int index = PickBlob();
    if (index < 0)
        return;
    document->UpdateCurrentUndo(true);
    document->blobs->DeleteBlob(index);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Clones the shape under the cursor in place and selects the clone, so that the drag carries the
// copy away and leaves the original where it was.
void CommandBlobProcess::DuplicateDown()
{
    const int index = PickBlob();
    if (index < 0)
        return;
    document->UpdateCurrentUndo(true);
    std::unique_ptr<MBlob> copy(document->blobs->GetBlob(index)->Clone());
    const int added = document->blobs->AddBlob(copy.get());
    if (added < 0) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    copy.release();
    SelectBlob(added);
    // The copy is an edit of its own even when the drag never moves it.
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Looks the shape up by slot on each call instead of keeping a pointer, so callers must handle
// null when nothing is selected.
MBlob* CommandBlobProcess::SelectedShape() const
{
    return document->blobs ? document->blobs->GetBlob(selectedBlob) : nullptr;
}

// Finds the partner by position, so ask before moving the shape. The selected slot is excluded
// because a shape on the plane x = 0 would otherwise match itself at distance 0. Callers must have
// got the shape from SelectedShape, which makes sure the document has a blob manager.
MBlob* CommandBlobProcess::MirrorPartner(const MBlob* blob) const
{
    if (!option.symmetry)
        return nullptr;
    const int partner =
        FindMirrorBlob(blob->position, document->blobs, selectedBlob, float(gIniInfo.SymmetryDistance));
    return document->blobs->GetBlob(partner);
}

void CommandBlobProcess::MoveSelected()
{
    MBlob* blob = SelectedShape();
    if (!blob)
        return;
    const MPoint step = ComputeDragMove(document, view, option, drag);
    // The partner is moved first, while the two positions still mirror each other; after the
    // shape's own step the search could miss it. A step of (2, 1, 0) moves the partner by (-2, 1,
    // 0).
    if (MBlob* mirror = MirrorPartner(blob))
        mirror->position += MPoint{-step.x, step.y, step.z};
    blob->position += step;
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBlobProcess::RotateSelected()
{
    MBlob* blob = SelectedShape();
    if (!blob)
        return;
    const float dx = float(view.curPoint.x - view.prevPoint.x);
    const float dy = float(view.curPoint.y - view.prevPoint.y);
    // Swapping the components makes a sideways drag turn the shape about the view's vertical axis
    // and an up or down drag about its horizontal one.
    const MPoint axis = document->currentScene->ViewToWorldDirection(MPoint{dy, dx, 0.0f});
    ZRMatrix m;
    // Starts from the present angle, so the small turns of successive mouse moves add up. A move
    // of 30 by 40 pixels is 50 long and turns by 0.5.
    m.SetRotation(blob->angle);
    m.RotateAxis(axis, 0.01f * std::sqrt(dx * dx + dy * dy));
    const ZRAngle turned = m.GetRotation();
    // The matrix yields all three angles anew; an angle whose axis is switched off keeps its old
    // value.
    if (option.axisX)
        blob->angle.head = turned.head;
    if (option.axisY)
        blob->angle.pitch = turned.pitch;
    if (option.axisZ)
        blob->angle.bank = turned.bank;
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBlobProcess::ScaleSelected()
{
    MBlob* blob = SelectedShape();
    if (!blob)
        return;
    const MPoint factor = ComputeDragScale(view, option);
    const auto scale = [&factor](MBlob* b) {
        b->scale = MPoint{b->scale.x * factor.x, b->scale.y * factor.y, b->scale.z * factor.z};
    };
    // Scaling leaves positions alone, so the pair still matches on the next move. The partner
    // takes the same factor unchanged, as sizes have no side.
    if (MBlob* mirror = MirrorPartner(blob))
        scale(mirror);
    scale(blob);
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBlobProcess::EditProperty()
{
    const int index = PickBlob();
    if (index < 0)
        return;
    MBlob* blob = document->blobs->GetBlob(index);
    // Normalised on the shape itself, so this remains even if the dialog is cancelled.
    blob->angle.Normalize();
    BlobPropertyValues values;
    values.type = blob->GetType();
    values.position = blob->position;
    values.size = blob->scale;
    values.angle = blob->angle;
    values.density = blob->power;
    float* weight = WeightOf(blob);
    values.hasWeight = weight != nullptr;
    if (weight)
        values.weight = *weight;
    const std::optional<BlobPropertyValues> edited = propertyDialog.Run(values);
    if (!edited)
        return;
    // A zero size cannot be inverted into the shape's field.
    if (edited->size.x == 0.0f || edited->size.y == 0.0f || edited->size.z == 0.0f)
        return;
    // Reached only after the dialog was accepted with usable sizes, so a cancelled or refused edit
    // starts no undo step.
    document->UpdateCurrentUndo(true);
    blob->position = edited->position;
    blob->scale = edited->size;
    blob->angle = edited->angle;
    blob->power = edited->density;
    if (weight)
        *weight = edited->weight;
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Placing, deleting and duplicating act on the press, while move, rotate and scale only select
// here and work during the drag. The property mode waits for the release.
void CommandBlobProcess::OnLeftButtonDown()
{
    if (clayMode >= kModePlace && clayMode < kModePlace + kShapeButtons) {
        CreateDown();
        return;
    }
    switch (clayMode) {
    case kModeDelete: DeleteDown(); break;
    case kModeDuplicate: DuplicateDown(); break;
    case kModeMove:
    case kModeRotate:
    case kModeScale:
        SelectBlob(PickBlob());
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        break;
    default: break;
    }
}

void CommandBlobProcess::OnLeftButtonMove()
{
    switch (clayMode) {
    case kModeDuplicate:
    case kModeMove: MoveSelected(); break;
    case kModeRotate: RotateSelected(); break;
    case kModeScale: ScaleSelected(); break;
    default: break;
    }
}

void CommandBlobProcess::OnLeftButtonUp()
{
    if (clayMode == kModeProperty) {
        EditProperty();
        return;
    }
    // A drag changes the shape many times but is closed as one undo step here. The range test
    // relies on duplicate, move, rotate and scale having consecutive values.
    if (clayMode >= kModeDuplicate && clayMode <= kModeScale && selectedBlob >= 0)
        result.updateUndo = true;
}

// Undo can change which shape a slot holds, so the stored index is dropped.
void CommandBlobProcess::OnUndoRedo() { selectedBlob = -1; }

void CommandBlobProcess::PrepareDraw(int*) { document->deleteTempByType(1); }

// Turns all the clay into one mesh object, makes it current and removes the clay.
void CommandBlobProcess::Polygonise()
{
    MBlobObject* blobs = document->blobs;
    if (!blobs || blobs->CountBlob() < 1) {
        ShowClayWarning("BlobNoBlob", L"粘土が一つも配置されていません");
        return;
    }
    // The saved grid is only the starting value; the one chosen here serves this conversion and is
    // not stored, unlike in ConfigureGrid.
    const std::optional<double> grid = polygoniseDialog.Run(gIniInfo.BlobGrid);
    if (!grid)
        return;
    MBusyCursor busy;
    std::unique_ptr<MObject> object(blobs->CreateObject(float(*grid)));
    if (!object) {
        ShowClayWarning("BlobFailPoly", L"ポリゴン化できませんでした");
        return;
    }
    object->OptimizeVertex(0.0001f, nullptr);
    object->Compact(false);
    document->setUniqueObjectName(object.get(), false);
    // Precedes both the adding of the object and the clearing of the clay.
    document->UpdateCurrentUndo(true);
    const int index = document->addObject(object.get(), nullptr, false);
    if (index < 0) {
        result.errorFlags |= EditCallbackInfo::kErrorMemory;
        return;
    }
    object.release();
    document->setCurrentObjectIndex(index);
    // Cleared only once the document has the object, so each earlier return leaves the clay in
    // place. The selected slot is now empty and is reset with it.
    blobs->ClearBlob();
    selectedBlob = -1;
    result.currentObjectChanged = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBlobProcess::ConfigureGrid()
{
    const std::optional<double> grid = configDialog.Run(gIniInfo.BlobGrid);
    if (!grid)
        return;
    gIniInfo.BlobGrid = *grid;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandBlobProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (optionPanel && control) {
        MOptionPanel& panel = *optionPanel;
        // The search is limited to the mode buttons, so the two command buttons fall through to
        // the tests below and leave clayMode as it was.
        if (const int button = panel.SpeedButtonIndex(control, kModeButtons); button >= 0)
            clayMode = ModeOfButton(button);
        else if (control == panel.GetSpeedButton(kPolygoniseButton))
            Polygonise();
        else if (control == panel.GetSpeedButton(kConfigButton))
            ConfigureGrid();
    }
    // Refreshed on every event, since both the axis mode and the message follow from clayMode.
    UpdateAxisMode();
    UpdateMessage();
}

void CommandBlobProcess::Activate(const MOptionChangeHandler& callback)
{
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("BlobTitle", L"粘土"), nullptr);
        MOptionSpeedButton* group = nullptr;
        int firstTop = 0;
        for (int k = 0; k < kShapeButtons; ++k) {
            const int row = k / 3, column = k % 3;
            // The first button is made without a group and with top -1; its actual top then
            // anchors the grid, and the button itself is the group the others join. Button 5 is in
            // row 1, column 2: 28 below firstTop and 64 from the left.
            MOptionSpeedButton* b =
                panel.AddSpeedButton(L"", group, 28, 28, group ? firstTop + 28 * row : -1, 8 + 28 * column, k);
            if (!group) {
                group = b;
                firstTop = b->GetRect().top;
            }
            b->SetGlyph(glyphSource ? glyphSource->GetGlyph(kShapeGlyphs[k]) : nullptr);
        }
        // Skips the three rows of 28 pixels: 28 + 56 = 84 below firstTop.
        int top = firstTop + 28 + 56;
        for (int k = 0; k < kModeButtons - kShapeButtons; ++k) {
            const ActionButton& a = kActionButtons[k];
            // These join the shape buttons' group, as both sets choose the one clayMode. The
            // height is left to the panel, so the next top comes from the button's real height.
            MOptionSpeedButton* b =
                panel.AddSpeedButton(GetLangText(a.key, a.text), group, -1, 84, top, 8, kShapeButtons + k);
            top += b->GetRect().height;
        }
        // The command buttons get no group, because pressing them must not release the button of
        // the current mode.
        MOptionSpeedButton* poly = panel.AddSpeedButton(GetLangText("BlobPoly", L"ポリゴン化"), nullptr, -1, 84,
                                                        -1, -1, kPolygoniseButton);
        const MControlRect p = poly->GetRect();
        panel.AddSpeedButton(GetLangText("BlobConfig", L"表示設定"), nullptr, -1, 84, p.top + p.height, p.left,
                             kConfigButton);
        // Shows the mode kept from earlier use. ButtonOfMode can give -1, hence the test for null.
        if (MOptionSpeedButton* down = panel.GetSpeedButton(ButtonOfMode(clayMode)))
            down->SetDown(true);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    UpdateAxisMode();
    result.symmetryButton = 1;
    result.cursor = 15;
    UpdateMessage();
}

// Duplicate shares the value of move because its drag moves the new copy; modes without a drag get
// 0.
void CommandBlobProcess::UpdateAxisMode()
{
    switch (clayMode) {
    case kModeDuplicate:
    case kModeMove: result.axisMode = 3; break;
    case kModeRotate: result.axisMode = 5; break;
    case kModeScale: result.axisMode = 4; break;
    default: result.axisMode = 0; break;
    }
}

void CommandBlobProcess::UpdateMessage()
{
    if (clayMode >= kModePlace && clayMode < kModePlace + kShapeButtons) {
        result.SetMessage(GetLangText("BlobPutMes", L"Ｌ：粘土を配置する"));
        return;
    }
    switch (clayMode) {
    case kModeDelete: result.SetMessage(GetLangText("BlobDelMes", L"Ｌ：粘土を削除する")); break;
    case kModeDuplicate: result.SetMessage(GetLangText("BlobCopyMes", L"Ｌ：粘土を複製する")); break;
    case kModeMove:
        result.SetMessage(GetLangText(
            "BlobMoveMes", L"Ｌ：移動  Ctrl+Ｌ：奥方向の移動  Shift+Ｌ：縦または横方向のみの移動"));
        break;
    case kModeRotate: result.SetMessage(GetLangText("BlobRotMes", L"Ｌ：回転")); break;
    case kModeScale:
        result.SetMessage(GetLangText(
            "BlobScaleMes", L"左右：X軸方向  上下：Y軸方向  Ｒ+左右：Z軸方向  Shift+左右：等比拡大"));
        break;
    case kModeProperty: result.SetMessage(GetLangText("BlobPropMes", L"Ｌ：粘土を選択する")); break;
    default: result.SetMessage(L" "); break;
    }
}
