#pragma once
// The items of the Selection-attribute and Selection-processing menus whose
// enabling follows the selection: while either popup is open an item is
// enabled only when its operation can run on the current selection.
#include <array>
#include <functional>
#include <span>
#include <vector>

class MDocument;
class ProcessMenu;

// In the order their operations are asked.
extern const std::array<const char*, 7> kSelectAttrOperationItems;
extern const std::array<const char*, 17> kSelectProcOperationItems;

// The static operation behind a menu item, or null while it has none.
using MMenuOperationOf = std::function<ProcessMenu*(const char* item)>;

// The Enabled state of each item. allEnabled (the menus closed) enables every
// item that has an operation; otherwise the document's selected vertices,
// edges and faces are counted once and each operation is asked with them.
// An item without an operation stays disabled.
std::vector<bool> SelectionMenuEnabling(std::span<const char* const> items, const MMenuOperationOf& operationOf,
                                        MDocument* document, bool allEnabled);
