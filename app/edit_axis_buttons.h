#pragma once
// The edit-option buttons beside the tools: the three axis buttons whose
// meaning follows the edit-axis mode (X/Y/Z, H/P/B or U/V), with one memory
// of their down states per family of modes, the world and screen coordinate
// buttons, and the right-click rules of the axis and element buttons. The
// state is the window's; it shows it on its buttons.
#include <string>

struct MToggleButton {
    bool down = false;
    bool enabled = true;
};

class MEditAxisButtons {
public:
    // 0 none, 1-4 X/Y/Z with their coordinate-button rules, 5 H/P/B, 6 U/V.
    // The window starts in mode 3 with the screen button down.
    MEditAxisButtons();

    // Saves the buttons into the memory of the mode left and sets them as
    // the new mode shows them; nothing for the current mode.
    void SetEditAxisMode(int mode);
    int GetMode() const { return mode; }

    MToggleButton axes[3];
    // Captions and hint keys; the third hint is empty in mode 6.
    std::wstring captions[3];
    std::string hintKeys[3];
    MToggleButton world;
    MToggleButton screen;
    // Bit 0 the first button; 7 at the start.
    int xyzMemory = 7;
    int hpbMemory = 7;
    int uvMemory = 7;

private:
    int mode = 0;
};

// The right click on a button of a group (the axis buttons, the element
// buttons): when it is down and no other is, every enabled button goes
// down; otherwise it goes down and every other enabled button up. Disabled
// buttons keep their state.
void RightClickButtonGroup(MToggleButton* buttons, int count, int index);
