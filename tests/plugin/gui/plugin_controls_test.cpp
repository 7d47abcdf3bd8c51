/*
 * Checks how plug-in entries appear in the widgets: as menu actions, as command buttons with key
 * bindings, and as file dialog filters. The tests first attach a menu, panel or dialog adapter to
 * the matching plug-in list and then load, because loading is what adds the items. Disabling and
 * clearing are then followed back to the widgets. Clicks travel from a button through the
 * application object to the main window, which a fake stands in for.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QWidget>

#include "app/application.h"
#include "plugin/gui/plugin_command_button.h"
#include "plugin/gui/plugin_file_dialog.h"
#include "plugin/gui/plugin_menu_item.h"
#include "plugin/plugin_lists.h"
#include "settings/key_info.h"
#include "tests/plugin/plugin_test_support.h"
#include "tools/command_plugin.h"
#include "ui/gui/file_dialogs.h"
#include "ui/gui/max_button.h"

namespace {

using PluginControlsTest = PluginHostTest;

// The window the button's click reaches.
class ControlsFakeWindow : public MMainWindowAccess {
public:
    MDocument* GetDocument() override { return nullptr; }
    void* GetMainWindowHandle() override { return nullptr; }
    void* GetClientPanelHandle(int) override { return nullptr; }
    bool IsClientPanelVisible(int) override { return false; }
    void RepaintClientPanel(int) override {}
    void SetPerDrawCallback(MPerDrawCallback, void*) override {}
    int GetPaneRendererKind(int) override { return 0; }
    // Keeping the pointer is enough: null means that no click got through to the window.
    void SelectPluginTool(CommandBasis* tool) override { selected = tool; }
    CommandBasis* selected = nullptr;
};

// Only direct children count, so a button placed deeper in the panel would be missed.
std::vector<TPluginCommandButton*> PluginButtons(QWidget& panel)
{
    const QList<TPluginCommandButton*> found = panel.findChildren<TPluginCommandButton*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

TEST_F(PluginControlsTest, MenuItemsCarryTheCaptionsAndIdsAndGoWhenDisabled)
{
    QMenu menu;
    TPluginMenuParent parent(&menu);
    // The parent must be set before LoadAll, which adds the actions to it.
    GetCreatePlugins()->parentMenu = &parent;
    ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), nullptr, false));
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* item = qobject_cast<TPluginMenuItem*>(actions[i]);
        ASSERT_NE(item, nullptr);
        MPluginIds ids;
        ASSERT_TRUE(item->GetPluginIds(ids));
        // The first two numbers are the same for all three items; the last is the item's index
        // within the plug-in.
        EXPECT_EQ(ids, (MPluginIds{0x5A525400u, 3u, i}));
    }
    EXPECT_EQ(actions[0]->text(), "Plug Box");
    EXPECT_EQ(actions[2]->text(), "Plug Three");

    GetCreatePlugins()->Disable({0x5A525400u, 3u, 1});
    // Removing the middle action moves "Plug Three" from index 2 to 1.
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[1]->text(), "Plug Three");
}

TEST_F(PluginControlsTest, TheButtonGoesBelowTheLastOfTheLastThreeVisibleButtons)
{
    QWidget panel;
    panel.resize(144, 100);
    // The lowest button ends at 50 + 20 = 70, which is the new button's top. Its expected left
    // edge 4 and width 60 match the second button, the widest of the three.
    const QRect rects[] = {{10, 10, 50, 20}, {4, 30, 60, 20}, {20, 50, 40, 20}};
    for (const QRect& r : rects) {
        auto* b = new TMaxButton(&panel);
        b->setGeometry(r);
        b->SetGroupIndex(5);
    }
    (new TMaxButton(&panel))->setVisible(false);
    // Children of a hidden widget do not count as visible in Qt, so the panel is shown before
    // loading.
    panel.show();
    TPluginCommandPanel commands(&panel);
    GetCommandPlugins()->parentPanel = &commands;
    MKeyInfo keys;
    GetCommandPlugins()->keyInfo = &keys;
    // Bindings are counted against this starting number, since the key list need not be empty.
    const int bindings = keys.GetKeyList(8)->items.GetCount();
    ASSERT_TRUE(GetCommandPlugins()->LoadAll(TestPluginPath("command"), nullptr, false));
    ASSERT_EQ(PluginButtons(panel).size(), 1u);
    TPluginCommandButton* button = PluginButtons(panel)[0];
    const int height = button->height();
    EXPECT_EQ(button->geometry(), QRect(4, 70, 60, height));
    EXPECT_EQ(button->GetGroupIndex(), 5);
    EXPECT_EQ(button->GetCaption(), L"Plug Tool");
    EXPECT_FALSE(button->GetAllowAllUp());
    // The panel grows by exactly the height of the added button, from 100.
    EXPECT_EQ(panel.height(), 100 + height);
    EXPECT_EQ(keys.GetKeyList(8)->items.GetCount(), bindings + 1);

    // Enabling again makes no second button; disabling twice is harmless.
    const MPluginID id{0x5A525400u, 7u, 0};
    EXPECT_TRUE(GetCommandPlugins()->Enable(id));
    EXPECT_EQ(PluginButtons(panel).size(), 1u);
    EXPECT_EQ(keys.GetKeyList(8)->items.GetCount(), bindings + 1);

    // Its click makes the plug-in's tool current.
    ControlsFakeWindow window;
    MApplication::GetInstance()->SetMainWindow(&window);
    QTest::mouseClick(button, Qt::LeftButton);
    // The window is a local object, so the application must let go of it before the test ends.
    MApplication::GetInstance()->SetMainWindow(nullptr);
    EXPECT_EQ(window.selected, static_cast<MCommandPlugin*>(GetCommandPlugins()->GetItem(0))->GetTool());

    GetCommandPlugins()->Disable(id);
    GetCommandPlugins()->Disable(id);
    EXPECT_TRUE(PluginButtons(panel).empty());
    // Disabling takes back the key binding as well as the button, and the second call must not
    // remove another binding.
    EXPECT_EQ(keys.GetKeyList(8)->items.GetCount(), bindings);
    // The panel keeps its added height after the button is gone.
    EXPECT_EQ(panel.height(), 100 + height);
}

TEST_F(PluginControlsTest, APanelWithoutVisibleButtonsLeavesTheButtonWhereItIs)
{
    QWidget panel;
    panel.resize(144, 100);
    (new TMaxButton(&panel))->setVisible(false);
    panel.show();
    TPluginCommandPanel commands(&panel);
    GetCommandPlugins()->parentPanel = &commands;
    ASSERT_TRUE(GetCommandPlugins()->LoadAll(TestPluginPath("command"), nullptr, false));
    ASSERT_EQ(PluginButtons(panel).size(), 1u);
    // An untouched button supplies the default geometry, which avoids writing Qt's numbers into
    // the test.
    const TMaxButton fresh(nullptr);
    EXPECT_EQ(PluginButtons(panel)[0]->geometry(), fresh.geometry());
    EXPECT_EQ(panel.height(), 100);
}

TEST_F(PluginControlsTest, AButtonLeftByItsDeletedEntrySelectsNothing)
{
    QWidget panel;
    panel.resize(144, 100);
    panel.show();
    TPluginCommandPanel commands(&panel);
    GetCommandPlugins()->parentPanel = &commands;
    ASSERT_TRUE(GetCommandPlugins()->LoadAll(TestPluginPath("command"), nullptr, false));
    // Clearing deletes the entries but leaves the button in the panel, so a later click must not
    // reach for the deleted entry.
    GetCommandPlugins()->Clear();
    ASSERT_EQ(PluginButtons(panel).size(), 1u);
    ControlsFakeWindow window;
    MApplication::GetInstance()->SetMainWindow(&window);
    QTest::mouseClick(PluginButtons(panel)[0], Qt::LeftButton);
    MApplication::GetInstance()->SetMainWindow(nullptr);
    EXPECT_EQ(window.selected, nullptr);
}

TEST_F(PluginControlsTest, FilePluginsOfferTheirFilterAndImportOnesExtendAllFormats)
{
    TMaxOpenDialog open;
    TMaxSaveDialog save;
    open.SetFilters({L"all|*.zro", L"zro|*.zro"});
    save.SetFilters({L"zro|*.zro"});
    TPluginFileDialog<TMaxOpenDialog> openFilters(&open);
    TPluginFileDialog<TMaxSaveDialog> saveFilters(&save);
    // The adapters have to be in place before loading, because LoadAll adds the filters through
    // them.
    GetImportPlugins()->dialogs[0] = &openFilters;
    GetExportPlugins()->dialogs[0] = &saveFilters;

    // Receives the entries made by this load, which gives the test the import entry without
    // searching the list.
    std::vector<MPlugin*> made;
    ASSERT_TRUE(GetImportPlugins()->LoadAll(TestPluginPath("import"), &made, false));
    ASSERT_EQ(made.size(), 1u);
    auto* entry = static_cast<MFilePlugin*>(made[0]);
    EXPECT_EQ(entry->filter, L"desc|*.bmp;*.jpg");
    EXPECT_EQ(entry->extensions, (std::vector<std::wstring>{L"bmp", L"jpg"}));
    // The filter and extensions are known although the plug-in is not held loaded.
    EXPECT_FALSE(entry->IsLoaded());
    // Import adds its patterns to the first filter and puts its own filter at the end.
    EXPECT_EQ(open.GetFilters(),
              (std::vector<std::wstring>{L"all|*.zro;*.bmp;*.jpg", L"zro|*.zro", L"desc|*.bmp;*.jpg"}));

    ASSERT_TRUE(GetExportPlugins()->LoadAll(TestPluginPath("export_kind"), nullptr, false));
    // Export only appends its filter; the existing one keeps its pattern.
    EXPECT_EQ(save.GetFilters(), (std::vector<std::wstring>{L"zro|*.zro", L"desc|*.bmp;*.jpg"}));

    // Rebuilt filters: only the enabled entries come back.
    open.SetFilters({L"all|*.zro"});
    GetImportPlugins()->AddFilters();
    // Unlike loading, AddFilters leaves the all-formats pattern as it was and only appends the
    // plug-in's own filter.
    EXPECT_EQ(open.GetFilters(), (std::vector<std::wstring>{L"all|*.zro", L"desc|*.bmp;*.jpg"}));
    GetImportPlugins()->Disable(entry->id);
    open.SetFilters({L"all|*.zro"});
    GetImportPlugins()->AddFilters();
    EXPECT_EQ(open.GetFilters(), (std::vector<std::wstring>{L"all|*.zro"}));
    // The entry keeps its filter text while disabled, so the missing filter comes from its state
    // and not from lost data.
    EXPECT_EQ(entry->filter, L"desc|*.bmp;*.jpg");
}

} // namespace
