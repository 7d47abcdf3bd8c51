// The twist tool.
#include "tools/command_twist_process.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "foundation/color.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/material.h"
#include "model/object.h"
#include "model/picking.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tools/option_panel.h"

namespace {

// Twists the selected vertices around an axis given by two points. BuildDisplay draws the axis as
// temporary objects, and HitTest looks those up by name, so a press finds something only after a
// draw. Grabbing an end point moves the axis alone, while grabbing the ring turns sideways motion
// into small angles for ApplyTwist, which also serves the panel's typed angle. Angles are degrees
// in the panel and the drag, and radians in ApplyTwist. Rotated and Placed treat points as row
// vectors, so the rows of a frame are its axes.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
constexpr int kRingVertices = 16;

// A zero vector comes back as zero and not as a division by zero; MakeAxisFrame relies on this to
// notice a vertical axis.
MPoint Normalised(const MPoint& v)
{
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : MPoint{0.0f, 0.0f, 0.0f};
}

// ZRMatrix::TransformVector and TransformPoint in the same order of
// operations, inline for the per-vertex loop.
inline MPoint Rotated(const ZRMatrix& matrix, const MPoint& v)
{
    const float* m = matrix.m;
    return MPoint{v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                  v.x * m[2] + v.y * m[6] + v.z * m[10]};
}

inline MPoint Placed(const ZRMatrix& matrix, const MPoint& p)
{
    const float* m = matrix.m;
    return MPoint{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                  p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// The temporary material of the axis display: [Screen] ColorTemp, half lit.
int AddTwistMaterial(MDocument* document)
{
    auto* material = new MMaterial;
    RGB32ToColor(gIniInfo.ColorTemp, material->color);
    material->diffuse = 0.5f;
    material->ambient = 0.0f;
    material->emissive = 0.5f;
    material->specular = 0.0f;
    material->changed = true;
    // The document keeps the material once it has an index. With -1 it was not taken, so it is
    // deleted here.
    const int index = document->addTempMaterial(material);
    if (index == -1)
        delete material;
    return index;
}

} // namespace

// Builds a frame whose Z row runs along the axis and whose Y row is as near to world up as a right
// angle allows. Only the nine rotation elements are written, so a caller that needs a position
// must set the translation itself.
void MakeAxisFrame(const MPoint& axis, ZRMatrix& m)
{
    const MPoint z = axis.LengthSquared() == 0.0f ? MPoint{0.0f, 0.0f, 0.0f} : Normalised(axis);
    // This is world up (0, 1, 0) less its part along z. For z = (0, 0, 1) nothing is taken off and
    // y stays (0, 1, 0); for z = (0, 1, 0) nothing is left, and the world X axis steps in below.
    MPoint y = Normalised(MPoint{-z.y * z.x, 1.0f - z.y * z.y, -z.y * z.z});
    if (y.x == 0.0f && y.y == 0.0f && y.z == 0.0f)
        y = MPoint{1.0f, 0.0f, 0.0f};
    const MPoint x = y.Cross(z);
    const MPoint rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        m(r, 0) = rows[r].x;
        m(r, 1) = rows[r].y;
        m(r, 2) = rows[r].z;
    }
}

CommandTwistProcess* GetCommandTwistProcess()
{
    static CommandTwistProcess instance;
    return &instance;
}

CommandTwistProcess::CommandTwistProcess()
{
    axisPoint[0] = MPoint{0.0f, 0.0f, 0.0f};
    axisPoint[1] = MPoint{0.0f, 0.0f, 100.0f};
}

// Turns each chosen vertex about the axis by an angle that grows with its distance along it. A
// vertex keeps its height and its distance from the axis, so steps add up: 10 degrees and then 5
// equal 15, which lets a drag work on the already twisted mesh. A zero angle or an axis of no
// length changes nothing.
void CommandTwistProcess::ApplyTwist(float angle)
{
    if (angle == 0.0f)
        return;
    const MPoint axis = axisPoint[1] - axisPoint[0];
    const float length = axis.Length();
    if (length == 0.0f)
        return;
    ZRMatrix frame;
    MakeAxisFrame(axis, frame);
    frame.SetTranslation(axisPoint[0]);
    ZRMatrix inverse;
    // The inverse brings a vertex into the axis frame, where the twist is a plain turn in X and Y.
    // It takes the rotation alone, because the origin is subtracted first.
    ZRMatrix::GetRigidInverse(frame, inverse);

    const MPoint origin = axisPoint[0];
    bool changed = false;
    // Hidden and locked objects are left out, and so are all but the current one when the option
    // limits editing to it.
    const int filter = kIterateVisible | kIterateUnlocked | (option.currentObjectOnly ? kIterateCurrent : 0);
    for (MObjectIterator it(document, filter); !it.IsEnd(); it.Advance()) {
        MObject* object = it.GetObject();
        MVector<unsigned char> selected(document);
        const int n = object->vertexSlots;
        // The ends of selected edges and corners of selected faces (flags 14);
        // the selected vertices themselves, the rest of flags 15, are read in
        // the loop below, which saves a pass over the vertex records.
        if (!selected.SetCount(n) || document->getSelectVertexArray(it.index, selected.GetItems(), n, 14) < 0)
            continue;
        // Without an octree to keep up the records are written in place; the
        // SetModified below raises the change count once for all of them.
        MVertex* vertices = object->vertices.GetItems();
        const bool direct = object->octree == nullptr;
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            const MVertex& v = vertices[i];
            // Hidden vertices selected on their own are passed over; those marked through an edge
            // or face come from the array.
            if (v.refCount == 0 || !(selected[i] || (v.select != 0 && !v.hidden)))
                continue;
            const MPoint local = Rotated(inverse, v.pos - origin);
            // Vertices at or behind the start point stay where they are. Written as a negation,
            // the test also skips a height that is not a number.
            if (!(local.z > 0.0f))
                continue;
            // The height is capped at the axis length, so everything past the end turns by the
            // full angle. With an axis of 100 and an angle of 90 degrees, height 50 turns by 45
            // and height 150 by 90.
            const float t = angle * std::min(local.z, length) / length;
            const float c = std::cos(t), s = std::sin(t);
            const MPoint world =
                Placed(frame, MPoint{c * local.x - s * local.y, s * local.x + c * local.y, local.z});
            if (direct) {
                vertices[i].pos = world;
                vertices[i].changed = 1;
            } else {
                // With an octree the position goes through the object's setter and not straight
                // into the record.
                object->SetVertexPos(i, world);
            }
            moved = true;
        }
        if (moved) {
            object->SetModified();
            changed = true;
        }
    }
    if (changed) {
        result.editPending = true;
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    }
}

