#pragma once
// The drag of the edit panel's buttons: only horizontal mouse travel
// counts. A press starts the running value (0 for move and rotate, 1 for
// scale) and its display pattern; each move step gives the travel since the
// last step on one axis, or on all three for the uniform scale picture.
// Rotating with Shift held moves in steps of 15 pixels from the press.
#include <string>

enum MEditDragKind { kEditDragMove = 0, kEditDragScale = 1, kEditDragRotate = 2 };
// The axis of a drag step; kEditDragAllAxes puts the travel in all three.
enum MEditDragAxis { kEditDragX = 0, kEditDragY = 1, kEditDragZ = 2, kEditDragAllAxes = 3 };

constexpr int kRotateStepPixels = 15;

class MEditPanelDrag {
public:
    // kind is the pressed control's Tag; other values count as move.
    void Press(int kind, int x, int y);
    // False when a Shift-rotate step stays in the same 15-pixel step as the
    // last one: no callback then, and the last point stays. Otherwise the
    // delta and the new last point.
    bool Move(int kind, bool shift, int x, int y, MEditDragAxis axis, float delta[3]);

    float value = 0.0f;
    // FormatFloat pattern of the value; empty until the first press.
    std::wstring format;
    int startX = 0, startY = 0;
    int lastX = 0, lastY = 0;

    // The value in its pattern (ui/float_format.h).
    std::wstring ValueText() const;
};
