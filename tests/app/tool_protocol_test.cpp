// The main window's side of a tool call: result handling, the tool switch,
// the option-panel handler, edit options by axis mode, the axis and element
// buttons and the view memory, against a recording window.
#include "app/tool_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/view_memory.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/ui_services.h"
#include "settings/settings_record.h"
#include "tools/edit_option.h"

namespace {

// Stands in for the main window under MToolProtocol. Actions a user would see are appended to log
// as short texts, so one comparison checks both which calls came and in what order. The edit panel
// and pending flags are plain fields without log entries, so a test that cares about them has to
// check them directly.
class RecordingWindow : public MToolWindow {
public:
    MDocument* GetDocument() override { return &document; }
    MOptionPanel* GetOptionPanel() override { return nullptr; }
    MEditControls ReadEditControls() override { return controls; }
    bool GetEditPanelEnabled() override { return editPanel; }
    void SetEditPanelEnabled(bool enabled) override { editPanel = enabled; }
    void ReleaseMouseCapture() override { log.push_back(L"release"); }
    void ShowStatusMessage(const std::wstring& text) override { log.push_back(L"status " + text); }
    void SetPanesCursor(int cursor) override { log.push_back(L"cursor " + std::to_wstring(cursor)); }
    // Leaves the caller's buttons as they are, so the axis state a test sets on
    // protocol.axisButtons is not overwritten from the window's side.
    void ReadAxisButtons(MEditAxisButtons&) override {}
    void ShowEditAxisButtons(const MEditAxisButtons& b) override
    {
        log.push_back(L"axes " + std::to_wstring(b.GetMode()));
    }
    void SetSymmetryButtonEnabled(bool enabled) override { log.push_back(enabled ? L"sym on" : L"sym off"); }
    bool GetEditsPending() override { return editsPending; }
    void SetEditsPending(bool pending) override { editsPending = pending; }
    // Clears editsPending along with recording, so an unwanted undo shows twice: as a log line and
    // as a pending flag that has dropped.
    void RecordUndo(bool objects, const std::wstring& name) override
    {
        document.UpdateUndo(name);
        editsPending = false;
        log.push_back(objects ? L"undo objects" : L"undo");
    }
    void UpdateMaterialTextures() override { log.push_back(L"materials"); }
    void DrawPanes(int bits, const EditCallbackInfo&) override { log.push_back(L"draw " + std::to_wstring(bits)); }

    MDocument document;
    MEditControls controls;
    bool editPanel = false;
    bool editsPending = false;
    std::vector<std::wstring> log;
};

// Keeps each box as "caption: text" and answers Ok at once, so no test waits for a user and the
// order of the boxes can be compared.
class RecordingBoxes : public MUiServices {
public:
    MBoxAnswer MessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon, MBoxButtons) override
    {
        boxes.push_back(caption + L": " + text);
        return MBoxAnswer::Ok;
    }
    bool OpenUrl(const std::string&) override { return false; }
    std::vector<std::wstring> boxes;
};

// A tool whose operations record their calls and run a test's body.
class RecordingTool : public CommandBasis {
public:
    // The callback is stored before onActivate runs, so a test body can already fire it while
    // Activate is still on the stack.
    void Activate(const MOptionChangeHandler& callback) override
    {
        calls.push_back("Activate");
        handler = callback;
        if (onActivate)
            onActivate(*this);
    }
    void Deactivate() override { calls.push_back("Deactivate"); }
    void OnOptionPanelEvent(MOptionControl*) override { calls.push_back("OptionEvent"); }
    void OnViewChanged() override { calls.push_back("ViewChanged"); }
    void OnLeftButtonDown() override
    {
        calls.push_back("LeftDown");
        if (onLeftDown)
            onLeftDown(*this);
    }
    std::vector<std::string> calls;
    // Filled by Activate, so it is usable only once the protocol has switched to this tool; the
    // fixture's SetUp does that for the member tool.
    MOptionChangeHandler handler;
    std::function<void(RecordingTool&)> onActivate;
    std::function<void(RecordingTool&)> onLeftDown;
};