// Gives kind 1 for an end point, with its index, 2 for the ring and 0 for nothing. End points are
// tried first, so they win where the ring passes close to them.
bool CommandTwistProcess::HitTest(int* kind, int* index)
{
    MScene* scene = document->currentScene;
    const MPoint p = scene->PixelToScreen(view.curPoint.x, view.curPoint.y, 0.0f);
    *kind = 0;
    if (MObject* points = document->findTemp("TempTwistPoint")) {
        float radius = 2.0f * gIniInfo.SelectVertexDistance;
        const int v =
            EnsureObjectProjection(points, scene, 2) ? GetNearVertex2D(points, p, &radius, 4, nullptr) : -1;
        *index = v;
        if (v >= 0) {
            *kind = 1;
            return true;
        }
    }
    if (MObject* ring = document->findTemp("TempTwistHandle")) {
        if (EnsureObjectProjection(ring, scene, 2)) {
            MLineHit hit;
            const float d = GetNearLine2D(ring, scene, p, &hit, 4);
            // On the ring itself counts too: orthographic views put the
            // pointer exactly on a line.
            if (hit.face >= 0 && d >= 0.0f && d < 1.7f * gIniInfo.SelectLineDistance) {
                *kind = 2;
                return true;
            }
        }
    }
    return false;
}

