// The rotate tool.
#include "tools/modelling/command_rotate_process.h"

#include <cmath>
#include <numbers>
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
#include "tools/modelling/selection_transform.h"
#include "tools/modelling/selection_vertices.h"
#include "tools/option_panel.h"

namespace {

// Turns the editable selection about a centre, in small steps during a drag or in one go from a
// typed angle. A press either grabs a part of the handle, and DragHandle takes the moves, or goes
// to the base class, whose element drag arrives in OnDragBegin and OnDrag. These paths, the dialog
// and the edit panel end in RotateSelection; the screen mode alone moves projected vertices
// itself. In turns about an axis or the viewing direction, angle holds the sum so far, for
// snapping and display. EditPanelRotateBegin has to run before EditPanelRotate, which turns about
// the centre it stored.
constexpr float kPi = std::numbers::pi_v<float>;
// Multiplying by this turns degrees into radians; ShowAngle divides by it to go back.
constexpr float kDegree = kPi / 180.0f;
// Index of the dialog's speed button in the panel. Activate adds the five mode buttons first, as 0
// to 4, so this one follows as 5; another button put in front would shift it.
constexpr int kNumericButton = 5;

const wchar_t* RotateMessage()
{
    return GetLangText("RotMes", L"Ｌ：選択・回転  Shift+Ｌ：複数選択  （ハンドル  Shift+Ｌ：スナップ回転  Ctrl+Ｌ：中心移動）");
}

// A turn about world axis 0 X, 1 Y or 2 Z.
ZRMatrix AxisTurn(int axis, float radians)
{
    ZRMatrix r;
    r.RotateXYZ(axis == 0 ? radians : 0.0f, axis == 1 ? radians : 0.0f, axis == 2 ? radians : 0.0f, true);
    return r;
}

// Takes only one of the three axis rings: anything but X or Y comes out as Z, so DragHandle deals
// with the centre knob and the outer ring before it calls this.
int RingAxis(int part) { return part == kHandleAxisX ? 0 : part == kHandleAxisY ? 1 : 2; }

} // namespace

CommandRotateProcess* GetCommandRotateProcess()
{
    // Created on the first call and kept until the program ends, so the mode and the handle switch
    // survive a change of tool.
    static CommandRotateProcess instance;
    return &instance;
}

bool RotateSelection(MDocument* document, const EditOption& option, EditCallbackInfo& result,
                     const ZRMatrix& rotation, const MPoint& centre)
{
    // Each new coordinate is the dot product of the offset with m[0..2], m[4..6] or m[8..10]. The
    // other elements are not read, so a translation in the matrix has no effect, and a point lying
    // on the centre has a zero offset and stays put.
    const float* m = rotation.m;
    return TransformSelection(document, option, result, [&](const MPoint& p) {
        const MPoint d = p - centre;
        return centre + MPoint{d.x * m[0] + d.y * m[1] + d.z * m[2], d.x * m[4] + d.y * m[5] + d.z * m[6],
                               d.x * m[8] + d.y * m[9] + d.z * m[10]};
    });
}

// Rebuilds the handle as temporary objects of type 1, for drawing and hit testing alike. The old
// ones go first, so they also vanish when the handle is off or the selection is empty. While the
// handle is on, box receives the bounds even if they are invalid; materials may be used only after
// a true result.
bool CommandRotateProcess::BuildRotateHandleObjects(MBoundingBox* box, int materials[5])
{
    document->deleteTempByType(1);
    if (!showHandle)
        return false;
    const MBoundingBox b = SelectionBoundingBox(document, option, nullptr);
    if (box)
        *box = b;
    if (!b.IsValid()) {
        // With nothing selected the offset has nothing to be measured from, so the next selection
        // starts with the handle at its middle.
        centreOffset = MPoint{0.0f, 0.0f, 0.0f};
        return false;
    }
    // During a grab the middle stays the one taken at the press. The box of a turning selection
    // changes, a unit square turned by 45 degrees being about 1.41 wide, and for an uneven shape
    // its middle shifts too, which would make the handle wander.
    const MPoint middle = grabbedPart != 0 ? grabCentre : (b.min + b.max) * 0.5f;
    HandleInfo info;
    InitHandleInfo(&info, document, middle + centreOffset);
    info.activePart = hoveredPart;
    info.matrix = handleMatrix;
    // The place of the handle has already gone to InitHandleInfo, so the matrix passes on the turn
    // alone.
    info.matrix.SetTranslation(MPoint{0.0f, 0.0f, 0.0f});
    info.matrix.RemoveScaling();
    HideViewAlignedAxes(info);
    BuildRotateHandle(info, materials);
    return true;
}

