/*
 * Sends numbered messages to the host as a plug-in would and checks the return value, the values
 * written back and the effect on the document or tool. Most messages carry a sender record and an
 * array of name and value pairs closed by a null name; a value is a handle, a number or the
 * address of a variable. Messages about the current tool also need a CommandPlugin::Locker in
 * scope, which stands for a running plug-in call. The command plug-in is loaded by the fixture,
 * and the station plug-in by its own test.
 */
#include <gtest/gtest.h>

#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_cursors.h"
#include "plugin/plugin_handles.h"
#include "plugin/plugin_options.h"
#include "plugin/zrplugin.h"
#include "tests/plugin/plugin_test_support.h"
#include "tools/command_plugin.h"

namespace {

class PluginMessagesTest : public PluginHostTest {
protected:
    void SetUp() override
    {
        // The base class empties the lists, so it has to run before the command plug-in is loaded
        // into one.
        PluginHostTest::SetUp();
        ASSERT_TRUE(GetCommandPlugins()->LoadAll(TestPluginPath("command"), nullptr, false));
        doc = MakeDocumentHandle(&document);
    }
    // A message from the command plug-in.
    ZRBOOL Send(int message, void* options)
    {
        // Product 0x5A525400 with ID 7 identifies the command plug-in as sender. Messages that
        // depend on the sender fail for IDs that belong to no loaded plug-in.
        ZRMessage record{0x5A525400u, 7u, 0, options};
        return ZR_SendMessage(message, &record);
    }