// Builds the whole display anew from axisPoint and the hover state, so those are the only things
// to change before a redraw.
void CommandTwistProcess::BuildDisplay()
{
    document->deleteTempByType(1);
    const MPoint axis = axisPoint[1] - axisPoint[0];
    // The parts are sized in tenths of the axis: one of length 100 gets a ring of radius 25 and an
    // arrowhead 20 long with radius 6.
    const float q = 0.1f * axis.Length();
    ZRMatrix frame;
    MakeAxisFrame(axis, frame);
    const int material = AddTwistMaterial(document);

    if (MObject* points = document->createTemp("TempTwistPoint", 1)) {
        points->visible = 3;
        points->renderFlagsOn |= 1;
        points->AddVertex(axisPoint[0]);
        points->AddVertex(axisPoint[1]);
        points->AddFace4(2, 0, 1, 0, 0);
    }
    if (MObject* arrow = document->createTemp("TempTwistArrow", 1)) {
        arrow->visible = 12;
        arrow->renderFlagsOn |= 4 | 0x800000;
        for (int i = 0; i < kRingVertices; ++i) {
            const float t = float(i) * 2.0f * std::numbers::pi_v<float> / float(kRingVertices);
            arrow->AddVertex(axisPoint[1] +
                             Rotated(frame, MPoint{std::cos(t) * 0.6f * q, std::sin(t) * 0.6f * q, -2.0f * q}));
        }
        // Follows the 16 rim vertices, so the centre of the base has index 16 and the tip 17, as
        // the faces below expect.
        arrow->AddVertex(axisPoint[1] + Rotated(frame, MPoint{0.0f, 0.0f, -2.0f * q}));
        arrow->AddVertex(axisPoint[1]);
        for (int i = 0; i < kRingVertices; ++i) {
            const int j = (i + 1) % kRingVertices;
            // The base and the side take the rim pair in opposite orders, which turns them to
            // opposite sides so that the cone faces outwards all round.
            for (const int f : {arrow->AddFace4(3, 16, i, j, 0), arrow->AddFace4(3, 17, j, i, 0)})
                if (f >= 0)
                    arrow->faces[f].material = material;
        }
    }
    if (MObject* ring = document->createTemp("TempTwistHandle", 1)) {
        ring->visible = 2;
        for (int i = 0; i < kRingVertices; ++i) {
            const float t = float(i) * 2.0f * std::numbers::pi_v<float> / float(kRingVertices);
            ring->AddVertex(axisPoint[0] + Rotated(frame, MPoint{std::cos(t) * 2.5f * q, std::sin(t) * 2.5f * q, 0.0f}));
        }
        for (int i = 0; i < kRingVertices; ++i) {
            const int f = ring->AddFace4(2, i, (i + 1) % kRingVertices, 0, 0);
            if (f >= 0)
                ring->faces[f].material = material;
        }
        if (hoverKind == 2) {
            ring->colorValid = 1;
            RGB32ToColor(gIniInfo.ColorHighlight, ring->color);
        }
    }
    // The index is checked as well as the kind, because it goes straight into axisPoint. The
    // marker is one vertex with a one-cornered face at the hovered end.
    if (hoverKind == 1 && (hoverIndex == 0 || hoverIndex == 1)) {
        if (MObject* base = document->createTemp("TempTwistBase", 1)) {
            base->visible = 1;
            base->renderFlagsOn |= 1;
            base->colorValid = 1;
            RGB32ToColor(gIniInfo.ColorHighlight, base->color);
            base->AddVertex(axisPoint[hoverIndex]);
            base->AddFace4(1, 0, 0, 0, 0);
        }
    }
}

void CommandTwistProcess::PrepareDraw(int*) { BuildDisplay(); }

void CommandTwistProcess::ShowModeMessage()
{
    switch (mode) {
    case kModeAxis: result.SetMessage(GetLangText("TwistAxisMes", L"Ｌ：軸の端点指定")); break;
    case kModeTwist:
        result.SetMessage(GetLangText("TwistTwistMes", L"Ｌ＋左右：ねじる  Shift+Ｌ＋左右：スナップねじり"));
        break;
    default: result.SetMessage(GetLangText("TwistMes", L"Ｌ：軸の端点移動、またはねじれの開始")); break;
    }
}

// Writes to the same field that the OK button reads, so pressing OK after a drag applies the shown
// angle once more.
void CommandTwistProcess::ShowTwistAngle()
{
    if (!optionPanel)
        return;
    if (MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0)) {
        edit->SetPosition(twistAngle);
        edit->Update();
    }
}

// The kind that HitTest finds becomes the mode of the drag, and the end point's index is kept in
// view.pickVertex for the moves. A press on neither leaves the mode at 0, so the moves do nothing.
void CommandTwistProcess::OnLeftButtonDown()
{
    int grabbed = -1;
    HitTest(&mode, &grabbed);
    view.pickVertex.vertex = grabbed;
    if (mode == kModeAxis) {
        const MObject* points = document->findTemp("TempTwistPoint");
        if (!points)
            return;
        MPoint s;
        document->currentScene->WorldToScreen(points->vertices[grabbed].pos, nullptr, &s);
        // A pixel gives no depth, so that of the grabbed point is kept; MoveAxisPoint uses it to
        // move the point parallel to the screen.
        pickDepth = s.z;
    } else if (mode == kModeTwist) {
        twistAngle = 0.0f;
        lastMouseX = view.pressPoint.x;
        lastMouseY = view.pressPoint.y;
        ShowTwistAngle();
    } else {
        return;
    }
    ShowModeMessage();
}