void CommandRotateProcess::PrepareDraw(int*)
{
    int materials[5];
    BuildRotateHandleObjects(nullptr, materials);
    if (gIniInfo.HighlightOver)
        BuildHighlight(nullptr, hoverVertex, hoverEdge, hoverFace);
}

// The handle comes before the elements: picking starts only when no part is under the cursor. The
// hover state is cleared before the test, so the handle built here has no active part; PrepareDraw
// builds it again with the new hoveredPart.
void CommandRotateProcess::OnMouseMove()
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
        if (BuildRotateHandleObjects(nullptr, materials))
            hoveredPart = HitTestHandle(materials, nullptr);
        // Going from an element to a handle part changes hoveredPart, so this redraw also removes
        // the highlight of the element.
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

void CommandRotateProcess::OnLeftButtonDown()
{
    // Cleared before the handle is built, since BuildRotateHandleObjects would otherwise place it
    // at the grabCentre of an earlier drag.
    grabbedPart = 0;
    if (showHandle) {
        MBoundingBox box;
        int materials[5];
        MPoint hit;
        const int part = BuildRotateHandleObjects(&box, materials) ? HitTestHandle(materials, &hit) : 0;
        if (part != 0) {
            grabbedPart = part;
            MScene* scene = document->currentScene;
            InitDragInfo(&drag, scene->ViewToWorld(scene->ScreenToView(hit)), hit.z);
            grabCentre = (box.min + box.max) * 0.5f;
            angle = 0.0f;
            // Ctrl is read at the press alone, so letting go of it later does not turn a centre
            // move into a rotation.
            pivotMove = option.ctrlKey != 0;
            return;
        }
    }
    CommandEditProcess::OnLeftButtonDown();
}

void CommandRotateProcess::OnLeftButtonMove()
{
    if (grabbedPart == 0) {
        CommandEditProcess::OnLeftButtonMove();
        return;
    }
    DragHandle();
}

