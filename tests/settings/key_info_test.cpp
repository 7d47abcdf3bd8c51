/*
 * Checks that MKeyInfo's 21 numbered lists hold the right commands and that keys travel correctly
 * between the lists and what they drive. Lists 0 to 7 stay empty until BuildMenuLists walks a
 * menu, lists 8 to 20 are filled on construction from a table of numbered buttons, and plug-in
 * buttons join the end of list 8. ApplyItemKeys pushes the items' keys out to the button table and
 * the menu shortcuts, and ReadItemKeys pulls them back. The tests use a fresh MKeyInfo, but the
 * language table is shared by the whole program, so a test that changes it must reset it.
 */
#include "settings/key_info.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings/language.h"
#include "tests/settings/fake_menu.h"

namespace {

// The list must be in 0 to 20: GetKeyList gives nullptr outside that range, and the result is
// dereferenced unchecked.
std::vector<std::string> Names(const MKeyInfo& info, int list)
{
    std::vector<std::string> names;
    for (const MKeyBaseItem* item : info.GetKeyList(list)->items)
        names.push_back(item->name);
    return names;
}

std::vector<std::wstring> Captions(const MKeyInfo& info, int list)
{
    std::vector<std::wstring> captions;
    for (const MKeyBaseItem* item : info.GetKeyList(list)->items)
        captions.push_back(item->caption);
    return captions;
}

// A main menu with the lists' top-level items and one that is not listed.
struct MainMenu {
    MainMenu()
    {
        // Items added with false as the last argument (menus and the separator) are expected in no
        // list; the commands below them are.
        FakeMenuItem* file = root.Add(L"MenuFile", L"ファイル(&F)", false);
        newItem = file->Add(L"MenuNew", L"新規作成(&N)");
        FakeMenuItem* recent = file->Add(L"MenuRecent", L"最近のファイル", false);
        recentItem = recent->Add(L"MenuRecent1", L"1 a.zro");
        file->Add(L"MenuSeparator", L"-", false);
        FakeMenuItem* edit = root.Add(L"MenuEdit", L"編集(&E)", false);
        undoItem = edit->Add(L"MenuUndo", L"元に戻す(&Z)");
        undoItem->shortCut = Key('Z', true);
        // MenuTools is the top-level item without a list, so MenuHidden must turn up nowhere.
        root.Add(L"MenuTools", L"", false)->Add(L"MenuHidden", L"hidden");
        aboutItem = root.Add(L"MenuHelp", L"", false)->Add(L"MenuAbout", L"(&A)");
    }
    FakeMenuItem root{L"", L"", false};
    FakeMenuItem* newItem;
    FakeMenuItem* recentItem;
    FakeMenuItem* undoItem;
    FakeMenuItem* aboutItem;
};

// Walks lists 8 to 20, checking sizes, end items and command modes, then compares each button's
// key with a literal table of defaults.
TEST(KeyInfoTest, ButtonTableFillsTheListsWithTheDefaultKeys)
{
    MKeyInfo info;
    const struct {
        int list;
        size_t count;
        const char* first;
        const char* last;
    } lists[] = {
        {8, 24, "ComSelect", "ComBevel"},
        {9, 13, "EditSnapX", "EditSymmetry"},
        {10, 7, "ViewPersRender", "View3View"},
        {11, 8, "ComSelect_Normal", "ComSelect_Brush"},
        {12, 3, "ComKnife_Knife", "ComKnife_JoinBelt"},
        {13, 5, "ComWire_Create3", "ComWire_To4"},
        {14, 5, "ComViewZoom", "ComViewDolly"},
        {15, 7, "ViewPersLabel", "ViewPersBkImg"},
        {16, 7, "ViewTopLabel", "ViewTopBkImg"},
        {17, 7, "ViewFrontLabel", "ViewFrontBkImg"},
        {18, 7, "ViewLeftLabel", "ViewLeftBkImg"},
        {19, 13, "ObjPanelCreate", "ObjPanelShowColor"},
        {20, 11, "MatPanelCreate", "MatPanelUnselectCurrent"},
    };
    std::set<int> buttons;
    for (const auto& l : lists) {
        const auto names = Names(info, l.list);
        // Stops the test on a wrong size, because front() and back() below are undefined on an
        // empty vector.
        ASSERT_EQ(names.size(), l.count) << l.list;
        EXPECT_EQ(names.front(), l.first);
        EXPECT_EQ(names.back(), l.last);
        EXPECT_EQ(info.GetKeyList(l.list)->commandModes, l.list >= 11 && l.list <= 14);
        for (const MKeyBaseItem* item : info.GetKeyList(l.list)->items) {
            const auto* button = dynamic_cast<const MKeyButtonItem*>(item);
            ASSERT_NE(button, nullptr);
            // insert reports false for a number already in the set, so a button listed twice, in
            // one list or in two, fails here.
            EXPECT_TRUE(buttons.insert(button->button).second) << item->name;
            EXPECT_EQ(item->key, info.GetButtonKey(button->button)) << item->name;
            EXPECT_EQ(item->caption, MKeyInfo::GetButtonCaption(button->button));
        }
    }
    // The counts above add up to 117. Numbers 0 to 117 would make 118, but 48 is a gap that
    // belongs to no list.
    EXPECT_EQ(buttons.size(), 117u);
    EXPECT_EQ(buttons.count(48), 0u);
    EXPECT_EQ(Names(info, 12),
              (std::vector<std::string>{"ComKnife_Knife", "ComKnife_DivideBelt", "ComKnife_JoinBelt"}));
    // Without a call to BuildMenuLists the menu lists exist but hold nothing.
    for (int list = 0; list < 8; ++list)
        EXPECT_TRUE(info.GetKeyList(list)->items.GetCount() == 0);
    EXPECT_EQ(info.GetKeyList(21), nullptr);
    EXPECT_EQ(info.GetKeyList(-1), nullptr);

    // Position is the button number and \0 means no key: S is button 0, button 6 has none, K is
    // button 20.
    const char defaults[] = "SRGVQC\0FDIEMHBW\0\0\0P\0K";
    for (int n = 0; n < 118; ++n) {
        // sizeof counts past the embedded zeros, where strlen would stop at 6. It gives 22 with
        // the terminator, so numbers 0 to 20 read the string and later ones expect no key, except
        // the three set below.
        char expected = n < int(sizeof defaults - 1) ? defaults[n] : '\0';
        if (n == 40) expected = 'Z';
        if (n == 41) expected = 'X';
        if (n == 42) expected = 'A';
        EXPECT_EQ(info.GetButtonKey(n), Key(expected)) << n;
    }
    // A number past the last button gives an empty record.
    EXPECT_EQ(info.GetButtonKey(118), MKeyRecord{});
}

TEST(KeyInfoTest, ButtonCaptions)
{
    // Buttons 90 and 93 share a caption, so a caption does not identify a button. The gap at 48
    // and numbers out of range give an empty text.
    const struct {
        int number;
        std::wstring caption;
    } cases[] = {
        {0, L"選択"}, {20, L"ナイフ"}, {40, L"ズーム"}, {45, L"X"}, {90, L"ラベル"},
        {93, L"ラベル"}, {48, L""}, {118, L""}, {-1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MKeyInfo::GetButtonCaption(c.number), c.caption) << c.number;
}

TEST(KeyInfoTest, ListCaptionsComeFromTheLanguageTable)
{
    MKeyInfo info;
    info.LoadListCaptions();
    EXPECT_EQ(info.GetKeyList(0)->caption, L"メニュー|ファイル");
    EXPECT_EQ(info.GetKeyList(20)->caption, L"材質パネル");

    // This is the program's own table, not a local one.
    MLanguage& language = GetLanguageTable();
    language.SetLanguage(L"Test");
    language.AddText("KeyListMenuFile", L"Menu|File");
    info.LoadListCaptions();
    // Emptying the table before the checks shows that the captions keep their own text, and leaves
    // nothing behind for later tests.
    language.SetLanguage(L"");
    EXPECT_EQ(info.GetKeyList(0)->caption, L"Menu|File");
    // The test language defines no text for list 11, so its caption falls back to the built-in
    // one.
    EXPECT_EQ(info.GetKeyList(11)->caption, L"[選択]コマンド");
}

TEST(KeyInfoTest, MenuListsHoldTheCommandsOfTheirMenus)
{
    MainMenu menu;
    MKeyInfo info;
    info.BuildMenuLists(&menu.root);
    // Nested menus are flattened in menu order, so the command under MenuRecent follows MenuNew.
    // The accelerator group is cut from the captions.
    EXPECT_EQ(Captions(info, 0), (std::vector<std::wstring>{L"新規作成", L"1 a.zro"}));
    EXPECT_EQ(Captions(info, 1), (std::vector<std::wstring>{L"元に戻す"}));
    EXPECT_EQ(info.GetKeyList(1)->items[0]->key, Key('Z', true));
    // A caption of only the accelerator group keeps it.
    EXPECT_EQ(Captions(info, 7), (std::vector<std::wstring>{L"(&A)"}));
    for (int list = 2; list < 7; ++list)
        EXPECT_EQ(info.GetKeyList(list)->items.GetCount(), 0) << list;

    EXPECT_TRUE(info.RemoveMenuItem(menu.newItem));
    // The item has already left its list, so a second removal finds nothing.
    EXPECT_FALSE(info.RemoveMenuItem(menu.newItem));
    EXPECT_FALSE(info.RemoveMenuItem(nullptr));
    EXPECT_EQ(Captions(info, 0), (std::vector<std::wstring>{L"1 a.zro"}));
}

// Edits the items and applies them to their targets, then edits a target and reads it back into
// the items.
TEST(KeyInfoTest, ItemKeysMoveBetweenItemsAndTargets)
{
    MainMenu menu;
    MKeyInfo info;
    info.BuildMenuLists(&menu.root);
    info.GetKeyList(8)->items[0]->key = Key('T', false, true);  // ComSelect
    info.GetKeyList(0)->items[0]->key = Key('N', true);         // MenuNew
    // Flags without a key code count as unbound, so the shortcut is expected to become a wholly
    // empty record.
    info.GetKeyList(1)->items[0]->key = MKeyRecord{0, 1, 1, 1}; // MenuUndo: no key
    info.ApplyItemKeys();
    EXPECT_EQ(info.GetButtonKey(0), Key('T', false, true));
    EXPECT_EQ(menu.newItem->shortCut, Key('N', true));
    EXPECT_EQ(menu.undoItem->shortCut, MKeyRecord{});

    // Changing the menu item alone does not reach the list; ReadItemKeys has to fetch it.
    menu.recentItem->shortCut = Key('R', true);
    info.ReadItemKeys();
    EXPECT_EQ(info.GetKeyList(0)->items[1]->key, Key('R', true));
    EXPECT_EQ(info.GetKeyList(1)->items[0]->key, MKeyRecord{});
}

TEST(KeyInfoTest, PluginButtonsAreListedOnceAndFoundByKey)
{
    // The two identifiers differ only in their last number, which is enough to make them separate
    // buttons.
    FakePluginButton first(L"Plug A", {1, 2, 0});
    FakePluginButton second(L"Plug B", {1, 2, 1});
    MKeyInfo info;
    info.AddPluginButton(&first);
    info.AddPluginButton(&first);
    info.AddPluginButton(&second);
    MKeyItemList* list = info.GetKeyList(8);
    // The 24 built-in items plus two plug-in buttons; adding the first one again changed nothing.
    // The plug-in buttons therefore sit at 24 and 25.
    ASSERT_EQ(list->items.GetCount(), 26);
    EXPECT_EQ(list->items[24]->caption, L"Plug A");
    EXPECT_EQ(list->items[25]->name, "");

    EXPECT_EQ(info.FindPluginButton(MKeyRecord{}), nullptr);
    // A plug-in button's binding lives in its list item, so setting the item's key is enough for
    // the search to find it.
    list->items[25]->key = Key('J', true);
    EXPECT_EQ(info.FindPluginButton(Key('J', true)), &second);
    // The modifiers are part of the match, so plain J is a different key.
    EXPECT_EQ(info.FindPluginButton(Key('J')), nullptr);
    // Plug-in buttons keep their keys across reading the targets.
    info.ReadItemKeys();
    EXPECT_EQ(info.FindPluginButton(Key('J', true)), &second);

    EXPECT_TRUE(info.RemovePluginButton(&second));
    EXPECT_FALSE(info.RemovePluginButton(&second));
    EXPECT_EQ(info.FindPluginButton(Key('J', true)), nullptr);
    EXPECT_EQ(list->items.GetCount(), 25);

    // RemoveAt hands the item over to the caller, who must delete it; the items behind it move
    // down by one.
    std::unique_ptr<MKeyBaseItem> taken(list->RemoveAt(0));
    EXPECT_EQ(taken->name, "ComSelect");
    EXPECT_EQ(list->items[0]->name, "ComRect");
    EXPECT_EQ(list->RemoveAt(99), nullptr);
}

// The search runs through the later items of the item's own list, then the following lists,
// wrapping from the last to the first, and ends with the earlier items of its own list.
TEST(KeyInfoTest, FindSameKeyPrefersOtherListsToEarlierItemsOfItsOwn)
{
    MKeyInfo info;
    // ComSelect (list 8, item 0) has S; give S also to ComSelect_Normal
    // (list 11, item 0) and to ComRope (list 8, item 2).
    info.GetKeyList(11)->items[0]->key = Key('S');
    info.GetKeyList(8)->items[2]->key = Key('S');
    int list = -1, index = -1;

    ASSERT_TRUE(info.FindSameKey(&list, &index, 8, 0));
    EXPECT_EQ(list, 8);  // the later item of its own list comes first
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(info.FindSameKey(&list, &index, 8, 2));
    EXPECT_EQ(list, 11);  // before the earlier item of its own list
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(info.FindSameKey(&list, &index, 11, 0));
    EXPECT_EQ(list, 8);  // the lists wrap round to the earlier ones
    EXPECT_EQ(index, 0);

    // With list 11 unbound, only the earlier item of the same list is left to find.
    info.GetKeyList(11)->items[0]->key = MKeyRecord{};
    ASSERT_TRUE(info.FindSameKey(&list, &index, 8, 2));
    EXPECT_EQ(list, 8);
    EXPECT_EQ(index, 0);
    // Shift makes another key; an unbound item and a bad index find nothing.
    info.GetKeyList(8)->items[2]->key = Key('S', false, true);
    EXPECT_FALSE(info.FindSameKey(&list, &index, 8, 0));
    EXPECT_FALSE(info.FindSameKey(&list, &index, 8, 6));  // ComMapping: no key
    EXPECT_FALSE(info.FindSameKey(&list, &index, 8, 99));
    EXPECT_FALSE(info.FindSameKey(&list, &index, 21, 0));
}

}  // namespace
