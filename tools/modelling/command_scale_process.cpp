// The scale tool.
#include "tools/modelling/command_scale_process.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/handle_info.h"
#include "tools/modelling/selection_transform.h"
#include "tools/modelling/selection_vertices.h"
#include "tools/option_panel.h"

namespace {

// Scales the editable selection about a centre, from drags, a typed factor, the numeric window or
// the edit panel. Handle and element drags go step by step through ScaleStep, which updates the
// shown total, finds the centre again and calls ScaleAboutCentre; the screen mode works on
// projected vertices instead. The centre is the middle of the selection's box plus centreOffset,
// and UpdateScaleCentre has to refresh it before a scaling uses it. The edit panel goes through
// DoScale, about a pivot that EditPanelScaleBegin has to store first.
constexpr int kNumericButton = 5;

const wchar_t* ScaleMessage()
{
    return GetLangText("ScaleMes", L"Ｌ：選択・拡大  Shift+Ｌ：複数選択  （ハンドル  Ctrl+Ｌ：中心移動）");
}

// Compares exactly, which is enough for a step without movement: pow with an exponent of 0 gives
// exactly 1.
bool IsUnit(const MPoint& f) { return f.x == 1.0f && f.y == 1.0f && f.z == 1.0f; }

// With the centre at 10, a point at 12 goes to 14 for a factor of 2, to 10 for 0, which flattens
// the selection, and to 8 for -1, which mirrors it.
MPoint Scaled(const MPoint& p, const MPoint& c, const MPoint& f)
{
    return MPoint{c.x + (p.x - c.x) * f.x, c.y + (p.y - c.y) * f.y, c.z + (p.z - c.z) * f.z};
}

// Factors of value on the axes of a part or mode: all three, or one.
MPoint AxisFactors(int axis, float v)
{
    return axis < 0 ? MPoint{v, v, v} : MPoint{axis == 0 ? v : 1.0f, axis == 1 ? v : 1.0f, axis == 2 ? v : 1.0f};
}

// The centre knob has no axis of its own and gives -1, like any value that is not an axis part;
// AxisFactors then scales all three axes.
int AxisOfPart(int part)
{
    return part == kHandleAxisX ? 0 : part == kHandleAxisY ? 1 : part == kHandleAxisZ ? 2 : -1;
}

} // namespace

// Turns typed sizes into factors: 5 over a base of 2 gives 2.5. On an axis where the base is flat
// there is nothing to divide by, and the factor stays 1.
MPoint ScaleFromSizes(const MPoint& typed, const MPoint& base)
{
    return MPoint{base.x > 0.0f ? typed.x / base.x : 1.0f, base.y > 0.0f ? typed.y / base.y : 1.0f,
                  base.z > 0.0f ? typed.z / base.z : 1.0f};
}

CommandScaleProcess* GetCommandScaleProcess()
{
    static CommandScaleProcess instance;
    return &instance;
}

// Unit factors count as success without touching the model; false means that TransformSelection
// failed.
bool DoScale(MDocument* document, const EditOption& option, EditCallbackInfo& result, const MPoint& centre,
             const MPoint& factors)
{
    if (IsUnit(factors))
        return true;
    if (TransformSelection(document, option, result, [&](const MPoint& p) { return Scaled(p, centre, factors); }))
        return true;
    DebugPrint(L"Not enough memory in DoScale.", 0);
    return false;
}

// Scales for the drags, the typed factor and the numeric window. The centre is taken as given, so
// each caller runs UpdateScaleCentre first and stops if that fails.
void CommandScaleProcess::ScaleAboutCentre(const MPoint& centre, const MPoint& factors)
{
    if (IsUnit(factors))
        return;
    // The pairs come from the positions before the step, so a selected
    // symmetric model keeps its partners and each selected half scales as
    // it is.
    TransformSelection(
        document, option, result, [&](const MPoint& p) { return Scaled(p, centre, factors); }, true);
}

// Works out scaleCentre from the present box and passes it on to the numeric window if there is
// one. False means that nothing is selected: the offset is dropped and scaleCentre keeps its old
// value, which must not be used for scaling then.
bool CommandScaleProcess::UpdateScaleCentre(MBoundingBox* box, bool forceSize)
{
    const MBoundingBox b = SelectionBoundingBox(document, option, nullptr);
    if (box)
        *box = b;
    if (!b.IsValid()) {
        centreOffset = MPoint{0.0f, 0.0f, 0.0f};
        return false;
    }
    scaleCentre = (b.min + b.max) * 0.5f + centreOffset;
    if (scaleWindow) {
        scaleWindow->SetCentre(scaleCentre);
        scaleWindow->SetSize(b.max - b.min, forceSize);
    }
    return true;
}

