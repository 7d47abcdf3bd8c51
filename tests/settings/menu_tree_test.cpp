#include "settings/menu_tree.h"

#include <gtest/gtest.h>

#include "tests/settings/fake_menu.h"

namespace {

// What a plain walk finds: sub-items from the last to the first, each item
// before its own, the first item met with the name.
MMenuItemRef* WalkFind(MMenuItemRef* parent, const std::wstring& name)
{
    for (int i = parent->GetSubItemCount() - 1; i >= 0; --i) {
        MMenuItemRef* item = parent->GetSubItem(i);
        if (item->GetName() == name)
            return item;
        if (MMenuItemRef* below = WalkFind(item, name))
            return below;
    }
    return nullptr;
}

} // namespace

TEST(MenuTree, FindsWhatTheWalkFindsForDuplicateAndCaseDifferentNames)
{
    FakeMenuItem root(L"", L"", false);
    FakeMenuItem* file = root.Add(L"MenuFile");
    file->Add(L"MenuOpen");
    file->Add(L"MenuSave");
    FakeMenuItem* unnamed = file->Add(L"");
    unnamed->Add(L"MenuSave");  // a second one, met first
    unnamed->Add(L"menuopen");
    FakeMenuItem* edit = root.Add(L"MenuEdit");
    edit->Add(L"MenuUndo");
    edit->Add(L"MenuFile");  // met before the top-level one

    const MMenuTree tree(&root);
    for (const wchar_t* name : {L"MenuFile", L"MenuOpen", L"MenuSave", L"menuopen", L"MenuUndo", L"MenuEdit"}) {
        SCOPED_TRACE(testing::Message() << std::wstring(name).size());
        EXPECT_EQ(tree.FindByName(name), WalkFind(&root, name));
        EXPECT_NE(tree.FindByName(name), nullptr);
    }
    EXPECT_EQ(tree.FindByName(L"MenuSave"), unnamed->children[0].get());
    EXPECT_EQ(tree.FindByName(L"MenuFile"), edit->children[1].get());
    EXPECT_EQ(tree.FindByName(L"menusave"), nullptr);
    EXPECT_EQ(tree.FindByName(L""), nullptr);
    EXPECT_EQ(tree.FindByName(L"MenuMissing"), nullptr);

    // Collected: each name once, no unnamed item.
    std::vector<MMenuItemRef*> items;
    tree.CollectItems(items);
    EXPECT_EQ(items.size(), 6u);
    for (MMenuItemRef* item : items)
        EXPECT_FALSE(item->GetName().empty());
}

TEST(MenuTree, NullRootIsEmpty)
{
    const MMenuTree tree(nullptr);
    EXPECT_EQ(tree.FindByName(L"MenuFile"), nullptr);
    std::vector<MMenuItemRef*> items;
    tree.CollectItems(items);
    EXPECT_TRUE(items.empty());
}