// The order matters: the point is snapped first, and then each locked axis gets its old coordinate
// back, so snapping cannot shift a locked one. A move that ends on the same position asks for no
// redraw.
void CommandTwistProcess::MoveAxisPoint()
{
    const int grabbed = view.pickVertex.vertex;
    if (grabbed != 0 && grabbed != 1)
        return;
    MPoint p = document->currentScene->PixelToWorld(view.curPoint.x, view.curPoint.y, pickDepth);
    if (option.gridAxes != 0)
        p = SnapPosition(p, -1);
    const MPoint old = axisPoint[grabbed];
    if (!option.axisX)
        p.x = old.x;
    if (!option.axisY)
        p.y = old.y;
    if (!option.axisZ)
        p.z = old.z;
    if (p.x == old.x && p.y == old.y && p.z == old.z)
        return;
    axisPoint[grabbed] = p;
    result.redrawMask = EditCallbackInfo::kRedrawActive;
}

// One pixel to the right is half a degree; vertical motion has no effect. Only the change since
// the last applied step goes to ApplyTwist, as the mesh already holds the rest.
void CommandTwistProcess::DragTwist()
{
    float d = float(view.curPoint.x - lastMouseX) * 0.5f;
    if (option.shiftKey)
        d = std::floor((twistAngle + d) / 15.0f + 0.5f) * 15.0f - twistAngle;
    // A step that changes nothing keeps the old pixel, so small moves add up.
    if (d == 0.0f)
        return;
    lastMouseX = view.curPoint.x;
    lastMouseY = view.curPoint.y;
    twistAngle += d;
    ApplyTwist(d * kDegree);
    ShowTwistAngle();
}

void CommandTwistProcess::OnLeftButtonMove()
{
    if (mode == kModeAxis)
        MoveAxisPoint();
    else if (mode == kModeTwist)
        DragTwist();
}

void CommandTwistProcess::OnLeftButtonUp()
{
    // During the drag only the active pane followed the axis, so the others catch up on release.
    // Moving the axis edits no mesh and asks for no undo step.
    if (mode == kModeAxis && view.pickVertex.vertex >= 0)
        result.redrawMask = EditCallbackInfo::kRedrawAll;
    else if (mode == kModeTwist && result.editPending)
        result.updateUndo = true;
}

void CommandTwistProcess::OnMouseMove()
{
    if (!gIniInfo.HighlightOver)
        return;
    // Both values are compared, so passing from one end point to the other redraws too, although
    // the kind stays 1.
    const int oldKind = hoverKind, oldIndex = hoverIndex;
    hoverKind = 0;
    HitTest(&hoverKind, &hoverIndex);
    if (hoverKind != oldKind || hoverIndex != oldIndex)
        result.redrawMask = EditCallbackInfo::kRedrawActive;
}

// An empty result leaves the axis as it was. A new one only moves the axis; the mesh waits for a
// drag or the OK button.
void CommandTwistProcess::OpenTwistDialog()
{
    const std::optional<MTwistAxis> axis = twistDialog.Run(MTwistAxis{axisPoint[0], axisPoint[1]});
    if (!axis)
        return;
    axisPoint[0] = axis->begin;
    axisPoint[1] = axis->end;
    result.redrawMask = EditCallbackInfo::kRedrawAll;
}

void CommandTwistProcess::OnOptionPanelEvent(MOptionControl* control)
{
    if (!optionPanel || !control)
        return;
    if (control == optionPanel->GetSpeedButton(0)) {
        OpenTwistDialog();
    } else if (control == optionPanel->GetButton(0)) {
        const MOptionNumberEdit* edit = optionPanel->GetNumberEdit(0);
        // A missing field counts as 0, which ApplyTwist ignores, and the undo step is asked for
        // only when an edit is pending.
        ApplyTwist(edit ? float(edit->GetPosition()) * kDegree : 0.0f);
        if (result.editPending)
            result.updateUndo = true;
    }
}

// The hover is cleared because it belongs to an earlier display, and all panes are redrawn so that
// the axis appears in each. The panel holds the dialog button, the angle in degrees and the OK
// button, which OnOptionPanelEvent finds again by index 0 of their kinds.
void CommandTwistProcess::Activate(const MOptionChangeHandler& callback)
{
    hoverKind = 0;
    if (optionPanel) {
        MOptionPanel& panel = *optionPanel;
        panel.Init(GetLangText("TwistTitle", L"ねじれ"), nullptr);
        panel.AddSpeedButton(GetLangText("TwistProp", L"数値設定"), nullptr, -1, -1, -1, -1, 0);
        MOptionNumberEdit* edit = panel.AddNumberEdit(nullptr);
        edit->SetMin(-10000);
        edit->SetMax(10000);
        edit->SetIncrement(1);
        edit->SetPosition(0);
        panel.AddOKButton();
        panel.FitToControls();
        panel.SetChangeHandler(callback);
        panel.ShowPanel();
    }
    result.redrawMask = EditCallbackInfo::kRedrawAll;
    result.axisMode = 4;
    result.symmetryButton = 0;
    result.cursor = -1;
    ShowModeMessage();
}
