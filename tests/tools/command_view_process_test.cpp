/*
 * Checks the view tool's panel and mode handling, its left-drag rotation and the camera object it
 * puts into fixed panes. The rotation has no expected angles of its own: the same points are
 * played through the right button of a plain CommandProcess on a second scene, and head and pitch
 * must match exactly. PrepareDraw makes or removes the camera object according to the current
 * view, so the tests choose a view, prepare a draw and look the object up by name.
 */
#include "tools/command_view_process.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/option_panel.h"

namespace {

class ViewTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.Attach(tool);
        tool.optionPanel = &panel;
        handler = [this](MOptionControl* control) { tool.OnOptionPanelEvent(control); };
    }
    void Activate()
    {
        tool.result.Clear();
        tool.Activate(handler);
    }
    int DownButton() const
    {
        // GetSpeedButton returns null past the last button, which ends the scan; the lowest
        // pressed button wins, and -1 means that none is down.
        for (int k = 0; panel.GetSpeedButton(k); ++k)
            if (panel.GetSpeedButton(k)->GetDown())
                return k;
        return -1;
    }
    // The camera object a pane draws with the given view current.
    MObject* CameraIn(int view)
    {
        // PrepareDraw goes by the current view, so the view is chosen first. The pointer returned
        // may be stale after the next call, which can remove the object.
        scene.document->setCurrentView(view);
        tool.PrepareDraw(nullptr);
        return scene.document->findTemp("Camera");
    }

    ToolScene scene{0};
    CommandViewProcess tool;
    RecordingOptionPanel panel;
    MOptionChangeHandler handler;
};

TEST_F(ViewTool, FiveModesWithoutHintsTheirTextsAndTheKeyboardsClick)
{
    Activate();
    EXPECT_EQ(panel.caption, L"視点");
    ASSERT_NE(panel.GetSpeedButton(4), nullptr);
    EXPECT_EQ(panel.GetSpeedButton(5), nullptr);
    EXPECT_EQ(panel.GetSpeedButton(3)->GetCaption(), L"奥行き感");
    EXPECT_TRUE(panel.GetSpeedButton(0)->GetHint().empty());
    EXPECT_EQ(DownButton(), 0);
    EXPECT_EQ(tool.result.redrawMask, 15);
    EXPECT_EQ(tool.result.cursor, -1);
    EXPECT_TRUE(tool.result.editPanel);
    EXPECT_EQ(tool.result.message, L"Ｌ+上下移動：ズーム");

    // The keyboard's mode presses the button and shows the mode's text.
    tool.result.Clear();
    tool.SetMode(2);
    EXPECT_EQ(tool.mode, 2);
    EXPECT_EQ(DownButton(), 2);
    EXPECT_EQ(tool.result.message, L"Ｌ：視点の回転  Shift+Ｌ：ゆっくりと回転");
    tool.SetMode(5);  // no such button
    EXPECT_EQ(tool.mode, 2);
    // Starting from the last of the five modes, one step wraps round to 0.
    tool.mode = 4;
    tool.CycleMode(handler);
    EXPECT_EQ(tool.mode, 0);
    EXPECT_EQ(DownButton(), 0);
    // The mode stays for the next activation.
    tool.SetMode(3);
    Activate();
    EXPECT_EQ(DownButton(), 3);
    EXPECT_EQ(tool.result.message, L"Ｌ+上下移動：奥行きの変更");
    tool.result.Clear();
    tool.OnViewChanged();
    EXPECT_EQ(tool.result.redrawMask, 15);
}

// The right button's rotation of a plain tool on a scene of its own.
struct RightRotation {
    ToolScene scene{0};
    CommandProcess tool;

    void Drag(std::initializer_list<MPixelPoint> points, bool shift)
    {
        scene.Attach(tool);
        tool.option.shiftKey = shift;
        auto it = points.begin();
        tool.view.pressPoint = tool.view.prevPoint = tool.view.curPoint = *it;
        tool.OnRightButtonDown();
        for (++it; it != points.end(); ++it) {
            // The old point has to be saved before the new one is stored, or each move would have
            // no travel.
            tool.view.prevPoint = tool.view.curPoint;
            tool.view.curPoint = *it;
            tool.OnRightButtonMove();
        }
    }
};

