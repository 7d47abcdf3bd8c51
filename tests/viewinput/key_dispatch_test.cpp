/*
 * Sends key presses through MKeyDispatch to a fake host and checks which calls reach the host and
 * the tools. The host keeps buttons and tools in maps and logs its actions, while each tool keeps
 * its own call list. Function keys have view actions of their own; other keys are offered to the
 * current tool and then to the bindings, and the result tells whether the key was consumed. The
 * fixture starts each test with BtnComMove current and an empty log.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/edit_controls.h"
#include "settings/key_info.h"
#include "settings/shortcut_file.h"
#include "tests/viewinput/recording_host.h"
#include "viewinput/key_dispatch.h"

namespace {

constexpr uint16_t VK_F1 = 0x70, VK_F2 = 0x71, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75;

// The window's controls as a registry: every name is visible unless
// hidden, buttons keep a down state, and a tool button's click makes its
// tool current and puts it down.
class RegistryHost : public MKeyHost {
public:
    bool IsVisible(const std::string& name) override { return !hidden.count(name); }
    // Looking up an unknown name adds it as up, so a button needs no registration before its state
    // is asked.
    bool IsDown(const std::string& name) override { return down[name]; }
    void SetDown(const std::string& name, bool value) override { down[name] = value; }
    // Tool buttons exclude each other here: a click lifts them all, then puts the clicked one down
    // and makes its tool current. Any other name is only logged, so the dispatcher can change its
    // down state only through SetDown.
    void Click(const std::string& name) override
    {
        log.push_back("Click " + name);
        const auto tool = tools.find(name);
        if (tool != tools.end()) {
            for (auto& [button, t] : tools)
                down[button] = false;
            down[name] = true;
            current = tool->second;
        }
    }
    const MKeyRecord& GetButtonKey(int number) override { return keys.GetButtonKey(number); }
    std::string FindPluginButton(const MKeyRecord&) override { return ""; }
    int GetButtonState() override { return buttonState; }
    CommandBasis* GetCurrentTool() override { return current; }
    CommandBasis* ToolOfButton(const std::string& name) override
    {
        const auto tool = tools.find(name);
        return tool == tools.end() ? nullptr : tool->second;
    }
    // The slot gets the current tool, so one must be set; SetUp sees to that by clicking a button.
    bool CallToolKey(uint16_t, const std::function<bool(CommandBasis&)>& slot) override { return slot(*current); }
    void CallTool(uint16_t, const std::function<void(CommandBasis&)>& slot) override { slot(*current); }
    void ReactivateTool() override { log.push_back("Cycle"); }
    void StoreViewMemory(int slot) override { log.push_back("Store" + std::to_string(slot)); }
    void RestoreViewMemory(int slot) override { log.push_back("Restore" + std::to_string(slot)); }
    void AxisView(int code, bool shift) override
    {
        log.push_back("Axis" + std::to_string(code) + (shift ? "+Shift" : ""));
    }
    void SingleViewLayout() override { log.push_back("Single"); }

    // Applies the full set of lines with the new one at the end, so the other bindings are handed
    // back too.
    void Bind(const char* binding, uint16_t code, uint8_t shift = 0)
    {
        std::vector<MShortcutLine> lines;
        keys.GetShortcutLines(lines);
        MShortcutLine line;
        line.name = binding;
        line.key = MKeyRecord{code, shift, 0, 0};
        lines.push_back(line);
        keys.ApplyShortcutLines(lines);
    }

    MKeyInfo keys;
    std::map<std::string, CommandBasis*> tools;
    std::map<std::string, bool> down;
    std::set<std::string> hidden;
    CommandBasis* current = nullptr;
    int buttonState = 0;
    std::vector<std::string> log;
};

// Records each key it is offered; handles decides whether it takes the key or lets it go on to the
// bindings.
class KeyingTool : public RecordingTool {
public:
    bool OnKeyDown(uint16_t key) override
    {
        Log("Key" + std::to_string(key));
        return handles;
    }
    bool handles = false;
};

class KeyDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // F1 to F3 get the codes 3, 1 and 2, all different, so the log tells which setting a key
        // used.
        gIniInfo.KeyViewF1 = 3;
        gIniInfo.KeyViewF2 = 1;
        gIniInfo.KeyViewF3 = 2;
        for (auto& [name, tool] : std::map<std::string, KeyingTool*>{
                 {"BtnComSelect", &select}, {"BtnComMove", &move}, {"BtnComView", &view},
                 {"BtnComWire", &wire},     {"BtnComScale", &scale}, {"BtnComRotate", &rotate},
                 {"BtnComPrimitive", &primitive}})
            host.tools[name] = tool;
        host.Click("BtnComMove");
        // The click was only setup and must not show in a test's expected log.
        host.log.clear();
    }
    bool Down(uint16_t key, uint16_t modifiers = 0) { return dispatch.FormKeyDown(key, modifiers); }

    SavedInputSettings saved;
    KeyingTool select, move, view, wire, scale, rotate, primitive;
    RegistryHost host;
    // Declared after host, whose address it takes, so it is built later and destroyed earlier.
    MKeyDispatch dispatch{&host};
};

using V = std::vector<std::string>;

TEST_F(KeyDispatchTest, FunctionKeysGiveViewMemoryAndAxisViews)
{
    EXPECT_FALSE(Down(VK_F5, kShiftShift));
    EXPECT_FALSE(Down(VK_F6, kShiftShift | kShiftCtrl));
    EXPECT_FALSE(Down(VK_F6, kShiftAlt));
    EXPECT_FALSE(Down(VK_F1));
    EXPECT_FALSE(Down(VK_F1, kShiftShift));
    EXPECT_FALSE(Down(VK_F1, kShiftAlt));  // Alt+F1 to F4: nothing, not consumed
    EXPECT_FALSE(Down(VK_F2));
    EXPECT_FALSE(Down(VK_F4));
    gIniInfo.KeyViewF2 = 7;
    EXPECT_FALSE(Down(VK_F2));
    // Seven entries for nine presses: Alt+F1 and F2 with the setting 7 do nothing. The keys that
    // do act return false as well, so only the log tells the two apart.
    EXPECT_EQ(host.log, (V{"Store0", "Store1", "Restore1", "Axis3", "Axis3+Shift", "Axis1", "Single"}));

    host.Bind("ComMove", VK_F5);  // never reaches the bindings
    Down(VK_F5);
    EXPECT_EQ(host.log.back(), "Restore0");
}

TEST_F(KeyDispatchTest, NothingWhileAMouseButtonIsHeldAndTheToolFirst)
{
    host.buttonState = 1;
    move.handles = true;
    EXPECT_FALSE(Down('Z'));
    // While a button is held not even the tool sees the key.
    EXPECT_TRUE(move.calls.empty());
    host.buttonState = 0;
    EXPECT_TRUE(Down('Z'));
    EXPECT_EQ(move.calls, V{"Key90"});
    EXPECT_TRUE(host.log.empty());
}

TEST_F(KeyDispatchTest, ModeBindingsAndToolButtons)
{
    // Z: the view tool's zoom mode, through its button from another tool.
    EXPECT_TRUE(Down('Z'));
    EXPECT_EQ(host.log, V{"Click BtnComView"});
    EXPECT_EQ(move.calls, V{"Key90"});  // the tool had it first
    EXPECT_EQ(view.calls, V{"SetMode0"});
    host.log.clear();
    EXPECT_TRUE(Down('Z'));  // the view tool current: the mode alone
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(view.calls.back(), "SetMode0");

    // One key for a select mode and a wire mode: the current tool's wins.
    host.Bind("ComSelect_Belt", 'J');
    host.Bind("ComWire_To3", 'J');
    host.Click("BtnComWire");
    Down('J');
    EXPECT_EQ(wire.calls.back(), "SetMode1");
    host.Click("BtnComMove");
    // Neither mode belongs to the move tool now, so the select mode is taken and its tool becomes
    // current.
    Down('J');
    EXPECT_EQ(select.calls.back(), "SetMode2");
    EXPECT_EQ(host.current, &select);

    // A mode binding of another tool loses against a tool button.
    host.Bind("ComWire_To4", 'V');
    Down('V');
    EXPECT_EQ(host.current, &move);
    EXPECT_NE(wire.calls.back(), "SetMode4");

    // Two tool buttons on one key: the earlier in the scan, ComRotate.
    host.Bind("ComScale", 'C');
    Down('C');
    EXPECT_EQ(host.current, &rotate);

    // The button of the current tool again cycles its modes.
    host.Click("BtnComPrimitive");
    host.log.clear();
    Down('P');
    // Pressing the key of the current tool reaches ReactivateTool instead of a click.
    EXPECT_EQ(host.log, V{"Cycle"});
}

TEST_F(KeyDispatchTest, HiddenButtonsTakeTheKeyAndOtherBindingsToggle)
{
    host.hidden.insert("BtnComKnife");
    // The hidden button uses up the key: the result is true though nothing is clicked.
    EXPECT_TRUE(Down('K'));
    EXPECT_TRUE(host.log.empty());

    host.Bind("EditSnapX", 'V');  // ComMove wins
    Down('V');
    EXPECT_FALSE(host.down["BtnSnapX"]);

    host.Bind("EditSnapX", 'Y');
    host.down["BtnSnapX"] = true;
    EXPECT_TRUE(Down('Y'));
    // The fake's Click leaves this state alone, so the dispatcher itself flipped it.
    EXPECT_FALSE(host.down["BtnSnapX"]);
    EXPECT_EQ(host.log.back(), "Click BtnSnapX");
    EXPECT_FALSE(Down('Y', kShiftCtrl));  // the match is exact

    host.Bind("ViewTopBkImg", 'U');
    Down('U');
    EXPECT_TRUE(host.down["BtnTopImage"]);
    host.Bind("ObjPanelMergeAll", 'O', 1);
    EXPECT_TRUE(Down('O', kShiftShift));
    EXPECT_EQ(host.log.back(), "Click FormObjPanel.MenuMergeAll");
    host.Bind("View3View", 'T');
    const size_t before = host.log.size();
    EXPECT_TRUE(Down('T'));
    // The key counts as consumed although nothing is logged for it; the unbound 8 is not consumed.
    EXPECT_EQ(host.log.size(), before);
    EXPECT_FALSE(Down('8'));
}

} // namespace
