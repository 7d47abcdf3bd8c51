// Plug-ins on the real main window, attached as a loader would attach them:
// a command plug-in's button in the command group becomes the current tool,
// its drag edits the document through the exported functions as one undo
// level, a station callback runs as a tool and counts only when it reports
// a change, and a create plug-in's menu items stand in the object menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "app/application.h"
#include "app/gui/form_main.h"
#include "app/gui/pane_buffer.h"
#include "model/document.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "plugin/gui/plugin_command_button.h"
#include "plugin/gui/plugin_menu_item.h"
#include "plugin/plugin_lists.h"
#include "settings/key_info.h"
#include "settings/shortcut_file.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "tests/plugin/plugin_test_support.h"
#include "tools/command_plugin.h"
#include "ui/gui/max_group_box.h"

namespace fs = std::filesystem;

namespace {

// Loads test plug-ins into the plug-in lists of a real main window and follows their effect on the
// current tool, the document, the undo buffer and the panes. Each test calls Open itself, because
// the window's language comes from an ini file written just before the window is built. Tests that
// steer a plug-in or call into it take hold of its state before Open. The plug-in lists are global
// and hold plain pointers into the window, so the host is reset around each test.
class FormMainPlugins : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPluginHost();
        folder = MakeProgramFolder("plugins");
    }
    void TearDown() override
    {
        ResetPluginHost();
        window.reset();
        fs::remove_all(folder);
    }
    void Open(const char* language)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the window is constructed.
        std::ofstream(folder / "Zorva.ini") << "[Interface]\r\nLanguage=" << language << "\r\nBasicMode=0\r\n";
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(1200, 850);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        commands = std::make_unique<TPluginCommandPanel>(window->GroupCommand);
        objectMenu = std::make_unique<TPluginMenuParent>(window->MenuObject);
        // The parents and the key table must be in place before LoadAll, which creates the button
        // and the menu items under them.
        GetCommandPlugins()->parentPanel = commands.get();
        GetCommandPlugins()->keyInfo = &window->KeyInfo;
        GetCreatePlugins()->parentMenu = objectMenu.get();
        // A failed load leaves only Open, not the test that called it; the tests notice a missing
        // button by their own null checks.
        ASSERT_TRUE(GetCommandPlugins()->LoadAll(TestPluginPath("command"), nullptr, false));
        ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), nullptr, false));
    }
    TPluginCommandButton* Button() const
    {
        // Returns the first plug-in button directly under the command group, or null when there is
        // none.
        return window->GroupCommand->findChild<TPluginCommandButton*>(QString(), Qt::FindDirectChildrenOnly);
    }
    MDocument* Document() const { return window->GetCurrentDocument(); }
    QWidget* Pane() const { return window->panes[0].clientPanel; }
    // With ZR_PLUGIN_SCREENSHOTS set, a picture of the widget into that
    // folder, to look at.
    static void Picture(QWidget* widget, const std::string& name)
    {
        if (const char* out = std::getenv("ZR_PLUGIN_SCREENSHOTS"))
            widget->grab().save(QString::fromStdString((fs::path(out) / name).string()));
    }

    fs::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;
    std::unique_ptr<TPluginCommandPanel> commands;
    std::unique_ptr<TPluginMenuParent> objectMenu;
};