// materials may be null when the handle is only drawn, as in PrepareDraw. The old handle objects
// go first, so they vanish on a false result too. With the handle off, neither the centre nor the
// window is refreshed here.
bool CommandScaleProcess::BuildScaleHandleObjects(int materials[5], bool forceSize)
{
    document->deleteTempByType(1);
    if (!showHandle || !UpdateScaleCentre(nullptr, forceSize))
        return false;
    HandleInfo info;
    InitHandleInfo(&info, document, scaleCentre);
    info.activePart = hoveredPart;
    HideViewAlignedAxes(info);
    BuildScaleHandle(info, materials);
    return true;
}

void CommandScaleProcess::PrepareDraw(int*)
{
    BuildScaleHandleObjects(nullptr, false);
    if (gIniInfo.HighlightOver)
        BuildHighlight(nullptr, hoverVertex, hoverEdge, hoverFace);
}

void CommandScaleProcess::OnMouseMove()
{
    const int oldPart = hoveredPart;
    const MSelectVertex oldVertex = hoverVertex;
    const MSelectLine oldEdge = hoverEdge;
    const MSelectFace oldFace = hoverFace;
    hoveredPart = 0;
    hoverVertex = MSelectVertex{-1, -1};
    hoverEdge = MSelectLine{-1, -1, -1};
    hoverFace = MSelectFace{-1, -1};
    if (showHandle) {
        int materials[5];
        // The bit of the outer ring is masked out, so a hit there counts as none and the search
        // goes on to the elements of the model.
        if (BuildScaleHandleObjects(materials, false))
            hoveredPart = HitTestHandle(materials, nullptr) & ~kHandleRotate;
        if (hoveredPart != oldPart)
            result.redrawMask = EditCallbackInfo::kRedrawActive;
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

void CommandScaleProcess::OnLeftButtonDown()
{
    // This matters beyond the hit test: SetScaleTotal takes the axis from grabbedPart before it
    // looks at the mode, so an element drag has to run with 0.
    grabbedPart = 0;
    if (showHandle) {
        int materials[5];
        MPoint hit;
        const int part = BuildScaleHandleObjects(materials, false) ? HitTestHandle(materials, &hit) & ~kHandleRotate : 0;
        if (part != 0) {
            grabbedPart = part;
            MScene* scene = document->currentScene;
            InitDragInfo(&drag, scene->ViewToWorld(scene->ScreenToView(hit)), hit.z);
            // Each step multiplies the total, so it starts at 1 and shows the factor reached since
            // the press.
            total = 1.0f;
            pivotMove = option.ctrlKey != 0;
            return;
        }
    }
    CommandEditProcess::OnLeftButtonDown();
}

void CommandScaleProcess::OnLeftButtonMove()
{
    if (grabbedPart == 0) {
        CommandEditProcess::OnLeftButtonMove();
        return;
    }
    // A centre move shifts only the offset, along the grabbed axis or freely for the knob; the
    // model stays as it is.
    const MPixelPoint c = view.curPoint, p = view.prevPoint;
    if (pivotMove) {
        const MPoint step = ComputeHandleMove(drag, document->currentScene, c.x, c.y, option, 0);
        const int axis = AxisOfPart(grabbedPart);
        if (axis < 0)
            centreOffset += step;
        else if (axis == 0)
            centreOffset.x += step.x;
        else if (axis == 1)
            centreOffset.y += step.y;
        else
            centreOffset.z += step.z;
    } else {
        // The larger of the two movements decides, with right and up enlarging: 40 pixels right
        // and 10 down give 40. On a tie the vertical one counts.
        const int t = std::abs(c.x - p.x) > std::abs(p.y - c.y) ? c.x - p.x : p.y - c.y;
        // A t of 100 gives a factor of about 1.65 and a t of -100 its inverse, so going back the
        // same way restores the size up to rounding. The factor stays above 0, so a drag does not
        // mirror the selection.
        ScaleStep(grabbedPart, std::pow(1.005f, float(t)));
    }
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// One step by the factor g, for handle and element drags alike. The axis switches of the option
// hold axes back only for the centre knob; an axis part scales its own axis whatever they say.
void CommandScaleProcess::ScaleStep(int part, float g)
{
    MPoint f = AxisFactors(AxisOfPart(part), g);
    if (part == kHandleCenter) {
        if (!option.axisX)
            f.x = 1.0f;
        if (!option.axisY)
            f.y = 1.0f;
        if (!option.axisZ)
            f.z = 1.0f;
    }
    SetScaleTotal(total * g);
    // The last step has changed the box, so the centre is worked out again before it is used.
    if (!UpdateScaleCentre(nullptr, true))
        return;
    ScaleAboutCentre(scaleCentre, f);
    // Scaling the offset as well keeps the centre still in space. With a box from 0 to 10 and an
    // offset of 5 the centre is 10; a factor of 2 makes the box -10 to 10 with its middle at 0,
    // and the offset of 10 leads to 10 again.
    centreOffset = MPoint{centreOffset.x * f.x, centreOffset.y * f.y, centreOffset.z * f.z};
}

void CommandScaleProcess::OnLeftButtonUp()
{
    if (grabbedPart != 0) {
        result.updateUndo = true;
        return;
    }
    CommandEditProcess::OnLeftButtonUp();
    result.SetMessage(ScaleMessage());
}

// An element drag does not pass through the grab in OnLeftButtonDown, so its total is reset here.
void CommandScaleProcess::OnDragBegin() { total = 1.0f; }

void CommandScaleProcess::OnDrag()
{
    if (document->countSelectVertex() == 0 && document->countSelectLine() == 0 &&
        document->countSelectFace() == 0)
        return;
    const MPixelPoint c = view.curPoint, p = view.prevPoint;
    const int t = std::abs(c.x - p.x) > std::abs(p.y - c.y) ? c.x - p.x : p.y - c.y;
    const float g = std::pow(1.005f, float(t));
    // Indexed by mode. The 0 for the screen mode is not used, since that mode branches off below.
    static const int kParts[5] = {kHandleCenter, 0, kHandleAxisX, kHandleAxisY, kHandleAxisZ};
    if (mode == kModeScreen)
        ScaleSelectionInScreen();
    else
        ScaleStep(kParts[mode], g);
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Scales the selected vertices about the pressed pixel in screen coordinates and keeps their
// depth, so the change follows the view and not the world axes. It leaves the total alone, and the
// panel and the window keep showing what they did.
void CommandScaleProcess::ScaleSelectionInScreen()
{
    MPoint f = ComputeDragScale(view, option);
    f.z = 1.0f;
    MScene* scene = document->currentScene;
    const MPoint c = scene->PixelToScreen(view.pressPoint.x, view.pressPoint.y, 0.0f);
    std::vector<unsigned char> marks;
    std::vector<SymmetryTable> table;
    for (MObjectIterator it(document, EditableObjectFilter(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        const int n = object->vertexSlots;
        if (n <= 0)
            continue;
        // The points read below are the projected ones, so they have to be up to date for this
        // view. A failure ends the whole step, and objects scaled before it stay scaled.
        if (!EnsureObjectProjection(object, scene, 2)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return;
        }
        marks.assign(size_t(n), 0);
        if (document->getSelectVertexArray(it.index, marks.data(), n, 15) <= 0)
            continue;
        if (option.symmetry) {
            table.resize(size_t(n));
            // The pairs are looked up before any vertex of this object moves; afterwards the
            // halves might no longer match within SymmetryDistance.
            FindSymmetryVertices(object, table.data(), marks.data(), gIniInfo.SymmetryDistance);
        }
        const MPoint* points = object->GetCurrentGeometry()->points.GetItems();
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            if (!marks[size_t(i)] || object->vertices[i].refCount == 0)
                continue;
            const MPoint s = points[i];
            MPoint q = scene->ViewToWorld(scene->ScreenToView(
                MPoint{c.x + f.x * (s.x - c.x), c.y + f.y * (s.y - c.y), s.z}));
            if (option.symmetry) {
                const SymmetryTable& t = table[size_t(i)];
                if (t.kind >= 2 && t.partner >= 0) {
                    // A selected partner gets its own turn in this loop, so only an unselected one
                    // is set to the mirror image: a vertex going to (2, 1, 0) puts it at (-2, 1,
                    // 0).
                    if (!marks[size_t(t.partner)])
                        object->SetVertexPos(t.partner, MPoint{-q.x, q.y, q.z});
                } else if (gIniInfo.SnapSymmetryCenter) {
                    q.x = 0.0f;
                }
            }
            object->SetVertexPos(i, q);
            moved = true;
        }
        // Told once for each object after its vertices are set, and not at all if none of them
        // moved.
        if (moved)
            object->SetModified();
    }
}

// Shows the total in the panel and in the numeric window; either may be absent. A grabbed part
// decides the axis before the mode does, because the handle works the same in each mode.
void CommandScaleProcess::SetScaleTotal(float value)
{
    total = value;
    if (optionPanel)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0))
            edit->SetPosition(value);
    if (!scaleWindow)
        return;
    // Here -1 stands for all three axes, and -2 for the screen mode, which has no world axis to
    // show, so the window is left alone. A total of 1.5 about X is shown as (1.5, 1, 1).
    static const int kModeAxis[5] = {-1, -2, 0, 1, 2};
    const int axis = grabbedPart != 0 ? AxisOfPart(grabbedPart) : kModeAxis[mode];
    if (axis != -2)
        scaleWindow->SetScale(AxisFactors(axis, value));
}

// Needs the option panel, which OnOptionPanelEvent has checked. Negative values are allowed, so a
// typed -1 mirrors the selection about the centre. The factor applies to the selection as it is
// now and not to its size before earlier steps.
void CommandScaleProcess::ApplyNumericScale()
{
    const float v = float(optionPanel->GetNumberEdit(0)->GetPosition());
    if (!UpdateScaleCentre(nullptr, true) || mode == kModeScreen)
        return;
    static const int kModeAxis[5] = {-1, -1, 0, 1, 2};
    ScaleAboutCentre(scaleCentre, AxisFactors(kModeAxis[mode], v));
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Apply scales with the centre and factors in the window; the other buttons only choose a new
// centre. Either way the centre is kept as an offset from the middle of the box, the form in which
// UpdateScaleCentre needs it.
void CommandScaleProcess::OnScaleWindowEvent(MScaleWindowButton button)
{
    if (!scaleWindow)
        return;
    if (button == MScaleWindowButton::Apply) {
        // The window holds an absolute centre. If scaleCentre is 2 with no offset and 5 was typed,
        // the offset becomes 3, and the next UpdateScaleCentre arrives at 5.
        centreOffset += scaleWindow->GetCentre() - scaleCentre;
        // Read before UpdateScaleCentre runs, since that writes to the window.
        const MPoint f = scaleWindow->GetScale();
        if (!IsUnit(f)) {
            if (UpdateScaleCentre(nullptr, true))
                ScaleAboutCentre(scaleCentre, f);
            result.updateUndo = true;
        }
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        return;
    }
    const MBoundingBox box = SelectionBoundingBox(document, option, nullptr);
    if (!box.IsValid())
        return;
    const MPoint middle = (box.min + box.max) * 0.5f;
    // A button that is neither the zero nor the local one keeps this value, which brings the
    // offset back to zero.
    MPoint centre = middle;
    if (button == MScaleWindowButton::CentreZero) {
        centre = MPoint{0.0f, 0.0f, 0.0f};
    } else if (button == MScaleWindowButton::CentreLocal) {
        const int current = document->currentObject;
        // There may be no current object, or its index may be out of range; the button then
        // changes nothing.
        const MObject* object = current >= 0 && current < document->objectCount ? document->getObject(current) : nullptr;
        if (!object)
            return;
        double m[16];
        document->getGlobalMatrixDouble(m, object);
        centre = MPoint{float(m[12]), float(m[13]), float(m[14])};
    }
    // Stored relative to the middle, so the centre goes along when the selection is moved.
    centreOffset = centre - middle;
    scaleCentre = centre;
    scaleWindow->SetCentre(centre);
    scaleWindow->SetSize(box.max - box.min, true);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// The screen mode has no single factor to type, so the edit is disabled there. The OK button is
// not disabled with it, which is why ApplyNumericScale checks the mode again.
void CommandScaleProcess::SetScaleMode(int value)
{
    mode = value;
    if (optionPanel)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0))
            edit->SetEnabled(mode != kModeScreen);
}

void CommandScaleProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel || !control)
        return;
    // Covers the mode buttons alone, whose index is the mode value; the numeric button comes after
    // them and is handled below.
    if (const int k = optionPanel->SpeedButtonIndex(control, kModeZ + 1); k >= 0) {
        SetScaleMode(k);
        result.SetMessage(ScaleMessage());
        return;
    }
    if (control == optionPanel->GetButton(0)) {
        ApplyNumericScale();
    } else if (control == optionPanel->GetCheck(0)) {
        showHandle = optionPanel->GetCheck(0)->GetChecked();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    } else if (control == optionPanel->GetSpeedButton(kNumericButton)) {
        if (scaleWindow)
            scaleWindow->ShowWindow();
    }
}

void CommandScaleProcess::Activate(const MOptionChangeHandler& callback)
{
    centreOffset = MPoint{0.0f, 0.0f, 0.0f};
    // Each activation makes its own window, and Deactivate lets it go. ShowWindow is called only
    // from the numeric button, and without a maker that button has no effect.
    if (makeScaleWindow)
        scaleWindow = makeScaleWindow();
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("ScaleTitle", L"拡大"), nullptr);
        panel.AddCheck(GetLangText("ScaleHandle", L"ハンドル"))->SetChecked(showHandle);
        struct Mode {
            const char* key;
            const wchar_t* text;
        };
        // The order has to match the mode values, which also index kParts in OnDrag and the two
        // kModeAxis tables.
        static const Mode kModes[5] = {{"ScaleEq", L"等比変形"}, {"ScaleScreen", L"スクリーン"}, {"ScaleX", L"X軸"},
                                       {"ScaleY", L"Y軸"},       {"ScaleZ", L"Z軸"}};
        MOptionSpeedButton* group = nullptr;
        for (int k = 0; k < 5; ++k) {
            MOptionSpeedButton* b = panel.AddSpeedButton(GetLangText(kModes[k].key, kModes[k].text), group, -1, -1,
                                                         -1, -1, k);
            // Each under the one before: a column of one radio group.
            group = b;
            if (k == mode)
                b->SetDown(true);
        }
        MOptionNumberEdit* edit = panel.AddNumberEdit(nullptr);
        edit->SetMin(-10000);
        edit->SetMax(10000);
        edit->SetIncrement(0.1);
        // A factor of 1 changes nothing, so OK pressed without typing leaves the vertices where
        // they are.
        edit->SetPosition(1);
        MOptionButton* ok = panel.AddOKButton();
        const MControlRect e = edit->GetRect();
        const MControlRect o = ok->GetRect();
        ok->SetBounds(o.left, e.top + e.height, o.width, 20);
        SetScaleMode(mode);
        panel.AddSpeedButton(GetLangText("ScaleNum", L"数値設定"), nullptr, -1, -1, -1, -1, kNumericButton);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    if (showHandle)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.axisMode = 2;
    result.symmetryButton = 1;
    result.cursor = 4;
    result.editPanel = true;
    result.SetMessage(ScaleMessage());
}

