/*
 * Packs the down states of the three axis buttons into a bit mask when a mode is left, and unpacks
 * the mask of the family entered. A right click on a group changes only the buttons, so the mask
 * catches up at the next mode change.
 */
#include "app/edit_axis_buttons.h"

namespace {

int DownBits(const MToggleButton (&axes)[3])
{
    return (axes[0].down ? 1 : 0) | (axes[1].down ? 2 : 0) | (axes[2].down ? 4 : 0);
}

} // namespace

MEditAxisButtons::MEditAxisButtons()
{
    for (int i = 0; i < 3; ++i) {
        axes[i].down = true;
        axes[i].enabled = false;
    }
    world.enabled = screen.enabled = false;
    screen.down = true;
    // mode is still 0 here, so the call is not taken for a repeat and saves no memory; the axes
    // come out of xyzMemory.
    SetEditAxisMode(3);
}

void MEditAxisButtons::SetEditAxisMode(int newMode)
{
    if (newMode == mode)
        return;
    // Must run before mode changes, while the buttons still belong to the old mode. X up with Y
    // and Z down is saved as 6, and modes 1 to 4 share that value.
    if (mode >= 1 && mode <= 4)
        xyzMemory = DownBits(axes);
    else if (mode == 5)
        hpbMemory = DownBits(axes);
    else if (mode == 6)
        uvMemory = DownBits(axes);
    mode = newMode;

    if (mode == 0) {
        for (MToggleButton& a : axes)
            a.enabled = false;
        world.enabled = screen.enabled = false;
        return;
    }
    static const wchar_t* const kCaptions[3][3] = {
        {L"X", L"Y", L"Z"}, {L"H", L"P", L"B"}, {L"U", L"V", L" "}};
    static const char* const kHints[3][3] = {
        {"EditX", "EditY", "EditZ"}, {"EditH", "EditP", "EditB"}, {"EditU", "EditV", ""}};
    const int family = mode <= 4 ? 0 : mode == 5 ? 1 : 2;
    const int memory = family == 0 ? xyzMemory : family == 1 ? hpbMemory : uvMemory;
    for (int i = 0; i < 3; ++i) {
        axes[i].enabled = !(mode == 6 && i == 2);
        captions[i] = kCaptions[family][i];
        hintKeys[i] = kHints[family][i];
        axes[i].down = (memory >> i) & 1;
    }
    // The third button has no axis in mode 6, so bit 2 of the initial 7 must not show it down.
    if (mode == 6)
        axes[2].down = false;
    world.enabled = mode == 1 || mode == 3;
    screen.enabled = mode == 1 || mode == 2 || mode == 3;
    // World is disabled in mode 2 and could not be released by hand, so its down state passes to
    // screen.
    if (mode == 2 && world.down) {
        world.down = false;
        screen.down = true;
    }
    if (mode == 3 && !world.down && !screen.down)
        screen.down = true;
}

void RightClickButtonGroup(MToggleButton* buttons, int count, int index)
{
    // Disabled buttons count here too: one that is down prevents the all-down case, although
    // neither branch changes it.
    bool othersUp = true;
    for (int i = 0; i < count; ++i)
        if (i != index && buttons[i].down)
            othersUp = false;
    if (buttons[index].down && othersUp) {
        for (int i = 0; i < count; ++i)
            if (buttons[i].enabled)
                buttons[i].down = true;
        return;
    }
    buttons[index].down = true;
    for (int i = 0; i < count; ++i)
        if (i != index && buttons[i].enabled)
            buttons[i].down = false;
}
