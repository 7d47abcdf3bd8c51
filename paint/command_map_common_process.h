#pragma once
// CommandMapCommonProcess: the drag arithmetic of the tools that edit a
// material's projection box in the views (moving by a handle knob, turning
// by a knob or the ring, scaling by pointer travel) and the wire gizmos of
// the flat, cylinder and sphere projections.
#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/point.h"
#include "tools/command_edit_process.h"

class MObject;

class CommandMapCommonProcess : public CommandEditProcess {
public:
    // Gizmo kinds.
    static constexpr int kGizmoFlat = 0;
    static constexpr int kGizmoCylinder = 1;
    static constexpr int kGizmoSphere = 2;

    // A drag starts about centre (world): nothing turned yet.
    void BeginDrag(const MPoint& centre);
    // The world move since the last step of a drag on part (1 the centre
    // knob with the user's axis buttons, 2, 4, 8 only along world X, Y, Z),
    // on grid steps when grid snap is on.
    MPoint DragMove(int part);
    // Turns angle by one step of a drag on part (1 free, 2, 4, 8 about the
    // projection's own axes, 16 the ring about the view axis). False when
    // the step turns nothing, angle then as it was.
    bool DragRotate(int part, ZRAngle* angle);
    // Scales by 1.005 per pixel of the larger pointer travel, right and up
    // enlarging: all components on the centre knob (1), one on its axis knob.
    // False for any other part.
    bool DragScale(int part, MPoint* scale);

    // The gizmo of kind in temp (lines only, drawn over the model), in
    // projection space and then through forward into the world.
    static void BuildProjectionGizmo(int kind, MObject* temp, const ZRMatrix& forward);
    static void BuildFlatGizmo(MObject* temp);
    static void BuildCylinderGizmo(MObject* temp);
    static void BuildSphereGizmo(MObject* temp);

    // Radians already turned in the current rotate drag.
    float appliedAngle = 0.0f;
    // The handle centre at the press; the ring turns about its pixel.
    MPoint dragCenter;

private:
    // Takes the components of turned whose axis button is on: X head, Y
    // pitch, Z bank.
    void TakeAxisComponents(const ZRAngle& turned, ZRAngle* angle) const;
};
