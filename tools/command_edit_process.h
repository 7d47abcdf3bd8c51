#pragma once
// CommandEditProcess: the base of the tools that press on a vertex, edge or
// face and drag it. The left button is a small machine: a press picks and
// selects (Shift adds, a click on a selected element deselects it), a drag
// of three pixels hands over to the tool through OnDragBegin and OnDrag,
// and a drag from empty space selects by rectangle or rope.
#include "tools/command_process.h"

class CommandEditProcess : public CommandProcess {
public:
    // editState values; the picks add 0 (replaced the selection), 1 (was
    // selected), 2 (added with Shift), 3 (was selected, Shift).
    static constexpr int kStateIdle = 0;
    static constexpr int kStateRect = 2;
    static constexpr int kStateRope = 3;
    static constexpr int kStateDragging = 4;
    static constexpr int kStateVertex = 10;
    static constexpr int kStateEdge = 20;
    static constexpr int kStateFace = 30;

    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;

    // A picked element starts to be dragged.
    virtual void OnDragBegin();
    // Each drag step, the first one included.
    virtual void OnDrag();

    int editState = kStateIdle;

private:
    void PressVertex();
    void PressEdge(const MEdgeHit& edgeHit);
    void PressFace(float hitDepth);
    // 0 a plain press, 1 on a selected element, 2 with Shift, 3 both.
    int SelectPicked(bool selected, const std::function<bool()>& add);
};
