#pragma once
// Beginner mode: a reduced main window for new users, in which a fixed list
// of menu items and command-panel buttons is hidden. A control that the
// command-panel style file hid stays hidden in both modes.
#include <array>
#include <functional>
#include <string>

// In the order they are processed: 37 menu items, then 15 buttons.
extern const std::array<const char*, 52> kBeginnerControls;

// Calls setVisible (name, !basic) for every control of the list that
// isStyleHidden does not name.
void ApplyBeginnerMode(bool basic, const std::function<bool(const std::wstring& name)>& isStyleHidden,
                       const std::function<void(const char* name, bool visible)>& setVisible);
