// The view operations every tool inherits: rotate, move, zoom, perspective
// and dolly of the active pane's camera, by drag and by wheel.
#include <cmath>

#include "foundation/angle.h"
#include "foundation/bounding_box.h"
#include "foundation/matrix.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "model/scene.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"

namespace {

// A quarter turn in radians, the unit in which the scene's angles are kept here.
constexpr float kPitchLimit = 1.5707964f;

// Pixels along one axis before a Shift rotation picks its axis.
constexpr int kAxisLockDistance = 4;

int PaneBit(int pane) { return 1 << pane; }

// The middle of the selected vertices' box; false when nothing is selected.
bool SelectionCenter(MDocument* document, MPoint* center)
{
    // The middle of the box is not the average of the points: selected x values 0, 0 and 10 give
    // 5, however many vertices crowd at one end.
    MBoundingBox box;
    for (MSelectVertexIterator it(document); !it.IsEnd(); it.Advance()) {
        const MSelectVertex v = it.Get();
        box.Extend(document->getObject(v.object)->vertices[v.vertex].pos);
    }
    // The box stays invalid when the iterator yields no vertex, and center is then left untouched.
    if (!box.IsValid())
        return false;
    *center = (box.min + box.max) * 0.5f;
    return true;
}

} // namespace

// viewDragAxis is 0 for a free rotation, 1 while Shift waits for a direction, 2 for head alone and
// 3 for pitch alone. It must be set at the press, since RotateView moves on from 1 by itself
// during the drag.
void CommandProcess::BeginViewOperation(int kind)
{
    if (kind == kViewRotate)
        viewDragAxis = option.shiftKey ? 1 : 0;
}

// Works on the step from prevPoint to curPoint, not on the whole drag. Pixels run downwards, so dy
// is positive when the pointer moves down.
void CommandProcess::MoveViewOperation(int kind)
{
    const int dy = view.curPoint.y - view.prevPoint.y;
    const float inverse = gIniInfo.InverseMouseZoom ? -1.0f : 1.0f;
    switch (kind) {
    case kViewRotate: RotateView(); break;
    case kViewMove: MoveView(); break;
    case kViewZoom: {
        float f = 1.0f;
        // One factor per pixel makes many small steps add up to the same zoom as one large step.
        // Ten pixels give about 0.86.
        for (int n = std::abs(dy); n > 0; --n)
            f *= 0.985f;
        const bool up = view.curPoint.y < view.prevPoint.y;
        // True when exactly one of the two holds, so the setting swaps the directions. Without it,
        // ten pixels up enlarge by about 1.16.
        if (gIniInfo.InverseMouseZoom != up)
            f = 1.0f / f;
        ZoomBy(f);
        break;
    }
    // Doubles the camera distance over 200 pixels; dolly below needs 100.
    case kViewPerspective: PerspectiveBy(std::pow(2.0f, dy * 0.005f * inverse)); break;
    case kViewDolly: DollyBy(std::pow(2.0f, dy * 0.01f * inverse)); break;
    default: break;
    }
}

void CommandProcess::RecenterOnScreen()
{
    MScene* scene = document->currentScene;
    MPoint s;
    scene->WorldToScreen(scene->rotationCenter, nullptr, &s);
    // Screen (0, 0) is the middle of the pane. Keeping s.z moves the rotation centre sideways to
    // that middle without changing its depth.
    const MPoint centre = scene->ViewToWorld(scene->ScreenToView(MPoint{0.0f, 0.0f, s.z}));
    scene->SetRotationCenter(centre);
}

