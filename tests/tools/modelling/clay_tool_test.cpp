/*
 * Exercises the clay command, which places, picks, edits and polygonises blob shapes, through its
 * panel buttons and simulated pointer drags. World points are turned into pixels with PixelOf, fed
 * to the tool as press, move and release, and the outcome is read from the document's blob list
 * and from tool.result. Dialogs are replaced by installed callbacks that record what they were
 * offered and return a chosen answer. Tests share the global gIniInfo, so those that depend on one
 * of its values set it first. A mode must be chosen before a click, since it decides what the
 * click does.
 */
#include "tools/modelling/command_blob_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "image/dib_stream.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "model/undo_buffer.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"
#include "tests/tools/glyph_source_dialog.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"

namespace {

class ClayTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        // Zoom and scene size are fixed so that the pixel distances used in the tests map to known
        // world distances through Unit().
        scene.Scene()->SetZoom(1.0f);
        scene.document->initSceneSize(ToolScene::kWidth, ToolScene::kHeight);
        tool.optionPanel = &panel;
        tool.glyphSource = &glyphs;
        tool.option.axisX = tool.option.axisY = tool.option.axisZ = 1;
        tool.option.coordScreen = 1;
    }
    // World units a pixel covers at any depth of the parallel front view.
    float Unit() const { return 1.0f / scene.Scene()->scale3D; }
    MBlobObject& Blobs() const { return *scene.document->blobs; }
    MBlob* Blob(int index) const { return Blobs().GetBlob(index); }
    // A shape of 100 units at p, as placing leaves it.
    int AddShape(MBlob* blob, const MPoint& p)
    {
        // The size is set here because several tests compare with 100 exactly or click at a
        // distance that must hit or miss a shape of this size.
        blob->scale = MPoint{100.0f, 100.0f, 100.0f};
        blob->position = p;
        // The tests hand over shapes made with new and do not delete them; the list keeps them.
        return Blobs().AddBlob(blob);
    }
    void SetMode(int mode)
    {
        tool.Activate(nullptr);
        // Placing modes 1000 to 1008 map to buttons 0 to 8 and the actions from 2000 on to buttons
        // 9 to 14. Mode 2003, for example, gives 9 + 2003 - 2000 = 12.
        const int button = mode < CommandBlobProcess::kModeDelete ? mode - CommandBlobProcess::kModePlace
                                                                  : 9 + mode - CommandBlobProcess::kModeDelete;
        // The button's own state changes first and the event follows, the order in which a real
        // click reaches the tool.
        panel.GetSpeedButton(button)->Click();
        tool.OnOptionPanelEvent(panel.GetSpeedButton(button));
        // A failed ASSERT leaves only this helper, so the calling test goes on in the wrong mode
        // but is reported as failed.
        ASSERT_EQ(tool.clayMode, mode);
    }
    void Click(MPixelPoint p)
    {
        drag.Press(p);
        drag.Release(p);
    }
    void ClickSpeedButton(int index)
    {
        // Cleared first, so the flags checked afterwards come from this event alone. Unlike
        // SetMode, this sends the event without pressing the button.
        tool.result.Clear();
        tool.OnOptionPanelEvent(panel.GetSpeedButton(index));
    }

    // Members are built in this order: the scene comes before the tool attached to it, and the
    // tool before the drag helper that refers to it.
    ToolScene scene{2};
    CommandBlobProcess tool;
    RecordingOptionPanel panel;
    GlyphSourceDialog glyphs;
    LeftDrag drag{tool};
    FakeUiServices ui;
};

