#pragma once
// Which menu operation the click of a menu item or button runs. Every
// sender is listed; a row maps a component to the getter of its operation's
// static instance, and only the operations that exist have rows, so the
// items of the others stay disabled.
#include <span>

class ProcessMenu;

struct MMenuOperationRow {
    const char* component;
    ProcessMenu* (*operation)();
};

// The menu items and buttons whose click handler runs an operation.
std::span<const char* const> MenuOperationSenders();
std::span<const MMenuOperationRow> MenuOperationRows();

// The component whose operation the sender's click runs: itself, except
// BtnHideFace, which hides the unselected faces (MenuHideUnsel) with Shift
// and the selected ones (MenuHide) without.
const char* MenuOperationComponent(const char* sender, bool shift);