void CommandProcess::RotateView()
{
    MScene* scene = document->currentScene;
    if (!scene->IsRotatable())
        return;
    // Until a direction is settled the view stands still. From a press at (100, 100), a pointer at
    // (103, 104) chooses 3, pitch; if both distances reach the limit in one step, the horizontal
    // one wins.
    if (viewDragAxis == 1) {
        if (std::abs(view.pressPoint.x - view.curPoint.x) >= kAxisLockDistance)
            viewDragAxis = 2;
        else if (std::abs(view.pressPoint.y - view.curPoint.y) >= kAxisLockDistance)
            viewDragAxis = 3;
        else
            return;
    }
    // The centre is renewed before the angles change, so this step already turns about it. With
    // nothing selected the former centre stays.
    if (gIniInfo.ViewCenterSelect == 1) {
        MPoint centre;
        if (SelectionCenter(document, &centre))
            scene->SetRotationCenter(centre);
    } else if (gIniInfo.ViewCenterSelect == 2) {
        RecenterOnScreen();
    }
    const float dx = float(view.curPoint.x - view.prevPoint.x);
    const float dy = float(view.curPoint.y - view.prevPoint.y);
    // Radians per pixel: at a ViewRotateSpeed of 100 it is 0.01, or 0.0035 with Shift held.
    const float speed = (option.shiftKey ? 0.0035f : 0.01f) * 0.01f * gIniInfo.ViewRotateSpeed;
    float head = scene->head, pitch = scene->pitch, bank = scene->bank;
    if (!gIniInfo.RotateTrackball) {
        // Ctrl turns the horizontal movement into bank and leaves head and pitch alone.
        if (option.ctrlKey) {
            bank += dx * speed;
        } else {
            if (viewDragAxis != 3)
                head += dx * speed;
            if (viewDragAxis != 2)
                pitch += dy * speed;
            // The clamp keeps the view from tipping over the vertical when looping is off.
            if (!gIniInfo.LoopPich)
                pitch = std::clamp(pitch, -kPitchLimit, kPitchLimit);
        }
    } else {
        // Trackball: the step is a turn about an axis at right angles to the pointer's movement,
        // with its length as the angle. The result is taken apart into head, pitch and bank again
        // because the scene stores those.
        ZRMatrix m;
        m.SetRotationReverseOrder(ZRAngle(head, pitch, bank, kAngleRadians));
        if (option.ctrlKey)
            m.RotateAxis(MPoint{0.0f, 0.0f, -dx}, std::abs(dx) * speed);
        else
            m.RotateAxis(MPoint{dy, dx, 0.0f}, std::sqrt(dx * dx + dy * dy) * speed);
        const ZRAngle a = m.GetInverseRotation();
        head = a.GetHead(kAngleRadians);
        pitch = a.GetPitch(kAngleRadians);
        bank = a.GetBank(kAngleRadians);
    }
    scene->SetAngle(head, pitch, bank);
    // The size is unchanged; InitSize follows each change of angle, offset, zoom or camera
    // distance in these functions.
    scene->InitSize(scene->width, scene->height);
    result.viewChanged = true;
    result.redrawMask |= EditCallbackInfo::kRedrawActive;
}

void CommandProcess::MoveView()
{
    MScene* scene = document->currentScene;
    MPoint s;
    scene->WorldToScreen(scene->rotationCenter, nullptr, &s);
    // Both pointer positions are unprojected at the rotation centre's depth, so that what lies at
    // this depth moves along with the pointer.
    const MPoint c = scene->ScreenToView(scene->PixelToScreen(view.curPoint.x, view.curPoint.y, s.z));
    const MPoint p = scene->ScreenToView(scene->PixelToScreen(view.prevPoint.x, view.prevPoint.y, s.z));
    const MPoint d = c - p;
    const auto shift = [&](MScene* target, float dx, float dy) {
        const MPoint o = target->cameraOffset;
        target->SetCameraOffset(MPoint{o.x + dx, o.y + dy, o.z});
        target->InitSize(target->width, target->height);
    };
    shift(scene, d.x, d.y);
    result.viewChanged = true;
    const int active = document->currentView;
    // The fixed panes by index: 1 top, 2 front, 3 left; a horizontal move in
    // one carries over to the pane sharing that axis.
    struct Link {
        // -1 marks an empty slot, skipped in the loop below.
        int pane;
        bool fromX;    // carries d.x, else d.y
        bool toX;      // into the pane's offset x, else y
    };
    // A move by (5, 2) in pane 1 shifts pane 2 by 5 and pane 3 by 2, both along their x. Row 0
    // just keeps the index equal to the pane number, as pane 0 is handled apart.
    static const Link kLinks[4][2] = {
        {{-1, true, true}, {-1, true, true}},
        {{2, true, true}, {3, false, true}},
        {{1, true, true}, {3, false, false}},
        {{1, true, false}, {2, false, false}},
    };
    if (active == 0) {
        result.redrawMask |= EditCallbackInfo::kRedrawActive;
    } else {
        result.redrawMask |= PaneBit(active);
        // Ctrl moves the active pane alone.
        if (!option.ctrlKey) {
            for (const Link& link : kLinks[active]) {
                const float amount = link.fromX ? d.x : d.y;
                if (link.pane < 0 || amount == 0.0f)
                    continue;
                // Switching the view makes currentScene the linked pane's scene. The active view
                // has to be restored after the loop, or the drag would go on in another pane.
                document->setCurrentView(link.pane);
                shift(document->currentScene, link.toX ? amount : 0.0f, link.toX ? 0.0f : amount);
                result.redrawMask |= PaneBit(link.pane);
            }
            document->setCurrentView(active);
        }
    }
    // The move has shifted what lies in the middle of the pane, so the rotation centre is brought
    // back there afterwards.
    if (gIniInfo.ViewCenterSelect == 2)
        RecenterOnScreen();
}

