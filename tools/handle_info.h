#pragma once
// The transform handle a modelling tool shows at the centre of what it
// edits: three axis lines, a centre knob, a knob at each axis end and, for
// rotating, a circle facing the viewer. The tool fills a HandleInfo with
// InitHandleInfo, adjusts it, and hands it to the builders of
// CommandProcess, which make it of temporary objects of type 1.
#include "foundation/matrix.h"
#include "foundation/point.h"

class MDocument;

// Part bits of a handle.
enum MHandlePart : int {
    kHandleCenter = 1,
    kHandleAxisX = 2,
    kHandleAxisY = 4,
    kHandleAxisZ = 8,
    kHandleRotate = 16,
    // In parts: axis lines only for the axes whose bit is set.
    kHandleLinesOfPartsOnly = 32,
};

struct HandleInfo {
    MPoint center;
    float axisLength[3] = {0.0f, 0.0f, 0.0f};
    // The size unit of the knobs.
    float knobSize = 0.0f;
    // Only the 3x3 part turns the handle's own frame to world axes.
    ZRMatrix matrix;
    int parts = 31;
    // At most one part bit, 0 = none.
    int activePart = 0;
    // -1 the setting [Action] RotateHandle, 0 sphere knobs, other rings.
    int rotateStyle = -1;
};

// Fills every field for the document's current view: the axes as long as a
// step of 70 pixels right and up at the depth of the rotation centre.
HandleInfo* InitHandleInfo(HandleInfo* out, MDocument* document, const MPoint& center);