TEST_F(ClayTool, ThePanelHoldsNineShapesSixActionsAndTwoCommands)
{
    panel.EnableShow();
    tool.Activate(nullptr);
    EXPECT_EQ(panel.caption, L"粘土");
    EXPECT_EQ(tool.result.symmetryButton, 1);
    EXPECT_EQ(tool.result.cursor, 15);
    EXPECT_EQ(tool.result.axisMode, 0);
    EXPECT_EQ(tool.result.message, L"Ｌ：粘土を配置する");
    // Position k on the panel shows glyph glyphOf[k]; the order of the buttons is not the order of
    // the glyphs, so button 0 uses glyph 2.
    const int glyphOf[9] = {2, 3, 1, 4, 6, 9, 5, 7, 8};
    const MControlRect first = panel.GetSpeedButton(0)->GetRect();
    const int group = panel.GetSpeedButton(0)->GetGroupIndex();
    EXPECT_NE(group, 0);
    for (int k = 0; k < 9; ++k) {
        auto* b = static_cast<RecordedSpeedButton*>(panel.GetSpeedButton(k));
        // Three buttons to a row, 28 apart. Button 5 is in column 2 of row 1, so its left is 8 +
        // 56 = 64 and its top is 28 below the first.
        EXPECT_EQ(b->GetRect().left, 8 + 28 * (k % 3)) << k;
        EXPECT_EQ(b->GetRect().top, first.top + 28 * (k / 3)) << k;
        EXPECT_EQ(b->GetRect().width, 28);
        EXPECT_EQ(b->GetRect().height, 28);
        EXPECT_EQ(b->glyph, &glyphs.glyphs[glyphOf[k]]) << k;
        EXPECT_EQ(b->caption, L"");
        // Shapes and actions share one nonzero group, which makes the fifteen mode buttons
        // exclusive of each other.
        EXPECT_EQ(b->GetGroupIndex(), group);
        EXPECT_EQ(b->GetDown(), k == 0);
    }
    const wchar_t* actions[6] = {L"削除", L"複製", L"移動", L"回転", L"拡大", L"詳細設定"};
    for (int k = 0; k < 6; ++k) {
        MOptionSpeedButton* b = panel.GetSpeedButton(9 + k);
        EXPECT_EQ(b->GetCaption(), actions[k]);
        EXPECT_EQ(b->GetGroupIndex(), group);
        EXPECT_EQ(b->GetRect().left, 8);
        EXPECT_EQ(b->GetRect().width, 84);
        // The actions start below the three rows of shapes, 3 * 28 = 84 down, and are as wide as
        // the three columns together.
        EXPECT_EQ(b->GetRect().top, first.top + 84 + 17 * k) << k;
    }
    MOptionSpeedButton* poly = panel.GetSpeedButton(15);
    MOptionSpeedButton* config = panel.GetSpeedButton(16);
    EXPECT_EQ(poly->GetCaption(), L"ポリゴン化");
    EXPECT_EQ(config->GetCaption(), L"表示設定");
    // The two commands act at once and select no mode, so they stay out of the group and leave the
    // pressed mode button alone.
    EXPECT_EQ(poly->GetGroupIndex(), 0);
    EXPECT_EQ(config->GetGroupIndex(), 0);
    EXPECT_EQ(poly->GetRect().width, 84);
    EXPECT_GT(poly->GetRect().top, panel.GetSpeedButton(14)->GetRect().top);
    EXPECT_EQ(config->GetRect().top, poly->GetRect().top + poly->GetRect().height);
    EXPECT_EQ(config->GetRect().left, poly->GetRect().left);
    EXPECT_EQ(panel.GetSpeedButton(17), nullptr);
    EXPECT_TRUE(panel.shown);

    // The mode survives a switch of tools: its button comes up pressed.
    tool.clayMode = CommandBlobProcess::kModeScale;
    tool.Activate(nullptr);
    EXPECT_TRUE(panel.GetSpeedButton(13)->GetDown());
    EXPECT_FALSE(panel.GetSpeedButton(0)->GetDown());
    EXPECT_EQ(tool.result.axisMode, 4);
}

TEST_F(ClayTool, EachButtonSetsItsModeAxisModeAndStatusText)
{
    struct Row {
        int button;
        int mode;
        int axisMode;
        const wchar_t* message;
    };
    // The rows sample the first, a middle and the last shape button, then cover all six actions.
    // The shape buttons share one text and axis mode.
    const Row rows[] = {
        {0, 1000, 0, L"Ｌ：粘土を配置する"},
        {5, 1005, 0, L"Ｌ：粘土を配置する"},
        {8, 1008, 0, L"Ｌ：粘土を配置する"},
        {9, 2000, 0, L"Ｌ：粘土を削除する"},
        {10, 2001, 3, L"Ｌ：粘土を複製する"},
        {11, 2002, 3, L"Ｌ：移動  Ctrl+Ｌ：奥方向の移動  Shift+Ｌ：縦または横方向のみの移動"},
        {12, 2003, 5, L"Ｌ：回転"},
        {13, 2004, 4, L"左右：X軸方向  上下：Y軸方向  Ｒ+左右：Z軸方向  Shift+左右：等比拡大"},
        {14, 2005, 0, L"Ｌ：粘土を選択する"},
    };
    tool.Activate(nullptr);
    for (const Row& r : rows) {
        ClickSpeedButton(r.button);
        EXPECT_EQ(tool.clayMode, r.mode) << r.button;
        EXPECT_EQ(tool.result.axisMode, r.axisMode) << r.button;
        EXPECT_EQ(tool.result.message, r.message) << r.button;
    }
    // A mode outside both ranges falls through to a single space, not to an empty string or the
    // previous text.
    tool.clayMode = 42;
    tool.UpdateMessage();
    EXPECT_EQ(tool.result.message, L" ");
}

