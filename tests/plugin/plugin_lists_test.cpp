/*
 * Takes plug-in files through the lists: probing, ID conflicts, disabling and enabling, execution,
 * and failure of the plug-in's own init. LoadAll turns a file into one entry per plug-in and, when
 * its last argument is false, leaves them unloaded; Execute or Load brings the file in later. Fake
 * menus record what the lists add and remove, HostLines captures the log, and TestPluginState
 * keeps the plug-in's counters alive across the host's unloads. The lists and the ID registry are
 * shared by the whole process, so the fixture empties them around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/document.h"
#include "model/object.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_lists.h"
#include "tests/plugin/plugin_test_support.h"

namespace {

class ListsFakeMenuItem : public MPluginMenuItem {
public:
    explicit ListsFakeMenuItem(MPluginIds ids) : ids(ids) {}
    void SetChecked(bool value) override { checked = value; }
    MMenuItemRef* GetKeyRef() override { return nullptr; }
    MPluginIds ids;
    bool checked = false;
};

class ListsFakeMenu : public MPluginMenuParent {
public:
    MPluginMenuItem* AddPluginMenuItem(const MPluginIds& ids, const std::wstring& caption) override
    {
        // Captions are a history of additions and stay when an item is deleted, while items holds
        // what is in the menu now.
        captions.push_back(caption);
        items.push_back(std::make_unique<ListsFakeMenuItem>(ids));
        // The raw pointer stays good while the vector grows, because each item has its own heap
        // allocation.
        return items.back().get();
    }
    void DeletePluginMenuItem(MPluginMenuItem* item) override
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->get() == item) {
                // The erase invalidates the iterator, so the loop has to end here.
                items.erase(it);
                return;
            }
    }
    std::vector<std::wstring> captions;
    std::vector<std::unique_ptr<ListsFakeMenuItem>> items;
};

using Lines = std::vector<std::pair<std::wstring, int>>;

std::wstring FileName(const char* variant)
{
    // Widening char by char is enough because the variant names are plain ASCII.
    return L"zrt_" + std::wstring(variant, variant + std::strlen(variant)) + L".so";
}

using PluginListsTest = PluginHostTest;

TEST_F(PluginListsTest, ProbeFailuresLogTheirLinesWithTheirQuietFlags)
{
    struct Case {
        const char* variant;
        int type;
        Lines expected;
    };
    const std::wstring old = FileName("oldversion");
    const std::wstring noid = FileName("noid");
    const std::wstring noenum = FileName("noenum");
    const std::wstring menu = FileName("menu");
    // The number after each text is the quiet flag, 0 for all of these. A nullname file logs its
    // one line without the "Failed to load" that the others have.
    const Case cases[] = {
        {"oldversion", 3,
         {{TestPluginPath("oldversion") + L" : Too old version of plug-in. (Rev0.00)", 0},
          {old + L" : Failed to load.", 0},
          {L"  Unsupport version.", 0}}},
        {"noid", 3,
         {{noid + L" : Failed to get a plug-in ID.", 0}, {noid + L" : Failed to load.", 0},
          {L"  The plug-in ID is invalid.", 0}}},
        {"noenum", 3, {{noenum + L" : Failed to load.", 0}, {L"  A valid function does not exist.", 0}}},
        // The right file in the wrong list.
        {"menu", 7, {{menu + L" : Failed to load.", 0}, {L"  A valid function does not exist.", 0}}},
        {"nullname", 3, {{L"NULL is returned by ZREnumString() in zrt_nullname.so.\r\n", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Each case starts from empty lists and an empty ID registry, so an earlier file cannot
        // cause a conflict or add to the count.
        ResetPluginHost();
        HostLines lines;
        std::vector<MPlugin*> made;
        EXPECT_FALSE(GetPluginList(c.type)->LoadAll(TestPluginPath(c.variant), &made, false));
        EXPECT_EQ(lines.log, c.expected);
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(GetPluginList(c.type)->GetCount(), 0);
    }
}

TEST_F(PluginListsTest, SecondFileWithTheSameIdsIsIgnoredQuietlyButTheSameFileAgainIsNoConflict)
{
    ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), nullptr, false));
    {
        HostLines lines;
        EXPECT_FALSE(GetCreatePlugins()->LoadAll(TestPluginPath("duplicate"), nullptr, false));
        // Unlike the probe failures, a conflict logs all its lines with the quiet flag at 1,
        // including "Failed to load".
        const Lines expected = {
            {L"ID confliction : ProductID:5a525400  PluginID:00000003", 1},
            {L"    used: " + TestPluginPath("menu"), 1},
            {L"    ignored: " + TestPluginPath("duplicate"), 1},
            {FileName("duplicate") + L" : Failed to load.", 1},
        };
        EXPECT_EQ(lines.log, expected);
        // Still the three entries of the menu file; the refused file added none.
        EXPECT_EQ(GetCreatePlugins()->GetCount(), 3);
    }
    HostLines lines;
    // The IDs are already taken, but by this same path, so the call succeeds and logs nothing.
    EXPECT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), nullptr, false));
    EXPECT_TRUE(lines.log.empty());
}

TEST_F(PluginListsTest, ThreePluginsOfOneFileWithTheMiddleOneDisabled)
{
    ListsFakeMenu menu;
    GetCreatePlugins()->parentMenu = &menu;
    // The index is part of the ID, so this disables the second plug-in of the file and leaves its
    // neighbours alone. It has to be in place before LoadAll builds the entries.
    GetCreatePlugins()->disabledIDs.Add({0x5A525400u, 3u, 1});
    std::vector<MPlugin*> made;
    ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), &made, false));
    ASSERT_EQ(made.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i]->id, (MPluginID{0x5A525400u, 3u, i}));
        EXPECT_EQ(made[i]->GetPath(), TestPluginPath("menu"));
        EXPECT_EQ(made[i]->enabled, i != 1);
        EXPECT_FALSE(made[i]->IsLoaded());
        EXPECT_EQ(GetCreatePlugins()->GetItem(i), made[i]);
    }
    // The disabled entry exists in the list but has no menu item, so items[1] belongs to index 2,
    // not 1.
    EXPECT_EQ(menu.captions, (std::vector<std::wstring>{L"Plug Box", L"Plug Three"}));
    EXPECT_EQ(static_cast<MMenuPlugin*>(made[1])->menuItem, nullptr);
    EXPECT_EQ(menu.items[1]->ids, (MPluginIds{0x5A525400u, 3u, 2}));

    EXPECT_EQ(GetCreatePlugins()->GetItem(-1), nullptr);
    EXPECT_EQ(GetCreatePlugins()->GetItem(3), nullptr);
    // List types run from 1 to 7; the numbers on either side give null.
    EXPECT_EQ(GetPluginList(0), nullptr);
    EXPECT_EQ(GetPluginList(8), nullptr);
    EXPECT_EQ(FindPluginInAllLists({0x5A525400u, 3u, 2}), made[2]);
    EXPECT_EQ(FindPluginInAllLists({0x5A525400u, 3u, 3}), nullptr);

    // Disabling removes the item and keeps the entry; enabling loads it.
    GetCreatePlugins()->Disable({0x5A525400u, 3u, 2});
    EXPECT_EQ(menu.items.size(), 1u);
    EXPECT_FALSE(made[2]->enabled);
    EXPECT_TRUE(GetCreatePlugins()->Enable({0x5A525400u, 3u, 1}));
    EXPECT_TRUE(made[1]->IsLoaded());
    EXPECT_EQ(menu.captions.back(), L"Plug Two");
    // Index 9 has no entry, so there is nothing to enable.
    EXPECT_FALSE(GetCreatePlugins()->Enable({0x5A525400u, 3u, 9}));
}

TEST_F(PluginListsTest, ExecuteLoadsCallsAndUnloadsEveryTime)
{
    TestPluginState plugin("menu");
    ASSERT_TRUE(plugin.state);
    ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), nullptr, false));
    auto* entry = static_cast<MMenuPlugin*>(GetCreatePlugins()->GetItem(2));
    MDocument document;
    // The new object lands at this index: with one object before, it is objects[1] and the count
    // becomes 2.
    const int before = document.objectCount;

    ASSERT_TRUE(entry->Execute(&document));
    EXPECT_FALSE(entry->IsLoaded());
    EXPECT_EQ(plugin->entryCalls, 1);
    EXPECT_EQ(plugin->lastIndex, 2);
    ASSERT_EQ(document.objectCount, before + 1);
    const MObject* quad = document.objects[before];
    EXPECT_STREQ(quad->name, "plugquad");
    EXPECT_EQ(quad->vertexSlots, 4);
    EXPECT_EQ(quad->faces[0].numVertex, 4);
    EXPECT_EQ(quad->faces[0].material, 0);
    EXPECT_EQ(document.materialCount, 1);

    // Loaded before or not, it is unloaded after, so ZRInit runs again for
    // the next one.
    const int inits = plugin->inits;
    // This load runs ZRInit once and the Execute after it reuses it, hence inits + 1. That Execute
    // unloads the file, so the next one needs its own init and gives inits + 2.
    ASSERT_TRUE(entry->Load());
    EXPECT_TRUE(entry->Execute(&document));
    EXPECT_FALSE(entry->IsLoaded());
    EXPECT_EQ(plugin->inits, inits + 1);
    EXPECT_TRUE(entry->Execute(&document));
    EXPECT_EQ(plugin->inits, inits + 2);
    // One call for each of the three Execute runs; the explicit Load calls no entry.
    EXPECT_EQ(plugin->entryCalls, 3);
}

TEST_F(PluginListsTest, ThePluginMeetsTheEdgeCasesOfTheInterface)
{
    TestPluginState plugin("menu");
    ASSERT_TRUE(plugin.state);
    ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), nullptr, false));
    MDocument document;
    ASSERT_TRUE(static_cast<MMenuPlugin*>(GetCreatePlugins()->GetItem(1))->Execute(&document));
    // The plug-in does the checking itself. Without a minimum count, a run that checked nothing
    // would also leave firstFailedLine at 0.
    EXPECT_GT(plugin->checked, 15);
    EXPECT_EQ(plugin->firstFailedLine, 0) << "zrt_plugin.c line " << plugin->firstFailedLine;
}

TEST_F(PluginListsTest, AFileWhoseInitFailsIsFreedAndNeverCalled)
{
    TestPluginState plugin("initfail");
    ASSERT_TRUE(plugin.state);
    ListsFakeMenu menu;
    GetCreatePlugins()->parentMenu = &menu;
    // Loading now fails at the first entry, which is not kept.
    EXPECT_FALSE(GetCreatePlugins()->LoadAll(TestPluginPath("initfail"), nullptr, true));
    EXPECT_EQ(GetCreatePlugins()->GetCount(), 0);

    ResetPluginHost();
    GetCreatePlugins()->parentMenu = &menu;
    // Without loading now, the init is not reached, so the entry is kept and the failure shows up
    // in Load and Execute instead.
    ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("initfail"), nullptr, false));
    auto* entry = static_cast<MMenuPlugin*>(GetCreatePlugins()->GetItem(0));
    EXPECT_FALSE(entry->Load());
    EXPECT_FALSE(entry->IsLoaded());
    MDocument document;
    EXPECT_FALSE(entry->Execute(&document));
    EXPECT_EQ(plugin->entryCalls, 0);

    // Drops the caption from LoadAll, so one added by the failing Enable would show.
    menu.captions.clear();
    GetCreatePlugins()->Disable(entry->id);
    EXPECT_FALSE(GetCreatePlugins()->Enable(entry->id));
    EXPECT_TRUE(menu.captions.empty());
    EXPECT_EQ(entry->menuItem, nullptr);
}

} // namespace