    // Built with the fixture, before SetUp loads the same file through the host, so the state is
    // already reset when the host first uses it.
    TestPluginState plugin{"command"};
    MDocument document;
    ZRDocument doc = nullptr;
};

TEST_F(PluginMessagesTest, UnlistedMessagesAndMissingRecordsFail)
{
    EXPECT_EQ(ZR_SendMessage(300, nullptr), 0);
    EXPECT_EQ(Send(102, nullptr), 0);
    // 300 without its options does nothing else either.
    EXPECT_EQ(Send(300, nullptr), 0);
    int32_t revision = -7;
    // The document goes in as a handle, while result is the address the answer is written to.
    ZROption options[] = {{"document", intptr_t(doc)}, {"result", intptr_t(&revision)}, {nullptr, 0}};
    // Message 300 reports this edit count, so 3 must replace the -7 in revision.
    document.editCount = 3;
    EXPECT_EQ(Send(300, options), 1);
    EXPECT_EQ(revision, 3);
}

TEST_F(PluginMessagesTest, MessagesToOtherPluginsReachStationAndCommandEntries)
{
    int32_t value = 0;
    ZROption options[] = {{"document", intptr_t(doc)}, {"message", intptr_t(&value)}, {nullptr, 0}};
    // The command plug-in hears it and answers with its event result.
    EXPECT_EQ(Send(101, options), 0);
    EXPECT_EQ(plugin->messages, 1);
    // Message 101 reaches the plug-in as event 103, and what the plug-in returns for it becomes
    // the result of the send.
    plugin->eventResult[103] = 1;
    EXPECT_EQ(Send(101, options), 1);
    int32_t product = 0x5A525400, id = 7, missing = 99;
    ZROption targeted[] = {{"target_product", intptr_t(&product)}, {"target_id", intptr_t(&id)}, {nullptr, 0}};
    EXPECT_EQ(Send(101, targeted), 1);
    // No loaded plug-in has ID 99, so nobody hears the message and the send gives 0.
    ZROption nobody[] = {{"target_product", intptr_t(&product)}, {"target_id", intptr_t(&missing)}, {nullptr, 0}};
    EXPECT_EQ(Send(101, nobody), 0);
    ResetPluginHost();
    EXPECT_EQ(Send(101, options), 0);
}

TEST_F(PluginMessagesTest, TemporaryObjectsAreNamedPerSenderAndTakeTheVisibility)
{
    intptr_t result = 0;
    int32_t visibility = 4, instant = 0;
    // Here the host stores the new handle in the value of the result pair itself, unlike message
    // 300, which writes through an address. It is read back from options[1].
    ZROption options[] = {{"document", intptr_t(doc)},
                          {"result", 0},
                          {"visibility", intptr_t(&visibility)},
                          {"instant", intptr_t(&instant)},
                          {nullptr, 0}};
    // An unknown sender gets no object, and the temporary list stays empty.
    ZRMessage stranger{1, 2, 0, options};
    EXPECT_EQ(ZR_SendMessage(200, &stranger), 0);
    EXPECT_EQ(document.tempObjects.GetCount(), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Send(200, options), 1);
    result = options[1].value;
    MObject* third = ResolveObject(reinterpret_cast<ZRObject>(result), "test");
    ASSERT_NE(third, nullptr);
    // The name is product, ID and a running number for this sender, so the third object ends in 3.
    EXPECT_STREQ(third->name, "5a525400:00000007:3");
    EXPECT_EQ(third->tempType, 2);
    EXPECT_EQ(third->visible & 0x0F, 0x0C);

    // Deleting it through 210 makes its handle stale.
    ZROption drop[] = {{"document", intptr_t(doc)}, {"object", result}, {nullptr, 0}};
    EXPECT_EQ(Send(210, drop), 1);
    EXPECT_EQ(ZRObj_GetVertexCount(reinterpret_cast<ZRObject>(result)), 0);
    EXPECT_EQ(Send(210, drop), 0);

    int32_t index = 0;
    ZROption material[] = {{"document", intptr_t(doc)}, {"result", 0}, {"index", intptr_t(&index)}, {nullptr, 0}};
    ASSERT_EQ(Send(201, material), 1);
    // The reported index is negative, so it cannot be mistaken for a slot of the document's
    // material list.
    EXPECT_EQ(index, -2);
    MMaterial* m = ResolveMaterial(reinterpret_cast<ZRMaterial>(material[1].value), "test");
    ASSERT_NE(m, nullptr);
    // Materials have their own running number: this is 1 although three objects were made before.
    EXPECT_STREQ(m->name, "5a525400:00000007:1");
}

TEST_F(PluginMessagesTest, CursorsFromTheTableAndRegisteredOnce)
{
    int32_t index = 6;
    // The 99 shows that a failed lookup still overwrites the result, with 0.
    ZROption options[] = {{"result", 99}, {"index", intptr_t(&index)}, {nullptr, 0}};
    EXPECT_EQ(Send(502, options), 0);
    EXPECT_EQ(options[0].value, 0);
    index = -22;
    EXPECT_EQ(Send(502, options), 1);
    const intptr_t arrow = options[0].value;
    EXPECT_NE(arrow, 0);

    CommandPlugin* tool = static_cast<MCommandPlugin*>(GetCommandPlugins()->GetItem(0))->GetTool();
    ZROption cursor[] = {{"cursor", arrow}, {nullptr, 0}};
    EXPECT_EQ(Send(603, cursor), 0);  // no plug-in call runs
    // From here to the end of the test the tool counts as running, so the cursor messages are
    // accepted.
    CommandPlugin::Locker lock(tool);
    EXPECT_EQ(Send(603, cursor), 1);
    EXPECT_EQ(tool->cursorIndex, -22);
    int own = 0;
    // An address outside the built-in table is registered as a new cursor; sending it again finds
    // the same index.
    cursor[0].value = intptr_t(&own);
    EXPECT_EQ(Send(603, cursor), 1);
    const int registered = tool->cursorIndex;
    EXPECT_GE(registered, 17);
    EXPECT_EQ(Send(603, cursor), 1);
    EXPECT_EQ(tool->cursorIndex, registered);
    // The table ends at 32767.
    static char many[32767];
    // The address of own already holds a place, so these 32767 distinct addresses fill the table
    // and leave no room for late. The message still succeeds then, with index -1.
    for (int i = 0; i < 32767; ++i)
        RegisterPluginCursor(&many[i]);
    int late = 0;
    cursor[0].value = intptr_t(&late);
    EXPECT_EQ(Send(603, cursor), 1);
    EXPECT_EQ(tool->cursorIndex, -1);
    ZROption none[] = {{nullptr, 0}};
    EXPECT_EQ(Send(603, none), 1);
    EXPECT_EQ(tool->cursorIndex, -1);
}

TEST_F(PluginMessagesTest, ToolMessagesActOnTheCurrentToolOnly)
{
    CommandPlugin* tool = static_cast<MCommandPlugin*>(GetCommandPlugins()->GetItem(0))->GetTool();
    tool->document = &document;
    // Message 301 succeeds below with the same null options, so here it is the absence of a
    // running tool that makes it fail.
    for (int message : {301, 401, 500, 604})
        EXPECT_EQ(Send(message, nullptr), 0) << message;
    CommandPlugin::Locker lock(tool);
    EXPECT_EQ(Send(301, nullptr), 1);
    EXPECT_TRUE(tool->result.updateUndo);
    ZROption scene[] = {{"scene", intptr_t(MakeSceneHandle(document.scenes[3]))}, {nullptr, 0}};
    EXPECT_EQ(Send(400, scene), 1);
    // The mask has one bit per scene: scene 3 gives 1 << 3 = 8.
    EXPECT_EQ(tool->result.redrawMask, 8);
    EXPECT_EQ(Send(400, nullptr), 0);
    const char* text = "\x83\x65\x83\x58\x83\x67";  // "テスト" in CP932
    ZROption message[] = {{"string", intptr_t(text)}, {nullptr, 0}};
    EXPECT_EQ(Send(604, message), 1);
    EXPECT_EQ(tool->result.message, AnsiToWide(text));

    tool->option.editFace = 1;
    tool->option.coordWorld = 1;
    tool->option.gridAxes = 3;
    tool->option.gridSize = 25.0f;
    // Starting from -1 shows that each value is written, also the 0 for the vertex option left
    // unset.
    int32_t face = -1, coordinate = -1, grid = -1, vertex = -1;
    ZROption edit[] = {{"edit_face", intptr_t(&face)},
                       {"edit_vertex", intptr_t(&vertex)},
                       {"coordinate_type", intptr_t(&coordinate)},
                       {"snap_grid", intptr_t(&grid)},
                       {nullptr, 0}};
    EXPECT_EQ(Send(500, edit), 1);
    EXPECT_EQ(face, 1);
    EXPECT_EQ(vertex, 0);
    EXPECT_EQ(coordinate, 1);
    EXPECT_EQ(grid, 25);

    // With a grid of 25, 12.4 / 25 = 0.496 rounds to 0 and 37.6 / 25 = 1.504 rounds to 2, giving
    // 50. In this scene z is not snapped: 5.0 would have become 0.
    const float pos[3] = {12.4f, 37.6f, 5.0f};
    float snapped[3] = {};
    int32_t axes = -1;
    ZROption snap[] = {{"scene", scene[0].value},
                       {"type", intptr_t(&axes)},
                       {"pos", intptr_t(pos)},
                       {"result", intptr_t(snapped)},
                       {nullptr, 0}};
    EXPECT_EQ(Send(501, snap), 1);
    EXPECT_FLOAT_EQ(snapped[0], 0.0f);
    EXPECT_FLOAT_EQ(snapped[1], 50.0f);
    EXPECT_FLOAT_EQ(snapped[2], 5.0f);
}

// Parent and item in one object: adding an item hands back the menu itself, so a check mark set on
// the item shows in checked.
class MessagesFakeMenu : public MPluginMenuParent, public MPluginMenuItem {
public:
    MPluginMenuItem* AddPluginMenuItem(const MPluginIds&, const std::wstring&) override { return this; }
    void DeletePluginMenuItem(MPluginMenuItem*) override {}
    void SetChecked(bool value) override { checked = value; }
    MMenuItemRef* GetKeyRef() override { return nullptr; }
    bool checked = false;
};

TEST_F(PluginMessagesTest, AStationPluginChecksItsMenuItem)
{
    MessagesFakeMenu menu;
    GetStationPlugins()->parentMenu = &menu;
    ASSERT_TRUE(GetStationPlugins()->LoadAll(TestPluginPath("station"), nullptr, false));
    int32_t on = 1;
    // For message 100 the option is the address of the flag itself, not an array of pairs.
    ZRMessage record{0x5A525400u, 6u, 0, &on};
    EXPECT_EQ(ZR_SendMessage(100, &record), 1);
    EXPECT_TRUE(menu.checked);
    on = 0;
    EXPECT_EQ(ZR_SendMessage(100, &record), 1);
    EXPECT_FALSE(menu.checked);
    record.option = nullptr;
    EXPECT_EQ(ZR_SendMessage(100, &record), 0);
    // ID 7 is loaded, but as a command plug-in, and this message looks for a station plug-in.
    ZRMessage other{0x5A525400u, 7u, 0, &on};
    EXPECT_EQ(ZR_SendMessage(100, &other), 0);
}

TEST(PluginOptions, ReadersSeeTheFirstPairAndNothingInANullArray)
{
    int32_t first = 1, second = 2;
    ZROption options[] = {{"a", intptr_t(&first)}, {"a", intptr_t(&second)}, {nullptr, 0}};
    EXPECT_EQ(GetOptionInt(options, "a", 9), 1);
    // The slot is the address inside the caller's array, which is how a message can store its
    // result there.
    EXPECT_EQ(FindOptionSlot(options, "a"), &options[0].value);
    EXPECT_EQ(GetOptionInt(options, "b", 9), 9);
    EXPECT_EQ(GetOptionInt(nullptr, "a", 9), 9);
    EXPECT_EQ(FindOption(nullptr, "a"), 0);
    EXPECT_EQ(FindOptionSlot(nullptr, "a"), nullptr);
}

} // namespace
