/*
 * Sorts a virtual-key code by ranges first and then by a list of single keys; whatever matches
 * neither goes on to the main window.
 */
#include "app/option_panel_keys.h"

namespace {

// Virtual-key codes.
constexpr uint16_t kBack = 0x08, kReturn = 0x0D, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kDown = 0x28,
                   kDelete = 0x2E, kNumpad0 = 0x60, kNumpad9 = 0x69, kAdd = 0x6B, kSubtract = 0x6D,
                   kDecimal = 0x6E, kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE;

} // namespace

bool NumberEditKeepsKey(uint16_t key, bool ctrl, bool alt)
{
    if (ctrl || alt)
        return false;
    // The top-row digits have virtual-key codes equal to their characters, hence the plain '0' to
    // '9'.
    if ((key >= '0' && key <= '9') || (key >= kNumpad0 && key <= kNumpad9))
        return true;
    // The four arrows have consecutive codes, 0x25 to 0x28.
    if (key >= kLeft && key <= kDown)
        return true;
    switch (key) {
    case kBack:
    case kReturn:
    case kEnd:
    case kHome:
    case kDelete:
    case kAdd:
    case kSubtract:
    case kDecimal:
    case kOemPlus:
    case kOemComma:
    case kOemMinus:
    case kOemPeriod:
        return true;
    default:
        return false;
    }
}