// The window is hidden before it is released; the empty pointer then makes the other methods pass
// over it until the next Activate.
void CommandScaleProcess::Deactivate()
{
    if (scaleWindow)
        scaleWindow->HideWindow();
    scaleWindow.reset();
    CommandEditProcess::Deactivate();
}

// Switches the handle and not the scale mode; the check box follows so that the panel shows the
// same state.
void CommandScaleProcess::CycleMode(const MOptionChangeHandler&)
{
    showHandle = !showHandle;
    if (optionPanel)
        if (MOptionCheck* check = optionPanel->GetCheck(0))
            check->SetChecked(showHandle);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// The current object matters only to the local centre button, which looks it up when pressed.
void CommandScaleProcess::OnCurrentObjectChanged() {}

void CommandScaleProcess::OnEditOptionChanged() { result.redrawMask = EditCallbackInfo::kRedrawAll; }

// The hovered elements may be gone after an undo or redo, so their indices are dropped before
// PrepareDraw can highlight them. A redraw is asked for only if there was one to drop.
void CommandScaleProcess::OnUndoRedo()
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

// Fixes the centre for the EditPanelScale calls that follow, so that it does not shift with the
// box between them. A failed SelectionCentre makes those calls do nothing.
void EditPanelScaleBegin(MDocument* document, MScene*, const EditOption&, EditCallbackInfo&)
{
    MEditPanelPivot& pivot = EditPanelPivot();
    pivot.selected = SelectionCentre(document, &pivot.centre);
}

void EditPanelScale(MDocument* document, MScene*, const EditOption& option, EditCallbackInfo& result,
                    const MPoint& delta, float* total)
{
    const MEditPanelPivot& pivot = EditPanelPivot();
    if (!pivot.selected)
        return;
    // Each axis has its own factor: a delta of 10 gives about 1.051, and 0 gives exactly 1, which
    // leaves that axis as it is.
    const MPoint f{std::pow(1.005f, delta.x), std::pow(1.005f, delta.y), std::pow(1.005f, delta.z)};
    DoScale(document, option, result, pivot.centre, f);
    // Factors multiply where the rotate buttons add, so the caller has to start the total at 1 and
    // not at 0.
    if (total)
        *total *= std::pow(1.005f, DominantComponent(delta));
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}