class ToolProtocol : public ::testing::Test {
protected:
    // The switch to the tool comes before the two clear calls, so the traces of that first
    // activation do not show up in a test's expected lists.
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        previous = SetUiServices(&boxes);
        protocol.SwitchTool(&tool);
        window.log.clear();
        tool.calls.clear();
    }
    // The boxes object dies with the fixture, so the earlier services must be put back before the
    // registered pointer dangles.
    void TearDown() override { SetUiServices(previous); }

    // One left press whose tool fills the result with body.
    void Press(const std::function<void(RecordingTool&)>& body)
    {
        // The body stays set after the call; a later Press replaces it.
        tool.onLeftDown = body;
        // Goes through the protocol instead of calling the tool directly, so the options are built
        // before the press and the result is handled after it.
        protocol.CallCurrentTool(kShiftLeft, [](CommandBasis& t) { t.OnLeftButtonDown(); });
    }

    // Declared before protocol, which is built with its address; members are destroyed in reverse
    // order, so the window outlives the protocol.
    RecordingWindow window;
    MToolProtocol protocol{&window};
    RecordingTool tool;
    RecordingBoxes boxes;
    MUiServices* previous = nullptr;
};

// The number after "draw" has one bit per pane. From the rows, 0x10 adds the active pane and 0x20
// the other three: with pane 2 active, 0x20 gives 15 - 4 = 11 and 0x30 gives 15. A changed face
// narrows mask 15 to the active pane, 1 << 3 = 8, while the row that also has a changed object and
// faceCurrent set widens mask 4 to 15.
TEST_F(ToolProtocol, RedrawMasksByActivePaneFaceListAndDisplayMenus)
{
    struct Case {
        int pane;
        int mask;
        bool faces;
        bool objectsChanged;
        bool faceCurrent;
        const wchar_t* drawn;  // null: nothing drawn
    };
    const Case cases[] = {
        {0, 0x10, false, false, false, L"draw 1"},  {2, 0x30, false, false, false, L"draw 15"},
        {2, 0x20, false, false, false, L"draw 11"}, {3, 15, true, false, false, L"draw 8"},
        {1, 4, true, true, true, L"draw 15"},       {1, 0, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        protocol.SetActivePane(c.pane, nullptr, false);
        // Window and protocol live through all rows, so each row sets its own value instead of
        // inheriting the last one.
        window.controls.menuFaceCurrent = c.faceCurrent;
        window.log.clear();
        Press([&](RecordingTool& t) {
            t.result.redrawMask = c.mask;
            if (c.faces)
                t.result.changedFaces.Add(MSelectFace{0, 0});
            t.result.currentObjectChanged = c.objectsChanged;
        });
        // Handling a result can log other lines too; only the draws are compared, and comparing
        // the whole list also catches a second draw.
        std::vector<std::wstring> draws;
        for (const std::wstring& line : window.log)
            if (line.starts_with(L"draw"))
                draws.push_back(line);
        EXPECT_EQ(draws, c.drawn ? std::vector<std::wstring>{c.drawn} : std::vector<std::wstring>{})
            << c.pane << " " << c.mask;
    }
}

TEST_F(ToolProtocol, ErrorBoxesComeInBitOrderAndEachEndsTheDrag)
{
    // Set by hand, as no right press goes through the protocol here.
    protocol.view.buttonState = 2;  // a right drag holds the capture
    Press([](RecordingTool& t) { t.result.errorFlags = 8 | 1; });
    EXPECT_EQ(boxes.boxes, (std::vector<std::wstring>{L"オブジェクトエラー: オブジェクトが指定されていません",
                                                      L"Zorvane: メモリが不足しています。"}));
    EXPECT_EQ(protocol.view.buttonState, 0);
    // Two boxes, yet the capture is let go just once.
    EXPECT_EQ(std::count(window.log.begin(), window.log.end(), L"release"), 1);
}

// Both flags start as true, the opposite of the window's defaults, so handling that wrote a
// default for an unset field would be noticed. Mode 3 is the mode the axis buttons start in.
TEST_F(ToolProtocol, AToolThatSetsNothingChangesNothing)
{
    window.editPanel = true;
    window.editsPending = true;
    Press([](RecordingTool&) {});
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"LeftDown"}));
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(window.editPanel);
    EXPECT_TRUE(window.editsPending);
    EXPECT_EQ(protocol.axisButtons.GetMode(), 3);
}