// Covers symmetric and plain placement. A shape off the plane x = 0 gets a mirrored twin as the
// second entry, while one on the plane stays single even with symmetry on.
TEST_F(ClayTool, PlacingMakesTheModesShapeAtTheDepthOfTheRotationCentreWithItsMirror)
{
    struct Row {
        int mode;
        MPoint at;
        bool symmetry;
        int shapes;
    };
    const Row rows[] = {
        {1000, {30.0f, 10.0f, 0.0f}, false, 1},
        {1003, {0.0f, 20.0f, 0.0f}, true, 1},
        {1006, {30.0f, 10.0f, 0.0f}, true, 2},
        {1008, {-40.0f, 0.0f, 0.0f}, true, 2},
    };
    for (const Row& r : rows) {
        Blobs().ClearBlob();
        SetMode(r.mode);
        tool.option.symmetry = r.symmetry;
        Click(scene.PixelOf(r.at));
        ASSERT_EQ(Blobs().CountBlob(), r.shapes) << r.mode;
        EXPECT_TRUE(tool.result.updateUndo);
        EXPECT_EQ(tool.result.redrawMask, 15);
        for (int i = 0; i < r.shapes; ++i) {
            const MBlob* b = Blob(i);
            // Types count from 1 in the order of the modes, so mode 1000 makes type 1 and mode
            // 1008 type 9.
            EXPECT_EQ(b->GetType(), r.mode - 999);
            EXPECT_EQ(b->scale, (MPoint{100.0f, 100.0f, 100.0f}));
            // A click lands on a whole pixel, so the shape may be up to half a pixel from the
            // requested point; 0.51 adds a little room for rounding.
            EXPECT_NEAR(b->position.x, i == 0 ? r.at.x : -r.at.x, 0.51f * Unit()) << r.mode;
            EXPECT_NEAR(b->position.y, r.at.y, 0.51f * Unit());
            EXPECT_NEAR(b->position.z, 0.0f, 1e-3f);
            EXPECT_EQ(b->power, 1.0f);
        }
        if (r.shapes == 2) {
            // Compared exactly, because the twin has to be the negation of the placed position and
            // not a second conversion from the pixel.
            EXPECT_EQ(Blob(1)->position.x, -Blob(0)->position.x);
        }
        if (r.mode == 1003) {
            EXPECT_EQ(static_cast<MBlobTorus*>(Blob(0))->weight, 0.25f);
        }
        if (r.mode == 1006) {
            EXPECT_EQ(static_cast<MBlobTube*>(Blob(0))->weight, 0.25f);
        }
    }
    // A symmetric placement exactly on the plane stays one shape.
    Blobs().ClearBlob();
    SetMode(1000);
    tool.option.symmetry = 1;
    // Snapping to the grid takes x from 2 to 0 and y from 33 to 30. The twin is therefore decided
    // on the snapped position; with the raw x of 2 there would be two shapes.
    tool.option.gridAxes = 7;
    tool.option.gridSize = 10.0f;
    Click(scene.PixelOf(MPoint{2.0f, 33.0f, 0.0f}));
    ASSERT_EQ(Blobs().CountBlob(), 1);
    EXPECT_EQ(Blob(0)->position, (MPoint{0.0f, 30.0f, 0.0f}));
}

TEST_F(ClayTool, WithoutABlobListPlacingOnlyLogsAndPickingFindsNothing)
{
    std::vector<std::wstring> log;
    // Lines kept from earlier tests in this process go to a sink of their own.
    SetDebugPrintSink([](const wchar_t*, int) {});
    // The sink holds a reference to the local log, so it has to be removed before the test
    // returns.
    SetDebugPrintSink([&log](const wchar_t* text, int) { log.push_back(text); });
    MBlobObject* saved = scene.document->blobs;
    scene.document->blobs = nullptr;
    SetMode(1000);
    Click(scene.PixelOf(MPoint{10.0f, 10.0f, 0.0f}));
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(tool.PickBlob(), -1);
    ClickSpeedButton(15);
    // Put back before the test ends, since the fixture and its teardown expect the document to
    // have its list.
    scene.document->blobs = saved;
    SetDebugPrintSink({});
    // Exactly one line: the click in placing mode logs, whereas picking and polygonising meet the
    // absent list without logging.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"No blob manager in CommandBlobProcess::CreateDown()"}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, L"粘土が一つも配置されていません");
}