TEST_F(FormMainPlugins, TheCommandPluginsDragIsOneUndoLevel)
{
    TestPluginState plugin("command");
    ASSERT_TRUE(plugin.state);
    Open("Japanese");
    TPluginCommandButton* button = Button();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The click must make current the very tool object that the list's first item owns, so it is
    // fetched for comparison.
    CommandPlugin* tool = static_cast<MCommandPlugin*>(GetCommandPlugins()->GetItem(0))->GetTool();
    ASSERT_EQ(window->GetCurrentTool(), tool);
    EXPECT_EQ(plugin->lastActive, 1);

    MObject* object = Document()->getCurrentObject();
    ASSERT_NE(object, nullptr);
    object->AddVertex({10, 20, 30});
    // Brings the added vertex into the current undo state before the levels are counted. Otherwise
    // undoing the drag could take the vertex away too, instead of returning it to x = 10.
    Document()->UpdateCurrentUndo(false);
    const int levels = Document()->undoBuffer->GetUndoCount();
    plugin->commitOnRelease = 1;
    // The plug-in answers 1 to each of these events, and commitOnRelease has it commit the drag at
    // its end.
    for (int event : {120, 121, 122})
        plugin->eventResult[event] = 1;
    QTest::mousePress(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(Pane(), QPoint(110, 104));
    QTest::mouseRelease(Pane(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 104));
    EXPECT_EQ(plugin->lastX, 110);
    EXPECT_EQ(plugin->lastY, 104);
    // The drag moves the vertex from x = 10 to 11. The object is fetched again from the document
    // each time rather than reusing the earlier pointer.
    EXPECT_FLOAT_EQ(Document()->getCurrentObject()->vertices[0].pos.x, 11.0f);
    // Press, move and release together may add just one level.
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels + 1);

    // One undo must take back the whole drag, both the vertex and the level.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(Document()->getCurrentObject()->vertices[0].pos.x, 10.0f);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), levels);

    // A station callback is a tool of its own for the call.
    const int before = Document()->undoBuffer->GetUndoCount();
    // The lambda captures nothing, so it converts to a plain function pointer. Its return value
    // comes back through ZR_StationCallback, which is how the result of message 301 reaches this
    // check.
    ASSERT_EQ(ZR_StationCallback(
                  [](ZRDocument document, void*) -> ZRBOOL {
                      ZRObject o = ZRDoc_GetObject(document, ZRDoc_GetCurrentObjectIndex(document));
                      const float p[3] = {-1, -2, -3};
                      ZRObj_SetVertex(o, 0, p);
                      ZRMessage record{0, 0, 0, nullptr};
                      return ZR_SendMessage(301, &record);
                  },
                  nullptr),
              1);
    EXPECT_FLOAT_EQ(Document()->getCurrentObject()->vertices[0].pos.z, -3.0f);
    EXPECT_EQ(Document()->undoBuffer->GetUndoCount(), before + 1);
    // The callback ran as a tool of its own, and the plug-in's tool must be current again
    // afterwards.
    EXPECT_EQ(window->GetCurrentTool(), tool);

    // A standard cursor of the table shows as its shape on the panes.
    ASSERT_EQ(ZR_StationCallback(
                  [](ZRDocument, void*) -> ZRBOOL {
                      int32_t cross = -3;
                      // Options are name and value pairs ended by a null name. The index is passed
                      // by address, so cross must live until the call returns, and the answer is
                      // written into the value of "result".
                      ZROption find[] = {{"result", 0}, {"index", intptr_t(&cross)}, {nullptr, 0}};
                      ZRMessage record{0, 0, 0, find};
                      ZR_SendMessage(502, &record);
                      // The cursor found by message 502 is handed on to 603 through the same
                      // record, with only its option list replaced.
                      ZROption use[] = {{"cursor", find[0].value}, {nullptr, 0}};
                      record.option = use;
                      return ZR_SendMessage(603, &record);
                  },
                  nullptr),
              1);
    EXPECT_EQ(Pane()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(FormMainPlugins, AStationsEditCountsOnlyWhenItsCallbackSaysSo)
{
    TestPluginState station("station");
    ASSERT_TRUE(station.state);
    // The function is looked up by name in the plug-in, and the cast is unchecked, so this
    // signature must match the plug-in's own.
    const auto edit = reinterpret_cast<ZRBOOL (*)(ZRBOOL)>(station.Find("zrt_station_edit"));
    ASSERT_NE(edit, nullptr);
    Open("Japanese");
    window->RedrawView(0);
    MDocument* doc = Document();
    const int levels = doc->undoBuffer->GetUndoCount();
    // A deep copy, since later draws may write into the buffer's own image. The redraw above makes
    // sure that there is a picture to keep.
    const QImage before = window->panes[0].buffer->Image().copy();

    // Reported as no change: the window is left as it was, although the
    // document now holds the triangle.
    ASSERT_EQ(edit(0), 0);
    // The new object is in the document although 0 was returned; what's held back is the naming,
    // the undo level and the redraw.
    ASSERT_EQ(doc->objectCount, 2);
    EXPECT_STREQ(doc->objects[1]->name, "");
    EXPECT_EQ(doc->undoBuffer->GetUndoCount(), levels);
    EXPECT_EQ(window->panes[0].buffer->Image(), before);

    // Reported as a change: every new object and material is named, one
    // undo level holds them and the panes show them.
    ASSERT_EQ(edit(1), 1);
    // The second edit adds a third object. The one left unnamed by the first edit is now named
    // too, so the loop covers both.
    ASSERT_EQ(doc->objectCount, 3);
    for (int i : {1, 2})
        EXPECT_STRNE(doc->objects[i]->name, "") << i;
    for (int i = 0; i < doc->materialCount; ++i)
        EXPECT_STRNE(doc->materials[i]->name, "") << i;
    EXPECT_EQ(doc->undoBuffer->GetUndoCount(), levels + 1);
    EXPECT_NE(window->panes[0].buffer->Image(), before);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // A single undo takes back the one level that the reported change added.
    EXPECT_EQ(doc->undoBuffer->GetUndoCount(), levels);
}

TEST_F(FormMainPlugins, AShortcutBoundToThePluginsButtonChoosesItsTool)
{
    TestPluginState plugin("command");
    ASSERT_TRUE(plugin.state);
    Open("Japanese");
    TPluginCommandButton* button = Button();
    ASSERT_NE(button, nullptr);
    CommandPlugin* tool = static_cast<MCommandPlugin*>(GetCommandPlugins()->GetItem(0))->GetTool();
    // Makes sure the tool isn't current already, so that the key press is what chooses it.
    ASSERT_NE(window->GetCurrentTool(), tool);

    MShortcutLine line;
    line.key = {0x7A, 1, 1, 0};  // Shift+Ctrl+F11, bound to nothing else
    line.plugin = true;
    // The ids come from the button itself, so the line points to this plug-in without fixed
    // numbers in the test.
    line.ids = button->GetPluginIds();
    window->KeyInfo.ApplyShortcutLines({line});
    QTest::keyClick(window.get(), Qt::Key_F11, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(window->GetCurrentTool(), tool);
    // The shortcut must leave the button down, just as a click on it would.
    EXPECT_TRUE(button->GetDown());
}

TEST_F(FormMainPlugins, TheControlsStandInBothLanguages)
{
    for (const char* language : {"Japanese", "English"}) {
        SCOPED_TRACE(language);
        // Open loads the plug-ins again in each round, so the lists must first let go of those
        // from the round before.
        ResetPluginHost();
        Open(language);
        TPluginCommandButton* button = Button();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetCaption(), L"Plug Tool");
        EXPECT_TRUE(button->isVisible());
        // Below the group's last button, inside the grown group.
        EXPECT_LE(button->geometry().bottom(), window->GroupCommand->height());
        int items = 0;
        // The menu also holds the window's own actions; the cast is null for those, so only
        // plug-in items add to the count.
        for (QAction* action : window->MenuObject->actions())
            items += qobject_cast<TPluginMenuItem*>(action) != nullptr;
        EXPECT_EQ(items, 3);
        Picture(window.get(), std::string("plugins_") + language + ".png");
        // popup returns at once, where exec would wait for a choice. The events processed next let
        // the menu appear before its picture is taken.
        window->MenuObject->popup(window->mapToGlobal(QPoint(200, 30)));
        QApplication::processEvents();
        Picture(window->MenuObject, std::string("plugins_menu_") + language + ".png");
        window->MenuObject->hide();
        // Each language needs a window of its own, so this one goes before the next round. After
        // the last round, TearDown finds nothing left to destroy.
        window.reset();
    }
}

} // namespace
