#pragma once
// MPaneMouseRouter: the press, move and release handlers of the view panes.
// Each event makes its pane active, builds the edit options of its shift
// state and sends it to one slot of the current tool by the drag state
// (ViewContext::buttonState): the button slots, or the view-operation slots
// when the button was pressed with Alt and [Mouse] AltLeft, AltRight or
// AltMiddle binds it to a view action. Header-icon drags (the pane frame as
// sender) go to the view-operation slots of headerViewAction.
#include <cstdint>

class MPaneInputHost;
struct EditOption;

enum class MPaneButton { Left, Right, Middle };

// One mouse event of a pane: the sender's Tag, whether the sender is the
// pane's frame (a header icon drag), the shift state (MShiftBits, held
// buttons included) and the client point.
struct MPaneMouseEvent {
    int pane = 0;
    bool header = false;
    uint16_t shift = 0;
    int x = 0;
    int y = 0;
};

class MPaneMouseRouter {
public:
    explicit MPaneMouseRouter(MPaneInputHost* host) : host(host) {}

    void MouseDown(const MPaneMouseEvent& event, MPaneButton button);
    void MouseMove(const MPaneMouseEvent& event);
    void MouseUp(const MPaneMouseEvent& event, MPaneButton button);

    // The action code of the header icon being dragged (0 none).
    int headerViewAction = 0;

private:
    // Set active pane, curPoint, edit options; false without a tool.
    bool Prologue(const MPaneMouseEvent& event, EditOption& option);
    void Epilogue();

    MPaneInputHost* host;
};
