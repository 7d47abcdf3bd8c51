/*
 * Flattens a menu into a map from name to item in one recursive walk; searches then use only the
 * map, whose pointers are borrowed, so the items must outlive any use of them.
 */
#include "settings/menu_tree.h"

#include "settings/key_info.h"

MMenuTree::MMenuTree(MMenuItemRef* root)
{
    if (root)
        BuildFromMenu(root);
}

MMenuTree::~MMenuTree() = default;

void MMenuTree::BuildFromMenu(MMenuItemRef* parent)
{
    for (int i = parent->GetSubItemCount() - 1; i >= 0; --i) {
        MMenuItemRef* item = parent->GetSubItem(i);
        if (!item)
            continue;
        std::wstring name = item->GetName();
        // emplace leaves an existing key alone, so the first item met wins.
        if (!name.empty())
            items.emplace(std::move(name), item);
        BuildFromMenu(item);
    }
}

MMenuItemRef* MMenuTree::FindByName(const std::wstring& name) const
{
    const auto found = items.find(name);
    return found == items.end() ? nullptr : found->second;
}

void MMenuTree::CollectItems(std::vector<MMenuItemRef*>& out) const
{
    out.reserve(out.size() + items.size());
    for (const auto& [name, item] : items)
        out.push_back(item);
}