TEST_F(ToolProtocol, TheResultInItsOrder)
{
    // Needed for the cursor line in the log; the second half of the test sets it to 0 and the same
    // kind of request leaves no trace.
    gIniInfo.ChangeCursor = 1;
    Press([](RecordingTool& t) {
        // Checked inside the body because the option has to be filled from kShiftLeft before the
        // tool runs.
        EXPECT_EQ(t.option.leftButton, 1);
        t.result.viewChanged = true;
        t.result.SetMessage(L"done");
        t.result.cursor = 5;
        t.result.axisMode = 5;
        // Zero is a request to switch the button off, not the unset state: a tool that leaves this
        // field alone logs no "sym" line.
        t.result.symmetryButton = 0;
        t.result.updateUndo = true;
        t.result.undoName = "Move";
        t.result.materialChanged = true;
        t.result.editPanel = true;
        t.result.redrawMask = 0x10;
    });
    // viewChanged makes the protocol call the same tool again, after the press has returned.
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"LeftDown", "ViewChanged"}));
    EXPECT_EQ(window.log, (std::vector<std::wstring>{L"status done", L"cursor 5", L"axes 5", L"sym off", L"undo",
                                                     L"materials", L"draw 1"}));
    EXPECT_TRUE(window.editPanel);
    EXPECT_FALSE(window.editsPending);

    gIniInfo.ChangeCursor = 0;
    window.log.clear();
    Press([](RecordingTool& t) { t.result.cursor = 7; });
    EXPECT_TRUE(window.log.empty());
}

// Picking the tool that is already current is not a no-op: it runs the full Deactivate and
// Activate pair.
TEST_F(ToolProtocol, ClickingTheCurrentToolDeactivatesAndActivatesItAndDropsOptionEvents)
{
    tool.onActivate = [](RecordingTool& t) {
        t.handler(nullptr);  // a control firing while the panel is built
        t.result.editPanel = true;
    };
    protocol.SwitchTool(&tool);
    // No "OptionEvent" between or after the two, although the handler fired inside Activate.
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"Deactivate", "Activate"}));
    EXPECT_TRUE(window.editPanel);
    // The same handler works once Activate has returned, so events are dropped only for the length
    // of the call.
    tool.handler(nullptr);
    EXPECT_EQ(tool.calls.back(), "OptionEvent");

    RecordingTool other;
    protocol.SwitchTool(&other);
    EXPECT_EQ(tool.calls.back(), "Deactivate");
    EXPECT_EQ(other.calls, (std::vector<std::string>{"Activate"}));
    EXPECT_FALSE(window.editPanel);  // the new tool did not ask for it
    EXPECT_EQ(protocol.GetCurrentTool(), &other);
}

TEST_F(ToolProtocol, AControlTheToolSetsDuringAPressKeepsThePressResult)
{
    // A drag that edits and shows its angle on the panel in the same call.
    Press([](RecordingTool& t) {
        t.result.editPending = true;
        // Fired between two writes to the result: if the event were passed on here, handling it
        // could disturb the half-filled result of the press.
        t.handler(nullptr);
        t.result.updateUndo = true;
    });
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"LeftDown"}));
    EXPECT_NE(std::find(window.log.begin(), window.log.end(), L"undo"), window.log.end());
    // Outside a call the panel's events reach the tool again.
    tool.handler(nullptr);
    EXPECT_EQ(tool.calls.back(), "OptionEvent");
}

TEST_F(ToolProtocol, EditOptionsByAxisModeGridAndModifiers)
{
    MEditAxisButtons& axes = protocol.axisButtons;
    // The sums below pack the axes as X = 1, Y = 2, Z = 4. Mode 1 is left with X and Z down, then
    // mode 5 gets its own buttons 0 and 2 released; the option still reports 1 + 4 = 5, and going
    // back to mode 1 shows X and Z again.
    axes.SetEditAxisMode(1);
    axes.axes[1].down = false;  // X and Z
    axes.SetEditAxisMode(5);
    axes.axes[0].down = axes.axes[2].down = false;
    EditOption o;
    protocol.BuildEditOption(&o, 0);
    EXPECT_EQ(o.axisX + o.axisY * 2 + o.axisZ * 4, 5);  // mode 5: the XYZ memory
    EXPECT_EQ(o.shiftKey + o.ctrlKey + o.altKey + o.leftButton + o.rightButton + o.middleButton, 0);
    EXPECT_EQ(o.gridAxes, 0);
    EXPECT_EQ(o.gridSize, 10.0f);
    axes.SetEditAxisMode(1);
    EXPECT_TRUE(axes.axes[0].down && !axes.axes[1].down && axes.axes[2].down);

    axes.SetEditAxisMode(3);
    axes.axes[1].down = axes.axes[2].down = false;  // only X
    axes.SetEditAxisMode(6);
    // Mode 6 has two axes, so the third button is disabled and up. The X-only choice from mode 3
    // still counts for X, Y and Z, while U and V are both on.
    EXPECT_FALSE(axes.axes[2].enabled);
    EXPECT_FALSE(axes.axes[2].down);
    EXPECT_EQ(axes.captions[0], L"U");
    window.controls.editGrid = true;
    protocol.BuildEditOption(&o, kShiftShift | kShiftCtrl);
    EXPECT_EQ(o.axisX + o.axisY * 2 + o.axisZ * 4, 1);
    EXPECT_EQ(o.axisU + o.axisV, 2);
    // All three bits are set although only X is active: the grid does not follow the axis buttons.
    EXPECT_EQ(o.gridAxes, 7);
    EXPECT_TRUE(o.shiftKey && o.ctrlKey && !o.altKey);
    EXPECT_EQ(o.coordLocal + o.lineUncurrent, 0);
}

