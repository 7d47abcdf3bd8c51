#pragma once
// MWheelRouter: the main window's wheel handler. The wheel over a panel
// list scrolls the list; over a pane it makes the pane active and reaches
// the current tool's OnMouseWheel at the pointer; anywhere else in the
// window it is swallowed. A wheel of high resolution (or a touchpad) sends
// fractions of the 120 of a notch: they add up, and the tool is called once
// per whole notch, since the tools step the view by the sign alone.
#include <cstdint>

class MPaneInputHost;

// Where the wheel turned.
enum class MWheelTarget { None, ObjectList, MaterialList, Pane, Other };

struct MWheelEvent {
    int delta = 0;
    // A mouse button is held.
    bool buttonHeld = false;
    // Another wheel event is already waiting: of a burst only the newest counts.
    bool morePending = false;
    MWheelTarget target = MWheelTarget::None;
    // For a pane: its index and the pointer in its client pixels.
    int pane = -1;
    int x = 0;
    int y = 0;
    // MShiftBits: Shift, Ctrl and Alt as held now, never a button.
    uint16_t keys = 0;
};

enum class MWheelResult {
    // Left to the control's own handling.
    NotTaken,
    // The list under the pointer scrolls by it.
    ScrollList,
    // Taken: the tool had it, or nothing happens.
    Taken,
};

class MWheelRouter {
public:
    explicit MWheelRouter(MPaneInputHost* host) : host(host) {}

    MWheelResult MouseWheel(const MWheelEvent& event);

private:
    MPaneInputHost* host;
    // Turned but not yet a whole notch, signed.
    int fraction = 0;
    int fractionPane = -1;
};