// Applies one move event of a handle drag. A centre move changes only centreOffset and does not
// set editPending, so it does not ask for an undo step by itself. The other parts build a small
// turn r for the vertices and give handleMatrix the same turn with the opposite sign; the two have
// to change together.
void CommandRotateProcess::DragHandle()
{
    const MPixelPoint c = view.curPoint, p = view.prevPoint, s = view.pressPoint;
    MScene* scene = document->currentScene;
    if (pivotMove) {
        const MPoint step = ComputeHandleMove(drag, scene, c.x, c.y, option, 0);
        if (grabbedPart == kHandleAxisX)
            centreOffset.x += step.x;
        else if (grabbedPart == kHandleAxisY)
            centreOffset.y += step.y;
        else if (grabbedPart == kHandleAxisZ)
            centreOffset.z += step.z;
        else
            centreOffset += step;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
        return;
    }
    const MPoint v = grabCentre + centreOffset;
    ZRMatrix r;
    if (grabbedPart == kHandleCenter) {
        // The axis lies in the view plane at right angles to the cursor's step, and the length of
        // the step gives 0.01 radians a pixel: 10 pixels to the right make a (0, 10, 0) and turn
        // by 0.1 radians, about 5.7 degrees.
        const MPoint a{float(c.y - p.y), float(c.x - p.x), 0.0f};
        const float m = a.Length();
        const MPoint w = scene->ViewToWorldDirection(a);
        handleMatrix.RotateAxis(w, 0.01f * m);
        r.RotateAxis(w, -0.01f * m);
    } else if (grabbedPart == kHandleRotate) {
        MPoint q;
        // A centre behind the near plane has no pixel to turn about.
        if (!scene->WorldToScreen(v, nullptr, &q))
            return;
        // Screen positions have y upwards and count from the view's centre, while cursor pixels
        // have y downwards, so the centre is converted before the angles are taken.
        const float qx = float(std::lround(q.x) + scene->centerX), qy = float(scene->centerY - std::lround(q.y));
        const float a1 = std::atan2(float(c.y) - qy, float(c.x) - qx);
        const float a0 = std::atan2(float(p.y) - qy, float(p.x) - qx);
        const float as = std::atan2(float(s.y) - qy, float(s.x) - qx);
        // Brings the difference into the range from -pi up to pi, as atan2 jumps there. From 179
        // to -179 degrees the raw difference is -358; adding 540 gives 182, and taking off 180
        // leaves the true step of 2.
        float t = std::fmod(a1 - a0 + 3.0f * kPi, 2.0f * kPi) - kPi;
        if (option.shiftKey) {
            const float step = 15.0f * kDegree;
            // Snapping measures from the press and not from the last event, so slow movement still
            // adds up. 22 degrees since the press give 15, and 23 give 30.
            const float snapped = step * std::floor((a1 - as) / step + 0.5f);
            if (snapped == angle)
                return;
            // Only the part not yet applied is turned. Where atan2 jumps, going from 180 to -165
            // gives -345 degrees, which is the same rotation as 15.
            t = snapped - angle;
            angle = snapped;
        } else {
            angle += t;
        }
        // The sign of t goes into the axis and its size into the angle.
        const MPoint w = scene->ViewToWorldDirection(MPoint{0.0f, 0.0f, t});
        handleMatrix.RotateAxis(w, std::fabs(t));
        r.RotateAxis(w, -std::fabs(t));
        ShowAngle();
    } else {
        const int axis = RingAxis(grabbedPart);
        float t;
        if (option.shiftKey) {
            // Integer division cuts the way from the press to whole notches of 30 pixels, each
            // worth 15 degrees: 70 pixels to the left give 2 notches and 30 degrees. It cuts
            // towards zero, so nothing turns until the cursor is 30 pixels away on either side.
            const float d = float((s.x - c.x) / 30) * 30.0f * 0.5f * kDegree;
            if (d == angle)
                return;
            t = d - angle;
            angle = d;
        } else {
            t = float(p.x - c.x) * 0.5f * kDegree;
            angle += t;
        }
        r = AxisTurn(axis, -t);
        handleMatrix.RotateXYZ(axis == 0 ? t : 0.0f, axis == 1 ? t : 0.0f, axis == 2 ? t : 0.0f, true);
        ShowAngle();
    }
    RotateSelection(document, option, result, r, v);
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandRotateProcess::OnLeftButtonUp()
{
    if (grabbedPart == 0) {
        CommandEditProcess::OnLeftButtonUp();
        return;
    }
    // The handle returns to the world axes on release, while centreOffset stays for the next drag.
    handleMatrix.SetIdentity();
    if (result.editPending)
        result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    grabbedPart = 0;
    hoveredPart = 0;
}

void CommandRotateProcess::OnDragBegin()
{
    // Shift is fixed here for the whole element drag, while DragHandle reads it afresh at each
    // move.
    snapDrag = option.shiftKey != 0;
    angle = 0.0f;
}

// Turns the selection for a drag that began on an element. The centre comes from SelectionCentre
// at each event and leaves out the handle's centreOffset. Only the axis modes keep count in angle
// and show it.
void CommandRotateProcess::OnDrag()
{
    if (document->countSelectVertex() == 0 && document->countSelectLine() == 0 &&
        document->countSelectFace() == 0)
        return;
    MPoint v;
    if (!SelectionCentre(document, &v))
        return;
    const MPixelPoint c = view.curPoint, p = view.prevPoint, s = view.pressPoint;
    ZRMatrix r;
    if (mode == kModeBall) {
        // Against the centre knob in DragHandle both the axis and the angle are reversed. The two
        // cancel out, so the ball mode and the knob turn the selection the same way.
        const MPoint a{-float(c.y - p.y), -float(c.x - p.x), 0.0f};
        r.RotateAxis(document->currentScene->ViewToWorldDirection(a), 0.01f * a.Length());
        RotateSelection(document, option, result, r, v);
    } else if (mode == kModeScreen) {
        RotateSelectionInScreen();
    } else {
        const int axis = mode - kModeX;
        if (snapDrag) {
            const float d = float((s.x - c.x) / 30) * 30.0f * 0.5f * kDegree;
            if (d == angle)
                return;
            r = AxisTurn(axis, d - angle);
            angle = d;
        } else {
            const float t = float(p.x - c.x) * 0.5f * kDegree;
            r = AxisTurn(axis, t);
            angle += t;
        }
        RotateSelection(document, option, result, r, v);
        ShowAngle();
    }
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Turns the selected vertices about the pressed pixel in the plane of the screen: each object is
// projected, its marked points are turned in screen coordinates and then taken back to world
// space. If a projection fails, the step ends with kErrorMemory, and objects already turned stay
// turned.
void CommandRotateProcess::RotateSelectionInScreen()
{
    MScene* scene = document->currentScene;
    const MPoint c = scene->PixelToScreen(view.pressPoint.x, view.pressPoint.y, 0.0f);
    // 100 pixels to the right give 1.25 radians, about 72 degrees.
    const float theta = 0.0125f * float(view.curPoint.x - view.prevPoint.x);
    const float cs = std::cos(theta), sn = std::sin(theta);
    std::vector<unsigned char> marks;
    for (MObjectIterator it(document, EditableObjectFilter(option)); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        const int n = object->vertexSlots;
        if (n <= 0)
            continue;
        if (!EnsureObjectProjection(object, scene, 2)) {
            result.errorFlags |= EditCallbackInfo::kErrorMemory;
            return;
        }
        marks.assign(size_t(n), 0);
        if (document->getSelectVertexArray(it.index, marks.data(), n, 15) <= 0)
            continue;
        const MPoint* points = object->GetCurrentGeometry()->points.GetItems();
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            if (!marks[size_t(i)] || object->vertices[i].refCount == 0)
                continue;
            const MPoint q = points[i];
            // With y upwards a positive theta turns clockwise: after a quarter turn a point to the
            // right of the centre lies below it. The depth is kept, so the way back to world space
            // is defined.
            const MPoint turned{c.x + cs * (q.x - c.x) + sn * (q.y - c.y), c.y - sn * (q.x - c.x) + cs * (q.y - c.y),
                                q.z};
            object->SetVertexPos(i, scene->ViewToWorld(scene->ScreenToView(turned)));
            moved = true;
        }
        if (moved)
            object->SetModified();
    }
}

// OnOptionPanelEvent has no case for the number edit, so showing the angle there does not start
// another turn.
void CommandRotateProcess::ShowAngle()
{
    if (optionPanel)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0))
            edit->SetPosition(angle / kDegree);
}