// A right click leaves the clicked button down alone; on a button that is already alone it presses
// the whole group. With index 1 the states go from all down to only Y, and then back to all down.
TEST(EditButtons, RightClicksTakeOneButtonOrAll)
{
    MEditAxisButtons axes;  // mode 3, X, Y and Z down
    RightClickButtonGroup(axes.axes, 3, 1);
    EXPECT_TRUE(!axes.axes[0].down && axes.axes[1].down && !axes.axes[2].down);
    RightClickButtonGroup(axes.axes, 3, 1);
    EXPECT_TRUE(axes.axes[0].down && axes.axes[1].down && axes.axes[2].down);

    axes.SetEditAxisMode(6);
    axes.axes[2].down = true;  // a disabled button keeps whatever it shows
    RightClickButtonGroup(axes.axes, 3, 0);
    EXPECT_TRUE(axes.axes[0].down && !axes.axes[1].down && axes.axes[2].down);

    // The same function serves any array of MToggleButton, here with the shape of the element
    // buttons.
    MToggleButton elements[3] = {{true, true}, {true, true}, {true, true}};
    RightClickButtonGroup(elements, 3, 1);
    EXPECT_TRUE(!elements[0].down && elements[1].down && !elements[2].down);
}

TEST(EditButtons, CoordinateButtonsByMode)
{
    MEditAxisButtons axes;
    EXPECT_TRUE(axes.screen.down && axes.world.enabled && axes.screen.enabled);
    // Both are flipped away from their starting state first, so the checks after mode 2 prove that
    // the switch sets them rather than finding them already right.
    axes.world.down = true;
    axes.screen.down = false;
    axes.SetEditAxisMode(2);
    EXPECT_FALSE(axes.world.enabled);
    EXPECT_TRUE(axes.screen.down && !axes.world.down);
    axes.SetEditAxisMode(4);
    EXPECT_FALSE(axes.world.enabled || axes.screen.enabled);
    EXPECT_EQ(axes.hintKeys[2], "EditZ");
}

TEST(ViewMemory, RestoresScenesAndEditButtonsButNotTheLasso)
{
    gIniInfo.SetDefaults();
    MDocument document;
    document.scenes[2]->SetZoom(7.0f);
    MEditControls controls;
    controls.editRect = false;
    controls.editGrid = true;
    EditOption option;
    BuildEditOption(&option, controls, kShiftShift);
    option.shiftKey = 0;
    RecordOption slot;
    const float ratios[2] = {0.3f, 0.7f};
    // A slot that was never stored is refused, and the axis buttons may be null in that call.
    EXPECT_FALSE(RestoreViewMemory(slot, &document, &controls, nullptr));
    StoreViewMemory(&slot, &document, ratios, option, RecordOption::kMeshZX | RecordOption::kAxis);

    // Everything from here to the restore differs from what was stored, so a value that comes back
    // must have come from the slot.
    document.scenes[2]->SetZoom(2.0f);
    controls.editGrid = false;
    controls.editRope = true;
    controls.editElements[1] = false;
    MEditAxisButtons axes;
    axes.axes[0].down = false;
    ASSERT_TRUE(RestoreViewMemory(slot, &document, &controls, &axes));
    EXPECT_EQ(document.scenes[2]->zoom, 7.0f);
    EXPECT_EQ(document.currentView, 0);
    // editRope was turned on after storing and stays on, whereas the grid and the element button
    // return to their stored state.
    EXPECT_TRUE(controls.editGrid && controls.editElements[1] && controls.editRope);
    EXPECT_TRUE(axes.axes[0].down);
    EXPECT_EQ(slot.splitRatios[1], 0.7f);
}

} // namespace
