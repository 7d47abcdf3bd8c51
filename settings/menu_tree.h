#pragma once
// MMenuTree: the named items of a menu found by component name, for the
// language files and the shortcut file. Names compare ordinally and with
// case; of two items with one name the first met wins, walking the root's
// sub-items from the last to the first, each item before its own sub-items.
// Unnamed items are not held (they are still walked). The tree is a snapshot:
// build it, search it, drop it.
#include <map>
#include <string>
#include <vector>

class MMenuItemRef;

class MMenuTree {
public:
    // Every named item below root (the root itself is not held); a null root
    // gives an empty tree.
    explicit MMenuTree(MMenuItemRef* root);
    virtual ~MMenuTree();
    MMenuTree(const MMenuTree&) = delete;
    MMenuTree& operator=(const MMenuTree&) = delete;

    MMenuItemRef* FindByName(const std::wstring& name) const;
    // Appends every held item, in name order.
    void CollectItems(std::vector<MMenuItemRef*>& out) const;

private:
    void BuildFromMenu(MMenuItemRef* parent);

    std::map<std::wstring, MMenuItemRef*> items;
};