TEST_F(ClayTool, PickingTakesTheNearestShapeUnderThePointerAndDeleteEmptiesItsSlot)
{
    AddShape(new MBlobBox, MPoint{0.0f, 0.0f, 200.0f});
    AddShape(new MBlobSphere, MPoint{0.0f, 0.0f, -200.0f});
    AddShape(new MBlobSphere, MPoint{300.0f, 0.0f, 0.0f});
    // The scene is asked which end is nearer, so the expectation does not depend on the direction
    // in which the view looks along z.
    const bool frontIsNearer = DepthOf(scene, MPoint{0.0f, 0.0f, -200.0f}) < DepthOf(scene, MPoint{0, 0, 200});
    // PickBlob reads the current pointer position, so setting it directly tests the search without
    // any button event.
    tool.view.curPoint = scene.PixelOf(MPoint{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(tool.PickBlob(), frontIsNearer ? 1 : 0);
    tool.view.curPoint = scene.PixelOf(MPoint{300.0f, 0.0f, 0.0f});
    EXPECT_EQ(tool.PickBlob(), 2);
    tool.view.curPoint = scene.PixelOf(MPoint{150.0f, 200.0f, 0.0f});
    EXPECT_EQ(tool.PickBlob(), -1);

    SetMode(CommandBlobProcess::kModeDelete);
    Click(scene.PixelOf(MPoint{150.0f, 200.0f, 0.0f}));
    EXPECT_EQ(Blobs().CountBlob(), 3);
    EXPECT_FALSE(tool.result.updateUndo);
    Click(scene.PixelOf(MPoint{300.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Blobs().CountBlob(), 2);
    // Deleting empties the slot and does not close the gap, so the indices of the other shapes
    // stay valid. Code that walks the list must expect null entries, as Blob(2) is now.
    EXPECT_EQ(Blobs().CountSlots(), 3);
    EXPECT_EQ(Blob(2), nullptr);
    EXPECT_TRUE(tool.result.updateUndo);
    // The empty slot is skipped.
    tool.view.curPoint = scene.PixelOf(MPoint{300.0f, 0.0f, 0.0f});
    EXPECT_EQ(tool.PickBlob(), -1);
}

TEST_F(ClayTool, TheMirrorPartnerLiesAcrossThePlaneNearTheMirrorImage)
{
    struct Row {
        const char* what;
        MPoint point;
        std::vector<float> xs;
        int excluded;
        int expected;
    };
    // Each x becomes one shape, its place in the row being its index in the list. For the point x
    // = 30 the mirror image is at -30: -31 is 1 away and accepted, -36 is 6 away and beyond the
    // tolerance of 5. In the tie, -31 and -29 are both 1 away and the later index is returned.
    const Row rows[] = {
        {"opposite within tolerance", {30, 0, 0}, {30, -31}, 0, 1},
        {"too far", {30, 0, 0}, {30, -36}, 0, -1},
        {"same side never", {30, 0, 0}, {30, 29.5f, 31}, 0, -1},
        {"the nearer wins", {30, 0, 0}, {30, -33, -31}, 0, 2},
        {"a tie goes to the later", {30, 0, 0}, {-31, 30, -29}, 1, 2},
        {"on the plane both sides count", {0, 0, 0}, {0, 1, -2}, 0, 1},
        {"the excluded shape", {0, 0, 0}, {0}, 0, -1},
    };
    for (const Row& r : rows) {
        MBlobObject list;
        for (float x : r.xs) {
            auto* b = new MBlobSphere;
            b->position = MPoint{x, 0.0f, 0.0f};
            list.AddBlob(b);
        }
        EXPECT_EQ(tool.FindMirrorBlob(r.point, &list, r.excluded, 5.0f), r.expected) << r.what;
    }
    // With no list to search the answer is the same -1 as for no partner.
    EXPECT_EQ(tool.FindMirrorBlob(MPoint{}, nullptr, -1, 5.0f), -1);
}

TEST_F(ClayTool, AMoveCarriesTheMirrorPartnerButNoShapeOnTheSameSide)
{
    // The partner below is 2 away from the exact mirror image, inside this tolerance.
    gIniInfo.SymmetryDistance = 5.0f;
    AddShape(new MBlobSphere, MPoint{30.0f, 0.0f, 0.0f});
    AddShape(new MBlobSphere, MPoint{-32.0f, 0.0f, 0.0f});
    // Near the dragged shape in x but on the same side of the plane, so it must not be taken for a
    // partner.
    AddShape(new MBlobSphere, MPoint{31.0f, 400.0f, 0.0f});
    SetMode(CommandBlobProcess::kModeMove);
    tool.option.symmetry = 1;
    const MPixelPoint from = scene.PixelOf(MPoint{30.0f, 0.0f, 0.0f});
    drag.Press(from);
    EXPECT_EQ(tool.selectedBlob, 0);
    // A press only selects. The undo request waits for the release, so a whole drag makes one
    // level.
    EXPECT_FALSE(tool.result.updateUndo);
    drag.Move(MPixelPoint{from.x + 20, from.y - 10});
    EXPECT_TRUE(tool.result.editPending);
    drag.Release(MPixelPoint{from.x + 20, from.y - 10});
    EXPECT_TRUE(tool.result.updateUndo);
    const MPoint step = Blob(0)->position - MPoint{30.0f, 0.0f, 0.0f};
    EXPECT_NEAR(step.x, 20.0f * Unit(), 1e-3f);
    // Pixel rows grow downwards while world y grows upwards, so 10 pixels up is a positive step.
    EXPECT_NEAR(step.y, 10.0f * Unit(), 1e-3f);
    EXPECT_NEAR(step.z, 0.0f, 1e-3f);
    // The partner receives the step with x negated and is not snapped onto the mirror image, so
    // its initial offset of 2 survives the move.
    EXPECT_EQ(Blob(1)->position, (MPoint{-32.0f - step.x, step.y, step.z}));
    EXPECT_EQ(Blob(2)->position, (MPoint{31.0f, 400.0f, 0.0f}));

    // Without symmetry the partner stays; a press on nothing moves nothing
    // and asks for no undo level.
    tool.option.symmetry = 0;
    const MPoint partner = Blob(1)->position;
    const MPixelPoint at = scene.PixelOf(Blob(0)->position);
    drag.Press(at);
    drag.Move(MPixelPoint{at.x + 10, at.y});
    drag.Release(MPixelPoint{at.x + 10, at.y});
    EXPECT_EQ(Blob(1)->position, partner);
    const MPoint kept = Blob(0)->position;
    // A point well away from the three shapes, so the press finds nothing and the drag that
    // follows has no shape to work on.
    const MPixelPoint empty = scene.PixelOf(MPoint{200.0f, -200.0f, 0.0f});
    drag.Press(empty);
    EXPECT_EQ(tool.selectedBlob, -1);
    drag.Move(MPixelPoint{empty.x + 30, empty.y});
    drag.Release(MPixelPoint{empty.x + 30, empty.y});
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(Blob(0)->position, kept);
}

TEST_F(ClayTool, RotationWritesBackOnlyTheAnglesOfTheAxisButtonsThatAreOn)
{
    struct Row {
        bool x, y, z;
    };
    // Button X governs head, Y pitch and Z bank. The single-axis rows show that the other angles
    // are left at zero, and the last row that this drag really does change all three.
    const Row rows[] = {{true, false, false}, {false, true, false}, {true, true, true}};
    for (const Row& r : rows) {
        Blobs().ClearBlob();
        AddShape(new MBlobBox, MPoint{0.0f, 0.0f, 0.0f});
        SetMode(CommandBlobProcess::kModeRotate);
        tool.option.axisX = r.x;
        tool.option.axisY = r.y;
        tool.option.axisZ = r.z;
        const MPixelPoint p = scene.PixelOf(MPoint{});
        drag.Press(p);
        // The path goes both sideways and down, and in changing proportion, because a turn about
        // one axis alone would leave some angles at zero and prove nothing about the buttons.
        drag.Move(MPixelPoint{p.x + 30, p.y + 20});
        drag.Move(MPixelPoint{p.x + 50, p.y + 60});
        drag.Release(MPixelPoint{p.x + 50, p.y + 60});
        EXPECT_TRUE(tool.result.updateUndo);
        const ZRAngle& a = Blob(0)->angle;
        EXPECT_EQ(a.head != 0.0f, r.x) << a.head;
        EXPECT_EQ(a.pitch != 0.0f, r.y) << a.pitch;
        EXPECT_EQ(a.bank != 0.0f, r.z) << a.bank;
    }
    // A sideways drag in the front view turns about the vertical: head only.
    Blobs().ClearBlob();
    // Still in rotation mode from the loop above; only the shape and the axis buttons are reset.
    AddShape(new MBlobBox, MPoint{0.0f, 0.0f, 0.0f});
    tool.option.axisX = tool.option.axisY = tool.option.axisZ = 1;
    const MPixelPoint p = scene.PixelOf(MPoint{});
    drag.Press(p);
    drag.Move(MPixelPoint{p.x + 50, p.y});
    // 50 pixels turn the shape by 0.5 radians, about 28.65 degrees, which is 0.01 radians a pixel.
    // The sign is left open.
    EXPECT_NEAR(std::fabs(Blob(0)->angle.head), 0.5f * 180.0f / 3.14159265f, 1e-3f);
    EXPECT_NEAR(Blob(0)->angle.pitch, 0.0f, 1e-4f);
    EXPECT_NEAR(Blob(0)->angle.bank, 0.0f, 1e-4f);
}

// Both shapes take the same factors: unlike a move, scaling has no sign to flip across the plane.
TEST_F(ClayTool, ScalingMultipliesByTheStepFactorsAndTakesThePartnerAlong)
{
    gIniInfo.SymmetryDistance = 5.0f;
    AddShape(new MBlobSphere, MPoint{60.0f, 0.0f, 0.0f});
    AddShape(new MBlobSphere, MPoint{-60.0f, 0.0f, 0.0f});
    SetMode(CommandBlobProcess::kModeScale);
    tool.option.symmetry = 1;
    const MPixelPoint p = scene.PixelOf(MPoint{60.0f, 0.0f, 0.0f});
    drag.Press(p);
    drag.Move(MPixelPoint{p.x + 10, p.y});
    // A move straight up by 4 pixels after one sideways by 10, so each axis is driven on its own.
    drag.Move(MPixelPoint{p.x + 10, p.y - 4});
    drag.Release(MPixelPoint{p.x + 10, p.y - 4});
    // Each pixel multiplies by 1.005, so 10 pixels give about 105.11 in x and 4 pixels about
    // 102.02 in y. Adding half a percent per pixel would give 105 and 102, outside the tolerance
    // used below.
    const float x = 100.0f * std::pow(1.005f, 10.0f), y = 100.0f * std::pow(1.005f, 4.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(Blob(i)->scale.x, x, 1e-2f) << i;
        EXPECT_NEAR(Blob(i)->scale.y, y, 1e-2f) << i;
        EXPECT_EQ(Blob(i)->scale.z, 100.0f) << i;
    }
    EXPECT_TRUE(tool.result.updateUndo);
}

TEST_F(ClayTool, DuplicateAndDragIsOneUndoLevelForTheCopy)
{
    AddShape(new MBlobTorus, MPoint{0.0f, 0.0f, 0.0f});
    // Different from the 0.25 that a newly placed torus gets, so an equal weight in the copy shows
    // that it was taken from the original.
    static_cast<MBlobTorus*>(Blob(0))->weight = 0.125f;
    SetMode(CommandBlobProcess::kModeDuplicate);
    MDocument* document = scene.document.get();
    // Starts the count from a known state, so the level counted below belongs to this drag.
    document->ResetUndo();
    const MPixelPoint p = scene.PixelOf(MPoint{});
    drag.Press(p);
    ASSERT_EQ(Blobs().CountBlob(), 2);
    EXPECT_EQ(tool.selectedBlob, 1);
    // The copy already exists at this point, but no undo is requested yet; otherwise the copy and
    // its move would become two levels.
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(static_cast<MBlobTorus*>(Blob(1))->weight, 0.125f);
    drag.Move(MPixelPoint{p.x + 40, p.y});
    drag.Move(MPixelPoint{p.x + 80, p.y});
    EXPECT_FALSE(tool.result.updateUndo);
    drag.Release(MPixelPoint{p.x + 80, p.y});
    ASSERT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(Blob(0)->position, (MPoint{0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(Blob(1)->position.x, 80.0f * Unit(), 1e-3f);
    // The tool only raises the flag. The test plays the caller and records the level itself.
    document->UpdateUndo(L"");
    EXPECT_EQ(document->undoBuffer->GetUndoCount(), 1);
    // Undoing that one level takes the copy away again.
    ASSERT_TRUE(document->Undo());
    // The selected index 1 no longer names a shape after the undo, so the tool has to be told and
    // drops its selection.
    tool.OnUndoRedo();
    EXPECT_EQ(tool.selectedBlob, -1);
    EXPECT_EQ(document->blobs->CountBlob(), 1);
}

// Walks the dialog through cancel, a valid answer, a refused answer and a click that hits nothing.
TEST_F(ClayTool, ThePropertyDialogShowsTheShapeAndItsAnswerReplacesTheFields)
{
    AddShape(new MBlobTube, MPoint{10.0f, 0.0f, 0.0f});
    AddShape(new MBlobSphere, MPoint{300.0f, 0.0f, 0.0f});
    static_cast<MBlobTube*>(Blob(0))->weight = 0.4f;
    Blob(0)->angle = ZRAngle(270.0f, -190.0f, 30.0f);
    Blob(0)->power = -2.0f;
    std::vector<BlobPropertyValues> shown;
    // Captured by reference, so assigning it later changes what the dialog returns. While it is
    // empty the dialog counts as cancelled.
    std::optional<BlobPropertyValues> answer;
    tool.propertyDialog.Install([&](const BlobPropertyValues& v) {
        shown.push_back(v);
        return answer;
    });
    SetMode(CommandBlobProcess::kModeProperty);

    // Cancel: only the angle's normalisation stays.
    drag.Press(scene.PixelOf(MPoint{10.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(shown.empty());
    drag.Release(scene.PixelOf(MPoint{10.0f, 0.0f, 0.0f}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, 7);
    EXPECT_TRUE(shown[0].hasWeight);
    EXPECT_EQ(shown[0].weight, 0.4f);
    EXPECT_EQ(shown[0].position, (MPoint{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(shown[0].size, (MPoint{100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(shown[0].density, -2.0f);
    // Angles are brought into the range of half a turn either way: 270 - 360 = -90 and -190 + 360
    // = 170.
    EXPECT_EQ(shown[0].angle.head, -90.0f);
    EXPECT_EQ(shown[0].angle.pitch, 170.0f);
    // The angle was rewritten but describes the same orientation, so cancelling asks for no undo
    // level.
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(Blob(0)->angle.head, -90.0f);

    BlobPropertyValues edited = shown[0];
    edited.position = MPoint{1.0f, 2.0f, 3.0f};
    edited.size = MPoint{4.0f, 5.0f, 6.0f};
    edited.angle = ZRAngle(10.0f, 20.0f, 30.0f);
    edited.density = 0.5f;
    edited.weight = 0.1f;
    answer = edited;
    // Still clicked at the old place; the new position takes effect only through this answer.
    Click(scene.PixelOf(MPoint{10.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(tool.result.updateUndo);
    EXPECT_EQ(Blob(0)->position, edited.position);
    EXPECT_EQ(Blob(0)->scale, edited.size);
    EXPECT_EQ(Blob(0)->angle.bank, 30.0f);
    EXPECT_EQ(Blob(0)->power, 0.5f);
    EXPECT_EQ(static_cast<MBlobTube*>(Blob(0))->weight, 0.1f);

    // A sphere has no weight; a zero size would leave no field and is
    // refused; a miss shows nothing.
    edited.size = MPoint{4.0f, 0.0f, 6.0f};
    answer = edited;
    Click(scene.PixelOf(MPoint{300.0f, 0.0f, 0.0f}));
    // The refused answer still counts as a showing: cancel, edit and this one make three.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].type, 1);
    EXPECT_FALSE(shown[2].hasWeight);
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(Blob(1)->scale, (MPoint{100.0f, 100.0f, 100.0f}));
    Click(scene.PixelOf(MPoint{150.0f, 250.0f, 0.0f}));
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(ClayTool, PolygonisingTwoSpheresMakesOneWeldedCurrentObjectAndClearsTheShapes)
{
    AddShape(new MBlobSphere, MPoint{-30.0f, 0.0f, 0.0f});
    AddShape(new MBlobSphere, MPoint{30.0f, 0.0f, 0.0f});
    // Deliberately unlike the 25 returned by the dialog, to tell the offered grid from the one
    // chosen for this run.
    gIniInfo.BlobGrid = 40.0;
    std::vector<double> asked;
    tool.polygoniseDialog.Install([&](double grid) -> std::optional<double> {
        asked.push_back(grid);
        return 25.0;
    });
    tool.Activate(nullptr);
    MDocument* document = scene.document.get();
    const int before = document->countObject();
    ClickSpeedButton(15);
    EXPECT_EQ(asked, (std::vector<double>{40.0}));
    // The chosen grid serves this run only; storing it is left to the display settings command.
    EXPECT_EQ(gIniInfo.BlobGrid, 40.0);
    ASSERT_EQ(document->countObject(), before + 1);
    const MObject* made = document->getCurrentObject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, document->getObject(0));
    // "obj" and a number no other object has.
    const std::string name = made->name;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind("obj", 0), 0u) << name;
    EXPECT_GT(name.size(), 3u);
    EXPECT_EQ(name.find_first_not_of("0123456789", 3), std::string::npos) << name;
    EXPECT_EQ(document->getObjectIndexByName(name.c_str()), document->currentObject);
    // Slots, not shapes, are counted: the list is emptied completely, unlike a delete, which
    // leaves an empty slot.
    EXPECT_EQ(Blobs().CountSlots(), 0);
    EXPECT_TRUE(tool.result.currentObjectChanged);
    EXPECT_FALSE(tool.result.updateUndo);
    EXPECT_EQ(tool.result.redrawMask, 15);
    // The busy state is switched on once and off once, so it does not outlast the command.
    EXPECT_EQ(ui.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ui.boxes.empty());
    // Welded and compacted: every vertex used, none within 0.0001 of
    // another, and the surface is closed (each edge in two faces).
    ASSERT_GT(made->faceSlots, 100);
    EXPECT_EQ(made->vertexSlots, made->CountVertex());
    EXPECT_EQ(made->faceSlots, made->CountFace(15));
    std::vector<MPoint> points;
    for (int i = 0; i < made->vertexSlots; ++i)
        points.push_back(made->vertices[i].pos);
    // Two points closer than 0.0001 also differ by less than that in x. After sorting by x the
    // inner loop can stop at the first larger gap, which spares comparing all pairs.
    std::sort(points.begin(), points.end(), [](const MPoint& a, const MPoint& b) { return a.x < b.x; });
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size() && points[j].x - points[i].x < 0.0001f; ++j)
            EXPECT_GE((points[j] - points[i]).Length(), 0.0001f);
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < made->faceSlots; ++f) {
        const MFace& face = made->faces[f];
        for (int k = 0; k < face.numVertex; ++k) {
            const int a = face.index[k], b = face.index[(k + 1) % face.numVertex];
            // The smaller index goes first, so the two faces that run along an edge in opposite
            // directions count towards the same key.
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    }
    for (const auto& [edge, uses] : edges)
        EXPECT_EQ(uses, 2);
}

TEST_F(ClayTool, PolygonisingWarnsWithoutShapesOrTrianglesAndCancelChangesNothing)
{
    bool cancel = true;
    tool.polygoniseDialog.Install(
        [&](double) -> std::optional<double> { return cancel ? std::nullopt : std::optional<double>(25.0); });
    tool.Activate(nullptr);
    // The warning appears although the dialog would cancel, so the empty list is dealt with
    // without needing an answer from it.
    ClickSpeedButton(15);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, L"粘土");
    EXPECT_EQ(ui.boxes[0].text, L"粘土が一つも配置されていません");
    EXPECT_EQ(ui.boxes[0].icon, MBoxIcon::Warning);

    // A shape of no density makes no surface.
    AddShape(new MBlobSphere, MPoint{});
    Blob(0)->power = 0.0f;
    const int objects = scene.document->countObject();
    ClickSpeedButton(15);
    // Still the one box from before: with a shape present, cancelling is silent and the busy state
    // is not touched.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.busyChanges.empty());
    cancel = false;
    ClickSpeedButton(15);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, L"ポリゴン化できませんでした");
    // The busy state is ended on the failing path as well.
    EXPECT_EQ(ui.busyChanges, (std::vector<bool>{true, false}));
    // The shapes are cleared only when an object has been made, so a failed attempt costs the user
    // nothing.
    EXPECT_EQ(Blobs().CountBlob(), 1);
    EXPECT_EQ(scene.document->countObject(), objects);
    EXPECT_FALSE(tool.result.currentObjectChanged);
}

TEST_F(ClayTool, TheDisplaySettingsStoreTheGridOnOk)
{
    gIniInfo.BlobGrid = 25.0;
    // Empty at first, so the first click is a cancel and the second an OK.
    std::optional<double> answer;
    std::vector<double> asked;
    tool.configDialog.Install([&](double grid) {
        asked.push_back(grid);
        return answer;
    });
    tool.Activate(nullptr);
    ClickSpeedButton(16);
    EXPECT_EQ(gIniInfo.BlobGrid, 25.0);
    // The result was cleared by ClickSpeedButton, so 0 means that a cancel asks for no redraw at
    // all.
    EXPECT_EQ(tool.result.redrawMask, 0);
    answer = 12.5;
    ClickSpeedButton(16);
    EXPECT_EQ(gIniInfo.BlobGrid, 12.5);
    EXPECT_EQ(tool.result.redrawMask, 15);
    // The second showing offers 25 again, which confirms that the cancelled one stored nothing.
    EXPECT_EQ(asked, (std::vector<double>{25.0, 25.0}));
    // The mode buttons' mode is untouched by the commands.
    EXPECT_EQ(tool.clayMode, CommandBlobProcess::kModePlace);
}

} // namespace