// In a fixed pane all fixed panes are scaled by the same factor, which keeps their relative scale.
// Ctrl, or a rotatable pane, limits the zoom to the active one.
void CommandProcess::ZoomBy(float factor)
{
    MScene* scene = document->currentScene;
    result.viewChanged = true;
    if (!option.ctrlKey && !scene->IsRotatable()) {
        const int active = document->currentView;
        for (int pane = 0; pane < MDocument::kViewCount; ++pane) {
            if (document->scenes[pane]->IsRotatable())
                continue;
            document->setCurrentView(pane);
            MScene* target = document->currentScene;
            target->SetZoom(target->zoom * factor);
            target->InitSize(target->width, target->height);
            result.redrawMask |= PaneBit(pane);
        }
        // The loop has left another pane current, so the active one is set again.
        document->setCurrentView(active);
        return;
    }
    scene->SetZoom(scene->zoom * factor);
    scene->InitSize(scene->width, scene->height);
    result.redrawMask |= EditCallbackInfo::kRedrawActive;
}

void CommandProcess::PerspectiveBy(float factor)
{
    MScene* scene = document->currentScene;
    if (!scene->IsRotatable())
        return;
    const float old = scene->GetCameraDistance();
    scene->SetCameraDistance(old * factor);
    // The distance is read back because the scene may not take the value asked for; if nothing
    // changed, no redraw is requested.
    if (scene->GetCameraDistance() == old)
        return;
    scene->InitSize(scene->width, scene->height);
    result.viewChanged = true;
    result.redrawMask |= EditCallbackInfo::kRedrawActive;
}

void CommandProcess::DollyBy(float factor)
{
    MScene* scene = document->currentScene;
    // Without perspective, distance would not alter the picture's size, so dolly becomes a zoom.
    // The factor is inverted because a greater distance means a smaller image.
    if (!scene->IsRotatable() || scene->ortho) {
        ZoomBy(1.0f / factor);
        return;
    }
    const float old = scene->GetCameraDistance();
    scene->SetCameraDistance(old * factor);
    const float now = scene->GetCameraDistance();
    if (now == old)
        return;
    // Uses the distance the scene really took, not factor. From 10 to 20 the zoom is halved.
    scene->SetZoom(scene->zoom * (old / now));
    scene->InitSize(scene->width, scene->height);
    result.viewChanged = true;
    result.redrawMask |= EditCallbackInfo::kRedrawActive;
}

void CommandProcess::OnMouseWheel(int delta)
{
    // The wheel is ignored while a button is held, so it can't change the camera in the middle of
    // a drag.
    if (option.leftButton || option.middleButton || option.rightButton)
        return;
    // With a WheelZoom of 1.1 one direction enlarges by 1.1 and the other shrinks to about 0.91; a
    // delta of 0 counts as the first.
    const float f = delta < 0 ? 1.0f / gIniInfo.WheelZoom : gIniInfo.WheelZoom;
    if (!document->currentScene->IsRotatable()) {
        ZoomBy(f);
        return;
    }
    switch (gIniInfo.Wheel) {
    case kViewActionZoom: ZoomBy(f); break;
    case kViewActionPerspective: PerspectiveBy(f); break;
    // Inverted because DollyBy takes a distance factor: the same turn of the wheel then enlarges
    // in both zoom and dolly.
    case kViewActionDolly: DollyBy(1.0f / f); break;
    default: break;
    }
}
