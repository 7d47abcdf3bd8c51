/*
 * Loads a test plug-in and drives its tool directly, without a window or real mouse input. Calls
 * on the tool become numbered events in the plug-in, which records them in a state the tests read
 * through the plugin member. The tests also set the plug-in's answers there, which decide whether
 * the tool goes on with its own handling. The rest covers the current-tool lock, redraw requests
 * and hit testing against a scene.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/scene.h"
#include "plugin/plugin_handles.h"
#include "plugin/plugin_lists.h"
#include "tests/plugin/plugin_test_support.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_plugin.h"

namespace {

class CommandPluginTest : public PluginHostTest {
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        // The recorded state has to be reachable before loading, since every later check reads the
        // plug-in's side through it.
        ASSERT_TRUE(plugin.state);
        ASSERT_TRUE(GetCommandPlugins()->LoadAll(TestPluginPath("command"), nullptr, false));
        entry = static_cast<MCommandPlugin*>(GetCommandPlugins()->GetItem(0));
        ASSERT_TRUE(entry->IsLoaded());
        tool = entry->GetTool();
        scene = std::make_unique<ToolScene>(0);
        scene->Attach(*tool);
    }

    // Putting all three points on one pixel means that a drag starts with no leftover movement.
    void Press(MPixelPoint p) { tool->view.pressPoint = tool->view.prevPoint = tool->view.curPoint = p; }
    // The old current point becomes the previous one before the move. After Press({300, 200}),
    // Step(10, 0) gives previous 300, current 310 and an unchanged press point.
    void Step(int dx, int dy)
    {
        tool->view.prevPoint = tool->view.curPoint;
        tool->view.curPoint = MPixelPoint{tool->view.curPoint.x + dx, tool->view.curPoint.y + dy};
    }

    TestPluginState plugin{"command"};
    MCommandPlugin* entry = nullptr;
    CommandPlugin* tool = nullptr;
    std::unique_ptr<ToolScene> scene;
};

TEST_F(CommandPluginTest, ActivationPreparesTheResultAndSendsEvent100)
{
    // A value other than the expected 1 proves that activation resets it.
    tool->result.axisMode = 4;
    tool->Activate({});
    EXPECT_EQ(plugin->lastActive, 1);
    EXPECT_EQ(tool->result.axisMode, 1);
    EXPECT_EQ(tool->result.symmetryButton, 1);
    EXPECT_EQ(tool->result.cursor, -1);
    tool->Deactivate();
    EXPECT_EQ(plugin->lastActive, 0);
    // Activation and deactivation send the same event number; only the active flag tells them
    // apart.
    EXPECT_EQ(plugin->eventCount, 2);
    EXPECT_EQ(plugin->events[0], 100);
    EXPECT_EQ(plugin->events[1], 100);
}

TEST_F(CommandPluginTest, EveryToolOperationSendsItsEventWithTheOptionValues)
{
    struct Case {
        void (*call)(CommandPlugin&);
        int event;
    };
    const Case cases[] = {
        {[](CommandPlugin& t) { t.OnLeftButtonDown(); }, 120},
        {[](CommandPlugin& t) { t.OnLeftButtonMove(); }, 121},
        {[](CommandPlugin& t) { t.OnLeftButtonUp(); }, 122},
        {[](CommandPlugin& t) { t.OnMiddleButtonDown(); }, 123},
        {[](CommandPlugin& t) { t.OnMiddleButtonMove(); }, 124},
        {[](CommandPlugin& t) { t.OnMiddleButtonUp(); }, 125},
        {[](CommandPlugin& t) { t.OnRightButtonDown(); }, 126},
        {[](CommandPlugin& t) { t.OnRightButtonMove(); }, 127},
        {[](CommandPlugin& t) { t.OnRightButtonUp(); }, 128},
        {[](CommandPlugin& t) { t.OnMouseMove(); }, 129},
        {[](CommandPlugin& t) { t.OnMouseWheel(-120); }, 130},
        {[](CommandPlugin& t) { t.OnKeyDown(0x41); }, 140},
        {[](CommandPlugin& t) { t.OnKeyUp(0x42); }, 141},
    };
    // Every event reports itself as handled, which keeps the right-button cases from also rotating
    // the view.
    for (int i = 0; i < 256; ++i)
        plugin->eventResult[i] = 1;
    tool->option.leftButton = 1;
    tool->option.shiftKey = 1;
    tool->option.middleButton = 1;
    tool->option.altKey = 1;
    tool->view.curPoint = {123, 45};
    const ZRScene current = MakeSceneHandle(scene->Scene());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The -1 marks show whether an event wrote a position: those below 140 must give 123 and
        // 45, while key events must leave the marks alone.
        plugin->lastX = plugin->lastY = -1;
        c.call(*tool);
        ASSERT_GT(plugin->eventCount, 0);
        EXPECT_EQ(plugin->events[plugin->eventCount - 1], c.event);
        // The four options switched on above yield four bits, 0x35 together, and key events carry
        // them too.
        EXPECT_EQ(plugin->lastButtonState, 0x01 | 0x04 | 0x10 | 0x20);
        EXPECT_EQ(plugin->lastScene, reinterpret_cast<intptr_t>(current));
        EXPECT_EQ(plugin->lastX, c.event < 140 ? 123 : -1);
        EXPECT_EQ(plugin->lastY, c.event < 140 ? 45 : -1);
    }
    EXPECT_EQ(plugin->lastWheel, -120);
    // The key-up case runs last, so its 0x42 has replaced the 0x41 of key-down.
    EXPECT_EQ(plugin->lastKey, 0x42);
    EXPECT_EQ(CommandPlugin::GetCurrent(), nullptr);
}

TEST_F(CommandPluginTest, AnUnhandledRightDragStillRotatesTheViewAndAHandledOneDoesNot)
{
    MScene* s = scene->Scene();
    Press({300, 200});
    tool->OnRightButtonDown();
    Step(10, 0);
    tool->OnRightButtonMove();
    // The plug-in has not been told to handle events yet, so the 10-pixel drag reaches the view.
    EXPECT_NE(s->head, 0.0f);

    const float head = s->head;
    plugin->eventResult[126] = plugin->eventResult[127] = 1;
    Press({300, 200});
    tool->OnRightButtonDown();
    Step(10, 0);
    tool->OnRightButtonMove();
    // Exact comparison is right for this float, because a handled drag must not touch the angle at
    // all.
    EXPECT_EQ(s->head, head);
}

TEST_F(CommandPluginTest, KeysAreConsumedOnlyWhenThePluginHandlesThem)
{
    EXPECT_FALSE(tool->OnKeyDown(0x41));
    plugin->eventResult[140] = 1;
    EXPECT_TRUE(tool->OnKeyDown(0x41));
    // Only the answer to event 140 was changed, so key-up, event 141, stays unhandled.
    EXPECT_FALSE(tool->OnKeyUp(0x41));
    // A tool without a plug-in entry has nobody to ask and consumes no key.
    CommandPlugin empty(nullptr);
    EXPECT_FALSE(empty.OnKeyDown(0x41));
}

TEST_F(CommandPluginTest, LockersNestAndRestoreAlsoThroughAnException)
{
    CommandPlugin other(nullptr);
    EXPECT_EQ(CommandPlugin::GetCurrent(), nullptr);
    {
        CommandPlugin::Locker outer(tool);
        EXPECT_EQ(CommandPlugin::GetCurrent(), tool);
        try {
            // Unwinding destroys this lock before the handler is entered, which puts the outer
            // tool back without any explicit call.
            CommandPlugin::Locker inner(&other);
            EXPECT_EQ(CommandPlugin::GetCurrent(), &other);
            throw std::runtime_error("plug-in failure");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(CommandPlugin::GetCurrent(), tool);
        // A callback run as a tool inside a plug-in call.
        const intptr_t seen = other.RunLocked(
            [](intptr_t, intptr_t) { return reinterpret_cast<intptr_t>(CommandPlugin::GetCurrent()); }, 0, 0);
        // RunLocked passes on the callback's result, here the tool that was current while it ran.
        EXPECT_EQ(seen, reinterpret_cast<intptr_t>(&other));
        EXPECT_EQ(CommandPlugin::GetCurrent(), tool);
    }
    EXPECT_EQ(CommandPlugin::GetCurrent(), nullptr);
}

TEST_F(CommandPluginTest, RedrawRequestsAddOnlyTheDocumentsOwnPanes)
{
    tool->RedrawScene(scene->document->scenes[2]);
    // The mask has one bit for each pane: scene 2 gives 1 << 2 = 4, and all four panes give 15.
    EXPECT_EQ(tool->result.redrawMask, 4);
    ToolScene other(0);
    tool->RedrawScene(other.Scene());
    EXPECT_EQ(tool->result.redrawMask, 4);
    tool->RedrawAll();
    EXPECT_EQ(tool->result.redrawMask, 15);
}

TEST_F(CommandPluginTest, HitTestOfFacesOverAVertexGivesTheFaceAndKeepsTheToolsSwitches)
{
    scene->document->setCurrentView(2);
    MObject* object = scene->document->getCurrentObject();
    // Two x and two y values make a single quad, so the face index expected below is 0.
    AddQuads(object, {-50.0f, 50.0f}, {-50.0f, 50.0f});
    tool->option.editVertex = 1;
    tool->option.showFace = 1;
    tool->view.curPoint = {7, 9};
    const MPixelPoint corner = scene->PixelOf({-50.0f, -50.0f, 0.0f});
    // Five units in from the corner on both axes: close to the vertex but still on the face.
    const MPixelPoint inside = scene->PixelOf({-45.0f, -45.0f, 0.0f});
    // The three flags go in as the kinds to look for and come out as the kind that was hit.
    bool vertex = false, line = false, face = true;
    MPoint position;
    // Starting at -2 tells an index that was never written from the -1 that means no hit.
    int o = -2, v = -2, l = -2, f = -2;
    ASSERT_TRUE(tool->HitTestAt(&vertex, &line, &face, inside.x, inside.y, &position, &o, &v, &l, &f));
    EXPECT_TRUE(face);
    EXPECT_FALSE(vertex);
    EXPECT_EQ(o, scene->document->currentObject);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(l, -1);
    EXPECT_NEAR(position.x, -45.0f, 1.0f);
    EXPECT_NEAR(position.y, -45.0f, 1.0f);
    // The search was for faces although the tool edits vertices, so its switches and current point
    // must read as before the call.
    EXPECT_EQ(tool->option.editVertex, 1);
    EXPECT_EQ(tool->option.editFace, 0);
    EXPECT_EQ(tool->view.curPoint, (MPixelPoint{7, 9}));

    // The first call changed the flags, so the request has to be set up again.
    vertex = true;
    line = face = false;
    ASSERT_TRUE(tool->HitTestAt(&vertex, &line, &face, corner.x, corner.y, &position, &o, &v, &l, &f));
    EXPECT_TRUE(vertex);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(f, -1);
    EXPECT_FLOAT_EQ(position.x, -50.0f);
}

} // namespace
