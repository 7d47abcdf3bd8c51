#pragma once
// The drag record of the pick-and-drag tools and the step functions that
// turn pointer travel into world moves and scale factors, by coordinate
// mode, modifiers, allowed axes and grid snap of the EditOption.
#include "foundation/point.h"

class MDocument;
class MScene;
class ViewContext;
struct EditOption;

struct DragInfo {
    // World point where the drag started.
    MPoint start;
    // Accumulated move: the dragged point is start + offset.
    MPoint offset;
    // Screen depth at which pointer positions become world points.
    float depth = 0.0f;

    // start rounded to the grid on the gridAxes axes.
    void SnapToGrid(const EditOption& option);
};

void InitDragInfo(DragInfo* out, const MPoint& start, float depth);

// Whether step is a usable grid step: positive and finite. A step read from
// a hand-edited ini may be neither, and rounding by it would write NaN or
// infinite coordinates.
bool IsUsableGridStep(float step);
// v rounded to the nearest multiple of step, halves away from zero; v as it
// is for an unusable step.
float RoundToGrid(float v, float step);
// p rounded on the axes of bits (1 X, 2 Y, 4 Z).
MPoint RoundToGrid(const MPoint& p, int axes, float step);

// Limits a step's move to the allowed axes, adds it to offset and applies
// the grid: snapMode 1 keeps the accumulated offset on grid multiples, any
// other keeps the dragged point on the grid. The move to apply this step.
MPoint ConstrainToAxes(DragInfo& drag, const EditOption& option, const MPoint& move, int snapMode);
// The step that brings the dragged point under pixel (x, y).
MPoint ComputeHandleMove(DragInfo& drag, MScene* scene, int x, int y, const EditOption& option,
                         int snapMode);
// The step of a move drag by coordinate mode and modifiers.
MPoint ComputeDragMove(MDocument* document, const ViewContext& view, const EditOption& option,
                       DragInfo& drag);
// Per-axis scale factors of one mouse event: 1.005 per pixel.
MPoint ComputeDragScale(const ViewContext& view, const EditOption& option);
