#pragma once
// Which keys typed into a number edit of the tool option panel stay with
// the edit. The panel hands its keys to the main window so that shortcuts
// keep working while it has the focus; a digit, sign or decimal point, and
// the keys that edit the text (Backspace, Delete, arrows, Home, End, Enter)
// are the edit's alone, else typing a number would also run the shortcuts
// bound to those keys. With Ctrl or Alt held every key goes on.
#include <cstdint>

// key: a virtual-key code.
bool NumberEditKeepsKey(uint16_t key, bool ctrl, bool alt);
