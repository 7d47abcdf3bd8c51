/*
 * Tracks a drag from its press point: Press resets the state, and Move turns each mouse position
 * into travel since the last accepted one. Move leaves the running value alone.
 */
#include "ui/edit_panel_drag.h"

#include "ui/float_format.h"

void MEditPanelDrag::Press(int kind, int x, int y)
{
    switch (kind) {
    case kEditDragScale:
        value = 1.0f;
        format = L"0.###";
        break;
    case kEditDragRotate:
        value = 0.0f;
        format = L"#0";
        break;
    default:
        value = 0.0f;
        format = L"0.##";
        break;
    }
    startX = lastX = x;
    startY = lastY = y;
}

bool MEditPanelDrag::Move(int kind, bool shift, int x, int y, MEditDragAxis axis, float delta[3])
{
    if (kind == kEditDragRotate && shift && axis != kEditDragAllAxes) {
        const int steps = (x - startX) / kRotateStepPixels;
        if (steps == (lastX - startX) / kRotateStepPixels)
            return false;
        // Snapping x puts lastX on a step boundary: pressed at 100, a move to 137 counts as 130,
        // which is 30 from the press.
        x = startX + kRotateStepPixels * steps;
    }
    const float travel = static_cast<float>(x - lastX);
    for (int i = 0; i < 3; ++i)
        delta[i] = axis == kEditDragAllAxes || axis == i ? travel : 0.0f;
    lastX = x;
    lastY = y;
    return true;
}

std::wstring MEditPanelDrag::ValueText() const
{
    return FormatFloat(format, value);
}