TEST_F(ViewTool, InRotateModeTheLeftButtonRotatesAsTheRightButtonDoes)
{
    for (bool shift : {false, true}) {
        gIniInfo.Right = kViewActionRotate;
        const auto points = {MPixelPoint{100, 100}, MPixelPoint{102, 101}, MPixelPoint{130, 112},
                             MPixelPoint{150, 90}};
        RightRotation reference;
        reference.Drag(points, shift);

        ToolScene mine{0};
        mine.Attach(tool);
        tool.mode = CommandProcess::kViewRotate;
        tool.option.shiftKey = shift;
        LeftDrag drag{tool};
        auto it = points.begin();
        drag.Press(*it);
        for (++it; it != points.end(); ++it)
            drag.Move(*it);
        const MScene* a = mine.Scene();
        const MScene* b = reference.scene.Scene();
        // Guards the comparisons below, since two scenes that never turned would also agree.
        EXPECT_NE(a->head, 0.0f) << shift;
        EXPECT_EQ(a->head, b->head) << shift;
        EXPECT_EQ(a->pitch, b->pitch) << shift;
        drag.Release(MPixelPoint{150, 90});
        EXPECT_EQ(a->head, b->head) << shift;
        // Shift: after 4 pixels across, the rotation keeps to one axis.
        if (shift) {
            // The points go 1 and 11 pixels down and then 22 up, so a pitch of exactly 0 shows
            // that vertical travel was dropped.
            EXPECT_EQ(a->pitch, 0.0f);
        }
    }
}

TEST_F(ViewTool, OnlyFixedPanesShowTheFirstPanesCamera)
{
    MScene* first = scene.document->scenes[0];
    EXPECT_EQ(CameraIn(0), nullptr);
    MObject* pyramid = CameraIn(1);  // the top view
    ASSERT_NE(pyramid, nullptr);
    EXPECT_EQ(pyramid->tempType, 1);
    EXPECT_EQ(pyramid->visible, 2);
    ASSERT_EQ(pyramid->vertexSlots, 5);
    EXPECT_EQ(pyramid->faceSlots, 5);
    EXPECT_EQ(pyramid->vertices[0].pos, first->GetCameraPos());
    // s is half the side of the viewed square at the look-at distance. Vertices 1 and 3 are
    // opposite corners of that square, so they lie one diagonal apart: 2 * sqrt(2) * s for a side
    // of 2s.
    const float s = std::tan(first->GetFOV() * 0.5f) * (first->GetCameraPos() - first->GetLookAtPos()).Length();
    EXPECT_NEAR((pyramid->vertices[1].pos - pyramid->vertices[3].pos).Length(), 2.0f * std::sqrt(2.0f) * s,
                1e-3f * s);
    EXPECT_EQ(pyramid->faces[4].numVertex, 4);
    // Drawing the first pane removes it again.
    EXPECT_EQ(CameraIn(0), nullptr);

    first->SetOrtho(true, true);
    MObject* box = CameraIn(2);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->vertexSlots, 8);
    EXPECT_EQ(box->faceSlots, 12);
    // The orthographic camera is drawn as a box whose 12 edges are two-corner faces; half its side
    // across the view is 1000 / zoom.
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(box->faces[f].numVertex, 2) << f;
    EXPECT_NEAR((box->vertices[0].pos - box->vertices[2].pos).Length(),
                2.0f * std::sqrt(2.0f) * 1000.0f / first->zoom, 1e-2f);

    // A pane switched to a free orthographic view shows none.
    scene.document->setCurrentView(3);
    scene.document->replaceCurrentScene(new MOrthoScene(scene.document.get()));
    EXPECT_EQ(CameraIn(3), nullptr);
}

} // namespace