// Needs the option panel, which OnOptionPanelEvent has checked. The ball and screen modes lie
// below kModeX and have no axis for a typed angle, so they leave without an undo step.
void CommandRotateProcess::ApplyNumericRotate()
{
    const float a = float(optionPanel->GetNumberEdit(0)->GetPosition()) * kDegree;
    MPoint c;
    if (!SelectionCentre(document, &c) || mode < kModeX)
        return;
    RotateSelection(document, option, result, AxisTurn(mode - kModeX, a), c);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandRotateProcess::OpenRotateDialog()
{
    MPoint c;
    if (!rotateDialog || !SelectionCentre(document, &c))
        return;
    MPoint local{0.0f, 0.0f, 0.0f};
    if (document->currentObject >= 0 && document->currentObject < document->objectCount)
        if (const MObject* object = document->getObject(document->currentObject)) {
            double m[16];
            document->getGlobalMatrixDouble(m, object);
            // Elements 12 to 14 of the global matrix are the object's origin in world space.
            // Without a valid current object the dialog is offered the world origin instead.
            local = MPoint{float(m[12]), float(m[13]), float(m[14])};
        }
    document->UpdateCurrentUndo(true);
    MRotateRequest request;
    if (!rotateDialog->Ask(c, local, &request))
        return;
    // The request counts its axes from 1 and AxisTurn from 0, so 2 becomes 1, the Y axis.
    const ZRMatrix r = request.axis >= 1 && request.axis <= 3 ? AxisTurn(request.axis - 1, request.degrees * kDegree)
                                                              : ZRMatrix();
    RotateSelection(document, option, result, r, request.centre);
    result.updateUndo = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Only the axis modes can use a typed angle. Activate has to call this after adding the number
// edit, or there is nothing to enable yet.
void CommandRotateProcess::SetRotateMode(int value)
{
    mode = value;
    if (optionPanel)
        if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0))
            edit->SetEnabled(mode >= kModeX);
}

void CommandRotateProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel || !control)
        return;
    // Looks among the mode buttons only, whose index is also the mode value; the dialog's button
    // falls through to the comparison further down.
    if (const int k = optionPanel->SpeedButtonIndex(control, kModeZ + 1); k >= 0) {
        SetRotateMode(k);
        return;
    }
    if (control == optionPanel->GetCheck(0)) {
        showHandle = optionPanel->GetCheck(0)->GetChecked();
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    } else if (control == optionPanel->GetButton(0)) {
        ApplyNumericRotate();
    } else if (control == optionPanel->GetSpeedButton(kNumericButton)) {
        OpenRotateDialog();
    }
}

void CommandRotateProcess::Activate(const MOptionChangeHandler& callback)
{
    centreOffset = MPoint{0.0f, 0.0f, 0.0f};
    OnEditOptionChanged();
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("RotTitle", L"回転"), nullptr);
        panel.AddCheck(GetLangText("RotHandle", L"ハンドル"))->SetChecked(showHandle);
        struct Mode {
            const char* key;
            const wchar_t* text;
        };
        // The order has to match the kMode constants, because the loop index becomes the mode that
        // the button selects.
        static const Mode kModes[5] = {{"RotBall", L"球回転"}, {"RotScreen", L"スクリーン"}, {"RotX", L"X軸"},
                                       {"RotY", L"Y軸"},       {"RotZ", L"Z軸"}};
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
        edit->SetMin(-360);
        edit->SetMax(360);
        edit->SetIncrement(1);
        edit->SetPosition(0);
        MOptionButton* ok = panel.AddOKButton();
        const MControlRect e = edit->GetRect();
        const MControlRect o = ok->GetRect();
        ok->SetBounds(o.left, e.top + e.height, o.width, 20);
        SetRotateMode(mode);
        panel.AddSpeedButton(GetLangText("RotNum", L"数値設定"), nullptr, -1, -1, -1, -1, kNumericButton);
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    if (showHandle)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.axisMode = 2;
    result.symmetryButton = 1;
    result.cursor = 5;
    result.editPanel = true;
    result.SetMessage(RotateMessage());
}

// Switches the handle on and off and leaves mode as it is, keeping the check box in the panel in
// line.
void CommandRotateProcess::CycleMode(const MOptionChangeHandler&)
{
    showHandle = !showHandle;
    if (optionPanel)
        if (MOptionCheck* check = optionPanel->GetCheck(0))
            check->SetChecked(showHandle);
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Nothing kept here depends on the current object; OpenRotateDialog looks it up when it is needed.
void CommandRotateProcess::OnCurrentObjectChanged() {}

void CommandRotateProcess::OnEditOptionChanged()
{
    handleMatrix.SetIdentity();
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

// Undo and redo can remove the elements that the hover indices name, and PrepareDraw hands these
// to BuildHighlight, so they are dropped. hoveredPart stays, as it names a part of the handle and
// not of the model.
void CommandRotateProcess::OnUndoRedo()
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

// Takes the centre once, so that the EditPanelRotate calls that follow turn about one fixed point.
// If SelectionCentre finds none, they do nothing. The scale functions of the edit panel use the
// same pivot.
void EditPanelRotateBegin(MDocument* document, MScene*, const EditOption&, EditCallbackInfo&)
{
    MEditPanelPivot& pivot = EditPanelPivot();
    pivot.selected = SelectionCentre(document, &pivot.centre);
}

void EditPanelRotate(MDocument* document, MScene*, const EditOption& option, EditCallbackInfo& result,
                     const MPoint& delta, float* total)
{
    const MEditPanelPivot& pivot = EditPanelPivot();
    if (!pivot.selected)
        return;
    ZRMatrix r;
    r.RotateXYZ(delta.x * kDegree, delta.y * kDegree, delta.z * kDegree, true);
    RotateSelection(document, option, result, r, pivot.centre);
    // Angles add up: steps of 5 and -2 degrees leave a total of 3.
    if (total)
        *total += DominantComponent(delta);
    result.editPending = true;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}
